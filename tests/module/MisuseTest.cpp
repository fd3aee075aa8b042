#include "tests/module/LoadedModule.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/support/Signals.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace vst3;
using testhost::AudioBlock;
using testhost::HostedPlugin;
using testhost::MemoryStream;

namespace {

bool silent(const AudioBlock<float>& block) {
    for (const auto& channel : block.out)
        for (float s : channel)
            if (s != 0.0f) return false;
    return true;
}

void fillNoise(AudioBlock<float>& block) {
    block.setInput(0, testsignals::noise<float>(128, 3));
    block.setInput(1, testsignals::noise<float>(128, 4));
}

// After the misuse the instance takes the ordinary host sequence and processes audio.
void expectStillWorks(HostedPlugin& plugin) {
    plugin.tearDown();
    ASSERT_TRUE(plugin.setUp());
    AudioBlock<float> block(2, 128);
    fillNoise(block);
    EXPECT_EQ(plugin.process(block), kResultOk);
    EXPECT_FALSE(silent(block));
}

} // namespace

// What hosts get wrong, or do in an order of their own: each is answered with a result code or
// silence, and the instance stays usable.
TEST(Misuse, EveryCaseIsAnsweredAndLeavesTheInstanceUsable) {
    struct Case {
        const char* what;
        std::function<void(HostedPlugin&)> misuse;
    };
    const Case cases[] = {
        {"process before activation",
         [](HostedPlugin& p) {
             ASSERT_EQ(p.component->initialize(&p.host), kResultOk);
             AudioBlock<float> block(2, 128);
             fillNoise(block);
             block.fillOutput(0.5f);
             EXPECT_EQ(p.process(block), kResultOk);
             EXPECT_TRUE(silent(block));
             p.component->terminate();
         }},
        {"process after terminate",
         [](HostedPlugin& p) {
             ASSERT_TRUE(p.setUp());
             p.tearDown();
             AudioBlock<float> block(2, 128);
             fillNoise(block);
             block.fillOutput(0.5f);
             EXPECT_EQ(p.process(block), kResultOk);
             EXPECT_TRUE(silent(block));
         }},
        {"empty state stream",
         [](HostedPlugin& p) {
             MemoryStream empty;
             EXPECT_EQ(p.component->setState(&empty), kResultFalse);
         }},
        {"garbage state stream",
         [](HostedPlugin& p) {
             MemoryStream garbage("{\"presets\": [1, 2, \xff\xfe");
             EXPECT_EQ(p.component->setState(&garbage), kResultFalse);
         }},
        {"unknown interface id",
         [](HostedPlugin& p) {
             const char unknown[16] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i',
                                       'n', 't', 'e', 'r', 'f', 'a', 'c', 'e'};
             void* obj = reinterpret_cast<void*>(1);
             EXPECT_EQ(p.component->queryInterface(unknown, &obj), kNoInterface);
             EXPECT_EQ(obj, nullptr);
             EXPECT_EQ(p.component->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
         }},
        {"bad bus layout",
         [](HostedPlugin& p) {
             ASSERT_EQ(p.component->initialize(&p.host), kResultOk);
             SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
             SpeakerArrangement surround = 0x3F; // 5.1
             EXPECT_EQ(p.processor->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
             EXPECT_EQ(p.processor->setBusArrangements(&surround, 1, &surround, 1), kResultFalse);
             EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &stereo, 2), kResultFalse);
             EXPECT_EQ(p.processor->setBusArrangements(nullptr, 1, &stereo, 1), kInvalidArgument);
             SpeakerArrangement kept = 0;
             EXPECT_EQ(p.processor->getBusArrangement(kOutput, 0, kept), kResultOk);
             EXPECT_EQ(kept, SpeakerArr::kStereo) << "busses unchanged";
             p.component->terminate();
         }},
        {"a second initialize and terminate",
         [](HostedPlugin& p) {
             ASSERT_EQ(p.component->initialize(&p.host), kResultOk);
             EXPECT_EQ(p.controller->initialize(&p.host), kResultFalse);
             EXPECT_EQ(p.component->getBusCount(kAudio, kInput), 1) << "busses built once";
             EXPECT_EQ(p.component->terminate(), kResultOk);
             EXPECT_EQ(p.controller->terminate(), kResultOk);
             EXPECT_EQ(p.host.refs, 1u);
         }},
        {"parameter ids and values out of range",
         [](HostedPlugin& p) {
             IEditController* c = p.controller;
             EXPECT_EQ(c->setParamNormalized(kNumParams, 0.5), kInvalidArgument);
             EXPECT_EQ(c->getParamNormalized(kNumParams), 0.0);
             const double nan = std::numeric_limits<double>::quiet_NaN();
             const double gain = c->getParamNormalized(kGain);
             EXPECT_EQ(c->setParamNormalized(kGain, nan), kInvalidArgument);
             EXPECT_EQ(c->getParamNormalized(kGain), gain);
             EXPECT_EQ(c->setParamNormalized(kGain, 7.0), kResultOk);
             EXPECT_EQ(c->getParamNormalized(kGain), 1.0) << "clamped where it enters";
             String128 text;
             EXPECT_EQ(c->getParamStringByValue(kNumParams, 0.5, text), kInvalidArgument);
             EXPECT_EQ(c->getParamStringByValue(kGain, 0.5, nullptr), kInvalidArgument);
             ParamValue v = 0.0;
             EXPECT_EQ(c->getParamValueByString(kGain, nullptr, v), kInvalidArgument);
         }},
        {"setup without a sample rate",
         [](HostedPlugin& p) {
             ProcessSetup setup{0, kSample32, 512, 0.0};
             EXPECT_EQ(p.processor->setupProcessing(setup), kInvalidArgument);
             setup = {0, kSample32, 0, 48000.0};
             EXPECT_EQ(p.processor->setupProcessing(setup), kInvalidArgument);
             setup = {0, 5, 512, 48000.0};
             EXPECT_EQ(p.processor->setupProcessing(setup), kInvalidArgument);
             EXPECT_EQ(p.processor->canProcessSampleSize(5), kResultFalse);
         }},
        {"a host that declares 1000 output busses",
         [](HostedPlugin& p) {
             ASSERT_TRUE(p.setUp());
             AudioBlock<float> block(2, 128);
             fillNoise(block);
             block.fillOutput(0.5f);
             // The one bus the host really has ends at an inaccessible page.
             GuardedBuffer<AudioBusBuffers> outputs(1);
             ASSERT_TRUE(outputs.ok());
             outputs[0] = block.outBus;
             block.data.outputs = outputs.data();
             block.data.numOutputs = 1000;
             EXPECT_EQ(p.process(block), kResultOk);
             EXPECT_TRUE(silent(block)) << "the declared output bus is silenced";
         }},
        {"an output bus that claims 1000 channels",
         [](HostedPlugin& p) {
             ASSERT_TRUE(p.setUp());
             AudioBlock<float> block(2, 128);
             fillNoise(block);
             block.fillOutput(0.5f);
             GuardedBuffer<float*> channels(2);
             ASSERT_TRUE(channels.ok());
             channels[0] = block.outPtrs[0];
             channels[1] = block.outPtrs[1];
             block.outBus.channelBuffers32 = channels.data();
             block.outBus.numChannels = 1000;
             EXPECT_EQ(p.process(block), kResultOk);
             EXPECT_TRUE(silent(block)) << "the stereo channels it can have are silenced";
         }},
        {"an instance leaked before the module exit (in a process of its own)",
         [](HostedPlugin&) {
             EXPECT_EQ(runChildProcess({SOLVANTA_SCRIPTHOST, "leak", SOLVANTA_BUNDLE}), 0)
                 << "the script host crashed or failed after unloading the module";
         }},
        {"activation twice in a row",
         [](HostedPlugin& p) {
             ASSERT_TRUE(p.setUp());
             EXPECT_EQ(p.component->setActive(1), kResultOk);
             EXPECT_EQ(p.processor->setProcessing(1), kResultOk);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostedPlugin plugin(moduleFactory());
        ASSERT_TRUE(plugin.ok());
        c.misuse(plugin);
        expectStillWorks(plugin);
    }
}
