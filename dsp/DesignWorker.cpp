#include "dsp/DesignWorker.h"

#include <algorithm>
#include <system_error>
#include <utility>

DesignWorker::DesignWorker(Job job, std::chrono::milliseconds retryPause, IdleAction idle,
                           std::chrono::milliseconds idleAfter)
    : job_(std::move(job)), retryPause_(retryPause), idle_(std::move(idle)), idleAfter_(idleAfter) {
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
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    const auto fresh = [&] { return stop_ || posted_ != finished_; };
    bool again = false;   // the job asked to be called again at retryAt
    bool idleDue = false; // a run that a post asked for finished, and no idle action since
    Clock::time_point retryAt, idleAt;
    for (;;) {
        if (!again && !idleDue)
            wake_.wait(lock, fresh);
        else if (!again)
            wake_.wait_until(lock, idleAt, fresh);
        else if (!idleDue)
            wake_.wait_until(lock, retryAt, fresh);
        else
            wake_.wait_until(lock, std::min(retryAt, idleAt), fresh);
        if (stop_) break;
        if (!fresh()) {
            // A time-out: the idle action first (it frees, the job's repeat may then run).
            const Clock::time_point now = Clock::now();
            if (idleDue && now >= idleAt) {
                idleDue = false;
                lock.unlock();
                idle_();
                lock.lock();
                continue;
            }
            if (!again || now < retryAt) continue;
        }
        const bool asked = posted_ != finished_;
        const std::uint64_t covered = posted_;
        lock.unlock();
        again = job_();
        lock.lock();
        finished_ = covered;
        done_.notify_all();
        const Clock::time_point end = Clock::now();
        retryAt = end + retryPause_;
        if (asked && idle_) {
            idleDue = true;
            idleAt = end + idleAfter_;
        }
    }
    // Nobody waits for a stopped worker; waitIdle is not called during destruction.
    finished_ = posted_;
    done_.notify_all();
}
