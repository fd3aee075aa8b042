// The Windows instance timer: one thread timer without a window (SetTimer), set on the thread
// that registers while none runs (the host's UI thread) and ticked from that thread's message
// loop. No thread of our own.
#include "platform/os/InstanceTimer.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct InstanceTimer::State {
    static void CALLBACK timerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    bool restartLocked();
    bool startLocked();
    void stopLocked();
    void tickAll(std::unique_lock<std::mutex>& lock);
    bool isPausedLocked(const InstanceTimerClient* client) const {
        return std::find(paused_.begin(), paused_.end(), client) != paused_.end();
    }

    // Every InstanceTimer of the process shares one lock (sharedMutex below).
    std::vector<InstanceTimerClient*> clients_;
    std::vector<InstanceTimerClient*> paused_; // listed clients that get no tick; each once
    UINT_PTR timerId_ = 0;                     // the running timer's id; 0 when none runs
    DWORD ownerThread_ = 0;                    // the thread that set it
    InstanceTimerClient* ticking_ = nullptr;   // the client whose tick runs right now
    DWORD tickThread_ = 0;                     // the thread walking the list; 0 between walks
    std::uint64_t ticks_ = 0;
};

namespace {

// A timer procedure learns only the timer's id, so the ids in use are listed with the object
// they tick (and the thread they belong to, as ids are the thread's own). An entry whose object
// is null is a stopped timer that could not be killed from the thread that stopped it.
struct TimerEntry {
    DWORD thread;
    UINT_PTR id;
    InstanceTimer::State* timer;
};

// One lock for every InstanceTimer and the list of ids: a procedure finds its object and
// marks its walk under the same lock that the object's destructor takes, so an object is never
// destroyed under a running procedure. Control side only, so one lock costs nothing. Objects of
// namespace scope, made when the module is loaded: they outlive the process-wide timer, which is
// made at first use and so destroyed before them.
std::mutex sharedMutex;
std::condition_variable tickFinished;
std::vector<TimerEntry> timerEntries;

std::vector<TimerEntry>::iterator findEntry(DWORD thread, UINT_PTR id) {
    return std::find_if(timerEntries.begin(), timerEntries.end(), [&](const TimerEntry& entry) {
        return entry.thread == thread && entry.id == id;
    });
}

} // namespace

InstanceTimer& InstanceTimer::instance() {
    static InstanceTimer timer;
    return timer;
}

InstanceTimer::InstanceTimer() : state_(std::make_unique<State>()) {}

InstanceTimer::~InstanceTimer() {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(sharedMutex);
    s.stopLocked();
    const DWORD self = GetCurrentThreadId();
    tickFinished.wait(lock, [&] { return s.tickThread_ == 0 || s.tickThread_ == self; });
}

bool InstanceTimer::registerInstance(InstanceTimerClient* client) {
    State& s = *state_;
    if (client == nullptr) return false;
    std::lock_guard<std::mutex> lock(sharedMutex);
    s.clients_.push_back(client);
    return s.restartLocked();
}

void InstanceTimer::unregisterInstance(InstanceTimerClient* client) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(sharedMutex);
    s.clients_.erase(std::remove(s.clients_.begin(), s.clients_.end(), client), s.clients_.end());
    s.paused_.erase(std::remove(s.paused_.begin(), s.paused_.end(), client), s.paused_.end());
    // A tick of this client may be running on the timer's thread right now: wait for it, unless
    // this is that thread (the client leaves from inside its own tick, or the host destroys an
    // instance from inside one).
    const DWORD self = GetCurrentThreadId();
    tickFinished.wait(lock, [&] { return s.ticking_ != client || s.tickThread_ == self; });
    s.restartLocked();
}

void InstanceTimer::shutdown() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(sharedMutex);
    s.stopLocked();
}

// The thread timer keeps running while clients are paused: it costs one message a period.
void InstanceTimer::setPaused(InstanceTimerClient* client, bool paused) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (std::find(s.clients_.begin(), s.clients_.end(), client) == s.clients_.end()) return;
    const bool was = s.isPausedLocked(client);
    if (paused && !was) s.paused_.push_back(client);
    if (!paused && was)
        s.paused_.erase(std::remove(s.paused_.begin(), s.paused_.end(), client), s.paused_.end());
}

bool InstanceTimer::isPaused(InstanceTimerClient* client) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(sharedMutex);
    return s.isPausedLocked(client);
}

int InstanceTimer::clientCount() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(sharedMutex);
    return static_cast<int>(s.clients_.size());
}

bool InstanceTimer::isRunning() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(sharedMutex);
    return s.timerId_ != 0;
}

std::uint64_t InstanceTimer::tickCount() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(sharedMutex);
    return s.ticks_;
}

// Kills and sets the timer again when this thread owns it (the phase begins anew), stops it when
// no client is left, and sets one when none runs. True when a timer runs afterwards.
bool InstanceTimer::State::restartLocked() {
    const bool ownedHere = timerId_ != 0 && ownerThread_ == GetCurrentThreadId();
    if (clients_.empty() || ownedHere) stopLocked();
    if (!clients_.empty() && timerId_ == 0) startLocked();
    return timerId_ != 0;
}

bool InstanceTimer::State::startLocked() {
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(kPeriodMs), &timerProc);
    if (id == 0) return false; // no timer: the instances work, they are just not ticked
    try {
        timerEntries.push_back({GetCurrentThreadId(), id, this});
    } catch (...) {
        KillTimer(nullptr, id);
        return false;
    }
    timerId_ = id;
    ownerThread_ = GetCurrentThreadId();
    return true;
}

// KillTimer works only on the thread that set the timer; from elsewhere the entry is left
// without its object, and the timer kills itself at its next expiry (timerProc).
void InstanceTimer::State::stopLocked() {
    if (timerId_ == 0) return;
    const auto entry = findEntry(ownerThread_, timerId_);
    if (ownerThread_ == GetCurrentThreadId()) {
        KillTimer(nullptr, timerId_);
        if (entry != timerEntries.end()) timerEntries.erase(entry);
    } else if (entry != timerEntries.end()) {
        entry->timer = nullptr;
    }
    timerId_ = 0;
    ownerThread_ = 0;
}

void CALLBACK InstanceTimer::State::timerProc(HWND /*window*/, UINT /*message*/, UINT_PTR id,
                                              DWORD /*time*/) {
    std::unique_lock<std::mutex> lock(sharedMutex);
    const auto entry = findEntry(GetCurrentThreadId(), id);
    State* timer = entry != timerEntries.end() ? entry->timer : nullptr;
    if (timer == nullptr) { // stopped from another thread, or not ours
        KillTimer(nullptr, id);
        if (entry != timerEntries.end()) timerEntries.erase(entry);
        return;
    }
    // A client that runs a message loop inside its tick (a modal dialog) lets the next expiry
    // through: the walk in progress is not entered again.
    if (timer->tickThread_ != 0) return;
    timer->tickAll(lock);
}

// Walks the list by index, reading its current size before each step, so clients that come or
// go during the walk are handled without invalidating anything; the lock is let go during each
// client's tick.
void InstanceTimer::State::tickAll(std::unique_lock<std::mutex>& lock) {
    tickThread_ = GetCurrentThreadId();
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        InstanceTimerClient* client = clients_[i];
        if (isPausedLocked(client)) continue;
        ticking_ = client;
        lock.unlock();
        client->onInstanceTimer();
        lock.lock();
        ticking_ = nullptr;
        tickFinished.notify_all();
    }
    ++ticks_;
    tickThread_ = 0;
    tickFinished.notify_all();
}
