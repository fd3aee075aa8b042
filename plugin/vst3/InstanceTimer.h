#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// What the instance timer ticks: one per live plug-in instance.
class InstanceTimerClient {
public:
    // Timer thread, every 10 ms. The client serialises the tick with its own control calls (it
    // takes its instance lock); the timer holds none of its own locks during the call, so a
    // client may reach the host, and the host may create or destroy instances, from inside.
    virtual void onInstanceTimer() = 0;

protected:
    ~InstanceTimerClient() = default;
};

// The process-wide list of live instances and the one 10 ms timer that ticks them, in the order
// they registered. Linux hosts hand a plug-in no run loop while its editor is closed, so the
// timer is a thread of our own; it runs exactly while at least one instance is registered.
// Registering restarts the timer's phase; the last instance to go stops and joins the thread.
//
// Threads: registerInstance, unregisterInstance and shutdown may be called from any thread but
// the timer thread (host UI threads, module entry and exit); unregisterInstance returns only
// once no tick of that client is running, so the client may be destroyed right after it.
class InstanceTimer {
public:
    static constexpr int kPeriodMs = 10;

    // The process-wide timer, created at first use and destroyed when the module is unloaded.
    static InstanceTimer& instance();

    InstanceTimer() = default;
    ~InstanceTimer();
    InstanceTimer(const InstanceTimer&) = delete;
    InstanceTimer& operator=(const InstanceTimer&) = delete;

    // Appends the client (a client already listed is listed again, as the list keeps every
    // registration) and (re)starts the timer. False when the client is null or the thread could
    // not be started; the client is then listed but not ticked until a later start succeeds.
    bool registerInstance(InstanceTimerClient* client);
    // Removes every entry of the client; the timer stops when none is left.
    void unregisterInstance(InstanceTimerClient* client);
    // Stops the thread whatever is still listed (the module is about to be unloaded); a later
    // registration starts it again.
    void shutdown();

    // For tests and diagnostics.
    int clientCount();
    bool isRunning();
    std::uint64_t tickCount();

private:
    void run(std::uint64_t generation);
    void tickAll(std::unique_lock<std::mutex>& lock);
    bool startLocked();
    std::thread stopLocked();
    static void joinUnlessSelf(std::thread& thread);

    std::mutex mutex_;
    std::condition_variable wake_; // stop, phase restart, or a tick finished
    std::vector<InstanceTimerClient*> clients_;
    std::thread thread_;
    std::uint64_t generation_ = 0;           // changes whenever a thread is started or stopped
    bool phaseRestart_ = false;              // a registration asks for a new phase
    InstanceTimerClient* ticking_ = nullptr; // the client whose tick runs right now
    std::uint64_t ticks_ = 0;
};
