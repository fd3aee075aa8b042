// Feeds any bytes to the chunk reader in both forms. Besides what the sanitizers catch (crash,
// out-of-bounds access, undefined behaviour, leak), it checks that every loaded state is in
// range and consistent, and that the chunk written after a load is a fixed point: loading it
// into a fresh instance and saving again gives the same bytes and the same state.

#include "tests/support/TestPlug.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "chunk fuzzer: %s\n", what);
    std::abort();
}

bool inRange(const ProgramEntry& entry) {
    if (std::memchr(entry.name, 0, ProgramEntry::kNameSize) == nullptr) return false;
    for (float v : entry.values)
        if (!(v >= 0.0f && v <= 1.0f)) return false;
    return true;
}

void checkState(const PlugState& s) {
    if (s.program < 0 || s.program >= kNumPrograms) fail("current program out of range");
    if (s.slot < 0 || s.slot >= kNumCompareSlots) fail("current slot out of range");
    for (const ProgramEntry& p : s.programs)
        if (!inRange(p)) fail("program value or name out of range");
    for (const ProgramEntry& k : s.slots)
        if (!inRange(k)) fail("slot value out of range");
    for (int id = 0; id < kNumParams; ++id) {
        if (id == kABBank) continue;
        const float live = s.live[id];
        if (live != s.programs[s.program].values[id] || live != s.slots[s.slot].values[id])
            fail("live values, current program and current slot disagree");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<char> bytes(data, data + size);
    for (bool isPreset : {false, true}) {
        TestPlug first;
        first.setChunk(bytes.empty() ? nullptr : bytes.data(), static_cast<std::int32_t>(size),
                       isPreset);
        const PlugState loaded = first.state();
        checkState(loaded);
        static const PlugState fresh = TestPlug().state();
        if (loaded == fresh) continue; // rejected (or a no-op): the fresh round trip is a seed

        const std::string written = first.chunk(isPreset);
        if (written.empty()) fail("no chunk written");

        TestPlug second;
        second.load(written, isPreset);
        if (!(second.state() == loaded)) fail("a written chunk does not restore its state");
        if (second.chunk(isPreset) != written) fail("a written chunk changes on load and save");
    }
    return 0;
}
