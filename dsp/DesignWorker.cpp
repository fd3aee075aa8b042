#include "DesignWorker.h"

#include <system_error>
#include <utility>

DesignWorker::DesignWorker(Job job, std::chrono::milliseconds retryPause)
    : job_(std::move(job)), retryPause_(retryPause) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: the owner designs on its own thread, as without a worker.
    }
}

DesignWorker::~DesignWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DesignWorker::post() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++posted_;
    }
    wake_.notify_one();
}

void DesignWorker::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t target = posted_;
    done_.wait(lock, [&] { return finished_ >= target || !thread_.joinable(); });
}

void DesignWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    bool again = false;
    for (;;) {
        const auto fresh = [&] { return stop_ || posted_ != finished_; };
        if (again)
            wake_.wait_for(lock, retryPause_, fresh);
        else
            wake_.wait(lock, fresh);
        if (stop_) break;
        const std::uint64_t covered = posted_;
        lock.unlock();
        again = job_();
        lock.lock();
        finished_ = covered;
        done_.notify_all();
    }
    // Nobody waits for a stopped worker; waitIdle is not called during destruction.
    finished_ = posted_;
    done_.notify_all();
}
