#pragma once

#include <cstdint>

// Elapsed real time in milliseconds, never stepping back, for rate limits and timeouts. Stands in
// for clock () of the Windows build, which counts real time there but CPU time of the whole process
// on Linux (it would stand still while the host idles and run fast with busy audio threads).
//
// Threads: any thread, the audio thread included (no lock, no allocation, a vDSO call).
namespace os {

// Milliseconds since an arbitrary start (fixed for the process); 64-bit, so it does not wrap.
std::int64_t steadyMilliseconds() noexcept;

} // namespace os
