/*
 * Exercises a text field's entry box and a plain label. A press opens the box with the field's
 * text; keys then edit a separate entry text at the caret, and the field's own text is replaced
 * when the entry ends, unless Escape ends it. The recorded listener calls show which endings send
 * a value. Two drawing tests look at pixels, one of them against a stored picture.
 */
#include "tests/platform/kit/KitControlRecorder.h"

#include "platform/kit/CTextEdit.h"
#include "platform/kit/CTextLabel.h"
#include "platform/kit/KitKeyCodes.h"

#include "tests/support/FakeKitClock.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Calls = std::vector<std::string>;
constexpr std::int32_t kTag = 9;

struct TextEditFixture : ::testing::Test {
    CTextEdit* makeField(const char* text = "1.5") {
        return f.add(new CTextEdit(CRect(20, 20, 120, 38), &f.recorder, kTag, text));
    }
    void open() {
        clock.advance(1000);
        f.press(30, 28);
    }
    FakeKitClock clock;
    RecordedFrame f;
};

TEST_F(TextEditFixture, APressOpensTheBoxWithTheTextAndTheCaretAtItsEnd) {
    CTextEdit* field = makeField();
    open();
    EXPECT_TRUE(field->isEntryOpen());
    EXPECT_EQ(f.frame.getFocusView(), field);
    EXPECT_EQ(field->getEntryText(), "1.5");
    EXPECT_EQ(field->getCaret(), 3u);
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 9"}));
}

TEST_F(TextEditFixture, EditingKeysChangeTheTextAtTheCaret) {
    CTextEdit* field = makeField();
    open();
    // The steps build on one another, so their order matters. Space carries both a virtual key and
    // a character and still types. Delete at the end, and Back or Left at the start, change
    // nothing yet return 1, so the open box keeps these keys to itself.
    const struct {
        unsigned char virt;
        char character;
        const char* text;
        std::size_t caret;
    } steps[] = {
        {0, '0', "1.50", 4},          {VKEY_BACK, 0, "1.5", 3},   {VKEY_HOME, 0, "1.5", 0},
        {0, '-', "-1.5", 1},          {VKEY_DELETE, 0, "-.5", 1}, {VKEY_RIGHT, 0, "-.5", 2},
        {VKEY_LEFT, 0, "-.5", 1},     {VKEY_END, 0, "-.5", 3},    {VKEY_DELETE, 0, "-.5", 3},
        {VKEY_SPACE, ' ', "-.5 ", 4}, {0, 'k', "-.5 k", 5},       {VKEY_LEFT, 0, "-.5 k", 4},
        {VKEY_BACK, 0, "-.5k", 3},    {VKEY_HOME, 0, "-.5k", 0},  {VKEY_BACK, 0, "-.5k", 0},
        {VKEY_LEFT, 0, "-.5k", 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(f.key(s.virt, s.character), 1) << s.text;
        EXPECT_EQ(field->getEntryText(), s.text);
        EXPECT_EQ(field->getCaret(), s.caret) << s.text;
    }
    // Shortcuts, keys without a character and Tab are not typing.
    EXPECT_EQ(f.key(0, 'c', MODIFIER_CONTROL), -1);
    EXPECT_EQ(f.key(0, 7), -1);
    EXPECT_EQ(f.key(VKEY_TAB), -1);
    EXPECT_EQ(field->getEntryText(), "-.5k");
    // Nothing reaches the text or the listener before the entry ends.
    EXPECT_STREQ(field->getText(), "1.5");
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 9"}));
}

TEST(CTextEdit, ReturnCommitsEscapeCancelsAndAPressElsewhereKeepsTheText) {
    // The listener hears a value for Return and Enter; a press elsewhere or a lost focus stores
    // the text without one, and Escape drops it. The value reads 0.000 because the typed "2.25" is
    // not turned into the control's number.
    struct {
        const char* how;
        void (*end)(RecordedFrame&, FakeKitClock&);
        const char* text;
        bool withReturn;
        Calls calls;
    } cases[] = {
        {"return",
         [](RecordedFrame& f, FakeKitClock&) { f.key(VKEY_RETURN); },
         "2.25",
         true,
         {"begin 9", "value 9 0.000", "end 9"}},
        {"enter",
         [](RecordedFrame& f, FakeKitClock&) { f.key(VKEY_ENTER); },
         "2.25",
         true,
         {"begin 9", "value 9 0.000", "end 9"}},
        {"escape",
         [](RecordedFrame& f, FakeKitClock&) { f.key(VKEY_ESCAPE); },
         "1.5",
         false,
         {"begin 9", "end 9"}},
        {"press elsewhere",
         [](RecordedFrame& f, FakeKitClock& clock) {
             clock.advance(1000);
             f.press(150, 120);
         },
         "2.25",
         false,
         {"begin 9", "end 9"}},
        {"focus taken",
         [](RecordedFrame& f, FakeKitClock&) { f.frame.setFocusView(nullptr); },
         "2.25",
         false,
         {"begin 9", "end 9"}},
    };
    // A fresh frame and recorder for each case keep the call lists apart.
    for (const auto& c : cases) {
        FakeKitClock clock;
        RecordedFrame f;
        auto* field = f.add(new CTextEdit(CRect(20, 20, 120, 38), &f.recorder, kTag, "1.5"));
        f.press(30, 28);
        // Three Backs empty "1.5", so the typed text stands alone.
        for (int i = 0; i < 3; ++i) f.key(VKEY_BACK);
        f.type("2.25");
        c.end(f, clock);
        EXPECT_FALSE(field->isEntryOpen()) << c.how;
        EXPECT_STREQ(field->getText(), c.text) << c.how;
        EXPECT_EQ(field->wasReturnPressed(), c.withReturn) << c.how;
        EXPECT_EQ(f.recorder.calls, c.calls) << c.how;
        EXPECT_EQ(f.frame.getFocusView(), nullptr) << c.how;
        EXPECT_EQ(f.key(0, 'x'), -1) << c.how;
    }
}

TEST_F(TextEditFixture, APressInsideTheOpenBoxMovesTheCaret) {
    CTextEdit* field = makeField("abcdef");
    open();
    clock.advance(1000);
    f.press(23, 28); // at the text's start
    EXPECT_TRUE(field->isEntryOpen());
    EXPECT_EQ(field->getCaret(), 0u);
    clock.advance(1000);
    f.press(118, 28); // past its end
    EXPECT_EQ(field->getCaret(), 6u);
    // Moving the caret belongs to the running entry, so no second begin is sent.
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 9"}));
}

TEST_F(TextEditFixture, TheTextHoldsAtMost255Characters) {
    CTextEdit* field = makeField(std::string(300, 'a').c_str());
    EXPECT_EQ(std::string(field->getText()).size(), 255u);
    char copy[256];
    field->getText(copy);
    EXPECT_EQ(std::string(copy), std::string(255, 'a'));
    field->setText(std::string(254, 'b').c_str());
    open();
    // With 254 characters there is room for one more: "x" goes in, "y" and "z" are dropped.
    f.type("xyz");
    EXPECT_EQ(field->getEntryText(), std::string(254, 'b') + "x");
    f.key(VKEY_RETURN);
    EXPECT_EQ(std::string(field->getText()).size(), 255u);
    field->setText(nullptr);
    EXPECT_STREQ(field->getText(), "");
}

TEST(CTextLabel, DrawsItsTextCentredInTheFontColour) {
    CTextLabel label(CRect(0, 0, 40, 14), "Hz");
    EXPECT_STREQ(label.getText(), "Hz");
    label.setBackColor(MakeCColor(0, 0, 40, 255));
    label.setStyle(kNoFrame);
    std::vector<std::uint8_t> pixels(40 * 14 * 4, 0);
    // 160 bytes a row are 40 pixels of 4 bytes. The label draws straight into this buffer, with no
    // frame involved.
    CDrawContext context(pixels.data(), 40, 14, 160);
    label.draw(&context);
    int white = 0;
    // Both limits start outside the row so that the first bright pixel sets them.
    int left = 40;
    int right = -1;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 40; ++x) {
            // Byte 0 is blue, 1 green and 2 red. White text over navy raises green and red equally
            // and leaves blue at 40 or more, so anything else would mean a wrong colour or a pixel
            // left undrawn.
            const std::uint8_t* p = &pixels[static_cast<std::size_t>(y * 160 + x * 4)];
            EXPECT_EQ(p[0] >= 40 && p[1] == p[2], true) << x << "," << y; // blended over navy
            if (p[2] > 128) {
                ++white;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_GT(white, 10);
    // A centred run has left + right = 39, as columns 0 and 39 do. Shifting the text by one pixel
    // changes the sum by 2, so a limit of 3 allows one pixel but not two.
    EXPECT_LE(std::abs((left + right) - 39), 3); // centred within a pixel or so
    label.setStyle(kNoTextStyle | kNoFrame);
    // Clearing first keeps the earlier drawing from counting. Red then stays 0, as the navy
    // background has none and no text is drawn.
    pixels.assign(pixels.size(), 0);
    label.draw(&context);
    for (std::size_t i = 2; i < pixels.size(); i += 4) EXPECT_EQ(pixels[i], 0);
}

TEST_F(TextEditFixture, AnOpenTextBoxLooksFinished) {
    f.frame.setBackgroundColor(MakeCColor(58, 62, 70, 255));
    auto* label = f.add(new CTextLabel(CRect(20, 50, 120, 66), "Frequency", nullptr, kNoFrame));
    label->setBackColor(MakeCColor(58, 62, 70, 255));
    CTextEdit* field = f.add(new CTextEdit(CRect(20, 68, 120, 86), &f.recorder, kTag, "1.5 kHz"));
    field->setBackColor(MakeCColor(90, 96, 108, 255));
    clock.advance(1000);
    f.press(30, 76);
    // From caret 7, four steps left reach 3, so the typing makes "1.525 kHz".
    for (int i = 0; i < 4; ++i) f.key(VKEY_LEFT);
    f.type("25");
    // Added after the typing, this closed field stands below the open one in the picture, with a
    // tag of its own.
    auto* shown = f.add(new CTextEdit(CRect(20, 96, 120, 114), &f.recorder, 10, "-6.0 dB"));
    shown->setBackColor(MakeCColor(90, 96, 108, 255));
    shown->setFrameColor(MakeCColor(150, 156, 168, 255));
    f.frame.idle();
    EXPECT_TRUE(matchesGolden("kit-text-edit-open", f.frame.getBackBuffer(), 200, 150,
                              f.frame.getBackBufferStride()));
}

} // namespace
