/*
 * Exercises the base class of a plug-in that is component, audio processor and edit controller in
 * one object. The tests call it as a host would, through its separate interfaces, and check that
 * these share one reference count and one state. Fake host objects on the test's stack expose
 * their own counts, so each reference the effect takes or gives back can be seen. Fixture tests
 * end by releasing the creation reference, which must delete the effect; a test that hands over a
 * stack object therefore has to detach it before its body returns.
 */
#include "platform/vst3/SingleComponentEffect.h"
#include "platform/vst3/Vst3String.h"
#include "tests/platform/vst3/FakeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;
using fakehost::refCount;

namespace {

// Counts its own destruction, so a test sees release() delete it exactly once.
class CountingEffect : public SingleComponentEffect {
public:
    // Keeps a reference to the caller's counter, which must outlive the effect because the
    // destructor writes to it.
    explicit CountingEffect(int& deletions) : deletions_(deletions) {}
    ~CountingEffect() override { ++deletions_; }

private:
    int& deletions_;
};

// Owns the creation reference of an effect for one test.
struct EffectFixture : ::testing::Test {
    // Runs after the test body, when the body's local host objects are already gone. Exactly one
    // deletion is expected, so a reference the test leaked leaves the count at 0 and fails here.
    void TearDown() override {
        if (effect != nullptr) effect->release();
        EXPECT_EQ(deletions, 1);
    }
    // The effect contains FUnknown once for each of its interfaces, so a direct conversion would
    // be ambiguous. Going through IComponent picks one of them, the same one that a query for
    // FUnknown is expected to return.
    FUnknown* unknown() { return static_cast<IComponent*>(effect); }

    // Must be declared before effect: members are initialised in declaration order, and the effect
    // binds to this counter.
    int deletions = 0;
    CountingEffect* effect = new CountingEffect(deletions);
};

using SingleComponentEffectTest = EffectFixture;

// Copies up to the terminator, so that names are compared by content and not by address.
std::u16string text(const char16* s) {
    return std::u16string(s);
}

// The fields not set here stay zero. The default value is passed on unchecked, which lets a test
// hand in one outside 0 to 1.
ParameterInfo makeParameter(ParamID id, ParamValue defaultValue) {
    ParameterInfo info{};
    info.id = id;
    copyString16(info.title, u"Gain");
    info.defaultNormalizedValue = defaultValue;
    info.flags = ParameterInfo::kCanAutomate;
    return info;
}

} // namespace

TEST_F(SingleComponentEffectTest, QueryInterfaceAnswersEachInterfaceWithItsOwnPointer) {
    struct Case {
        const char* name;
        const char* iid;
        void* expected;
    };
    // The expected pointers differ because each interface is a separate base inside the object.
    // IPluginBase is reached through IComponent since the controller interface contains one as
    // well.
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, static_cast<IComponent*>(effect)},
        {"IPluginBase", IPluginBase::iid,
         static_cast<IPluginBase*>(static_cast<IComponent*>(effect))},
        {"IComponent", IComponent::iid, static_cast<IComponent*>(effect)},
        {"IAudioProcessor", IAudioProcessor::iid, static_cast<IAudioProcessor*>(effect)},
        {"IEditController", IEditController::iid, static_cast<IEditController*>(effect)},
    };
    for (const Case& c : cases) {
        // Reading the count takes a reference and gives it back, so the measurement itself changes
        // nothing.
        const uint32 before = refCount(unknown());
        void* obj = nullptr;
        EXPECT_EQ(unknown()->queryInterface(c.iid, &obj), kResultOk) << c.name;
        EXPECT_EQ(obj, c.expected) << c.name;
        EXPECT_EQ(refCount(unknown()), before + 1) << c.name;
        // The reference taken is given back through the interface that was handed out.
        static_cast<FUnknown*>(obj)->release();
        EXPECT_EQ(refCount(unknown()), before) << c.name;
    }
}

TEST_F(SingleComponentEffectTest, EveryInterfaceFindsTheOthers) {
    FUnknown* faces[] = {static_cast<IComponent*>(effect), static_cast<IAudioProcessor*>(effect),
                         static_cast<IEditController*>(effect)};
    // Starts from each interface in turn and must end at the same controller pointer, whichever
    // base the query came through.
    for (FUnknown* from : faces) {
        void* obj = nullptr;
        ASSERT_EQ(from->queryInterface(IEditController::iid, &obj), kResultOk);
        EXPECT_EQ(obj, static_cast<IEditController*>(effect));
        static_cast<FUnknown*>(obj)->release();
    }
}

// A refused query must leave the count alone as well as clear the result; a reference taken here
// would have no pointer through which to return it.
TEST_F(SingleComponentEffectTest, UnknownIdAnswersNoInterfaceAndClearsTheResult) {
    const TUID zero = {};
    const char* const unknownIds[] = {IPlugView::iid, IPluginFactory::iid, IComponentHandler::iid,
                                      zero};
    for (const char* iid : unknownIds) {
        const uint32 before = refCount(unknown());
        void* obj = this; // anything not null
        EXPECT_EQ(unknown()->queryInterface(iid, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
        EXPECT_EQ(refCount(unknown()), before);
    }
    // With no place to store a result, the call answers an error of its own instead of
    // kNoInterface.
    EXPECT_EQ(unknown()->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
}

// Takes and releases references through different interfaces to show that they share one count: 1,
// 2, 3, 2, 1, 0. The object is gone after the last release, so only the counter outside it may be
// read from there on.
TEST(SingleComponentEffect, ReleaseToZeroDeletesOnceWhicheverInterfaceReleases) {
    int deletions = 0;
    auto* effect = new CountingEffect(deletions);
    EXPECT_EQ(static_cast<IComponent*>(effect)->addRef(), 2u);
    EXPECT_EQ(static_cast<IAudioProcessor*>(effect)->addRef(), 3u);
    EXPECT_EQ(static_cast<IEditController*>(effect)->release(), 2u);
    EXPECT_EQ(static_cast<IAudioProcessor*>(effect)->release(), 1u);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(static_cast<IComponent*>(effect)->release(), 0u);
    EXPECT_EQ(deletions, 1);
}

TEST(SingleComponentEffect, ConcurrentReferencesFromManyThreadsDeleteExactlyOnce) {
    int deletions = 0;
    auto* effect = new CountingEffect(deletions);
    FUnknown* faces[] = {static_cast<IComponent*>(effect), static_cast<IAudioProcessor*>(effect),
                         static_cast<IEditController*>(effect)};
    // One reference per thread: the creation reference and two more. Whichever thread gives
    // back the last one deletes the object.
    faces[1]->addRef();
    // Together with the creation reference, which covers faces[0], this makes three references for
    // three threads.
    faces[2]->addRef();
    std::vector<std::thread> threads;
    for (FUnknown* face : faces) {
        // Captures the pointer by value, since the loop variable is gone before the thread ends.
        // Each thread still holds its own reference while it loops, so the count cannot reach zero
        // before the final release of the last thread.
        threads.emplace_back([face] {
            for (int i = 0; i < 20000; ++i) {
                face->addRef();
                face->release();
            }
            face->release();
        });
    }
    // Joining first makes it valid to read the plain int that one of the threads has written.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(deletions, 1);
}

TEST_F(SingleComponentEffectTest, SecondInitializeIsRefusedAndKeepsTheFirstContext) {
    fakehost::HostContext first, second;
    EXPECT_EQ(static_cast<IComponent*>(effect)->initialize(&first), kResultOk);
    // Two references: the test's own, which every fake starts with, and the one held by the
    // effect.
    EXPECT_EQ(first.refs, 2u);
    // A host that initialises again through the controller interface changes nothing.
    EXPECT_EQ(static_cast<IEditController*>(effect)->initialize(&second), kResultFalse);
    // Even the context already in use is refused, and it must not gain another reference.
    EXPECT_EQ(static_cast<IEditController*>(effect)->initialize(&first), kResultFalse);
    EXPECT_EQ(first.refs, 2u);
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(effect->getHostContext(), &first);
    // Gives the context back while it still exists; the fixture releases the effect only after
    // first and second are gone.
    static_cast<IComponent*>(effect)->terminate();
    EXPECT_EQ(first.refs, 1u);
}

// Being initialised is a state of its own and cannot be read from the context pointer, which is
// null here. The later call with a real context is refused and takes no reference to it.
TEST_F(SingleComponentEffectTest, InitializeWithoutContextStillCountsAsInitialised) {
    fakehost::HostContext context;
    EXPECT_EQ(effect->initialize(nullptr), kResultOk);
    EXPECT_TRUE(effect->isInitialized());
    EXPECT_EQ(effect->initialize(&context), kResultFalse);
    EXPECT_EQ(context.refs, 1u);
}

TEST_F(SingleComponentEffectTest, TerminateClearsEverythingAndIsHarmlessTwice) {
    fakehost::HostContext context;
    fakehost::ComponentHandler handler;
    ASSERT_EQ(effect->initialize(&context), kResultOk);
    effect->setComponentHandler(&handler);
    effect->addAudioInput(u"In", SpeakerArr::kStereo);
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);
    effect->parameters().add(makeParameter(3, 0.5));

    // The second round finds nothing left to release. If terminate gave a reference back twice,
    // the counts would drop from 1 to 0.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(static_cast<IComponent*>(effect)->terminate(), kResultOk);
        EXPECT_EQ(context.refs, 1u);
        EXPECT_EQ(handler.refs, 1u);
        EXPECT_EQ(effect->getHostContext(), nullptr);
        EXPECT_EQ(effect->getComponentHandler(), nullptr);
        EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
        EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 0);
        EXPECT_EQ(effect->getParameterCount(), 0);
        EXPECT_FALSE(effect->isInitialized());
    }
    // After terminate the object may be initialised again.
    EXPECT_EQ(effect->initialize(&context), kResultOk);
    // The context was handed over again, so it must be given back before it goes out of scope.
    effect->terminate();
}

// Covers a host that skips terminate: deleting the effect must itself return both references,
// leaving only the test's own.
TEST(SingleComponentEffect, ReleasingWithoutTerminateGivesBackHandlerAndContext) {
    fakehost::HostContext context;
    fakehost::ComponentHandler handler;
    int deletions = 0;
    auto* effect = new CountingEffect(deletions);
    effect->initialize(&context);
    effect->setComponentHandler(&handler);
    static_cast<IComponent*>(effect)->release();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(context.refs, 1u);
    EXPECT_EQ(handler.refs, 1u);
}

TEST_F(SingleComponentEffectTest, BusListsAnswerCountsAndDescriptions) {
    ASSERT_TRUE(effect->addAudioInput(u"Stereo In", SpeakerArr::kStereo));
    // Overrides the default type and flags. The calls without them give a main bus that starts
    // active, while flags of 0 leave this one inactive.
    ASSERT_TRUE(effect->addAudioInput(u"Sidechain", SpeakerArr::kMono, kAux, 0));
    ASSERT_TRUE(effect->addAudioOutput(u"Stereo Out", SpeakerArr::kStereo));
    IComponent* component = effect;
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);

    struct Case {
        BusDirection dir;
        int32 index;
        const char16* name;
        int32 channels;
        BusType type;
        uint32 flags;
    };
    // The channel counts are not passed in anywhere; they follow from the speaker arrangement, 2
    // for stereo and 1 for mono.
    const Case cases[] = {
        {kInput, 0, u"Stereo In", 2, kMain, BusInfo::kDefaultActive},
        {kInput, 1, u"Sidechain", 1, kAux, 0},
        {kOutput, 0, u"Stereo Out", 2, kMain, BusInfo::kDefaultActive},
    };
    for (const Case& c : cases) {
        BusInfo info{};
        ASSERT_EQ(component->getBusInfo(kAudio, c.dir, c.index, info), kResultOk);
        EXPECT_EQ(info.mediaType, kAudio);
        EXPECT_EQ(info.direction, c.dir);
        EXPECT_EQ(info.channelCount, c.channels);
        EXPECT_EQ(text(info.name), text(c.name));
        EXPECT_EQ(info.busType, c.type);
        EXPECT_EQ(info.flags, c.flags);
        // The active state of a new bus must agree with the flag reported to the host.
        const BusList& list = c.dir == kInput ? effect->audioInputs() : effect->audioOutputs();
        EXPECT_EQ(list.isActive(c.index), c.flags == BusInfo::kDefaultActive);
    }
}

TEST_F(SingleComponentEffectTest, BusQueriesOutsideTheListsAreRefusedAndTouchNothing) {
    effect->addAudioInput(u"In", SpeakerArr::kStereo);
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);
    struct Case {
        MediaType type;
        BusDirection dir;
        int32 index;
    };
    // With one bus on each side, index 1 is just past the end and -1 just before the start. The
    // last two rows use index 0, which would be valid for audio, with a media type and a direction
    // that have no busses.
    const Case cases[] = {{kAudio, kInput, 1},
                          {kAudio, kInput, -1},
                          {kAudio, kOutput, 1},
                          {kEvent, kInput, 0},
                          {kAudio, 2, 0}};
    for (const Case& c : cases) {
        BusInfo info{};
        // A value that no bus here would report, so any write to the record by a refused call
        // shows up.
        info.channelCount = 99;
        EXPECT_EQ(effect->getBusInfo(c.type, c.dir, c.index, info), kInvalidArgument);
        EXPECT_EQ(info.channelCount, 99);
        EXPECT_EQ(effect->activateBus(c.type, c.dir, c.index, 1), kInvalidArgument);
        SpeakerArrangement arr = 77;
        // getBusArrangement takes no media type, so the event row would name the existing audio
        // input 0 and succeed.
        if (c.type == kAudio) {
            EXPECT_EQ(effect->getBusArrangement(c.dir, c.index, arr), kInvalidArgument);
            EXPECT_EQ(arr, 77u);
        }
    }
}

// The two busses start in opposite states and both are switched, which shows that the index
// selects the bus and that its neighbour keeps its state.
TEST_F(SingleComponentEffectTest, ActivateBusSwitchesTheBus) {
    effect->addAudioInput(u"In", SpeakerArr::kStereo);
    effect->addAudioInput(u"Side", SpeakerArr::kStereo, kAux, 0);
    EXPECT_TRUE(effect->audioInputs().isActive(0));
    EXPECT_FALSE(effect->audioInputs().isActive(1));
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 1, 1), kResultOk);
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 0, 0), kResultOk);
    EXPECT_FALSE(effect->audioInputs().isActive(0));
    EXPECT_TRUE(effect->audioInputs().isActive(1));
}

TEST_F(SingleComponentEffectTest, BusArrangementsFollowTheBussesAndMatchingRequests) {
    effect->addAudioInput(u"In", SpeakerArr::kStereo);
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);
    SpeakerArrangement arr = 0;
    ASSERT_EQ(effect->getBusArrangement(kOutput, 0, arr), kResultOk);
    EXPECT_EQ(arr, SpeakerArr::kStereo);

    SpeakerArrangement mono[1] = {SpeakerArr::kMono};
    SpeakerArrangement two[2] = {SpeakerArr::kMono, SpeakerArr::kMono};
    // A count that does not match the busses is answered with kResultFalse, whereas a null array
    // with a count of 1, or a negative count, is an invalid argument. None of the three may change
    // a bus, so the input is still stereo afterwards.
    EXPECT_EQ(effect->setBusArrangements(two, 2, mono, 1), kResultFalse); // one input only
    EXPECT_EQ(effect->setBusArrangements(nullptr, 1, mono, 1), kInvalidArgument);
    EXPECT_EQ(effect->setBusArrangements(mono, -1, mono, 1), kInvalidArgument);
    effect->getBusArrangement(kInput, 0, arr);
    EXPECT_EQ(arr, SpeakerArr::kStereo);

    EXPECT_EQ(effect->setBusArrangements(mono, 1, mono, 1), kResultOk);
    effect->getBusArrangement(kInput, 0, arr);
    EXPECT_EQ(arr, SpeakerArr::kMono);
    // The channel count must follow the new arrangement: the output was added as stereo and now
    // reports 1.
    BusInfo info{};
    effect->getBusInfo(kAudio, kOutput, 0, info);
    EXPECT_EQ(info.channelCount, 1);
}

TEST_F(SingleComponentEffectTest, LongBusNamesAreCutToTheRecordAndTerminated) {
    // The name field holds 128 characters, so 127 of the 300 fit in front of the terminator.
    const std::u16string longName(300, u'x');
    effect->addAudioInput(longName.c_str(), SpeakerArr::kStereo);
    BusInfo info{};
    ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(text(info.name), std::u16string(127, u'x'));
}

TEST_F(SingleComponentEffectTest, SpeakerCountIsTheNumberOfSpeakerBits) {
    EXPECT_EQ(getChannelCount(SpeakerArr::kMono), 1);
    EXPECT_EQ(getChannelCount(SpeakerArr::kStereo), 2);
    EXPECT_EQ(getChannelCount(0), 0);
    // All 64 bits set gives 64, so the top bit is counted too.
    EXPECT_EQ(getChannelCount(~SpeakerArrangement{0}), 64);
}

TEST_F(SingleComponentEffectTest, EditsWithoutAHandlerAnswerFalse) {
    EXPECT_EQ(effect->beginEdit(1), kResultFalse);
    EXPECT_EQ(effect->performEdit(1, 0.5), kResultFalse);
    EXPECT_EQ(effect->endEdit(1), kResultFalse);
}

// The handler's answer must come back unchanged, and the calls must arrive in order with their id
// and value. The fake logs 0 as the value of begin and end, which carry none.
TEST_F(SingleComponentEffectTest, EditsPassThroughToTheHandlerWithItsAnswer) {
    fakehost::ComponentHandler handler;
    handler.answer = kInvalidArgument; // an answer no default produces
    ASSERT_EQ(static_cast<IEditController*>(effect)->setComponentHandler(&handler), kResultOk);
    EXPECT_EQ(effect->beginEdit(7), kInvalidArgument);
    EXPECT_EQ(effect->performEdit(7, 0.25), kInvalidArgument);
    EXPECT_EQ(effect->endEdit(7), kInvalidArgument);
    const std::vector<fakehost::EditCall> want = {
        {"begin", 7, 0.0}, {"perform", 7, 0.25}, {"end", 7, 0.0}};
    EXPECT_EQ(handler.calls, want);
    // Detaches the handler before it leaves scope, because the effect outlives this function.
    effect->setComponentHandler(nullptr);
}

TEST_F(SingleComponentEffectTest, ComponentHandlerHoldsExactlyOneReference) {
    fakehost::ComponentHandler a, b;
    effect->setComponentHandler(&a);
    // Setting the same handler again must not add a reference: the count stays at 2, one for the
    // test and one for the effect.
    effect->setComponentHandler(&a);
    EXPECT_EQ(a.refs, 2u);
    // Replacing a handler gives the old one back and takes the new one, so a falls to 1 and b
    // rises to 2.
    effect->setComponentHandler(&b);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 2u);
    effect->setComponentHandler(nullptr);
    EXPECT_EQ(b.refs, 1u);
}

// Pins what a derived effect gets when it overrides nothing, including no editor view, no latency
// and no tail. Changing one of these answers changes every effect that relies on it.
TEST_F(SingleComponentEffectTest, DefaultAnswersOfTheBase) {
    TUID cid;
    RoutingInfo in{}, out{};
    EXPECT_EQ(effect->getControllerClassId(cid), kNotImplemented);
    EXPECT_EQ(effect->setIoMode(0), kNotImplemented);
    EXPECT_EQ(effect->getRoutingInfo(in, out), kNotImplemented);
    EXPECT_EQ(effect->setComponentState(nullptr), kNotImplemented);
    EXPECT_EQ(effect->setActive(1), kResultOk);
    EXPECT_EQ(effect->setActive(0), kResultOk);
    EXPECT_EQ(effect->setProcessing(0), kResultOk);
    EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(effect->getLatencySamples(), 0u);
    EXPECT_EQ(effect->getTailSamples(), 0u);
    EXPECT_EQ(effect->createView(ViewType::kEditor), nullptr);
}

TEST_F(SingleComponentEffectTest, SetupProcessingIsStored) {
    // The setup is stored as given: 64-bit samples are accepted here although canProcessSampleSize
    // refuses them by default. Each field has a different value, so fields mixed up in the copy
    // would be noticed.
    ProcessSetup setup{1, kSample64, 512, 96000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->getProcessSetup().processMode, 1);
    EXPECT_EQ(effect->getProcessSetup().symbolicSampleSize, kSample64);
    EXPECT_EQ(effect->getProcessSetup().maxSamplesPerBlock, 512);
    EXPECT_EQ(effect->getProcessSetup().sampleRate, 96000.0);
}

TEST_F(SingleComponentEffectTest, ParameterContainerAnswersTheControllerQueries) {
    ASSERT_TRUE(effect->parameters().add(makeParameter(10, 0.25)));
    ASSERT_TRUE(effect->parameters().add(makeParameter(20, 2.0)));  // default clamped to 1
    // The refused entry must not replace the first one: the count stays at 2 and parameter 10
    // keeps its default of 0.25.
    EXPECT_FALSE(effect->parameters().add(makeParameter(10, 0.5))); // id taken
    IEditController* controller = effect;
    EXPECT_EQ(controller->getParameterCount(), 2);
    ParameterInfo info{};
    // This query goes by position, not by id: index 1 is the second parameter added, whose id is
    // 20. The value queries below go by id.
    ASSERT_EQ(controller->getParameterInfo(1, info), kResultOk);
    EXPECT_EQ(info.id, 20u);
    EXPECT_EQ(controller->getParameterInfo(2, info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
    EXPECT_EQ(controller->getParamNormalized(10), 0.25);
    EXPECT_EQ(controller->getParamNormalized(20), 1.0);
    // A value out of range is accepted and limited, so -3.0 is stored as 0.0.
    EXPECT_EQ(controller->setParamNormalized(10, -3.0), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(10), 0.0);
    EXPECT_EQ(controller->setParamNormalized(99, 0.5), kResultFalse);
    // NaN is refused rather than limited, since it compares false with both bounds and could slip
    // through a clamp. The stored 0.0 must survive.
    EXPECT_EQ(controller->setParamNormalized(10, std::nan("")), kResultFalse);
    EXPECT_EQ(controller->getParamNormalized(10), 0.0);
    // Without a conversion of its own, a parameter's plain value equals its normalised value in
    // both directions.
    EXPECT_EQ(controller->normalizedParamToPlain(10, 0.75), 0.75);
    EXPECT_EQ(controller->plainParamToNormalized(10, 0.75), 0.75);
}
