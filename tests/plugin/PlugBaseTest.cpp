/*
 * Exercises the plug-in object as a host drives it: parameters, programs, compare slots, names,
 * pins, resume and the process calls. A stored value goes to the live parameter, the current
 * program, the current slot and the editor; a slot recall or program change brings in a whole set
 * of values and reports it to host and editor. TestPlug, HostLog and RecordingEditor record these
 * calls, so tests that count them clear the records after their set-up. Later tests cover the
 * conversion of band values and an audio thread running beside the control side.
 */
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace {

float N(int id, float plain) {
    return rowToNormalized(ParamDescTable[id], plain);
}

// Gives every program and every slot values of its own, so that a value shows where it came
// from: program p holds 0.01 * (p + 1) for band 2's gain, slot k 0.5 + 0.05 * k.
void markProgramsAndSlots(TestPlug& plug) {
    // The stored copies are written here, not the live values; a recall or program change has to
    // bring them in. The two ranges, 0.01 to 0.20 for programs and 0.50 to 0.85 for slots, do not
    // overlap.
    for (int p = 0; p < kNumPrograms; ++p)
        plug.editProgram(p).values[kBand2Gain] = 0.01f * static_cast<float>(p + 1);
    for (int k = 0; k < kNumCompareSlots; ++k)
        plug.editSlot(k).values[kBand2Gain] = 0.5f + 0.05f * static_cast<float>(k);
}

} // namespace

TEST(PlugBase, FreshInstanceHoldsTheDefaultsInEveryProgramAndSlot) {
    TestPlug plug;
    for (int p = 0; p < kNumPrograms; ++p) {
        EXPECT_STREQ(plug.program(p).name, "None");
        for (int id = 0; id < kNumParams; ++id)
            EXPECT_EQ(plug.program(p).values[id], ParamDescTable[id].normalized);
    }
    for (int k = 0; k < kNumCompareSlots; ++k) {
        EXPECT_STREQ(plug.slot(k).name, "None");
        for (int id = 0; id < kNumParams; ++id)
            EXPECT_EQ(plug.slot(k).values[id], ParamDescTable[id].normalized);
    }
    for (int id = 0; id < kNumParams; ++id)
        EXPECT_EQ(plug.getParameter(id), ParamDescTable[id].normalized);
    EXPECT_EQ(plug.getCompareSlot(), 0);
    EXPECT_EQ(plug.getProgram(), 0);
}

TEST(PlugBase, EffectRecordDescribesTheEqualiser) {
    TestPlug plug;
    const AEffect* e = plug.getAeffect();
    EXPECT_EQ(e->uniqueID, fourCharCode("Solv"));
    // The first character fills the highest byte: S is 0x53, o 0x6F, l 0x6C and v 0x76.
    EXPECT_EQ(e->uniqueID, 0x536F6C76);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, 53);
    EXPECT_EQ(e->numPrograms, 20);
    EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsCanDoubleReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->object, &plug);
    plug.attachEditor();
    // The editor flag appears once an editor is attached; the flags compared above do not have it.
    EXPECT_NE(plug.getAeffect()->flags & effFlagsHasEditor, 0);
}

TEST(PlugBase, StoredValueLandsInTheDescriptorProgramAndSlot) {
    TestPlug plug;
    RecordingEditor* editor = plug.attachEditor();
    plug.setProgram(4);
    plug.recallCompareSlot(2);
    // The program change and the recall have sent their values to the editor, so the record is
    // emptied to leave just the one store below.
    editor->values.clear();
    const int changesBefore = plug.plainChanges;
    plug.setParameter(kBand1Gain, 0.7f);
    EXPECT_EQ(plug.getParameter(kBand1Gain), 0.7f);
    EXPECT_FLOAT_EQ(plug.getPlainValue(kBand1Gain), 0.4f); // base curve only: -1 + 2 * 0.7
    EXPECT_EQ(plug.program(4).values[kBand1Gain], 0.7f);
    EXPECT_EQ(plug.slot(2).values[kBand1Gain], 0.7f);
    EXPECT_EQ(plug.program(0).values[kBand1Gain], ParamDescTable[kBand1Gain].normalized);
    EXPECT_EQ(plug.plainChanges, changesBefore + 1);
    ASSERT_EQ(editor->values.size(), 1u);
    EXPECT_EQ(editor->values[0], std::make_pair(static_cast<std::int32_t>(kBand1Gain), 0.7f));
}

TEST(PlugBase, HostValuesAreClampedAndNaNIsIgnored) {
    TestPlug plug;
    plug.setParameter(kGain, 1.5f);
    EXPECT_EQ(plug.getParameter(kGain), 1.0f);
    plug.setParameter(kGain, -3.0f);
    EXPECT_EQ(plug.getParameter(kGain), 0.0f);
    plug.setParameter(kGain, 0.25f);
    // Clamping has no sensible result for NaN, so the call is dropped whole: the live value and
    // the program both keep 0.25.
    plug.setParameter(kGain, std::nanf(""));
    EXPECT_EQ(plug.getParameter(kGain), 0.25f);
    EXPECT_EQ(plug.program(0).values[kGain], 0.25f);
}

TEST(PlugBase, ValuesOfOtherIdsPassToTheEditorOnly) {
    TestPlug plug;
    RecordingEditor* editor = plug.attachEditor();
    const PlugState before = plug.state();
    // The id lies outside the parameter list: its value reaches the editor as sent, not clamped to
    // 1, and the state does not change.
    plug.setParameter(kGUISelectedBand, 3.0f);
    EXPECT_TRUE(plug.state() == before);
    ASSERT_EQ(editor->values.size(), 1u);
    EXPECT_EQ(editor->values[0].second, 3.0f);
}

TEST(PlugBase, SelectorValueRecallsTheSlotItNames) {
    HostLog host;
    TestPlug plug(&host);
    markProgramsAndSlots(plug);
    plug.setParameter(kABBank, 0.25f); // plain 2: the third slot
    EXPECT_EQ(plug.getCompareSlot(), 2);
    EXPECT_EQ(plug.getParameter(kABBank), 0.25f);
    EXPECT_EQ(plug.getParameter(kBand2Gain), plug.slot(2).values[kBand2Gain]);
    // The recall reports as many values as there are parameters, not just the selector that was
    // set.
    EXPECT_EQ(host.count(audioMasterAutomate), kNumParams);
}

TEST(PlugBase, SelectorAtTheCurrentSlotStoresNothingElse) {
    TestPlug plug;
    plug.setParameter(kABBank, 0.0f);
    EXPECT_EQ(plug.getCompareSlot(), 0);
    EXPECT_EQ(plug.getParameter(kABBank), 0.0f);
    // 0.1 * 8 is 0.8, cut to slot 0; the value read back is the slot's own 0 / 8, not the 0.1 that
    // was sent.
    plug.setParameter(kABBank, 0.1f); // still slot A: the selector reports A exactly
    EXPECT_EQ(plug.getCompareSlot(), 0);
    EXPECT_EQ(plug.getParameter(kABBank), 0.0f);
}

// The selector reports the current slot after every way of changing it; the stored selector
// value of a slot or program never comes back through a recall or program change.
TEST(PlugBase, SelectorReportsTheCurrentSlotAfterRecallsAndProgramChanges) {
    TestPlug plug;
    markProgramsAndSlots(plug);
    // The stored selectors name slots other than the current one, 0 in the slots and 7 (0.875 * 8)
    // in the programs, so a selector copied along with the other values would show.
    for (int k = 0; k < kNumCompareSlots; ++k) plug.editSlot(k).values[kABBank] = 0.0f;
    for (int p = 0; p < kNumPrograms; ++p) plug.editProgram(p).values[kABBank] = 0.875f;

    // Slot k reads back as k / 8, here 3 / 8 = 0.375.
    plug.recallCompareSlot(3);
    EXPECT_EQ(plug.getCompareSlot(), 3);
    EXPECT_EQ(plug.getParameter(kABBank), 0.375f);
    plug.setProgram(6);
    EXPECT_EQ(plug.getCompareSlot(), 3);
    EXPECT_EQ(plug.getParameter(kABBank), 0.375f);
    plug.setParameter(kABBank, 0.625f);
    EXPECT_EQ(plug.getCompareSlot(), 5);
    EXPECT_EQ(plug.getParameter(kABBank), 0.625f);
}

// On reload a host reads every value back and sends it again (Ardour does). After a slot
// recall and a program change, that must switch no slot and overwrite no program.
TEST(PlugBase, HostSendingReportedValuesBackSwitchesNothing) {
    TestPlug plug;
    markProgramsAndSlots(plug);
    for (int k = 0; k < kNumCompareSlots; ++k) plug.editSlot(k).values[kABBank] = 0.0f;
    plug.recallCompareSlot(4);
    plug.setProgram(9);
    plug.setParameter(kBand5Q, 0.3f);
    const PlugState before = plug.state();
    float reported[kNumParams];
    // The values are all read before the first is sent, so that sending one cannot alter what is
    // reported for the next.
    for (int id = 0; id < kNumParams; ++id) reported[id] = plug.getParameter(id);
    for (int id = 0; id < kNumParams; ++id) plug.setParameter(id, reported[id]);
    EXPECT_TRUE(plug.state() == before);
    EXPECT_EQ(plug.getCompareSlot(), 4);
}

TEST(PlugBase, RecallingAStoredSlotBringsItsValuesBack) {
    HostLog host;
    TestPlug plug(&host);
    RecordingEditor* editor = plug.attachEditor();
    plug.setParameter(kBand1Gain, 0.9f);
    plug.setParameter(kLPFOrder, 0.5f);
    plug.storeCompareSlot(3);
    const ProgramEntry stored = plug.slot(3);
    EXPECT_EQ(plug.getCompareSlot(), 0); // storing does not switch
    // These edits go to slot 0, which is still current, and must not reach the stored slot 3.
    plug.setParameter(kBand1Gain, 0.1f);
    plug.setParameter(kMode, 0.4f);
    host.calls.clear();
    editor->values.clear();

    plug.recallCompareSlot(3);
    for (int id = 0; id < kNumParams; ++id) {
        // The selector is left out because it reports the current slot, not the value stored in
        // it.
        if (id == kABBank) continue;
        EXPECT_EQ(plug.getParameter(id), stored.values[id]) << id;
        EXPECT_EQ(plug.program(0).values[id], stored.values[id]) << id; // the program follows
    }
    EXPECT_EQ(plug.getParameter(kABBank), 0.375f);
    EXPECT_EQ(host.count(audioMasterAutomate), kNumParams);
    for (int id = 0; id < kNumParams; ++id) {
        if (id != kABBank) {
            EXPECT_EQ(editor->last(id), stored.values[id]) << id;
        }
    }
    EXPECT_EQ(editor->count(kABBank), 0); // the editor shows the slot menu itself
}

TEST(PlugBase, SwitchingProgramsOverwritesTheCurrentSlot) {
    HostLog host;
    TestPlug plug(&host);
    RecordingEditor* editor = plug.attachEditor();
    markProgramsAndSlots(plug);
    plug.recallCompareSlot(1);
    host.calls.clear();
    editor->values.clear();
    const int forced = plug.forcedChanges;
    plug.setProgram(7);
    EXPECT_EQ(plug.getProgram(), 7);
    // Program 7 holds 0.01 * 8 = 0.08. That goes to the live value and to the current slot 1,
    // whose own 0.55 is lost; slot 2 keeps its 0.6.
    EXPECT_EQ(plug.getParameter(kBand2Gain), 0.08f);
    EXPECT_EQ(plug.slot(1).values[kBand2Gain], 0.08f);
    EXPECT_EQ(plug.slot(2).values[kBand2Gain], 0.6f);
    EXPECT_EQ(host.count(audioMasterAutomate), kNumParams);
    for (int id = 0; id < kNumParams; ++id)
        EXPECT_EQ(editor->last(id), plug.getParameter(id)) << id;
    // One forced update for the whole change, not one for each parameter.
    EXPECT_EQ(plug.forcedChanges, forced + 1);
}

TEST(PlugBase, OutOfRangeProgramsAndSlotsChangeNothing) {
    HostLog host;
    TestPlug plug(&host);
    markProgramsAndSlots(plug);
    const PlugState before = plug.state();
    for (int bad : {-1, 8, 20, 1000}) {
        plug.recallCompareSlot(bad);
        plug.storeCompareSlot(bad);
        // 8 is past the slots but still a valid program, so setProgram gets 99 in its place; 20
        // and 1000 are past both and go in as they are.
        if (bad >= kNumCompareSlots) plug.setProgram(bad < kNumPrograms ? 99 : bad);
        plug.setCurrentProgramIndex(bad < kNumPrograms ? -bad - 1 : bad);
    }
    EXPECT_TRUE(plug.state() == before);
    EXPECT_TRUE(host.calls.empty());
}

TEST(PlugBase, CurrentProgramIndexChangesWithoutApplying) {
    TestPlug plug;
    markProgramsAndSlots(plug);
    const float live = plug.getParameter(kBand2Gain);
    // Unlike setProgram, this moves the index alone: the live value stays, although program 12
    // holds 0.13.
    plug.setCurrentProgramIndex(12);
    EXPECT_EQ(plug.getProgram(), 12);
    EXPECT_EQ(plug.getParameter(kBand2Gain), live);
}

TEST(PlugBase, ProgramNamesKeepTwentyThreeCharacters) {
    TestPlug plug;
    plug.setProgram(5);
    plug.setProgramName("abcdefghijklmnopqrstuvwxyz1234"); // 30 characters
    char name[ProgramEntry::kNameSize] = "";
    plug.getProgramName(name);
    EXPECT_STREQ(name, "abcdefghijklmnopqrstuvw");
    char text[ProgramEntry::kNameSize] = "untouched";
    EXPECT_TRUE(plug.getProgramNameIndexed(0, 5, text));
    EXPECT_STREQ(text, "abcdefghijklmnopqrstuvw");
    // Filled again, so that the refused calls with indexes 20 and -1 can be seen to leave the
    // buffer alone.
    std::strcpy(text, "untouched");
    EXPECT_FALSE(plug.getProgramNameIndexed(0, 20, text));
    EXPECT_FALSE(plug.getProgramNameIndexed(0, -1, text));
    EXPECT_STREQ(text, "untouched");
}

// Whether text is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(const std::string& text) {
    // The smallest code point that needs 0, 1, 2 or 3 continuation bytes; a lower code in that
    // length is an overlong form. 0xC0 0x80 decodes to 0, below 0x80, and is refused.
    static const unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (lead >= 0xF0)
            extra = 3;
        else if (lead >= 0xE0)
            extra = 2;
        else if (lead >= 0xC0)
            extra = 1;
        else if (lead >= 0x80)
            return false; // a continuation byte without its lead
        // 0xF8 and above start no UTF-8 character. The second test refuses a character whose bytes
        // run past the end, and must come before the loop below reads text[i + k].
        if (lead >= 0xF8 || text.size() - i <= extra) return false;
        // The mask keeps the payload of the lead byte: 0x3F for a two-byte character, whose next
        // bit down is 0 anyway. 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        unsigned code = lead & (0x7Fu >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// A bank chunk whose first program is named text.
std::string bankNamingFirstProgram(const std::string& text) {
    const JsonPtr root(cJSON_CreateObject());
    cJSON* item = cJSON_CreateObject();
    cJSON_AddStringToObject(item, "name", text.c_str());
    // The array takes over the item, which makes it part of root's tree, so it must not be deleted
    // on its own.
    cJSON_AddItemToArray(cJSON_AddArrayToObject(root.get(), "presets"), item);
    // cJSON allocates the printed text apart from the tree; it is copied into the string and then
    // given back with cJSON_free.
    char* printed = cJSON_PrintUnformatted(root.get());
    std::string bank = printed;
    cJSON_free(printed);
    return bank;
}

// Names are cut at their byte limit before the character that would not fit whole, so a stored
// name, and the chunk that carries it, stays valid UTF-8; a name that fits is kept whole.
TEST(PlugBase, CutNamesEndOnACharacterBoundary) {
    // Nineteen letters leave four of the 23 bytes a name keeps, room for exactly one four-byte
    // character.
    const std::string a19(19, 'a');
    const std::string e = "\u00e9";        // two bytes
    const std::string euro = "\u20ac";     // three bytes
    const std::string clef = "\U0001D11E"; // four bytes
    std::string e12;
    for (int i = 0; i < 12; ++i) e12 += e;
    // With 22 letters before it, a two-byte character would need bytes 23 and 24, so the name
    // stops at 22. Twelve two-byte characters are 24 bytes; eleven of them fit in 22, and the 23rd
    // byte stays unused.
    const struct Case {
        const char* what;
        std::string text;
        std::string kept;
    } cases[] = {
        {"two bytes across the limit", a19 + "aaa" + e, a19 + "aaa"},
        {"three bytes across the limit", a19 + "aa" + euro, a19 + "aa"},
        {"four bytes across the limit", a19 + "a" + clef, a19 + "a"},
        {"four bytes ending at the limit", a19 + clef + "x", a19 + clef},
        {"two bytes ending at the limit", a19 + "aa" + e + "x", a19 + "aa" + e},
        {"ASCII", a19 + "abcdefg", a19 + "abcd"},
        {"two-byte characters only", e12, e12.substr(0, 22)},
        {"a name that fits", a19 + euro, a19 + euro},
        {"no UTF-8: a long run of continuation bytes is cut at the limit",
         a19 + std::string(8, '\x80'), a19 + std::string(4, '\x80')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEntry entry;
        entry.setName(c.text.c_str());
        EXPECT_EQ(std::string(entry.name), c.kept);
        // The run of bare continuation bytes is not valid before the cut, so validity cannot be
        // asked of it afterwards.
        if (isValidUtf8(c.text)) {
            EXPECT_TRUE(isValidUtf8(entry.name));
        }
        // The same through the program name and through a bank chunk's name.
        TestPlug plug;
        plug.setProgram(3);
        plug.setProgramName(c.text.c_str());
        EXPECT_EQ(std::string(plug.program(3).name), c.kept);
        plug.load(bankNamingFirstProgram(c.text), false);
        EXPECT_EQ(std::string(plug.program(0).name), c.kept);
    }
}

TEST(PlugBase, WheelReachesTheEditorOnlyForTheWheelCode) {
    TestPlug plug;
    EXPECT_EQ(plug.vendorSpecific(fourCharCode("stCA"), fourCharCode("Whee"), nullptr, 1.0f), 0);
    RecordingEditor* editor = plug.attachEditor();
    EXPECT_EQ(plug.vendorSpecific(fourCharCode("stCA"), fourCharCode("Whee"), nullptr, 1.0f), 1);
    EXPECT_EQ(editor->wheel, 1.0f);
    editor->wheelHandled = false;
    // The first code is accepted with a small a too. The editor receives the amount, and the 0
    // passes on its answer that it did not use the wheel.
    EXPECT_EQ(plug.vendorSpecific(fourCharCode("stCa"), fourCharCode("Whee"), nullptr, -2.0f), 0);
    EXPECT_EQ(editor->wheel, -2.0f);
    // Back to true, so that the zeros below come from the codes and not from the editor.
    editor->wheelHandled = true;
    EXPECT_EQ(plug.vendorSpecific(fourCharCode("stCA"), fourCharCode("Wheh"), nullptr, 1.0f), 0);
    EXPECT_EQ(plug.vendorSpecific(0, fourCharCode("Whee"), nullptr, 1.0f), 0);
}

TEST(PlugBase, PinPropertiesDescribeTheStereoPins) {
    HostLog host;
    TestPlug plug(&host);
    VstPinProperties pin;
    ASSERT_TRUE(plug.getOutputProperties(1, &pin));
    EXPECT_STREQ(pin.label, "Output 2");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinUseSpeaker | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    EXPECT_FALSE(plug.getOutputProperties(2, &pin));
    ASSERT_TRUE(plug.getInputProperties(0, &pin));
    EXPECT_STREQ(pin.label, "Input 1");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinUseSpeaker | kVstPinIsStereo);
    EXPECT_FALSE(plug.getInputProperties(2, &pin));
    // The pin flags follow the vendor the host reports at the time of the call; with this one the
    // speaker flag is left out.
    host.vendor = "Ableton";
    ASSERT_TRUE(plug.getInputProperties(0, &pin));
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    char vendor[64] = "";
    EXPECT_TRUE(plug.getVendorString(vendor));
    EXPECT_STREQ(vendor, "Quembrix");
}

TEST(PlugBase, ResumeAsksForMidiAndUpdatesTheEngine) {
    HostLog host;
    TestPlug plug(&host);
    plug.resume();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterWantMidi);
    EXPECT_EQ(plug.forcedChanges, 1);
    plug.setSampleRate(96000.0f);
    EXPECT_EQ(plug.getSampleRate(), 96000.0f);
    // NaN and 0 are no usable rates and leave the last good one in force.
    plug.setSampleRate(std::nanf(""));
    plug.setSampleRate(0.0f);
    EXPECT_EQ(plug.getSampleRate(), 96000.0f);
}

TEST(PlugBase, ProcessCallsCountTheirFrames) {
    TestPlug plug;
    float in[4] = {1, 2, 3, 4};
    float out[4] = {};
    float* ins[] = {in, nullptr};
    float* outs[] = {out, nullptr};
    plug.processReplacing(ins, outs, 4);
    EXPECT_EQ(plug.lastAccumulate, 0.0f);
    plug.process(ins, outs, 3);
    EXPECT_EQ(plug.lastAccumulate, 1.0f);
    double din[2] = {1, 2};
    double dout[2] = {};
    double* dins[] = {din, nullptr};
    double* douts[] = {dout, nullptr};
    plug.processDoubleReplacing(dins, douts, 2);
    EXPECT_EQ(plug.lastAccumulate, 0.0f);
    // 4 + 3 + 2 frames: the three kinds of process call add to one counter.
    EXPECT_EQ(plug.samplesCounted(), 9u);
    // Index 3 was written by the first call; the second handled three frames and did not reach it.
    EXPECT_EQ(out[3], 4.0f);
}

TEST(ParamScaling, ShowsTheEffectiveQOfABellBand) {
    TestPlug plug;
    plug.setParameter(kBand3Q, N(kBand3Q, 1.0f));
    plug.bank.setType(kTypeBell, 3, -1);
    plug.bank.setGain(6.0f, 3, -1);
    plug.bank.setInteraction(6.0f, 3, -1);
    // Read before showTrueQ is turned on, so this is the nominal Q that getTrueQ starts from.
    const float nominal = plug.normalizedToPlain(kBand3Q, plug.getParameter(kBand3Q));
    plug.showTrueQ = true;
    const float shown = plug.normalizedToPlain(kBand3Q, plug.getParameter(kBand3Q));
    EXPECT_FLOAT_EQ(shown, static_cast<float>(plug.bank.getTrueQ(nominal, 3)));
    EXPECT_NEAR(shown, 1.727f, 2e-3f); // the interaction widens a +6 dB bell by about 1.727
    // A typed Q is always the nominal one.
    EXPECT_FLOAT_EQ(plug.plainToNormalized(kBand3Q, nominal), plug.getParameter(kBand3Q));
    // A notch shows the nominal Q even with showTrueQ on.
    plug.bank.setType(kTypeNotch, 3, -1);
    EXPECT_FLOAT_EQ(plug.normalizedToPlain(kBand3Q, plug.getParameter(kBand3Q)), nominal);
}

TEST(ParamScaling, TypedBandValuesUndoTheScaleAndShift) {
    TestPlug plug;
    plug.setParameter(kScale, N(kScale, 18));
    // 9 dB of 18 is 0.5, and on the -1 to 1 range (0.5 + 1) / 2 gives 0.75.
    EXPECT_FLOAT_EQ(plug.plainToNormalized(kBand1Gain, 9.0f), 0.75f);
    plug.setParameter(kScale, N(kScale, 0));
    // A gain cannot be divided by a scale of 0, so the result is the middle of the range, a gain
    // of 0.
    EXPECT_EQ(plug.plainToNormalized(kBand1Gain, 9.0f), 0.5f); // any typed gain at scale 0
    plug.setParameter(kFShift, 1.0f);                          // 200 %
    // 160 Hz shown at a shift of 200 % is a stored 80 Hz.
    EXPECT_NEAR(plug.plainToNormalized(kBand1Frequency, 160.0f), N(kBand1Frequency, 80.0f), 1e-6f);
    // 1e-6: two single-precision log curves and the double-precision shift between them.
}

// The process wrappers share nothing with the control side but the frame counter: audio blocks
// on one thread while the control side stores values and writes chunks stays race-free (run
// under ThreadSanitizer in CI).
TEST(PlugBase, ProcessWrappersShareOnlyTheFrameCounterWithTheControlSide) {
    TestPlug plug;
    constexpr int kBlocks = 2000;
    std::thread audio([&plug] {
        // The buffers live on the audio thread, so plug is the one object both threads touch.
        float in[64] = {};
        float out[64] = {};
        float* ins[] = {in, nullptr};
        float* outs[] = {out, nullptr};
        for (int i = 0; i < kBlocks; ++i) plug.processReplacing(ins, outs, 64);
    });
    for (int i = 0; i < 200; ++i) {
        plug.setParameter(kBand1Gain, static_cast<float>(i) / 200.0f);
        if (i % 50 == 0) plug.chunk(false);
    }
    // The join comes before the count is read: once the audio thread has ended the total is
    // complete, 64 * 2000 = 128000 frames.
    audio.join();
    EXPECT_EQ(plug.samplesCounted(), 64u * kBlocks);
}
