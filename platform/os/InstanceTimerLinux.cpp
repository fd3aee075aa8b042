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
    State() = default;
    ~State();
    bool registerInstance(InstanceTimerClient* client);
    void unregisterInstance(InstanceTimerClient* client);
    void shutdown();
    int clientCount();
    bool isRunning();
    std::uint64_t tickCount();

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

namespace {
constexpr std::chrono::milliseconds kPeriod{InstanceTimer::kPeriodMs};
}

InstanceTimer& InstanceTimer::instance() {
    static InstanceTimer timer;
    return timer;
}

InstanceTimer::State::~State() {
    shutdown();
}

bool InstanceTimer::State::registerInstance(InstanceTimerClient* client) {
    if (client == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    clients_.push_back(client);
    if (thread_.joinable()) {
        phaseRestart_ = true;
        wake_.notify_all();
        return true;
    }
    return startLocked();
}

void InstanceTimer::State::unregisterInstance(InstanceTimerClient* client) {
    std::thread finished;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
        // A tick of this client may be running right now (the timer calls clients without its
        // lock held): wait for it, unless the client unregisters itself from its own tick.
        if (std::this_thread::get_id() != thread_.get_id())
            wake_.wait(lock, [&] { return ticking_ != client; });
        if (clients_.empty()) finished = stopLocked();
    }
    joinUnlessSelf(finished);
}

void InstanceTimer::State::shutdown() {
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished = stopLocked();
    }
    joinUnlessSelf(finished);
}

int InstanceTimer::State::clientCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(clients_.size());
}

bool InstanceTimer::State::isRunning() {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
}

std::uint64_t InstanceTimer::State::tickCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ticks_;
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
        ticking_ = client;
        lock.unlock();
        client->onInstanceTimer();
        lock.lock();
        ticking_ = nullptr;
        wake_.notify_all();
    }
    ++ticks_;
}

InstanceTimer::InstanceTimer() : state_(std::make_unique<State>()) {}

InstanceTimer::~InstanceTimer() = default;

bool InstanceTimer::registerInstance(InstanceTimerClient* client) {
    return state_->registerInstance(client);
}

void InstanceTimer::unregisterInstance(InstanceTimerClient* client) {
    state_->unregisterInstance(client);
}

void InstanceTimer::shutdown() {
    state_->shutdown();
}

int InstanceTimer::clientCount() {
    return state_->clientCount();
}

bool InstanceTimer::isRunning() {
    return state_->isRunning();
}

std::uint64_t InstanceTimer::tickCount() {
    return state_->tickCount();
}
