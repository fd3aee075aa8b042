#pragma once

// An exception must never cross into the host: every ABI entry point runs its body through
// guarded(), which answers `failure` when anything was thrown. Our own code throws nothing, but
// the standard library may (allocation, a lock that cannot be taken).
template <class Result, class Body> Result guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
