// The adapter's activation does the first block's start-up work before the block comes.
#include "plugin/Plug.h"
#include "plugin/vst3/VST3Wrap.h"
#include "tests/support/Signals.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vst3;

namespace {

void process(IAudioProcessor& processor, int blocks) {
    constexpr int kFrames = 64;
    std::vector<float> l, r;
    float* ins[2] = {};
    AudioBusBuffers in{2, 0, {}}, out{2, 0, {}};
    in.channelBuffers32 = ins;
    out.channelBuffers32 = ins; // in place, as hosts may
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = kFrames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    for (int b = 0; b < blocks; ++b) {
        l = testsignals::noise<float>(kFrames, 2u * static_cast<unsigned>(b));
        r = testsignals::noise<float>(kFrames, 2u * static_cast<unsigned>(b) + 1u);
        ins[0] = l.data();
        ins[1] = r.data();
        processor.process(data);
    }
}

} // namespace

// A FIR mode that has run: activating again asks for the long convolver's state to be cleared,
// which setActive does, so the first block after it clears nothing.
TEST(Activation, LeavesTheFirstBlockNothingToClear) {
    TempHome home;
    FUnknown* unknown = VST3Wrap::createInstance(nullptr);
    ASSERT_NE(unknown, nullptr);
    auto* wrap = static_cast<VST3Wrap*>(static_cast<IAudioProcessor*>(unknown));
    ProcessSetup setup{0, kSample32, 64, 48000.0};
    ASSERT_EQ(wrap->setupProcessing(setup), kResultOk);
    ASSERT_EQ(wrap->setParamNormalized(kMode, 1.0), kResultOk); // "Linear Phase"
    ASSERT_EQ(wrap->setActive(1), kResultOk);
    process(*wrap, 100);
    ASSERT_EQ(wrap->setActive(0), kResultOk);
    ASSERT_EQ(wrap->setActive(1), kResultOk);
    const std::uint64_t before = wrap->getEffect()->audioClearedDoubles();
    process(*wrap, 10);
    EXPECT_EQ(wrap->getEffect()->audioClearedDoubles(), before);
    ASSERT_EQ(wrap->setActive(0), kResultOk);
    unknown->release();
}
