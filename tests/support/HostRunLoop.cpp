/*
 * Registrations fill two lists, and a pass of runOnce serves them: it waits in poll, calls the
 * handlers of ready descriptors, then those of timers that are due. The pass works from lists it
 * gathered under the mutex and looks a handler up again just before calling it, so callbacks run
 * unlocked and may change the registrations. runUntil and runFor repeat short passes.
 * Registrations, removals and callbacks also go into one log, which count and foreignCalls
 * evaluate.
 */
#include "tests/support/HostRunLoop.h"

#include <poll.h>

#include <algorithm>

using namespace vst3;

namespace testhost {

tresult PLUGIN_API HostRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before the arguments are checked, so a refused call still appears in calls() and
    // count().
    record(Call::kRegisterEvent);
    if (handler == nullptr || fd < 0) return kInvalidArgument;
    // Duplicates are kept: a handler may watch several descriptors, and each entry gets its own
    // callback.
    events_.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Call::kUnregisterEvent);
    const auto before = events_.size();
    // Removes the handler's entries for all its descriptors at once, not just the first found.
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [&](const EventEntry& e) { return e.handler == handler; }),
                  events_.end());
    return events_.size() < before ? kResultOk : kResultFalse;
}

tresult PLUGIN_API HostRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Call::kRegisterTimer);
    if (handler == nullptr || ms == 0) return kInvalidArgument;
    // The first expiry lies one full interval after the registration.
    timers_.push_back({handler, ms, Clock::now() + std::chrono::milliseconds(ms)});
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Call::kUnregisterTimer);
    const auto before = timers_.size();
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const TimerEntry& t) { return t.handler == handler; }),
                  timers_.end());
    return timers_.size() < before ? kResultOk : kResultFalse;
}

// Takes no lock: runOnce calls it with mutex_ held, and std::mutex must not be locked twice by one
// thread.
bool HostRunLoop::eventRegistered(Linux::IEventHandler* handler, int fd) const {
    return std::any_of(events_.begin(), events_.end(),
                       [&](const EventEntry& e) { return e.handler == handler && e.fd == fd; });
}

bool HostRunLoop::timerRegistered(Linux::ITimerHandler* handler) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const TimerEntry& t) { return t.handler == handler; });
}

void HostRunLoop::runOnce(int maxWaitMs) {
    std::vector<EventEntry> events;
    std::vector<pollfd> fds;
    // poll takes a negative timeout as "wait forever", so negative values become 0.
    int waitMs = std::max(0, maxWaitMs);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events = events_;
        const auto now = Clock::now();
        for (const TimerEntry& t : timers_) {
            // Rounded up: a wait cut to 0 ms would spin through the last millisecond before a
            // timer is due, and the loop would cost a tenth of a core for nothing.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(t.due - now).count();
            // With maxWaitMs 10 and a timer due in 3.2 ms, left is 4 and the wait 4 ms. An overdue
            // timer gives a negative left, raised to 0, so poll returns at once.
            waitMs = std::min(waitMs, static_cast<int>(std::max<long long>(0, left)));
        }
    }
    // Built in the order of events, because the loop below pairs fds[i] with events[i].
    for (const EventEntry& e : events) fds.push_back({e.fd, POLLIN, 0});
    // Without descriptors poll simply sleeps for waitMs. A timeout (0) or an error (-1) goes
    // straight on to the timers.
    if (poll(fds.data(), static_cast<nfds_t>(fds.size()), waitMs) > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // POLLHUP and POLLERR arrive without being requested; they count as ready, so the
            // handler gets to see a closed or broken descriptor.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            {
                // A handler unregistered by an earlier callback of this pass is not called.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!eventRegistered(events[i].handler, events[i].fd)) continue;
                record(Call::kFdIsSet);
            }
            events[i].handler->onFDIsSet(events[i].fd);
        }
    }
    // Handlers are gathered first, since onTimer may register or unregister timers, which would
    // invalidate an iteration over timers_.
    std::vector<Linux::ITimerHandler*> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = Clock::now();
        for (TimerEntry& t : timers_) {
            // A 10 ms timer due at 100 but reached at 135 fires once and is next due at 145.
            if (t.due > now) continue;
            due.push_back(t.handler);
            // The next expiry from now: a loop that fell behind does not fire a burst.
            t.due = now + std::chrono::milliseconds(t.ms);
        }
    }
    for (Linux::ITimerHandler* handler : due) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // An earlier callback of this pass may have unregistered the handler, which may no
            // longer exist.
            if (!timerRegistered(handler)) continue;
            record(Call::kTimer);
            ++ticks_;
        }
        handler->onTimer();
    }
}

// done() is asked before the clock, so a condition that already holds needs no pass, and one met
// by the last pass still counts after the deadline.
bool HostRunLoop::runUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= end) return false;
        runOnce(10);
    }
}

// The last pass is cut to the time left: 25 ms allows waits of about 10, 10 and 5 ms.
void HostRunLoop::runFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        runOnce(static_cast<int>(std::min<long long>(10, std::max<long long>(0, left))));
    }
}

std::vector<HostRunLoop::Call> HostRunLoop::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

int HostRunLoop::count(Call::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.kind == kind; }));
}

int HostRunLoop::ticks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ticks_;
}

int HostRunLoop::foreignCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const Call& c) { return c.thread != thread_; }));
}

std::size_t HostRunLoop::eventHandlerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
}

std::size_t HostRunLoop::timerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.size();
}

// The 0 for no timer or several is unambiguous, as registerTimer refuses a zero interval.
Linux::TimerInterval HostRunLoop::timerInterval() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.size() == 1 ? timers_.front().ms : 0;
}

} // namespace testhost
