#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own for a job that is too heavy for the thread that asks for it (the FIR
// kernel designs, which would stall the host's UI thread). Requests coalesce: posts that arrive
// while the job runs make it run once more afterwards, never once per post, so the job must
// itself take the latest request from wherever its owner keeps it (a slot, not a queue).
//
// The job returns whether it wants to be called again without a post after a short pause (its
// owner waits for another thread before it can finish, for example for the audio thread to give
// up an object that is then freed).
//
// Idle action: once idleAfter has passed without a post since the last run that a post asked
// for, the worker calls it, once, on its own thread (so it never overlaps the job). An owner
// frees there what it keeps only to make back-to-back jobs cheap (a design workspace kept while
// a knob is dragged). The pauses between a job's own repeats do not count as posts.
//
// Every worker of the process is listed, so that the module's exit can stop and join them all
// (stopAll) before its code is unmapped, also those of instances a host never released. A
// stopped worker stays inert: posts are dropped, waitIdle returns at once.
//
// Threads: post, waitIdle, isRunning and the destructor from the owner's control side (one
// thread at a time, or serialised by the owner); stopAll from any thread but a worker's; the job
// and the idle action run on the worker thread only. Nothing here is for the audio thread: post
// takes a mutex.
class DesignWorker {
public:
    using Job = std::function<bool()>;
    using IdleAction = std::function<void()>;

    // A second is a long pause in a knob drag (designs come at the redesign rate, 10 or more a
    // second) and short against the time a setting stays unchanged.
    static constexpr std::chrono::milliseconds kDefaultIdleAfter{1000};
    static constexpr std::chrono::milliseconds kDefaultRetryPause{20};

    // Starts the thread. When no thread can be started, isRunning() is false and the owner runs
    // its job itself (and nothing calls the idle action).
    explicit DesignWorker(Job job, std::chrono::milliseconds retryPause = kDefaultRetryPause,
                          IdleAction idle = nullptr,
                          std::chrono::milliseconds idleAfter = kDefaultIdleAfter);
    // Lets a running job (or idle action) finish, drops a request not yet started, and joins
    // the thread. A pending idle action is not called.
    ~DesignWorker();
    DesignWorker(const DesignWorker&) = delete;
    DesignWorker& operator=(const DesignWorker&) = delete;

    // False when no thread could be started or the worker was stopped.
    bool isRunning() const;

    // Stops every worker of the process and joins its thread; a job that is running finishes
    // first, pending requests and idle actions are dropped.
    static void stopAll();

    // Asks for one more run of the job, after the one that may be running.
    void post();
    // Returns once the job has run to its end after every post made before this call. It does
    // not wait for the idle action, which may run at any time after.
    void waitIdle();

private:
    void run();
    void stopThread();

    Job job_;
    std::chrono::milliseconds retryPause_;
    IdleAction idle_;
    std::chrono::milliseconds idleAfter_;
    mutable std::mutex mutex_;
    std::condition_variable wake_; // to the worker: a post, or the stop
    std::condition_variable done_; // to waitIdle: a run finished
    std::uint64_t posted_ = 0;     // posts so far
    std::uint64_t finished_ = 0;   // posts covered by finished runs
    bool stop_ = false;
    bool started_ = false; // a thread was started; fixed after construction
    // Joined by the destructor or stopAll, whichever comes first (kept apart by the list's lock).
    std::thread thread_; // last: starts once everything above exists
};
