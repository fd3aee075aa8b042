// Feeds any bytes to the real adapter's setState through a host's memory stream: the stream
// reading, the chunk check and the bank apply of the product's own plug-in object, with its
// overrides. Besides what the sanitizers catch (crash, out-of-bounds access, undefined behaviour,
// leak), it checks that
// - a state the adapter refuses changes nothing: the instance's state reads back as before;
// - the stream's shape does not matter: the same bytes behind a host's own data, read in pieces
//   by a stream that cannot seek, give the same answer and the same state;
// - every live value of a loaded state is in range, the current program and slot exist;
// - the state written after a load is a fixed point: a second instance loads it, answers
//   kResultOk, writes the same bytes and holds the same values.
// Both instances are made once and brought back to the fresh state before each input.

#include "plugin/Plug.h"
#include "plugin/vst3/VST3Wrap.h"
#include "tests/fuzz/FuzzScratchHome.h"
#include "tests/support/Vst3HostObjects.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace vst3;
using testhost::MemoryStream;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "state fuzzer: %s\n", what);
    std::abort();
}

// One adapter, reached through its interfaces as a host reaches it.
class Instance {
public:
    Instance() {
        unknown_ = VST3Wrap::createInstance(nullptr);
        if (unknown_ == nullptr) fail("no instance");
        wrap_ = static_cast<VST3Wrap*>(static_cast<IAudioProcessor*>(unknown_));
    }
    ~Instance() { unknown_->release(); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    tresult setState(MemoryStream& stream) { return wrap_->setState(&stream); }
    tresult setState(const std::string& bytes) {
        MemoryStream stream(bytes);
        return setState(stream);
    }
    std::string getState() {
        MemoryStream stream;
        if (wrap_->getState(&stream) != kResultOk) fail("getState failed");
        return stream.data;
    }
    void checkLive() {
        Plug* plug = wrap_->getEffect();
        for (ParamID id = 0; id < static_cast<ParamID>(kNumParams); ++id) {
            const double v = wrap_->getParamNormalized(id);
            if (!(v >= 0.0 && v <= 1.0)) fail("a live value out of range");
        }
        if (plug->getProgram() < 0 || plug->getProgram() >= kNumPrograms)
            fail("current program out of range");
        if (plug->getCompareSlot() < 0 || plug->getCompareSlot() >= kNumCompareSlots)
            fail("current slot out of range");
        char name[ProgramEntry::kNameSize + 8];
        for (int p = 0; p < kNumPrograms; ++p) {
            std::memset(name, 'x', sizeof name);
            plug->getProgramNameIndexed(0, p, name);
            if (std::memchr(name, 0, ProgramEntry::kNameSize) == nullptr)
                fail("a program name without its end");
        }
    }
    bool sameLive(Instance& other) {
        for (ParamID id = 0; id < static_cast<ParamID>(kNumParams); ++id)
            if (wrap_->getParamNormalized(id) != other.wrap_->getParamNormalized(id)) return false;
        return true;
    }

private:
    FUnknown* unknown_ = nullptr;
    VST3Wrap* wrap_ = nullptr;
};

struct Fixture {
    Instance first, second;
    std::string fresh;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->fresh = made->first.getState();
        if (made->first.setState(made->fresh) != kResultOk || made->first.getState() != made->fresh)
            fail("the fresh state is no fixed point");
        return made;
    }();
    return *f;
}

} // namespace

// The instances read and write their preferences and banks: in a folder of the run's own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzhome::useScratchHome("/tmp/solvanta-state-fuzz-XXXXXX")) fail("mkdtemp failed");
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& f = fixture();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    if (f.first.setState(f.fresh) != kResultOk) fail("the fresh state is refused");
    MemoryStream whole(bytes);
    const tresult answer = f.first.setState(whole);
    const std::string written = f.first.getState();
    if (answer != kResultOk) {
        if (written != f.fresh) fail("a refused state changed the instance");
    } else {
        f.first.checkLive();
    }

    // The same bytes behind a host's own, through a stream that reads in pieces and cannot seek
    // (or seeks, for every other length).
    if (f.first.setState(f.fresh) != kResultOk) fail("the fresh state is refused");
    const std::string host = "host data in front\n";
    MemoryStream shaped(host + bytes);
    shaped.position = host.size();
    shaped.piece = 64 + size % 4093;
    shaped.canSeek = size % 2 == 0;
    if (f.first.setState(shaped) != answer) fail("the stream's shape changes the answer");
    if (f.first.getState() != written) fail("the stream's shape changes the state");
    if (answer != kResultOk) return 0;

    if (f.second.setState(f.fresh) != kResultOk) fail("the fresh state is refused");
    if (f.second.setState(written) != kResultOk) fail("a written state is refused");
    if (f.second.getState() != written) fail("a written state changes on load and save");
    if (!f.second.sameLive(f.first)) fail("a written state does not restore the live values");
    return 0;
}
