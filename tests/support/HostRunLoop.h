#pragma once

#include "tests/support/Vst3HostObjects.h"

#include "platform/vst3/Vst3View.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The host's UI-thread run loop as a Linux host offers it to a view through its IPlugFrame: a
// poll loop over the registered descriptors and timers, run by the test on its own thread. Like
// Ardour it keeps the handler pointers raw (no reference) until they are unregistered; a handler
// may unregister itself or others from inside its callback. Every call is recorded with its
// thread, so a test can check that the plug-in used the loop from the host's UI thread only and
// left nothing registered.
//
// Threads: the interface's calls and the queries from any thread (a mutex keeps the lists;
// callbacks run without it); running the loop on the thread that made it (the host's UI thread).
namespace testhost {

class HostRunLoop : public HostObject<vst3::Linux::IRunLoop> {
public:
    struct Call {
        enum Kind {
            kRegisterEvent,
            kUnregisterEvent,
            kRegisterTimer,
            kUnregisterTimer,
            kFdIsSet,
            kTimer
        } kind;
        std::thread::id thread;
    };

    HostRunLoop() : thread_(std::this_thread::get_id()) {}

    // A null handler, a negative descriptor or a zero interval: kInvalidArgument. Unregistering
    // a handler that is not registered: kResultFalse.
    vst3::tresult PLUGIN_API registerEventHandler(vst3::Linux::IEventHandler* handler,
                                                  vst3::Linux::FileDescriptor fd) override;
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::Linux::IEventHandler* handler) override;
    vst3::tresult PLUGIN_API registerTimer(vst3::Linux::ITimerHandler* handler,
                                           vst3::Linux::TimerInterval ms) override;
    vst3::tresult PLUGIN_API unregisterTimer(vst3::Linux::ITimerHandler* handler) override;

    // One pass: waits at most `maxWaitMs` (less when a timer falls due earlier) for a readable
    // descriptor, calls onFDIsSet for each readable one, then onTimer for every timer due.
    void runOnce(int maxWaitMs = 10);
    // Passes until done() holds (checked after each pass) or the time is out; done()'s answer.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    void runFor(int ms);

    std::vector<Call> calls() const;
    int count(Call::Kind kind) const;
    // Timer callbacks made so far.
    int ticks() const;
    // Calls of the plug-in (register, unregister, callbacks) from another thread than the loop's.
    int foreignCalls() const;
    std::size_t eventHandlerCount() const;
    std::size_t timerCount() const;
    // The interval of the only timer, or 0.
    vst3::Linux::TimerInterval timerInterval() const;
    std::thread::id thread() const { return thread_; }

private:
    using Clock = std::chrono::steady_clock;
    struct EventEntry {
        vst3::Linux::IEventHandler* handler;
        int fd;
    };
    struct TimerEntry {
        vst3::Linux::ITimerHandler* handler;
        vst3::Linux::TimerInterval ms;
        Clock::time_point due;
    };
    // With the mutex held.
    void record(Call::Kind kind) { calls_.push_back({kind, std::this_thread::get_id()}); }
    bool eventRegistered(vst3::Linux::IEventHandler* handler, int fd) const;
    bool timerRegistered(vst3::Linux::ITimerHandler* handler) const;

    std::thread::id thread_;
    mutable std::mutex mutex_;
    std::vector<EventEntry> events_;
    std::vector<TimerEntry> timers_;
    std::vector<Call> calls_;
    int ticks_ = 0;
};

} // namespace testhost
