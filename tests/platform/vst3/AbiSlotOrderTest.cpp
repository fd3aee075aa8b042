// The plug-in objects' vtables, called slot by slot as a host calls them.

#include "platform/vst3/SingleComponentEffect.h"
#include "tests/platform/vst3/SlotCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vst3;
using slotcall::callSlot;
using slotcall::expectUnknownSlots;

namespace {

// Every method after FUnknown's records its name.
class ProbeEffect : public SingleComponentEffect {
public:
    std::string last;
    double lastValue = 0;
    uint32 lastId = 0;

    tresult PLUGIN_API initialize(FUnknown*) override { return hit("initialize"); }
    tresult PLUGIN_API terminate() override { return hit("terminate"); }
    tresult PLUGIN_API getControllerClassId(TUID) override { return hit("getControllerClassId"); }
    tresult PLUGIN_API setIoMode(IoMode) override { return hit("setIoMode"); }
    int32 PLUGIN_API getBusCount(MediaType, BusDirection) override { return hit("getBusCount"); }
    tresult PLUGIN_API getBusInfo(MediaType, BusDirection, int32, BusInfo&) override {
        return hit("getBusInfo");
    }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override {
        return hit("getRoutingInfo");
    }
    tresult PLUGIN_API activateBus(MediaType, BusDirection, int32, TBool) override {
        return hit("activateBus");
    }
    tresult PLUGIN_API setActive(TBool) override { return hit("setActive"); }
    tresult PLUGIN_API setState(IBStream*) override { return hit("setState"); }
    tresult PLUGIN_API getState(IBStream*) override { return hit("getState"); }

    tresult PLUGIN_API setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*,
                                          int32) override {
        return hit("setBusArrangements");
    }
    tresult PLUGIN_API getBusArrangement(BusDirection, int32, SpeakerArrangement&) override {
        return hit("getBusArrangement");
    }
    tresult PLUGIN_API canProcessSampleSize(int32) override { return hit("canProcessSampleSize"); }
    uint32 PLUGIN_API getLatencySamples() override { return uhit("getLatencySamples"); }
    tresult PLUGIN_API setupProcessing(ProcessSetup&) override { return hit("setupProcessing"); }
    tresult PLUGIN_API setProcessing(TBool) override { return hit("setProcessing"); }
    tresult PLUGIN_API process(ProcessData&) override { return hit("process"); }
    uint32 PLUGIN_API getTailSamples() override { return uhit("getTailSamples"); }

    tresult PLUGIN_API setComponentState(IBStream*) override { return hit("setComponentState"); }
    int32 PLUGIN_API getParameterCount() override { return hit("getParameterCount"); }
    tresult PLUGIN_API getParameterInfo(int32, ParameterInfo&) override {
        return hit("getParameterInfo");
    }
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue v, String128) override {
        return hit("getParamStringByValue", id, v);
    }
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar*, ParamValue&) override {
        return hit("getParamValueByString", id);
    }
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue v) override {
        hit("normalizedParamToPlain", id, v);
        return v * 2;
    }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue v) override {
        hit("plainParamToNormalized", id, v);
        return v / 2;
    }
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override {
        hit("getParamNormalized", id);
        return 0.125;
    }
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue v) override {
        return hit("setParamNormalized", id, v);
    }
    tresult PLUGIN_API setComponentHandler(IComponentHandler*) override {
        return hit("setComponentHandler");
    }
    IPlugView* PLUGIN_API createView(FIDString) override {
        hit("createView");
        return nullptr;
    }

private:
    tresult hit(const char* name, uint32 id = 0, double value = 0) {
        last = name;
        lastId = id;
        lastValue = value;
        return kResultOk;
    }
    uint32 uhit(const char* name) {
        hit(name);
        return 0;
    }
};

struct SlotCase {
    int slot;
    const char* method;
};

void expectNames(ProbeEffect& probe, void* iface, const std::vector<SlotCase>& cases,
                 void (*call)(void* iface, int slot)) {
    for (const SlotCase& c : cases) {
        probe.last.clear();
        call(iface, c.slot);
        EXPECT_EQ(probe.last, c.method) << "slot " << c.slot;
    }
}

} // namespace

TEST(AbiSlotOrder, ComponentSlotsFollowThePublishedOrder) {
    auto* probe = new ProbeEffect;
    void* iface = static_cast<IComponent*>(probe);
    expectUnknownSlots(iface, static_cast<IComponent*>(probe), IComponent::iid);
    expectNames(*probe, iface,
                {{3, "initialize"},
                 {4, "terminate"},
                 {5, "getControllerClassId"},
                 {6, "setIoMode"},
                 {7, "getBusCount"},
                 {8, "getBusInfo"},
                 {9, "getRoutingInfo"},
                 {10, "activateBus"},
                 {11, "setActive"},
                 {12, "setState"},
                 {13, "getState"}},
                [](void* p, int slot) {
                    TUID cid;
                    BusInfo bus{};
                    RoutingInfo in{}, out{};
                    switch (slot) {
                    case 3:
                        callSlot<tresult, FUnknown*>(p, slot, nullptr);
                        break;
                    case 4:
                        callSlot<tresult>(p, slot);
                        break;
                    case 5:
                        callSlot<tresult, char*>(p, slot, cid);
                        break;
                    case 6:
                        callSlot<tresult, int32>(p, slot, 0);
                        break;
                    case 7:
                        callSlot<int32, int32, int32>(p, slot, kAudio, kInput);
                        break;
                    case 8:
                        callSlot<tresult, int32, int32, int32, BusInfo*>(p, slot, 0, 0, 0, &bus);
                        break;
                    case 9:
                        callSlot<tresult, RoutingInfo*, RoutingInfo*>(p, slot, &in, &out);
                        break;
                    case 10:
                        callSlot<tresult, int32, int32, int32, TBool>(p, slot, 0, 0, 0, 1);
                        break;
                    case 11:
                        callSlot<tresult, TBool>(p, slot, 1);
                        break;
                    default:
                        callSlot<tresult, IBStream*>(p, slot, nullptr);
                        break;
                    }
                });
    probe->release();
}

TEST(AbiSlotOrder, AudioProcessorSlotsFollowThePublishedOrder) {
    auto* probe = new ProbeEffect;
    void* iface = static_cast<IAudioProcessor*>(probe);
    expectUnknownSlots(iface, static_cast<IComponent*>(probe), IAudioProcessor::iid);
    expectNames(*probe, iface,
                {{3, "setBusArrangements"},
                 {4, "getBusArrangement"},
                 {5, "canProcessSampleSize"},
                 {6, "getLatencySamples"},
                 {7, "setupProcessing"},
                 {8, "setProcessing"},
                 {9, "process"},
                 {10, "getTailSamples"}},
                [](void* p, int slot) {
                    SpeakerArrangement arr = SpeakerArr::kStereo;
                    ProcessSetup setup{};
                    ProcessData data{};
                    using Arr = SpeakerArrangement*;
                    switch (slot) {
                    case 3:
                        callSlot<tresult, Arr, int32, Arr, int32>(p, slot, &arr, 1, &arr, 1);
                        break;
                    case 4:
                        callSlot<tresult, int32, int32, Arr>(p, slot, kInput, 0, &arr);
                        break;
                    case 5:
                        callSlot<tresult, int32>(p, slot, kSample32);
                        break;
                    case 6:
                        callSlot<uint32>(p, slot);
                        break;
                    case 7:
                        callSlot<tresult, ProcessSetup*>(p, slot, &setup);
                        break;
                    case 8:
                        callSlot<tresult, TBool>(p, slot, 1);
                        break;
                    case 9:
                        callSlot<tresult, ProcessData*>(p, slot, &data);
                        break;
                    default:
                        callSlot<uint32>(p, slot);
                        break;
                    }
                });
    probe->release();
}

TEST(AbiSlotOrder, EditControllerSlotsFollowThePublishedOrder) {
    auto* probe = new ProbeEffect;
    void* iface = static_cast<IEditController*>(probe);
    expectUnknownSlots(iface, static_cast<IComponent*>(probe), IEditController::iid);
    expectNames(*probe, iface,
                {{3, "initialize"},
                 {4, "terminate"},
                 {5, "setComponentState"},
                 {6, "setState"},
                 {7, "getState"},
                 {8, "getParameterCount"},
                 {9, "getParameterInfo"},
                 {10, "getParamStringByValue"},
                 {11, "getParamValueByString"},
                 {12, "normalizedParamToPlain"},
                 {13, "plainParamToNormalized"},
                 {14, "getParamNormalized"},
                 {15, "setParamNormalized"},
                 {16, "setComponentHandler"},
                 {17, "createView"}},
                [](void* p, int slot) {
                    ParameterInfo info{};
                    String128 str = {};
                    ParamValue value = 0;
                    switch (slot) {
                    case 3:
                        callSlot<tresult, FUnknown*>(p, slot, nullptr);
                        break;
                    case 4:
                        callSlot<tresult>(p, slot);
                        break;
                    case 5:
                    case 6:
                    case 7:
                        callSlot<tresult, IBStream*>(p, slot, nullptr);
                        break;
                    case 8:
                        callSlot<int32>(p, slot);
                        break;
                    case 9:
                        callSlot<tresult, int32, ParameterInfo*>(p, slot, 0, &info);
                        break;
                    case 10:
                        callSlot<tresult, ParamID, ParamValue, TChar*>(p, slot, 1, 0.5, str);
                        break;
                    case 11:
                        callSlot<tresult, ParamID, TChar*, ParamValue*>(p, slot, 1, str, &value);
                        break;
                    case 12:
                    case 13:
                        callSlot<ParamValue, ParamID, ParamValue>(p, slot, 1, 0.5);
                        break;
                    case 14:
                        callSlot<ParamValue, ParamID>(p, slot, 1);
                        break;
                    case 15:
                        callSlot<tresult, ParamID, ParamValue>(p, slot, 1, 0.5);
                        break;
                    case 16:
                        callSlot<tresult, IComponentHandler*>(p, slot, nullptr);
                        break;
                    default:
                        callSlot<IPlugView*, FIDString>(p, slot, "editor");
                        break;
                    }
                });
    probe->release();
}

TEST(AbiSlotOrder, ControllerArgumentsAndResultsCrossInTheirRegisters) {
    auto* probe = new ProbeEffect;
    void* iface = static_cast<IEditController*>(probe);
    EXPECT_EQ((callSlot<tresult, ParamID, ParamValue>(iface, 15, 42u, 0.75)), kResultOk);
    EXPECT_EQ(probe->lastId, 42u);
    EXPECT_EQ(probe->lastValue, 0.75);
    EXPECT_EQ((callSlot<ParamValue, ParamID, ParamValue>(iface, 12, 7u, 0.25)), 0.5);
    EXPECT_EQ(probe->lastId, 7u);
    EXPECT_EQ((callSlot<ParamValue, ParamID>(iface, 14, 9u)), 0.125);
    probe->release();
}

TEST(AbiSlotOrder, BaseEffectAnswersThroughSlotsAsAHostSeesIt) {
    // The unprobed base, driven as Ardour's scanner drives a fresh instance.
    auto* effect = new SingleComponentEffect;
    effect->addAudioInput(u"Stereo In", SpeakerArr::kStereo);
    effect->addAudioOutput(u"Stereo Out", SpeakerArr::kStereo);
    void* component = static_cast<IComponent*>(effect);
    fakehost::HostContext context;
    EXPECT_EQ((callSlot<tresult, FUnknown*>(component, 3, &context)), kResultOk);
    void* processor = nullptr;
    ASSERT_EQ(
        (callSlot<tresult, const char*, void**>(component, 0, IAudioProcessor::iid, &processor)),
        kResultOk);
    EXPECT_EQ((callSlot<tresult, int32>(processor, 5, kSample32)), kResultTrue);
    EXPECT_EQ((callSlot<int32, int32, int32>(component, 7, kAudio, kOutput)), 1);
    BusInfo bus{};
    EXPECT_EQ(
        (callSlot<tresult, int32, int32, int32, BusInfo*>(component, 8, kAudio, kInput, 0, &bus)),
        kResultOk);
    EXPECT_EQ(std::u16string(bus.name), u"Stereo In");
    EXPECT_EQ((callSlot<tresult, TBool>(processor, 8, 0)), kResultOk);  // setProcessing(false)
    EXPECT_EQ((callSlot<tresult, TBool>(component, 11, 0)), kResultOk); // setActive(false)
    EXPECT_EQ(callSlot<tresult>(component, 4), kResultOk);
    callSlot<uint32>(processor, 2);
    EXPECT_EQ(callSlot<uint32>(component, 2), 0u);
    EXPECT_EQ(context.refs, 1u);
}
