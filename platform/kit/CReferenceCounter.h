#pragma once

#include <cstdint>

// The kit's reference count for views and bitmaps: an object starts with one reference, which
// its creator holds; remember adds one, forget drops one and deletes the object at zero.
// Containers take over the creator's reference in addView.
//
// Threads: the UI thread only (the count is not atomic).
class CReferenceCounter {
public:
    CReferenceCounter() = default;
    // A copy is a new object with a reference of its own.
    CReferenceCounter(const CReferenceCounter&) : nbReference(1) {}
    CReferenceCounter& operator=(const CReferenceCounter&) { return *this; }
    virtual ~CReferenceCounter() = default;

    virtual void remember() { ++nbReference; }
    virtual void forget() {
        if (--nbReference <= 0) delete this;
    }
    std::int32_t getNbReference() const { return nbReference; }

private:
    std::int32_t nbReference = 1;
};

// Holds one reference for a scope (null holds nothing): a view that is removed, or removes itself,
// while it handles a call is destroyed only after the call returns.
class KeepReference {
public:
    explicit KeepReference(CReferenceCounter* object) : held(object) {
        if (held) held->remember();
    }
    ~KeepReference() {
        if (held) held->forget();
    }
    KeepReference(const KeepReference&) = delete;
    KeepReference& operator=(const KeepReference&) = delete;

private:
    CReferenceCounter* held;
};
