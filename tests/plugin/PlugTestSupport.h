#pragma once

// Support for the tests of the Plug object: a throw-away configuration and data folder with the
// process-wide preference store pointed at it, a Plug whose clock and inner state the tests can
// reach, and block helpers.

#include "plugin/GlobalPrefs.h"
#include "plugin/Plug.h"
#include "tests/support/Signals.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

// Every test that builds a Plug runs inside one: nothing touches the real user's files, and the
// process-wide store starts from the folder's (empty) value files.
class PlugEnvironment : public ::testing::Test {
protected:
    PlugEnvironment() { globalPrefs().load(); }

#if !defined(_WIN32) // the Windows build keeps them in the registry and its own bank folder
    std::string globalsFile() const { return home.keyFolder() + "/globals"; }
    std::string bankFolder() const { return home.path("data/Quembrix/Solvanta"); }
#endif

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempHome home;
};

// The Plug with its protected state readable, a clock the test sets, and the host log.
class ProbePlug : public Plug {
public:
    explicit ProbePlug(HostLog* log = nullptr) : Plug(log ? &HostLog::callback : nullptr) {
        cEffect.user = log;
    }

    std::int64_t nowMilliseconds() override {
        return useFakeClock ? fakeMs : Plug::nowMilliseconds();
    }

    // Stores a plain value as the product shows it (band gains in dB, band frequencies shifted)
    // through the parameter store, as the host would send it normalised.
    void setPlain(int id, float plain) { setParameter(id, plainToNormalized(id, plain)); }
    // Stores a value on the parameter's own curve (band gains -1..1).
    void setBase(int id, float value) {
        setParameter(id, rowToNormalized(ParamDescTable[id], value));
    }

    RecordingEditor* attachEditor() {
        auto* ed = new RecordingEditor(this);
        setEditor(ed);
        return ed;
    }

    FFTEQBank& bank() { return engine; }
    const AudioState& audioState() const { return audio; }
    const AudioSettings& publishedSettings() const { return settings; }
    DelayLines* audioDelayLines() const { return delayLines.current(); }
    bool delayLinesPending() const { return delayLines.pending(); }
    std::uint32_t samplesCounted() const { return sampleCounter.load(); }
    std::int64_t timeSlot() const { return redesignTimeSlot; }

    using Plug::analyserFollowsMeters;
    using Plug::analyserPre;
    using Plug::autoListenBand;
    using Plug::autoListenGainMode;
    using Plug::autoListenIgnoresQ;
    using Plug::autoListenQMode;
    using Plug::clipThreshold;
    using Plug::delayCapacity;
    using Plug::delayLength;
    using Plug::meterAttack;
    using Plug::meterRelease;
    using Plug::metersPre;
    using Plug::meterType;
    using Plug::numberFormatSimple;
    using Plug::outputGain;
    using Plug::redesignPending;
    using Plug::redesignRate;
    using Plug::showTrueQ;
    using Plug::soloMode;
    using Plug::soloMutes;
    using Plug::soloSelects;
    using Plug::stereoMode;
    using Plug::workCapacity;

    bool useFakeClock = false;
    std::int64_t fakeMs = 0;
};

// Every band and filter row bypassed: the engine passes its input unchanged in the recursive
// modes.
inline void bypassAllRows(Plug& plug) {
    for (int id : {kHPF2Bypass, kHPFBypass, kBand1Bypass, kBand2Bypass, kBand3Bypass, kBand4Bypass,
                   kBand5Bypass, kBand6Bypass, kLPFBypass})
        plug.setParameter(id, 1.0f);
}

// Processes left and right (the right one may be empty for mono) in blocks of blockFrames, in
// place, through the 32-bit or 64-bit entry point, once the kernel designs asked for so far are
// installed (they run on the engine's worker thread), so that the result does not depend on how
// fast that thread was.
template <class Sample>
void processInBlocks(Plug& plug, std::vector<Sample>& left, std::vector<Sample>& right,
                     int blockFrames) {
    plug.waitForDesigns();
    const int total = static_cast<int>(left.size());
    for (int start = 0; start < total; start += blockFrames) {
        const int n = std::min(blockFrames, total - start);
        Sample* channels[2] = {left.data() + start, right.empty() ? nullptr : right.data() + start};
        if constexpr (std::is_same_v<Sample, float>)
            plug.processReplacing(channels, channels, n);
        else
            plug.processDoubleReplacing(channels, channels, n);
    }
}
