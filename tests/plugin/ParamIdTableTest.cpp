/*
 * Checks the table that links parameter names and ids, which is parsed from an enumeration written
 * as text. The names and values the C++ code knows are compared with it in both directions, so the
 * two lists cannot drift apart. The shared table has to be filled by initParamIdTable before a
 * lookup; the parser's own rules are tried on separate local tables. The last test ties the
 * per-band id arrays to the names in ParamDescTable.
 */
#include "plugin/ParamIdTable.h"
#include "plugin/ParamDesc.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NamedId {
    const char* name;
    int value;
};

// Every id as the C++ code knows it; the table parsed from the module's text must agree.
#define SOLVANTA_NAMED_ID(name, start) {#name, name},
// The three lists expand through one macro: an entry kGain becomes {"kGain", kGain}, and its start
// value is dropped, so the compiler supplies the number.
const NamedId kAllIds[] = {SOLVANTA_PARAMETER_IDS(SOLVANTA_NAMED_ID) SOLVANTA_GUI_IDS(
    SOLVANTA_NAMED_ID) SOLVANTA_PROGRAM_IDS(SOLVANTA_NAMED_ID)};
#undef SOLVANTA_NAMED_ID

// Filling the table on each use lets the tests run alone or in any order.
const ParamIdTable& table() {
    initParamIdTable();
    return paramIdTable();
}

} // namespace

TEST(ParamIdTable, EnumerationTextStartsAndEndsAsTheModuleHoldsIt) {
    const char* text = paramIdEnumText();
    EXPECT_EQ(std::strncmp(text, "kBypass=0, kGain, kMode, kMusicality", 36), 0);
    const std::size_t n = std::strlen(text);
    // 15 is the length of "kNumPrograms=20"; a shorter text would make the pointer below start
    // before the text.
    ASSERT_GT(n, 15u);
    EXPECT_STREQ(text + n - 15, "kNumPrograms=20");
}

TEST(ParamIdTable, HoldsAllSeventyEightEntries) {
    EXPECT_EQ(table().size(), 78);
}

TEST(ParamIdTable, NamesAndIdsAgreeBothWays) {
    for (const NamedId& id : kAllIds) {
        SCOPED_TRACE(id.name);
        EXPECT_EQ(table().valueOf(id.name), id.value);
        // nameOf gives the first entry with the value: kNumPrograms (20) shares it with
        // kBand1Shift, which comes first.
        const char* name = table().nameOf(id.value);
        ASSERT_NE(name, nullptr);
        if (id.value != kNumPrograms) {
            EXPECT_STREQ(name, id.name);
        }
    }
}

TEST(ParamIdTable, LookupsAnswerAsTheEdgeCasesRequire) {
    struct Case {
        const char* name;
        int value;
    };
    const Case cases[] = {
        {"kSolo", 52},
        {"kNumParams", 53},
        {"kGUIEQGraph", 500},
        {"kGUIMeterReadout", 522},
        {"kNumPrograms", 20},
        {"ksolo", -1}, // case matters
        {"kSol", -1},  // whole names only
        {"", -1},
    };
    initParamIdTable();
    for (const Case& c : cases) EXPECT_EQ(paramIdValue(c.name), c.value) << c.name;
    EXPECT_EQ(paramIdValue(nullptr), -1);
    EXPECT_STREQ(paramIdName(20), "kBand1Shift");
    EXPECT_STREQ(paramIdName(53), "kNumParams");
    EXPECT_EQ(paramIdName(499), nullptr);
}

TEST(ParamIdTable, ParseTrimsBlanksAndRestartsTheCountAtAnEquals) {
    ParamIdTable t;
    // An entry without a number takes the one before it plus 1: kA is 3, so kMode is 4 and kB 5;
    // kC restarts at 10 and kD is 11.
    t.parse("kA=3,   kMode  , \tkB, kC=10,kD");
    EXPECT_EQ(t.size(), 5);
    EXPECT_EQ(t.valueOf("kA"), 3);
    EXPECT_EQ(t.valueOf("kMode"), 4);
    EXPECT_EQ(t.valueOf("kB"), 5);
    EXPECT_EQ(t.valueOf("kC"), 10);
    EXPECT_EQ(t.valueOf("kD"), 11);
}

TEST(ParamIdTable, ParseOfNothingAddsNothing) {
    ParamIdTable t;
    t.parse(nullptr);
    t.parse("");
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(t.nameOf(0), nullptr);
}

TEST(ParamIdTable, InitialisingTwiceKeepsOneCopyOfEachEntry) {
    initParamIdTable();
    initParamIdTable();
    EXPECT_EQ(paramIdTable().size(), 78);
}

// Each band table holds band b's own parameter at index b - 1, as the descriptors name it.
TEST(ParamIdTable, BandTablesHoldEachBandsOwnParameters) {
    struct Table {
        // A reference to an array of exactly kNumBands entries, so a table of another length does
        // not compile.
        const int (&ids)[kNumBands];
        const char* what;
    };
    const Table tables[] = {{kBandBypassParams, "Bypass"},
                            {kBandGainParams, "Gain"},
                            {kBandFrequencyParams, "Frequency"},
                            {kBandQParams, "Q"},
                            {kBandTypeParams, "Type"}};
    for (const Table& t : tables) {
        for (int b = 1; b <= kNumBands; ++b) {
            const std::string expected = "Band" + std::to_string(b) + " " + t.what;
            EXPECT_EQ(ParamDescTable[static_cast<std::size_t>(t.ids[b - 1])].name, expected);
            EXPECT_EQ(bandOf(t.ids, t.ids[b - 1]), b) << expected;
        }
    }
}
