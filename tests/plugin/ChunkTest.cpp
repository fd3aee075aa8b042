/*
 * Checks how the plug-in's state is written as JSON text and read back, including text that is
 * old, damaged or not a chunk at all. Most tests prepare a TestPlug, load a text into it and
 * compare PlugState snapshots or single values. The flag passed along selects the form: false for
 * a bank with programs, compare slots and settings, true for the current program alone. Text from
 * chunk() ends with a zero byte that counts in its size; load() takes text with or without that
 * byte, while setChunk() gets the raw pointer and size and needs the byte inside them.
 */
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Fills every program, slot and name with values of its own (fixed seed), and leaves the
// instance on program 7 and slot F, the way a session looks after some work.
void fillWithWork(TestPlug& plug, unsigned seed) {
    // One generator feeds all values in a fixed order, so a seed gives the same state on each
    // call. A draw added in the middle changes every value after it.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int p = 0; p < kNumPrograms; ++p) {
        for (float& v : plug.editProgram(p).values) v = value(random);
        // The quotes make the writer escape the name. The longest, with number 19, has 19
        // characters and stays under the 23 that a loaded name keeps.
        plug.editProgram(p).setName(("Program " + std::to_string(p) + " \"quoted\"").c_str());
    }
    for (int k = 0; k < kNumCompareSlots; ++k)
        for (float& v : plug.editSlot(k).values) v = value(random);
    plug.setProgram(7);
    plug.recallCompareSlot(5);
    // Set after the program and the slot are chosen, so one live value differs from what the
    // entries were filled with.
    plug.setParameter(kBand3Frequency, value(random));
}

// A bank without a "has48" member. Its first slot holds no parameters, so the preset's values
// remain visible in program 0 although slot 0 is the current one; the second slot carries an order
// of its own.
const char* const kOldBank = R"({
    "presets": [
        {"parameters": {"kHPFOrder": 0.4, "kLPFOrder": 1, "kHPF2Order": 0.2, "kGain": 0.4},
         "name": "Old one"}
    ],
    "ab": [{"parameters": {}}, {"parameters": {"kHPFOrder": 0.8}}]
})";

} // namespace

TEST(Chunk, FreshBankChunkHoldsEveryPart) {
    TestPlug plug;
    void* data = nullptr;
    const std::int32_t size = plug.getChunk(&data, false);
    ASSERT_NE(data, nullptr);
    const char* text = static_cast<const char*>(data);
    // The reported size includes the closing zero byte, so it is one more than strlen.
    EXPECT_EQ(static_cast<std::size_t>(size), std::strlen(text) + 1);
    EXPECT_EQ(text[size - 1], 0);
    // The tree owns every item looked up below, so root has to live to the end of the test.
    const JsonPtr root(cJSON_Parse(text));
    ASSERT_TRUE(cJSON_IsObject(root.get()));
    const cJSON* presets = cJSON_GetObjectItem(root.get(), "presets");
    // The counts 20 and 8 are written out, so a bank of another size fails here even if the code's
    // own constants change with it.
    ASSERT_EQ(cJSON_GetArraySize(presets), 20);
    const cJSON* first = cJSON_GetArrayItem(presets, 0);
    EXPECT_STREQ(cJSON_GetObjectItem(first, "name")->valuestring, "None");
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(first, "parameters")), kNumParams);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(root.get(), "ab")), 8);
    const cJSON* settings = cJSON_GetObjectItem(root.get(), "settings");
    EXPECT_EQ(cJSON_GetObjectItem(settings, "currentAB")->valuedouble, 0);
    EXPECT_EQ(cJSON_GetObjectItem(settings, "currentPreset")->valuedouble, 0);
    EXPECT_STREQ(cJSON_GetObjectItem(root.get(), "has48")->valuestring, "yes");
    // Members in their order: the parameters first, "has48" last.
    EXPECT_STREQ(root->child->string, "presets");
    // cJSON keeps an object's members as a linked list in text order, so access by index works on
    // an object too; index 3 is the fourth member. The exact string is compared because
    // cJSON_GetObjectItem ignores letter case.
    EXPECT_STREQ(cJSON_GetArrayItem(root.get(), 3)->string, "has48");
    EXPECT_STREQ(cJSON_GetObjectItem(first, "parameters")->child->string, "kBypass");
}

TEST(Chunk, BankRoundTripRestoresEveryProgramSlotAndName) {
    TestPlug source;
    fillWithWork(source, 7);
    const std::string text = source.chunk(false);
    TestPlug copy;
    // The text contains its zero byte, but the answer does not count it, hence the size less one.
    EXPECT_EQ(copy.load(text, false), static_cast<std::int32_t>(text.size() - 1));
    // Compares the whole state; the checks after it name the part that went wrong when this one
    // fails.
    EXPECT_TRUE(copy.state() == source.state());
    EXPECT_EQ(copy.getProgram(), 7);
    EXPECT_EQ(copy.getCompareSlot(), 5);
    EXPECT_STREQ(copy.program(3).name, "Program 3 \"quoted\"");
    EXPECT_EQ(copy.chunk(false), text); // and it writes the same bytes again
}

TEST(Chunk, PresetRoundTripRestoresTheCurrentProgram) {
    TestPlug source;
    fillWithWork(source, 11);
    source.setProgramName("Vocal air");
    const std::string text = source.chunk(true);
    // The temporary tree lives to the end of this statement, which is enough because the result is
    // only compared with null. A preset has no "presets" member, and that is what tells it from a
    // bank.
    EXPECT_EQ(cJSON_GetObjectItem(JsonPtr(cJSON_Parse(text.c_str())).get(), "presets"), nullptr);
    TestPlug copy;
    copy.setProgram(2);
    copy.load(text, true);
    // The source stands on program 7 and the copy on program 2: a preset goes into whichever
    // program is current, not into the number it came from.
    EXPECT_TRUE(copy.program(2) == source.program(7));
    for (int id = 0; id < kNumParams; ++id) {
        if (id != kABBank) {
            EXPECT_EQ(copy.getParameter(id), source.getParameter(id)) << id;
        }
    }
    // A program that was not current still has its defaults.
    EXPECT_TRUE(copy.program(0) == ProgramEntry());
    EXPECT_EQ(copy.chunk(true), text);
}

TEST(Chunk, ChunkOfAnOlderBuildWithoutHas48LoadsItsOrdersRescaled) {
    TestPlug plug;
    plug.load(kOldBank, false);
    EXPECT_FALSE(plug.chunkHas48);
    // Orders from a bank without the mark are multiplied by 0.75, so 0.4 becomes 0.3. The expected
    // value is worked out in double and then narrowed, as the comparison is exact and a product of
    // floats could round differently.
    EXPECT_EQ(plug.program(0).values[kHPFOrder], static_cast<float>(0.4 * 0.75));
    EXPECT_EQ(plug.program(0).values[kLPFOrder], 0.75f);
    EXPECT_EQ(plug.program(0).values[kHPF2Order], static_cast<float>(0.2 * 0.75));
    EXPECT_EQ(plug.program(0).values[kGain], 0.4f); // only the orders change
    // Slots are rescaled like programs: 0.8 * 0.75 = 0.6.
    EXPECT_EQ(plug.slot(1).values[kHPFOrder], 0.6f);
    EXPECT_STREQ(plug.program(0).name, "Old one");
    // Shown as the same order it was: 0.4 on the older scale was 18 dB.
    char text[kParamTextSize] = "";
    plug.getDisplayText(kHPFOrder, text, false);
    EXPECT_STREQ(text, "18 dB");

    TestPlug marked;
    std::string withFlag = kOldBank;
    // The last brace closes the root object, so the new member lands at the top level, after "ab".
    // Its upper-case name has to count as well.
    withFlag.insert(withFlag.rfind('}'), R"(, "HAS48": "no")");
    marked.load(withFlag, false);
    EXPECT_TRUE(marked.chunkHas48); // its value is not looked at
    // With the mark present the order is taken as it stands, 0.4 and not 0.3.
    EXPECT_EQ(marked.program(0).values[kHPFOrder], 0.4f);
}

TEST(Chunk, BankFormEdgeCases) {
    struct Case {
        const char* name;
        const char* text;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // loaded instance and its state from just before the load.
        void (*check)(TestPlug& plug, const PlugState& before);
    };
    const Case cases[] = {
        {"without ab every slot holds the current program",
         R"({"presets": [{"parameters": {"kGain": 0.9}}], "has48": 1})",
         [](TestPlug& p, const PlugState&) {
             for (int k = 0; k < kNumCompareSlots; ++k) EXPECT_EQ(p.slot(k).values[kGain], 0.9f);
         }},
        {"an empty ab keeps the slots",
         R"({"presets": [{"parameters": {"kGain": 0.9}}], "ab": [], "has48": 1})",
         [](TestPlug& p, const PlugState& before) {
             // Starts at 1 because slot 0 is the current one and is checked by itself below.
             for (int k = 1; k < kNumCompareSlots; ++k) EXPECT_TRUE(p.slot(k) == before.slots[k]);
             EXPECT_EQ(p.slot(0).values[kGain], 0.9f); // the current slot follows the program
         }},
        {"25 presets load the first 20",
         R"({"presets": [{"name":"0"},{"name":"1"},{"name":"2"},{"name":"3"},{"name":"4"},
             {"name":"5"},{"name":"6"},{"name":"7"},{"name":"8"},{"name":"9"},{"name":"10"},
             {"name":"11"},{"name":"12"},{"name":"13"},{"name":"14"},{"name":"15"},{"name":"16"},
             {"name":"17"},{"name":"18"},{"name":"19"},{"name":"20"},{"name":"21"},{"name":"22"},
             {"name":"23"},{"name":"24"}]})",
         [](TestPlug& p, const PlugState&) {
             // Names "20" to "24" have no program to go to and are dropped.
             for (int i = 0; i < kNumPrograms; ++i)
                 EXPECT_STREQ(p.program(i).name, std::to_string(i).c_str());
         }},
        {"three presets change programs 0 to 2 only",
         R"({"presets": [{"name": "a"}, {"name": "b"}, {"name": "c",
             "parameters": {"kMode": 0.4}}], "ab": []})",
         [](TestPlug& p, const PlugState& before) {
             EXPECT_STREQ(p.program(2).name, "c");
             EXPECT_EQ(p.program(2).values[kMode], 0.4f);
             for (int i = 3; i < kNumPrograms; ++i) EXPECT_TRUE(p.program(i) == before.programs[i]);
         }},
        {"member names match in any letter case",
         R"({"Presets": [{"Name": "x", "PARAMETERS": {"KGAIN": 0.25}}], "AB": [{"parameters":
             {"kbypass": 1}}], "Settings": {"CURRENTPRESET": 0, "currentab": 0}})",
         [](TestPlug& p, const PlugState&) {
             EXPECT_STREQ(p.program(0).name, "x");
             EXPECT_EQ(p.slot(0).values[kBypass], 1.0f);
             EXPECT_EQ(p.getParameter(kBypass), 1.0f); // the current slot is recalled
         }},
        {"a name of 30 characters keeps 23",
         R"({"presets": [{"name": "abcdefghijklmnopqrstuvwxyz1234"}]})",
         [](TestPlug& p, const PlugState&) {
             // The kept part ends with "w", the 23rd letter.
             EXPECT_STREQ(p.program(0).name, "abcdefghijklmnopqrstuvw");
         }},
        {"settings choose the current program and slot",
         R"({"presets": [], "ab": [], "settings": {"currentPreset": 4, "currentAB": 6}})",
         [](TestPlug& p, const PlugState& before) {
             EXPECT_EQ(p.getProgram(), 4);
             EXPECT_EQ(p.getCompareSlot(), 6);
             for (int id = 0; id < kNumParams; ++id) {
                 if (id != kABBank) {
                     // The chosen slot is recalled into the chosen program, so program 4 ends with
                     // slot 6's values, among them the kBand4Q of 0.6 set before the load, and not
                     // with its own.
                     EXPECT_EQ(p.program(4).values[id], before.slots[6].values[id]);
                 }
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlug plug;
        // Gives each slot a value of its own, 0 for slot 0, 0.1 for slot 1 and so on, so that a
        // mix-up of slots shows in the comparisons.
        for (int k = 0; k < kNumCompareSlots; ++k)
            plug.editSlot(k).values[kBand4Q] = 0.1f * static_cast<float>(k);
        const PlugState before = plug.state();
        plug.load(c.text, false);
        c.check(plug, before);
        // Whatever the chunk held, the live values, the current program and the current slot
        // agree afterwards.
        const PlugState after = plug.state();
        for (int id = 0; id < kNumParams; ++id) {
            // kABBank is the one parameter not held to this agreement.
            if (id == kABBank) continue;
            EXPECT_EQ(after.live[id], after.programs[after.program].values[id]) << id;
            EXPECT_EQ(after.live[id], after.slots[after.slot].values[id]) << id;
        }
    }
}

TEST(Chunk, PresetTextSetsOnlyWhatItHolds) {
    TestPlug plug;
    plug.setProgram(3);
    plug.setProgramName("Kept");
    // Counted from here because the calls above may have raised the counter already.
    const int forced = plug.forcedChanges;
    plug.load(R"({"parameters": {"KGAIN": 0.75}})", true);
    EXPECT_EQ(plug.program(3).values[kGain], 0.75f);
    EXPECT_EQ(plug.getParameter(kGain), 0.75f);
    EXPECT_STREQ(plug.program(3).name, "Kept");
    for (int id = 0; id < kNumParams; ++id) {
        if (id != kGain) {
            // Program 3 was never edited, so whatever the text leaves out must still be at its
            // default from the table.
            EXPECT_EQ(plug.program(3).values[id], ParamDescTable[id].normalized);
        }
    }
    // The load has to announce the change even when it sets a single value.
    EXPECT_GT(plug.forcedChanges, forced);
}

// Texts from outside that must change nothing at all: every one leaves the whole state as it
// was, still calls parametersChanged (true), and answers the length up to its zero byte.
TEST(Chunk, UntrustedTextThatIsNoChunkChangesNothing) {
    TestPlug reference;
    fillWithWork(reference, 3);
    const std::string good = reference.chunk(false);
    // Half of a good bank stops inside the root object, so no complete JSON value is left.
    const std::string cut = good.substr(0, good.size() / 2);
    // A parser that recursed for each bracket without a limit would need 5000 levels of stack;
    // cJSON stops at 1000 by default.
    std::string deep(5000, '[');
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "not JSON"},
        {"truncated", cut},
        {"empty", ""},
        {"root an array", R"([{"presets": []}])"},
        {"root a number", "5"},
        {"root a string", R"("presets")"},
        {"text after the object", R"({"presets": []} {"ab": []})"},
        {"broken escape", R"({"presets": [{"name": "\ud800"}]})"},
        {"nesting too deep", deep},
    };
    for (const Case& c : cases) {
        for (bool isPreset : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (isPreset ? " (preset)" : " (bank)"));
            TestPlug plug;
            // Starts from random values rather than a fresh instance, so a load that fell back to
            // defaults would show.
            fillWithWork(plug, 3);
            const PlugState before = plug.state();
            const int forced = plug.forcedChanges;
            // Refused text still gets its full length as the answer: 8 for "not JSON", 0 for the
            // empty text.
            EXPECT_EQ(plug.load(c.text, isPreset), static_cast<std::int32_t>(c.text.size()));
            EXPECT_TRUE(plug.state() == before);
            // Exactly one notification for each load, not one for each parameter.
            EXPECT_EQ(plug.forcedChanges, forced + 1);
        }
    }
}

// An object without programs or compare slots is not read as a bank: it would otherwise
// overwrite every compare slot with the live values. Either alone still makes a bank, as older
// chunks may lack one of them.
TEST(Chunk, ObjectWithoutProgramsOrSlotsIsNoBank) {
    TestPlug reference;
    fillWithWork(reference, 4);
    std::string preset = reference.chunk(true);
    preset.pop_back(); // the zero byte
    // The last of these is a real preset offered as a bank. It has parameters at its root but
    // neither "presets" nor "ab", so it must be refused here although it loads as a preset.
    const std::string noBank[] = {"{}", R"({"x": 1})", R"({"Parameters": {"kGain": 0.3}})",
                                  R"({"settings": {"currentAB": 2}, "has48": "yes"})", preset};
    for (const std::string& text : noBank) {
        SCOPED_TRACE(text.substr(0, 40));
        TestPlug plug;
        fillWithWork(plug, 3);
        const PlugState before = plug.state();
        const int forced = plug.forcedChanges;
        EXPECT_EQ(plug.load(text, false), static_cast<std::int32_t>(text.size()));
        EXPECT_TRUE(plug.state() == before);
        EXPECT_EQ(plug.forcedChanges, forced + 1);
    }
    // Being present is enough, whatever the type: {"presets": 0} loads no program, yet it counts
    // as a bank without "ab", so every slot takes the current values and the state changes.
    for (const char* text : {R"({"presets": 0})", R"({"AB": [{"parameters": {"kGain": 0.125}}]})",
                             R"({"Presets": [{"name": "x"}]})"}) {
        SCOPED_TRACE(text);
        TestPlug plug;
        fillWithWork(plug, 3);
        const PlugState before = plug.state();
        plug.load(text, false);
        EXPECT_FALSE(plug.state() == before) << "read as a bank";
    }
}

TEST(Chunk, TextWithoutItsZeroByteChangesNothing) {
    TestPlug reference;
    fillWithWork(reference, 5);
    std::string good = reference.chunk(false);
    good.pop_back(); // the zero byte
    TestPlug plug;
    const PlugState before = plug.state();
    // std::string keeps a zero byte just behind the size passed here. The loader must look for it
    // only inside the given size and so answers 0.
    EXPECT_EQ(plug.setChunk(&good[0], static_cast<std::int32_t>(good.size()), false), 0);
    // The instance is fresh and the text comes from a filled one, so even a partial load would
    // show.
    EXPECT_TRUE(plug.state() == before);
    EXPECT_EQ(plug.setChunk(nullptr, 100, false), 0);
    EXPECT_EQ(plug.setChunk(&good[0], -1, false), 0);
    EXPECT_EQ(plug.setChunk(&good[0], 0, false), 0);
    EXPECT_TRUE(plug.state() == before);
    // The zero byte may come before the end of the data; what follows it is not read.
    std::string padded = reference.chunk(false) + "garbage";
    // The answer is the place of the first zero byte, the same length as the text without its
    // ending, and the rest is ignored.
    EXPECT_EQ(plug.setChunk(&padded[0], static_cast<std::int32_t>(padded.size()), false),
              static_cast<std::int32_t>(good.size()));
    EXPECT_TRUE(plug.state() == reference.state());
}

TEST(Chunk, UntrustedIndicesAreCheckedBeforeTheyIndex) {
    // The empty "ab" makes each text a bank without changing a slot. 20 and 8 are one past the
    // last valid indices, and 2147483648 is one past the largest 32-bit int. 4294967302 is 2^32 +
    // 6: cut to 32 bits before the check it would become 6 and pass as a valid slot. The others
    // are numbers far out of range, negative indices and wrong types.
    const char* const texts[] = {
        R"({"ab": [], "settings": {"currentPreset": 20, "currentAB": 8}})",
        R"({"ab": [], "settings": {"currentPreset": -1, "currentAB": -3}})",
        R"({"ab": [], "settings": {"currentPreset": 1e300, "currentAB": -1e300}})",
        R"({"ab": [], "settings": {"currentPreset": 2147483648, "currentAB": 4294967302}})",
        R"({"ab": [], "settings": {"currentPreset": "5", "currentAB": true}})",
        R"({"ab": [], "settings": {"currentPreset": null, "currentAB": [1]}})",
        R"({"ab": [], "settings": [{"currentPreset": 5}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TestPlug plug;
        // Neither 9 nor 3 is the starting value 0, so keeping the selection can be told from
        // falling back to the first entry.
        plug.setProgram(9);
        plug.recallCompareSlot(3);
        plug.load(text, false);
        EXPECT_EQ(plug.getProgram(), 9);
        EXPECT_EQ(plug.getCompareSlot(), 3);
    }
    TestPlug plug;
    // The fraction is cut off, not rounded: 19.9 gives 19, where rounding would give 20, which is
    // out of range.
    plug.load(R"({"ab": [], "settings": {"currentPreset": 19.9, "currentAB": 7.5}})", false);
    EXPECT_EQ(plug.getProgram(), 19); // read as integers
    EXPECT_EQ(plug.getCompareSlot(), 7);
}

TEST(Chunk, UntrustedValuesAreClampedOrKept) {
    struct Case {
        const char* value;
        float expected; // NaN: the previous value stays
    };
    // NaN is equal to nothing, itself included, so the loop below has to ask isnan instead of
    // comparing with it.
    const float keep = std::nanf("");
    // Numbers are clamped to 0..1. 1e999 is too large for a double and reads as infinity, which
    // clamps to 1, and -1e999 clamps to 0. Anything that is not a number is skipped, even a string
    // that spells one.
    const Case cases[] = {
        {"0.25", 0.25f},   {"1.5", 1.0f},  {"-2", 0.0f},   {"1e999", 1.0f}, {"-1e999", 0.0f},
        {"\"0.3\"", keep}, {"null", keep}, {"true", keep}, {"[0.3]", keep}, {"{}", keep},
    };
    for (const Case& c : cases) {
        for (bool isPreset : {false, true}) {
            SCOPED_TRACE(std::string(c.value) + (isPreset ? " (preset)" : " (bank)"));
            TestPlug plug;
            // 0.6 differs from every expected result above, so a kept value cannot be mistaken for
            // a loaded one.
            plug.setParameter(kBand2Gain, 0.6f);
            const std::string parameters =
                std::string(R"({"parameters": {"kBand2Gain": )") + c.value + "}}";
            // The same object serves both forms: alone it is a preset, and in a bank it stands in
            // the first program and the first slot, which are both current in a fresh instance, so
            // the two cannot disagree about the value.
            const std::string text =
                isPreset ? parameters
                         : R"({"presets": [)" + parameters + R"(], "ab": [)" + parameters + "]}";
            plug.load(text, isPreset);
            const float expected = std::isnan(c.expected) ? 0.6f : c.expected;
            EXPECT_EQ(plug.program(0).values[kBand2Gain], expected);
            EXPECT_EQ(plug.getParameter(kBand2Gain), expected);
            if (!isPreset) {
                EXPECT_EQ(plug.slot(0).values[kBand2Gain], expected);
            }
        }
    }
}

TEST(Chunk, WrongContainerTypesReadAsAbsent) {
    TestPlug plug;
    fillWithWork(plug, 9);
    const PlugState before = plug.state();
    // No presets, no slots, no parameters: every slot takes the current values, which are
    // the current program's already, so nothing changes.
    plug.load(R"({"presets": {"name": "x"}, "ab": {"parameters": {}}, "settings": 3})", false);
    for (int p = 0; p < kNumPrograms; ++p) EXPECT_TRUE(plug.program(p) == before.programs[p]);
    for (int id = 0; id < kNumParams; ++id) {
        if (id != kABBank) {
            // Slot 2 is not the current one, which is 5, so its values can only come from the copy
            // made when "ab" reads as absent.
            EXPECT_EQ(plug.slot(2).values[id], before.live[id]);
        }
    }
    // Here the array is right but its entries are not: a number, a string, an array, and an object
    // whose parameters are an array. Each is passed over and programs 0 to 3 stay as they were.
    plug.load(R"({"presets": [5, "x", [], {"parameters": [0.5]}]})", false);
    for (int p = 0; p < kNumPrograms; ++p) EXPECT_TRUE(plug.program(p) == before.programs[p]);
}

TEST(Chunk, KeptTextLastsUntilTheNextChunkOrResume) {
    TestPlug plug;
    void* first = nullptr;
    const std::int32_t size = plug.getChunk(&first, true);
    ASSERT_NE(first, nullptr);
    // Copied at once, because the text belongs to the plug-in and first is not read again after
    // the next getChunk.
    const std::string copy(static_cast<const char*>(first), static_cast<std::size_t>(size));
    void* second = nullptr;
    plug.getChunk(&second, false);
    EXPECT_NE(second, nullptr);
    plug.resume();
    // With nowhere to put the pointer the call answers 0 instead of writing through null.
    EXPECT_EQ(plug.getChunk(nullptr, false), 0);
    EXPECT_FALSE(copy.empty());
}
