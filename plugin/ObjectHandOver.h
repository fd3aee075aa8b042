#pragma once

#include <atomic>
#include <memory>

// Hands whole objects from the control side to the audio thread and returns the replaced ones,
// so that an object is built and freed only on the control side and never while a block may use
// it. The audio thread adopts the newest published object at a moment of its choosing (a chunk
// boundary) and puts the one it gave up into the return slot; the control side frees it there.
//
// One object at most waits in each direction: a publication that finds its predecessor still
// unadopted frees that one at once (the audio thread never saw it), and the audio thread adopts
// only while the return slot is empty, so nothing is freed or overwritten that the other side
// still holds. Neither side ever waits.
//
// Threads: publish, collect, destructor: the control side (one thread at a time). take, current:
// the audio thread (or any one thread while no audio runs). The destructor requires that no audio
// thread uses the object any more.
template <class T> class ObjectHandOver {
public:
    ObjectHandOver() = default;
    ~ObjectHandOver() {
        delete incoming_.load(std::memory_order_acquire);
        delete returned_.load(std::memory_order_acquire);
        delete current_;
    }
    ObjectHandOver(const ObjectHandOver&) = delete;
    ObjectHandOver& operator=(const ObjectHandOver&) = delete;

    // Control side: offers next to the audio thread.
    void publish(std::unique_ptr<T> next) {
        collect();
        delete incoming_.exchange(next.release(), std::memory_order_acq_rel);
    }
    // Control side: frees the object the audio thread gave back, if any.
    void collect() { delete returned_.exchange(nullptr, std::memory_order_acq_rel); }
    // Control side: whether a published object still waits for the audio thread.
    bool pending() const { return incoming_.load(std::memory_order_acquire) != nullptr; }

    // Audio thread: adopts the newest published object when the return slot is free; returns the
    // object in use (null before the first adoption).
    T* take() noexcept {
        if (returned_.load(std::memory_order_acquire) == nullptr) {
            if (T* next = incoming_.exchange(nullptr, std::memory_order_acq_rel)) {
                returned_.store(current_, std::memory_order_release);
                current_ = next;
            }
        }
        return current_;
    }
    T* current() const noexcept { return current_; }

private:
    std::atomic<T*> incoming_{nullptr}; // control -> audio
    std::atomic<T*> returned_{nullptr}; // audio -> control
    T* current_ = nullptr;              // the audio thread's
};
