/*
 * Stores parameters in a plug and checks what arrives in its filter rows, its published audio
 * settings and its editor. Mapping tests compare each setter's value with one computed from the
 * live parameters, using the same exact arithmetic. The rate limit tests drive a fake clock by
 * hand, so the slot of each store or timer tick is known. The auto-listen tests open and close
 * edit gestures and look at the rows in between. Preferences take effect through loadPreferences,
 * so a test sets them first, reloads, and then stores or drags.
 */
#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using PlugMapping = PlugEnvironment;

enum class Field { bypass, type, frequency, q, order, gain, shift, interaction };

// Widens each getter's result to double, so one table can hold int and float fields. Both convert
// without loss at these sizes, which lets the caller compare with EXPECT_EQ.
double fieldOf(EQ& f, Field field) {
    switch (field) {
    case Field::bypass:
        return f.getBypass();
    case Field::type:
        return f.getType();
    case Field::frequency:
        return f.getFrequency();
    case Field::q:
        return f.getQ();
    case Field::order:
        return f.getOrder();
    case Field::gain:
        return f.getGain();
    case Field::shift:
        return f.getShift();
    case Field::interaction:
        return f.getInteraction();
    }
    // NaN equals nothing, itself included, so a Field without a case here fails its comparison.
    return NAN;
}

float live(Plug& plug, int id) {
    return plug.getPlainValue(id);
}

// The engine's band frequency: shifted by kFShift percent, limited to 10..22000 Hz.
double bandHz(Plug& plug, int band) {
    // Percent becomes a factor: 150 gives 1.5. The product is formed in double and narrowed to
    // float before the clamp; another order could differ in the last bit and break the exact
    // comparisons.
    const double shift = static_cast<double>(live(plug, kFShift)) * 0.01;
    const auto hz = static_cast<float>(live(plug, kBandFrequencyParams[band - 1]) * shift);
    return std::clamp(hz, 10.0f, 22000.0f);
}

// A band gain is a fraction of kScale, not decibels: 0.5 with a scale of -18 gives -9 dB. Bands
// count from 1, the parameter arrays from 0.
double bandDb(Plug& plug, int band) {
    return static_cast<float>(static_cast<double>(live(plug, kBandGainParams[band - 1])) *
                              static_cast<double>(live(plug, kScale)));
}

// One store and the field it must change. Rows 1 to 6 are the bands; in the table the kHPF
// parameters use row 0, kLPF row 7 and kHPF2 row 8.
struct MappingCase {
    int id;
    float plain;
    int row;
    Field field;
    double (*expected)(Plug&); // from the live plain values after the store
};

// The id is pasted into the lambda body because a lambda with a capture would not convert to the
// plain function pointer in MappingCase.
#define LIVE(id) [](Plug& p) -> double { return live(p, id); }
#define ORDER(id) [](Plug& p) -> double { return static_cast<int>(live(p, id) / 6.0f); }
// For results that are fixed numbers, such as types and orders. An order is the plain value
// divided by 6: 18 gives 3, 48 gives 8.
#define CONST(v) [](Plug&) -> double { return v; }
#define BAND_HZ(b) [](Plug& p) -> double { return bandHz(p, b); }
#define BAND_DB(b) [](Plug& p) -> double { return bandDb(p, b); }

// Every parameter that reaches the engine, with its row and setter.
const MappingCase kMappingCases[] = {
    {kHPFBypass, 0, 0, Field::bypass, CONST(0)},
    {kHPFFrequency, 120, 0, Field::frequency, LIVE(kHPFFrequency)},
    {kHPFResonance, 2.5f, 0, Field::q, LIVE(kHPFResonance)},
    {kHPFOrder, 18, 0, Field::order, CONST(3)},
    {kHPFOrder, 48, 0, Field::order, CONST(8)},
    {kBand1Bypass, 1, 1, Field::bypass, CONST(1)},
    {kBand1Gain, 0.5f, 1, Field::gain, BAND_DB(1)},
    {kBand1Frequency, 95, 1, Field::frequency, BAND_HZ(1)},
    {kBand1Q, 3, 1, Field::q, LIVE(kBand1Q)},
    {kBand1Type, 0, 1, Field::type, CONST(kTypeLowShelf)},
    {kBand1Type, 1, 1, Field::type, CONST(kTypeBell)},
    {kBand1Shift, 40, 1, Field::shift, LIVE(kBand1Shift)},
    {kBand2Gain, -0.25f, 2, Field::gain, BAND_DB(2)},
    {kBand2Frequency, 300, 2, Field::frequency, BAND_HZ(2)},
    {kBand2Q, 0.4f, 2, Field::q, LIVE(kBand2Q)},
    {kBand2Type, 0, 2, Field::type, CONST(kTypeBell)},
    {kBand2Type, 1, 2, Field::type, CONST(kTypeNotch)},
    {kBand3Bypass, 1, 3, Field::bypass, CONST(1)},
    {kBand3Frequency, 700, 3, Field::frequency, BAND_HZ(3)},
    {kBand4Gain, 1, 4, Field::gain, BAND_DB(4)},
    {kBand4Q, 8, 4, Field::q, LIVE(kBand4Q)},
    {kBand5Frequency, 12000, 5, Field::frequency, BAND_HZ(5)},
    {kBand5Type, 1, 5, Field::type, CONST(kTypeNotch)},
    {kBand6Gain, -1, 6, Field::gain, BAND_DB(6)},
    {kBand6Type, 0, 6, Field::type, CONST(kTypeHighShelf)},
    {kBand6Type, 1, 6, Field::type, CONST(kTypeBell)},
    {kBand6Shift, -30, 6, Field::shift, LIVE(kBand6Shift)},
    {kMusicality, 6, 3, Field::interaction, LIVE(kMusicality)},
    {kLPFBypass, 0, 7, Field::bypass, CONST(0)},
    {kLPFFrequency, 9000, 7, Field::frequency, LIVE(kLPFFrequency)},
    {kLPFResonance, 1.5f, 7, Field::q, LIVE(kLPFResonance)},
    {kLPFOrder, 30, 7, Field::order, CONST(5)},
    {kHPF2Bypass, 0, 8, Field::bypass, CONST(0)},
    {kHPF2Frequency, 40, 8, Field::frequency, LIVE(kHPF2Frequency)},
    {kHPF2Order, 12, 8, Field::order, CONST(2)},
    {kScale, -18, 2, Field::gain, BAND_DB(2)},
    {kFShift, 150, 4, Field::frequency, BAND_HZ(4)},
};

} // namespace

TEST_F(PlugMapping, EveryParameterReachesItsRowOnBothChannels) {
    for (const MappingCase& c : kMappingCases) {
        // A new plug for each case, so that no earlier store can produce the expected value.
        ProbePlug plug;
        // These come before the store under test, so a case for kBand2Gain or kBand4Gain
        // overwrites them. Without them the kScale case would depend on the initial band gain; at
        // 0 it would prove nothing.
        plug.setPlain(kBand2Gain, 0.5f); // gains that kScale has something to scale
        plug.setPlain(kBand4Gain, -0.5f);
        plug.setPlain(c.id, c.plain);
        // Read back after the store, so the check doesn't depend on the plug returning c.plain to
        // the last bit.
        const double expected = c.expected(plug);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ(fieldOf(*plug.getFilter(c.row, channel), c.field), expected)
                << "parameter " << c.id << " plain " << c.plain << " row " << c.row << " channel "
                << channel;
    }
}

TEST_F(PlugMapping, ScaleAndShiftActOnTheBandsOnly) {
    ProbePlug plug;
    plug.setPlain(kBand5Frequency, 12000);
    plug.setPlain(kBand1Frequency, 10);
    plug.setPlain(kFShift, 200);
    // 12000 Hz at 200 percent would be 24000.
    EXPECT_EQ(plug.getFilter(5, 0)->getFrequency(), 22000.0f) << "limited to 22 kHz";
    plug.setPlain(kFShift, 50);
    // 10 Hz at 50 percent would be 5.
    EXPECT_EQ(plug.getFilter(1, 0)->getFrequency(), 10.0f) << "limited to 10 Hz";
    // The shift is still 50 percent here: shifting would give 4 Hz and limiting would give 10, so
    // an unchanged value rules out both.
    plug.setPlain(kHPFFrequency, 8);
    EXPECT_EQ(plug.getFilter(0, 0)->getFrequency(), plug.getPlainValue(kHPFFrequency))
        << "the filter rows are not shifted or limited";
    plug.setBase(kBand3Gain, 0.5f);
    // The gain is read after this store: a new scale has to reach the bands without a store to
    // their own gains.
    plug.setPlain(kScale, -18);
    EXPECT_EQ(plug.getFilter(3, 1)->getGain(), -9.0f) << "a negative scale inverts the band";
}

TEST_F(PlugMapping, SecondHighPassKeepsItsInitialQ) {
    ProbePlug plug;
    const float initialQ = plug.getFilter(8, 0)->getQ();
    // Covers the resonances of the other two filter rows, two band Qs, and row 8's own frequency
    // and order, whose stores update that row but must leave its Q alone.
    for (int id : {kHPFResonance, kLPFResonance, kBand1Q, kBand6Q, kHPF2Frequency, kHPF2Order})
        plug.setParameter(id, 0.9f);
    EXPECT_EQ(plug.getFilter(8, 0)->getQ(), initialQ);
    EXPECT_EQ(plug.getFilter(8, 1)->getQ(), initialQ);
}

TEST_F(PlugMapping, GainStereoModeAndSoloReachTheAudioSettings) {
    ProbePlug plug;
    plug.setPlain(kGain, 6);
    plug.setPlain(kStereoMode, 3);
    plug.setPlain(kSolo, 1);
    plug.setPlain(kBypass, 1);
    // Decibels to a linear factor: 6 dB is about 1.995.
    EXPECT_DOUBLE_EQ(plug.outputGain, std::pow(10.0, plug.getPlainValue(kGain) / 20.0));
    const AudioSettings& s = plug.publishedSettings();
    EXPECT_DOUBLE_EQ(s.outputGain, plug.outputGain);
    EXPECT_EQ(s.stereoMode, 3);
    EXPECT_TRUE(s.soloOn);
    EXPECT_TRUE(s.bypass);
}

TEST_F(PlugMapping, EditorSeesBandValuesAgainWhenScaleOrShiftChange) {
    ProbePlug plug;
    RecordingEditor* editor = plug.attachEditor();
    plug.setPlain(kScale, 12);
    // One store of kScale sends each band gain exactly once, neither skipped nor repeated.
    for (int id : kBandGainParams) EXPECT_EQ(editor->count(id), 1) << id;
    plug.setPlain(kFShift, 120);
    for (int id : kBandFrequencyParams) EXPECT_EQ(editor->count(id), 1) << id;
}

// Rate limit

class RateLimit : public PlugMapping {
protected:
    // The member plug already exists when this body runs, so the new throttle needs
    // loadPreferences to reach it.
    RateLimit() {
        plug.useFakeClock = true;
        globalPrefs().set("FFT Update throttle", 0); // Mild: 10 redesigns per second
        plug.loadPreferences();
    }
    // A non-forced store of the mode at time timeMs.
    void storeModeAt(std::int64_t timeMs, int mode) {
        // The clock is set first because the store itself decides by the current time whether to
        // redesign.
        plug.fakeMs = timeMs;
        plug.setPlain(kMode, static_cast<float>(mode));
    }
    void tickAt(std::int64_t timeMs) {
        plug.fakeMs = timeMs;
        plug.onTimer();
    }

    ProbePlug plug;
};

// With 10 slots per second the slot is the time divided by 100 ms, rounded down: 1000, 1050 and
// 1099 are in slot 10, and 1100 opens slot 11.
TEST_F(RateLimit, ASkippedRedesignIsFinishedByTheTimerInTheNextSlot) {
    storeModeAt(1000, kModeLinearPhase);
    EXPECT_EQ(plug.bank().getMode(), kModeLinearPhase) << "a new slot: applied";
    EXPECT_FALSE(plug.redesignPending);
    storeModeAt(1050, kModeMinimumPhase);
    EXPECT_EQ(plug.bank().getMode(), kModeLinearPhase) << "same 100 ms slot: deferred";
    EXPECT_TRUE(plug.redesignPending);
    tickAt(1099);
    EXPECT_EQ(plug.bank().getMode(), kModeLinearPhase);
    EXPECT_TRUE(plug.redesignPending);
    tickAt(1100);
    EXPECT_EQ(plug.bank().getMode(), kModeMinimumPhase) << "the timer finishes it";
    EXPECT_FALSE(plug.redesignPending);
}

TEST_F(RateLimit, RecursiveModesAllowFortyPerSecondWhateverTheThrottle) {
    storeModeAt(1000, kModeDigitalPlus);
    // 1030 / 25 is 41.2 and 1040 / 25 is 41.6, both slot 41, while 1000 is slot 40. At the
    // throttle's 10 per second, 1030 would share a slot with 1000 and be deferred.
    storeModeAt(1030, kModeDigital); // slot 41 of 25 ms
    EXPECT_EQ(plug.bank().getMode(), kModeDigital);
    storeModeAt(1040, kModeDigitalPlus);
    EXPECT_EQ(plug.bank().getMode(), kModeDigital) << "still slot 41";
    EXPECT_TRUE(plug.redesignPending);
}

// All times lie in the slot from 1000 to 1099 ms, so whatever goes through after the first store
// does so for another reason than the clock.
TEST_F(RateLimit, ForcedCallsAndRunningAudioGoThrough) {
    storeModeAt(1000, kModeLinearPhase);
    storeModeAt(1010, kModeMinimumPhase);
    // Without a pending redesign the forced call below would prove nothing.
    ASSERT_TRUE(plug.redesignPending);
    plug.endEdit(kMode); // forced
    EXPECT_EQ(plug.bank().getMode(), kModeMinimumPhase);
    storeModeAt(1020, kModeAnaloguePhase);
    ASSERT_EQ(plug.bank().getMode(), kModeMinimumPhase);
    std::vector<float> l(4096, 0.0f), r(4096, 0.0f);
    processInBlocks(plug, l, r, 512);
    storeModeAt(1030, kModeLinearPhase);
    EXPECT_EQ(plug.bank().getMode(), kModeLinearPhase) << "4096 processed frames let one through";
    // The count starts again once it has let a redesign through, so the store at 1040 is deferred
    // like the earlier ones.
    EXPECT_EQ(plug.samplesCounted(), 0u);
    storeModeAt(1040, kModeMinimumPhase);
    EXPECT_EQ(plug.bank().getMode(), kModeLinearPhase);
}

// Hours and days of running: at 40 slots per second, elapsed milliseconds times the rate leave
// 32 bits after 15 hours, the milliseconds themselves after 25 days.
TEST_F(RateLimit, TimeSlotsStayExactAfterDaysOfRunning) {
    globalPrefs().set("FFT Update throttle", 2);
    plug.loadPreferences();
    // 16 hours are 57,600,000 ms, and times 40 that is 2,304,000,000, above the signed 32-bit
    // limit of 2,147,483,647. 600 hours pass that limit in milliseconds alone, and a year passes
    // the unsigned one too. The 64-bit loop variable keeps the test's own products exact.
    for (const std::int64_t hours : {16, 600, 24 * 365}) {
        const std::int64_t t = hours * 3600 * 1000; // at the start of a 25 ms slot
        // Each pass ends in kModeMinimumPhase, so on the next pass this store is a real change of
        // mode.
        storeModeAt(t, kModeLinearPhase);
        EXPECT_EQ(plug.timeSlot(), 40 * t / 1000) << hours;
        EXPECT_EQ(plug.bank().getMode(), kModeLinearPhase);
        storeModeAt(t + 10, kModeMinimumPhase);
        EXPECT_TRUE(plug.redesignPending) << hours << " h: same slot";
        tickAt(t + 25);
        EXPECT_EQ(plug.timeSlot(), 40 * t / 1000 + 1) << hours;
        EXPECT_EQ(plug.bank().getMode(), kModeMinimumPhase) << hours;
    }
}

// Auto-listen

class AutoListen : public PlugMapping {
protected:
    AutoListen() {
        plug.setPlain(kAutoListenMode, 1);
        editor = plug.attachEditor();
    }
    // An audition leaves one row active: all others are bypassed on both channels, the filter rows
    // included, and the other bands also become flat.
    void expectAudition(int band, int type) {
        EXPECT_EQ(plug.autoListenBand, band);
        for (int row = 0; row < EQBank::kRows; ++row)
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ(plug.getFilter(row, channel)->getBypass(), row == band ? 0 : 1) << row;
        for (int b = 1; b <= kNumBands; ++b)
            EXPECT_EQ(plug.getFilter(b, 0)->getType(), b == band ? type : kTypeFlat) << b;
        EXPECT_TRUE(plug.publishedSettings().auditioning) << "solo is active";
    }
    // -1 means no band. Bypass must again follow each band's own parameter, and band 3, whose type
    // these tests never change, stands as the sample that the flat type is gone.
    void expectNoAudition() {
        EXPECT_EQ(plug.autoListenBand, -1);
        EXPECT_FALSE(plug.publishedSettings().auditioning);
        for (int b = 1; b <= kNumBands; ++b)
            EXPECT_EQ(plug.getFilter(b, 1)->getBypass(),
                      static_cast<int>(plug.getPlainValue(kBandBypassParams[b - 1])))
                << b;
        EXPECT_EQ(plug.getFilter(3, 0)->getType(), kTypeBell);
    }

    ProbePlug plug;
    RecordingEditor* editor = nullptr;
};

TEST_F(AutoListen, DraggingABandQAuditionsThatBand) {
    plug.beginEdit(kBand3Q);
    expectAudition(3, kTypeBandPass);
    plug.setPlain(kBand3Q, 4);
    EXPECT_EQ(plug.autoListenBand, 3) << "the audition lasts the whole gesture";
    plug.endEdit(kBand3Q);
    expectNoAudition();
    // The editor receives the getParameter form of the value, not the plain one.
    EXPECT_EQ(editor->last(kBand3Q), plug.getParameter(kBand3Q)) << "the Q is sent again";
}

TEST_F(AutoListen, ShelvesAreAuditionedAsTheFilterThatIsolatesThem) {
    plug.beginEdit(kBand1Frequency);
    // A low shelf acts on the lows, so a low-pass lets through what it changes; for the high shelf
    // of band 6 it is a high-pass.
    expectAudition(1, kTypeLPF);
    plug.endEdit(kBand1Frequency);
    plug.beginEdit(kBand6Frequency);
    expectAudition(6, kTypeHPF);
    plug.endEdit(kBand6Frequency);
    // Type 1 makes band 6 a bell, so the same drag now gives a band-pass.
    plug.setPlain(kBand6Type, 1);
    plug.beginEdit(kBand6Frequency);
    expectAudition(6, kTypeBandPass);
    plug.endEdit(kBand6Frequency);
    plug.setPlain(kBand4Type, 1); // a notch is auditioned as a band-pass too
    plug.beginEdit(kBand4Frequency);
    expectAudition(4, kTypeBandPass);
}

TEST_F(AutoListen, PreferencesSetTheAuditionsGainAndQ) {
    plug.setPlain(kBand2Gain, -0.5f);
    // Band 5 is not the dragged band, yet its Q is overridden too, so it can show that the end of
    // the gesture restores it.
    const float normalQ = plug.getPlainValue(kBand5Q);
    struct Case {
        int gainMode, qMode;
        float gainDb, q; // NaN: the band's own value
    };
    // Gain mode 0 keeps each band's gain, 1 sets 12 dB and 2 sets 0 dB. Q mode 0 keeps each Q and
    // 1 sets 12.
    const Case cases[] = {{0, 0, NAN, NAN}, {1, 0, 12, NAN}, {2, 1, 0, 12}};
    for (const Case& c : cases) {
        globalPrefs().set("AutoListen Gain", c.gainMode);
        globalPrefs().set("AutoListen Q", c.qMode);
        plug.loadPreferences();
        plug.beginEdit(kBand2Frequency);
        for (int b = 1; b <= kNumBands; ++b) {
            // NaN has to be tested with isnan, since comparing with it is never true. The loop
            // covers every band, not just the one being heard.
            EXPECT_EQ(plug.getFilter(b, 0)->getGain(),
                      std::isnan(c.gainDb) ? static_cast<float>(bandDb(plug, b)) : c.gainDb);
            EXPECT_EQ(plug.getFilter(b, 0)->getQ(),
                      std::isnan(c.q) ? plug.getPlainValue(kBandQParams[b - 1]) : c.q);
        }
        plug.endEdit(kBand2Frequency);
        EXPECT_EQ(plug.getFilter(5, 0)->getQ(), normalQ);
    }
}

TEST_F(AutoListen, IgnoringQLeavesQDragsUnauditioned) {
    globalPrefs().set("AutoListen Ignores Q", 1);
    plug.loadPreferences();
    plug.beginEdit(kBand2Q);
    EXPECT_EQ(plug.autoListenBand, -1);
    plug.endEdit(kBand2Q);
    plug.beginEdit(kBand2Frequency);
    EXPECT_EQ(plug.autoListenBand, 2) << "frequency drags still audition";
}

TEST_F(AutoListen, SwitchingAutoListenOffDuringADragEndsTheAudition) {
    plug.beginEdit(kBand5Frequency);
    expectAudition(5, kTypeBandPass);
    // The audition ends at this store, not at the end of the drag, and the later endEdit must
    // leave the restored rows as they are.
    plug.setPlain(kAutoListenMode, 0);
    expectNoAudition();
    plug.endEdit(kBand5Frequency);
    expectNoAudition();
    // Also when the gesture ends first through another parameter's end.
    plug.setPlain(kAutoListenMode, 1);
    plug.beginEdit(kBand5Frequency);
    plug.setPlain(kAutoListenMode, 0);
    plug.setPlain(kAutoListenMode, 1); // on again while the drag goes on: no audition restarts
    expectNoAudition();
    plug.endEdit(kBand5Frequency);
    expectNoAudition();
}

TEST_F(AutoListen, WithoutAutoListenNoDragAuditions) {
    // The fixture switched the mode on, so it has to be turned off before the first gesture.
    plug.setPlain(kAutoListenMode, 0);
    for (int id : kBandFrequencyParams) {
        plug.beginEdit(id);
        EXPECT_EQ(plug.autoListenBand, -1);
        plug.endEdit(id);
    }
}

TEST_F(AutoListen, AGestureThatChangedNothingLeavesNoUndoEntry) {
    plug.beginEdit(kBand3Frequency);
    plug.endEdit(kBand3Frequency);
    // Zero also shows that the fixture's own store of kAutoListenMode, made outside a gesture,
    // left no entry.
    EXPECT_EQ(plug.getUndoCount(), 0);
    plug.beginEdit(kBand3Frequency);
    plug.setPlain(kBand3Frequency, 900);
    plug.endEdit(kBand3Frequency);
    EXPECT_EQ(plug.getUndoCount(), 1);
}
