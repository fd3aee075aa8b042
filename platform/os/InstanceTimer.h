#pragma once

#include <cstdint>
#include <memory>

// What the instance timer ticks: one per live plug-in instance.
class InstanceTimerClient {
public:
    // The timer's thread, every 10 ms: our own timer thread on Linux; on Windows the thread that
    // set the timer (the host's UI thread), from its message loop. The client serialises the tick
    // with its own control calls (it takes its instance lock); the timer holds none of its own
    // locks during the call, so a client may reach the host, and the host may create or destroy
    // instances, from inside.
    virtual void onInstanceTimer() = 0;

protected:
    ~InstanceTimerClient() = default;
};

// The process-wide list of live instances and the one 10 ms timer that ticks them, in the order
// they registered; the timer runs exactly while at least one instance is registered, and
// registering restarts its phase.
//
// Linux hosts hand a plug-in no run loop while its editor is closed, so there the timer is a
// thread of our own (InstanceTimerLinux.cpp); the last instance to go stops and joins it.
// Windows has thread timers: SetTimer without a window (InstanceTimerWin32.cpp) on the thread
// that registers the first instance, the host's UI thread, whose message loop runs the ticks.
// Such a timer can be killed only by that thread, so a change of the list made on another thread
// leaves the phase alone, and when such a change (or shutdown) stops the timer, the timer is
// forgotten at once and kills itself at its next expiry on its own thread.
//
// Threads: registerInstance, unregisterInstance and shutdown may be called from any thread (host
// UI threads, module entry and exit), on Linux from any but the timer thread, on Windows also
// from inside a tick; unregisterInstance returns only once no tick of that client is running, so
// the client may be destroyed right after it.
class InstanceTimer {
public:
    static constexpr int kPeriodMs = 10;

    // The process-wide timer, created at first use and destroyed when the module is unloaded.
    static InstanceTimer& instance();

    InstanceTimer();
    ~InstanceTimer();
    InstanceTimer(const InstanceTimer&) = delete;
    InstanceTimer& operator=(const InstanceTimer&) = delete;

    // Appends the client (a client already listed is listed again, as the list keeps every
    // registration) and (re)starts the timer. False when the client is null or the timer could
    // not be started; the client is then listed but not ticked until a later start succeeds.
    bool registerInstance(InstanceTimerClient* client);
    // Removes every entry of the client; the timer stops when none is left.
    void unregisterInstance(InstanceTimerClient* client);
    // A paused client stays listed but gets no tick (while its editor view ticks it from the
    // host's run loop instead); resuming ticks it again from the next period on. With every
    // listed client paused the Linux timer thread sleeps until one resumes. Pausing does not wait
    // for a tick of the client that is running right now (the caller may hold the lock that tick
    // waits for): the client must itself ignore a tick that arrives after it paused. Unknown
    // clients are ignored; unregistering forgets the pause.
    void setPaused(InstanceTimerClient* client, bool paused);
    bool isPaused(InstanceTimerClient* client);
    // Stops the timer whatever is still listed (the module is about to be unloaded); a later
    // registration starts it again.
    void shutdown();

    // For tests and diagnostics.
    int clientCount();
    bool isRunning();
    std::uint64_t tickCount();

    // The platform's part: the list, the lock and the timer (InstanceTimerLinux.cpp,
    // InstanceTimerWin32.cpp).
    struct State;

private:
    std::unique_ptr<State> state_;
};
