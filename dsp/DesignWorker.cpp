#include "dsp/DesignWorker.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The live workers of the process. Its lock also keeps the joins of stopAll and of a
// destructor apart.
struct WorkerList {
    std::mutex mutex;
    std::vector<DesignWorker*> workers;
};

WorkerList& workerList() {
    static WorkerList list;
    return list;
}

} // namespace

DesignWorker::DesignWorker(Job job, std::chrono::milliseconds retryPause, IdleAction idle,
                           std::chrono::milliseconds idleAfter)
    : job_(std::move(job)), retryPause_(retryPause), idle_(std::move(idle)), idleAfter_(idleAfter) {
    WorkerList& list = workerList();
    const std::lock_guard<std::mutex> listLock(list.mutex);
    try {
        list.workers.push_back(this);
    } catch (const std::bad_alloc&) {
        return; // unlisted, so without a thread: the owner designs on its own thread
    }
    try {
        thread_ = std::thread([this] { run(); });
        started_ = true;
    } catch (const std::system_error&) {
        // No thread: the owner designs on its own thread, as without a worker.
    }
}

DesignWorker::~DesignWorker() {
    {
        WorkerList& list = workerList();
        const std::lock_guard<std::mutex> listLock(list.mutex);
        list.workers.erase(std::remove(list.workers.begin(), list.workers.end(), this),
                           list.workers.end());
    }
    // Unlisted: stopAll no longer reaches this worker, its thread is this thread's to join.
    stopThread();
}

void DesignWorker::stopAll() {
    WorkerList& list = workerList();
    const std::lock_guard<std::mutex> listLock(list.mutex);
    for (DesignWorker* worker : list.workers) worker->stopThread();
}

void DesignWorker::stopThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool DesignWorker::isRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_ && !stop_;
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
    done_.wait(lock, [&] { return finished_ >= target || !started_ || stop_; });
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
