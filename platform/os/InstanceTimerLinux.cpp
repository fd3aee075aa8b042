// The Linux instance timer: a thread of our own, started with the first registration and joined
// when the last instance goes.
#include "platform/os/InstanceTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

struct InstanceTimer::State {
    void run(std::uint64_t generation);
    void tickAll(std::unique_lock<std::mutex>& lock);
    bool startLocked();
    std::thread stopLocked();
    static void joinUnlessSelf(std::thread& thread);
    bool isPausedLocked(const InstanceTimerClient* client) const;
    bool anyActiveLocked() const;

    std::mutex mutex_;
    std::condition_variable wake_; // stop, phase restart, or a tick finished
    std::vector<InstanceTimerClient*> clients_;
    std::vector<InstanceTimerClient*> paused_; // listed clients that get no tick; each once
    std::thread thread_;
    std::uint64_t generation_ = 0;           // changes whenever a thread is started or stopped
    bool phaseRestart_ = false;              // a registration asks for a new phase
    InstanceTimerClient* ticking_ = nullptr; // the client whose tick runs right now
    std::uint64_t ticks_ = 0;
};

namespace {
constexpr std::chrono::milliseconds kPeriod{InstanceTimer::kPeriodMs};
}

InstanceTimer& InstanceTimer::instance() {
    static InstanceTimer timer;
    return timer;
}

InstanceTimer::InstanceTimer() : state_(std::make_unique<State>()) {}

InstanceTimer::~InstanceTimer() {
    shutdown();
}

bool InstanceTimer::registerInstance(InstanceTimerClient* client) {
    State& s = *state_;
    if (client == nullptr) return false;
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.clients_.push_back(client);
    if (s.thread_.joinable()) {
        s.phaseRestart_ = true;
        s.wake_.notify_all();
        return true;
    }
    return s.startLocked();
}

void InstanceTimer::unregisterInstance(InstanceTimerClient* client) {
    State& s = *state_;
    std::thread finished;
    {
        std::unique_lock<std::mutex> lock(s.mutex_);
        s.clients_.erase(std::remove(s.clients_.begin(), s.clients_.end(), client),
                         s.clients_.end());
        s.paused_.erase(std::remove(s.paused_.begin(), s.paused_.end(), client), s.paused_.end());
        // A tick of this client may be running right now (the timer calls clients without its
        // lock held): wait for it, unless the client unregisters itself from its own tick.
        if (std::this_thread::get_id() != s.thread_.get_id())
            s.wake_.wait(lock, [&] { return s.ticking_ != client; });
        if (s.clients_.empty()) finished = s.stopLocked();
    }
    s.joinUnlessSelf(finished);
}

void InstanceTimer::shutdown() {
    State& s = *state_;
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(s.mutex_);
        finished = s.stopLocked();
    }
    s.joinUnlessSelf(finished);
}

void InstanceTimer::setPaused(InstanceTimerClient* client, bool paused) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex_);
    if (std::find(s.clients_.begin(), s.clients_.end(), client) == s.clients_.end()) return;
    const bool was = s.isPausedLocked(client);
    if (paused && !was) s.paused_.push_back(client);
    if (!paused && was)
        s.paused_.erase(std::remove(s.paused_.begin(), s.paused_.end(), client), s.paused_.end());
    s.wake_.notify_all(); // a sleeping thread sees the resumed client
}

bool InstanceTimer::isPaused(InstanceTimerClient* client) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex_);
    return s.isPausedLocked(client);
}

int InstanceTimer::clientCount() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex_);
    return static_cast<int>(s.clients_.size());
}

bool InstanceTimer::isRunning() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex_);
    return s.thread_.joinable();
}

std::uint64_t InstanceTimer::tickCount() {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex_);
    return s.ticks_;
}

bool InstanceTimer::State::isPausedLocked(const InstanceTimerClient* client) const {
    return std::find(paused_.begin(), paused_.end(), client) != paused_.end();
}

bool InstanceTimer::State::anyActiveLocked() const {
    return std::any_of(clients_.begin(), clients_.end(),
                       [&](const InstanceTimerClient* c) { return !isPausedLocked(c); });
}

bool InstanceTimer::State::startLocked() {
    const std::uint64_t generation = ++generation_;
    phaseRestart_ = false;
    try {
        thread_ = std::thread([this, generation] { run(generation); });
    } catch (const std::system_error&) {
        return false; // no thread: the instances work, they are just not ticked
    }
    return true;
}

// Hands back the thread to join; the caller joins it after letting go of the lock, since the
// thread needs the lock to see that it must stop.
std::thread InstanceTimer::State::stopLocked() {
    ++generation_;
    wake_.notify_all();
    return std::move(thread_);
}

void InstanceTimer::State::joinUnlessSelf(std::thread& thread) {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach(); // stopped from inside a tick: the loop ends by itself on return
    else
        thread.join();
}

void InstanceTimer::State::run(std::uint64_t generation) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto next = std::chrono::steady_clock::now() + kPeriod;
    while (generation_ == generation) {
        if (!anyActiveLocked()) {
            // Every client ticks from its host's run loop: sleep until one comes back, then
            // start a whole period from there.
            wake_.wait(lock, [&] { return generation_ != generation || anyActiveLocked(); });
            phaseRestart_ = false;
            next = std::chrono::steady_clock::now() + kPeriod;
            continue;
        }
        const bool woken = wake_.wait_until(
            lock, next, [&] { return generation_ != generation || phaseRestart_; });
        if (generation_ != generation) break;
        if (woken) { // a new instance: the phase begins anew
            phaseRestart_ = false;
            next = std::chrono::steady_clock::now() + kPeriod;
            continue;
        }
        tickAll(lock);
        if (generation_ != generation) break;
        // A late tick is not made up for: the next one comes a whole period after this one.
        next += kPeriod;
        const auto now = std::chrono::steady_clock::now();
        if (next <= now) next = now + kPeriod;
    }
}

// Walks the list by index, reading its current size before each step, so clients that come or
// go during the walk are handled without invalidating anything.
void InstanceTimer::State::tickAll(std::unique_lock<std::mutex>& lock) {
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        InstanceTimerClient* client = clients_[i];
        if (isPausedLocked(client)) continue;
        ticking_ = client;
        lock.unlock();
        client->onInstanceTimer();
        lock.lock();
        ticking_ = nullptr;
        wake_.notify_all();
    }
    ++ticks_;
}
