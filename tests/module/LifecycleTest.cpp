#include "tests/module/LoadedModule.h"

#include "platform/vst3/Vst3String.h"
#include "tests/support/Signals.h"

#include <cmath>
#include <string>

using namespace vst3;
using testhost::AudioBlock;
using testhost::HostedPlugin;
using testhost::ParameterChanges;

namespace {

uint32 refCount(FUnknown* object) {
    object->addRef();
    return object->release();
}

std::u16string busName(IComponent* component, BusDirection dir, int32 index) {
    BusInfo info{};
    if (component->getBusInfo(kAudio, dir, index, info) != kResultOk) return u"(none)";
    return std::u16string(info.name);
}

} // namespace

// The whole life of an instance, in the order a host drives it.
TEST(Lifecycle, HostWalksAnInstanceFromCreationToRelease) {
    ASSERT_TRUE(loadedModule().isLoaded()) << loadedModule().error();
    IPluginFactory* factory = moduleFactory();
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, IComponent::iid, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    EXPECT_EQ(refCount(component), 1u) << "the host holds the only reference";

    // Every interface of the one object, each query taking one reference.
    const TUID* const interfaces[] = {&FUnknown::iid, &IPluginBase::iid, &IComponent::iid,
                                      &IAudioProcessor::iid, &IEditController::iid};
    for (const TUID* iid : interfaces) {
        void* other = nullptr;
        ASSERT_EQ(component->queryInterface(*iid, &other), kResultOk);
        EXPECT_EQ(refCount(component), 2u);
        static_cast<FUnknown*>(other)->release();
    }
    ASSERT_EQ(component->queryInterface(IAudioProcessor::iid, &obj), kResultOk);
    auto* processor = static_cast<IAudioProcessor*>(obj);
    ASSERT_EQ(component->queryInterface(IEditController::iid, &obj), kResultOk);
    auto* controller = static_cast<IEditController*>(obj);
    EXPECT_EQ(refCount(component), 3u);

    testhost::HostApplication host;
    testhost::ComponentHandler handler;
    ASSERT_EQ(component->initialize(&host), kResultOk);
    EXPECT_EQ(controller->initialize(&host), kResultFalse) << "the second call changes nothing";
    EXPECT_EQ(host.refs, 2u) << "one context reference, kept once";
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    EXPECT_EQ(handler.refs, 2u);

    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(busName(component, kInput, 0), u"Stereo In");
    EXPECT_EQ(busName(component, kOutput, 0), u"Stereo Out");
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(controller->getParameterCount(), kNumParams);

    ProcessSetup setup{0, kSample32, 256, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);

    // A +6 dB output gain sent as the host sends it: in the block's parameter queue.
    const ParamValue gain = controller->plainParamToNormalized(kGain, 6.0);
    AudioBlock<float> block(2, 256);
    block.setInput(0, testsignals::noise<float>(256, 1));
    block.setInput(1, testsignals::noise<float>(256, 2));
    ParameterChanges changes;
    changes.add(kGain, gain);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(processor->process(block.data), kResultOk);
    block.data.inputParameterChanges = nullptr;
    EXPECT_TRUE(HostedPlugin::waitFor(
        [&] { return std::abs(controller->getParamNormalized(kGain) - gain) < 1e-6; }));

    // The biquads ramp to new coefficients over 1000 samples; the gain is a plain factor, so a
    // few blocks later the output is the input times 10^(6/20) (float rounding: 1e-5).
    for (int i = 0; i < 8; ++i) processor->process(block.data);
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 256; i += 17)
            EXPECT_NEAR(block.out[c][i], block.in[c][i] * std::pow(10.0, 6.0 / 20.0), 1e-5);

    // State out and back in.
    testhost::MemoryStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);
    ASSERT_EQ(controller->setParamNormalized(kGain, 0.5), kResultOk);
    saved.position = 0;
    ASSERT_EQ(component->setState(&saved), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(kGain), gain, 1e-6);

    ASSERT_EQ(processor->setProcessing(0), kResultOk);
    ASSERT_EQ(component->setActive(0), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(controller->terminate(), kResultOk) << "hosts terminate twice";
    EXPECT_EQ(host.refs, 1u);
    EXPECT_EQ(handler.refs, 1u);

    controller->release();
    processor->release();
    EXPECT_EQ(component->release(), 0u);
}

TEST(Lifecycle, ScannerDeactivatesWithoutActivating) {
    HostedPlugin plugin(moduleFactory());
    ASSERT_TRUE(plugin.ok());
    ASSERT_EQ(plugin.component->initialize(&plugin.host), kResultOk);
    EXPECT_EQ(plugin.processor->setProcessing(0), kResultOk);
    EXPECT_EQ(plugin.component->setActive(0), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
}

TEST(Lifecycle, ManyInstancesLiveSideBySide) {
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    for (int i = 0; i < 4; ++i) {
        plugins.push_back(std::make_unique<HostedPlugin>(moduleFactory()));
        ASSERT_TRUE(plugins.back()->setUp());
    }
    plugins[1]->controller->setParamNormalized(kGain, 0.75);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(plugins[static_cast<std::size_t>(i)]->controller->getParamNormalized(kGain) ==
                      0.75,
                  i == 1);
}
