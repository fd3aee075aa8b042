#include "tests/editor/PlugEdValuesTestSupport.h"

#include "platform/kit/COptionMenu.h"
#include "plugin/ParamText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <string>

using namespace edvalues;

namespace {

constexpr CRect kRect(0, 0, 20, 20);

// One typed text: the field's parameter, whether it shows note names, and the plain value that
// results (NaN: the parameter keeps its value).
struct TextCase {
    const char* text;
    bool asNote;
    int tag;
    double plain;
};

const double kUnchanged = std::nan("");

const TextCase kTexts[] = {
    {"2k", false, kBand1Frequency, 2000.0},
    {"1k5", false, kBand1Frequency, 1500.0},
    {"250", false, kBand1Frequency, 250.0},
    {"1K5", false, kGain, 1.0}, // an upper-case K is no decimal point
    {"  -6.5 dB", false, kGain, -6.5},
    {"1.5", false, kGain, 1.5}, // the C locale's point, whatever the host's locale
    {"1,5", false, kGain, 1.0},
    {"12k", false, kGain, 36.0}, // limited to the range
    {"xyz", false, kGain, kUnchanged},
    {"", false, kGain, kUnchanged},
    {"k", false, kGain, kUnchanged},
    {"nan", false, kGain, kUnchanged},
    {"inf", false, kGain, kUnchanged},
    {"A4", true, kBand1Frequency, 440.0},
    {"a4", true, kBand1Frequency, 440.0},
    {"C4", true, kBand1Frequency, 261.6256},
    {"G#3", true, kBand1Frequency, 207.6523},
    {"A4+50", true, kBand1Frequency, 452.8930},
    {"A4-50", true, kBand1Frequency, 427.4740},
    {"C#5", true, kBand1Frequency, 554.3653},
    {"A-1", true, kBand1Frequency, 13.75},
    {" e2", true, kBand1Frequency, 82.4069},
    {"1k5", true, kBand1Frequency, 1500.0}, // no note letter first: a number
    {"250", true, kBand1Frequency, 250.0},
    {"c", true, kBand1Frequency, kUnchanged},
    {"A#", true, kBand1Frequency, kUnchanged},
    {"A-", true, kBand1Frequency, kUnchanged},
    {"h4", true, kBand1Frequency, kUnchanged},
    {"A99999999999", true, kBand1Frequency, kUnchanged}, // no finite frequency
};

class TextEntry : public ValuesFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextEntry, SetsThePlainValueOrNothing) {
    ASSERT_NE(ed, nullptr);
    const TextCase& c = GetParam();
    const float before = plug->getParameter(c.tag);
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A decimal comma, when the machine has the locale (the test environment provides it).
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
    host.calls.clear();
    ed->textToParameter(c.tag, c.text, c.asNote);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (std::isnan(c.plain)) {
        EXPECT_EQ(plug->getParameter(c.tag), before);
        EXPECT_TRUE(automated(c.tag).empty());
        return;
    }
    EXPECT_NEAR(plug->shown(c.tag), c.plain, std::fabs(c.plain) * 1e-5 + 1e-5);
    EXPECT_EQ(automated(c.tag).size(), 1u);
}

std::string textName(const ::testing::TestParamInfo<TextCase>& info) {
    std::string name = std::to_string(info.index) + (info.param.asNote ? "_note_" : "_number_");
    for (const char* p = info.param.text; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Editor, TextEntry, ::testing::ValuesIn(kTexts), textName);

// The type buttons lie over the bypass buttons: the host's parameter finder learns the bypass.
TEST_F(ValuesFixture, GetTagAtAnswersTheBypassUnderABandsTypeButton) {
    ASSERT_NE(ed, nullptr);
    emptyPage();
    for (int b = 0; b < kNumBands; ++b) {
        const CRect r(20 * b, 0, 20 * b + 20, 20);
        place(new CountingControl(r, ed, kBandBypassParams[b]));
        place(new CountingControl(r, ed, kBandTypeParams[b]));
    }
    place(new CountingControl(CRect(0, 50, 20, 70), ed, kBand1Gain));
    for (int b = 0; b < kNumBands; ++b) {
        std::int32_t tag = -1;
        EXPECT_EQ(ed->getTagAt(20 * b + 10, 10, tag), kBandBypassParams[b]) << b;
        EXPECT_EQ(tag, kBandBypassParams[b]);
    }
    std::int32_t tag = -1;
    EXPECT_EQ(ed->getTagAt(10, 60, tag), kBand1Gain);
    tag = 99; // no control there: the caller's tag, still mapped
    EXPECT_EQ(ed->getTagAt(300, 300, tag), 99);
    tag = kBand3Type;
    EXPECT_EQ(ed->getTagAt(300, 300, tag), kBand3Bypass);
}

// On the built first page, over band 3's type button.
TEST_F(ValuesFixture, GetTagAtOverBandThreesTypeButtonOnThePageIs26) {
    ASSERT_NE(ed, nullptr);
    const int index = ed->findControlWithTag(kBand3Type, -1);
    ASSERT_GE(index, 0) << "no band 3 type button on the page";
    CRect r = ed->getControl(index)->getViewSize();
    ed->getControl(index)->localToFrame(r);
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    std::int32_t under = -1;
    ASSERT_EQ(ed->VGEditor::getTagAt(x, y, under), kBand3Type); // the type button is on top
    std::int32_t tag = -1;
    EXPECT_EQ(ed->getTagAt(x, y, tag), 26);
    EXPECT_EQ(tag, 26);
}

class DerivedDisplays : public ValuesFixture {
protected:
    void SetUp() override {
        ASSERT_NE(ed, nullptr);
        emptyPage();
    }
    CountingControl* counter(std::int32_t tag) {
        return place(new CountingControl(kRect, ed, tag));
    }
};

TEST_F(DerivedDisplays, ModeShowsInTheProcessModeMenu) {
    CountingControl* menu = counter(kGUIProcessMode);
    plug->setParameter(kMode, plug->plainToNormalized(kMode, 3.0f));
    EXPECT_EQ(menu->getValue(), 3.0f);
}

TEST_F(DerivedDisplays, StereoModeAndSoloShowInTheStereoMenu) {
    auto* menu = place(new COptionMenu(kRect, ed, kGUIStereoMode, nullptr, nullptr, 1025));
    for (const char* entry : {"Stereo", "Mid", "Side", "Left", "Right", "-", "Solo"})
        menu->addEntry(entry);
    ed->stereoMenu = menu;
    plug->setParameter(kStereoMode, 0.4f);
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_TRUE(menu->isCheckEntry(2));
    plug->setParameter(kSolo, 1.0f);
    EXPECT_TRUE(menu->isCheckEntry(6));
    plug->setParameter(kStereoMode, 0.8f);
    EXPECT_EQ(menu->getCurrent(), 4);
    EXPECT_TRUE(menu->isCheckEntry(4));
    EXPECT_FALSE(menu->isCheckEntry(2));
    EXPECT_TRUE(menu->isCheckEntry(6)); // solo keeps its own tick
    plug->setParameter(kSolo, 0.0f);
    EXPECT_FALSE(menu->isCheckEntry(6));
}

// With true Q shown, the Q texts depend on the interaction and on their band's gain.
TEST_F(DerivedDisplays, TrueQRefreshesTheQTexts) {
    CountingControl* q[kNumBands];
    for (int b = 0; b < kNumBands; ++b) q[b] = counter(kBandQParams[b]);
    for (const bool trueQ : {false, true}) {
        SCOPED_TRACE(trueQ);
        ed->showTrueQ = trueQ;
        for (CountingControl* c : q) c->sets = 0;
        plug->setParameter(kMusicality, 0.5f);
        for (CountingControl* c : q) EXPECT_EQ(c->sets, trueQ ? 1 : 0);
        plug->setParameter(kBand3Gain, 0.7f);
        EXPECT_EQ(q[2]->sets, trueQ ? 2 : 0);
        EXPECT_EQ(q[1]->sets, trueQ ? 1 : 0);
        if (trueQ) {
            EXPECT_EQ(q[2]->getValue(), plug->getParameter(kBand3Q));
        }
    }
}

TEST_F(DerivedDisplays, EveryValueMarksTheGraphDirty) {
    ed->graphDirty = false;
    ed->setParameter(kGUIVU, 0.0f);
    EXPECT_TRUE(ed->graphDirty);
}

TEST_F(DerivedDisplays, ShowPresetShowsTheProgramInThePresetMenu) {
    CountingControl* menu = counter(kGUIPresetMenu);
    plug->setProgram(7); // the plug-in calls showPreset
    EXPECT_EQ(menu->getValue(), 7.0f);
    ed->showPreset(12);
    EXPECT_EQ(menu->getValue(), 12.0f);
}

TEST_F(DerivedDisplays, DisplayTextsAreThePlugInsWithTheAlternativeFlag) {
    plug->setParameter(kBand1Frequency, plug->plainToNormalized(kBand1Frequency, 440.0f));
    for (const bool alternative : {false, true}) {
        char mine[kParamTextSize] = {};
        char theirs[kParamTextSize] = {};
        ed->getParameterDisplay(kBand1Frequency, mine, alternative);
        plug->getDisplayText(kBand1Frequency, theirs, alternative);
        EXPECT_STREQ(mine, theirs);
        EXPECT_NE(mine[0], '\0');
    }
    ed->getParameterDisplay(kBand1Frequency, nullptr, false); // no buffer: nothing written
}

} // namespace
