// The loaded module's controls used through a real X11 window with XTest, as a user does: a
// band knob dragged, a frequency field double-clicked and typed into, a program picked from the
// preset popup, a band hovered. The host's component handler must see each gesture's begin,
// performs and end in that order, one restart for the program, and every call on the host's
// run-loop thread; a hovered band and an open popup show what the same editor draws headless
// after the same events.
#include "tests/module/window/X11EditorFixture.h"

#include "editor/PlugEd.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/COptionMenu.h"

#include <X11/keysym.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vst3;
using Call = testhost::ComponentHandler::Call;

namespace {

// Page 0's band row: sheets 58 wide from x 61 (second high-pass, high-pass, bands 1 to 6,
// low-pass) at y 365; in a sheet the gain knob at (15, 8), 30 x 30, the frequency field at
// (8, 107), 44 x 13.
constexpr int kBand1SheetX = 61 + 2 * 58;
constexpr CPoint kBand1GainKnob{kBand1SheetX + 15 + 15, 365 + 8 + 15};
constexpr CPoint kBand1FrequencyField{kBand1SheetX + 8 + 22, 365 + 107 + 6};
constexpr CPoint kBand3GainKnob{61 + 4 * 58 + 15 + 15, 365 + 8 + 15};
// The preset menu: its container at (602, 373), the menu at (20, 0), 114 x 16.
constexpr CPoint kPresetMenu{602 + 20 + 57, 373 + 8};

// The calls for one parameter, as "b", "p" and "e" in order.
std::string gesture(const std::vector<Call>& calls, ParamID id) {
    std::string out;
    for (const Call& c : calls) {
        if (c.kind == Call::kRestart || c.id != id) continue;
        out += c.kind == Call::kBegin ? 'b' : c.kind == Call::kPerform ? 'p' : 'e';
    }
    return out;
}

// "b", then at least one "p", then "e", nothing else.
bool isOneGesture(const std::string& calls) {
    return calls.size() >= 3 && calls.front() == 'b' && calls.back() == 'e' &&
           calls.find_first_not_of('p', 1) == calls.size() - 1;
}

// Whole gestures one after the other ("b", any "p", "e"; none inside another), the last with a
// perform.
bool areWholeGestures(const std::string& calls) {
    std::size_t at = 0;
    bool lastPerformed = false;
    while (at < calls.size()) {
        if (calls[at] != 'b') return false;
        const std::size_t end = calls.find('e', at);
        if (end == std::string::npos) return false;
        const std::string inside = calls.substr(at + 1, end - at - 1);
        if (inside.find_first_not_of('p') != std::string::npos) return false;
        lastPerformed = !inside.empty();
        at = end + 1;
    }
    return lastPerformed;
}

} // namespace

class EditorInteraction : public X11EditorFixture {
protected:
    void SetUp() override {
        X11EditorFixture::SetUp();
        ASSERT_TRUE(openEditor());
        ASSERT_TRUE(runUntil([&] { return capture().width == kWidth; }));
        loop().runFor(50);
        plugin.handler.clear();
    }

    // The pointer to `where` and the host's loop turned long enough for the move to be seen.
    void moveTo(const CPoint& where) {
        host->moveTo(static_cast<int>(where.x), static_cast<int>(where.y));
        loop().runFor(30);
    }
    void press() {
        host->button(1, true);
        loop().runFor(30);
    }
    void release() {
        host->button(1, false);
        loop().runFor(50);
    }
    void type(unsigned long keysym) {
        host->tap(keysym);
        loop().runFor(20);
    }
    // Every host call so far came on the run loop's thread.
    ::testing::AssertionResult allOnTheLoopThread() {
        for (const Call& c : plugin.handler.calls())
            if (c.thread != loop().thread())
                return ::testing::AssertionFailure()
                       << "call of kind " << c.kind << " for " << c.id << " on another thread";
        return ::testing::AssertionSuccess();
    }
    double plain(int id) {
        return plugin.controller->normalizedParamToPlain(static_cast<ParamID>(id), value(id));
    }
};

TEST_F(EditorInteraction, AKnobDraggedUpSendsOneGestureAndRaisesItsValue) {
    const double before = value(kBand1Gain);
    moveTo(kBand1GainKnob);
    press();
    for (int step = 1; step <= 8; ++step)
        moveTo(CPoint(kBand1GainKnob.x, kBand1GainKnob.y - 5 * step));
    release();
    const std::vector<Call> calls = plugin.handler.calls();
    const std::string g = gesture(calls, kBand1Gain);
    EXPECT_TRUE(isOneGesture(g)) << g;
    EXPECT_GT(value(kBand1Gain), before + 0.05);
    // The last perform is the value the controller holds.
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
        if (c->kind == Call::kPerform && c->id == kBand1Gain) {
            EXPECT_NEAR(c->value, value(kBand1Gain), 1e-6);
            break;
        }
    EXPECT_TRUE(allOnTheLoopThread());
}

TEST_F(EditorInteraction, AFrequencyFieldDoubleClickedTakes1k5AsTyped) {
    moveTo(kBand1FrequencyField);
    host->click(1);
    host->click(1);
    loop().runFor(60);
    type(XK_End);
    for (int i = 0; i < 8; ++i) type(XK_BackSpace);
    type(XK_1);
    type(XK_k);
    type(XK_5);
    type(XK_Return);
    loop().runFor(60);
    EXPECT_NEAR(plain(kBand1Frequency), 1500.0, 0.5);
    // The double click's first press is a drag that moved nothing (a gesture without a
    // perform); the entry is the gesture of the typed value.
    const std::string g = gesture(plugin.handler.calls(), kBand1Frequency);
    EXPECT_TRUE(areWholeGestures(g)) << g;
    EXPECT_TRUE(allOnTheLoopThread());
    writeImage(shots(), "band-1-frequency-typed", capture());
}

TEST_F(EditorInteraction, AProgramPickedFromThePopupRestartsTheHostOnce) {
    HeadlessEditor reference;
    ASSERT_TRUE(reference.open());
    reference.click(kPresetMenu);
    moveTo(kPresetMenu);
    host->click(1);
    loop().runFor(60);
    COptionMenu* menu = reference.editor()->getPresetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isPopupOpen());
    // The open popup, under the pointer as it was pressed.
    const PngCodec::Image open = capture();
    writeImage(shots(), "preset-popup-open", open);
    EXPECT_TRUE(sameColours(shots(), "preset-popup-open", open, reference.pixels()));

    // The third entry of the list (no separators: rows of equal height).
    const CRect popup = menu->getPopupRect();
    ASSERT_GT(menu->getNbEntries(), 2);
    const CCoord rowHeight = popup.getHeight() / menu->getNbEntries();
    const CPoint third(popup.left + popup.getWidth() / 2, popup.top + rowHeight * 5 / 2);
    moveTo(third);
    host->click(1);
    loop().runFor(100);
    EXPECT_EQ(plugin.handler.restarts(kParamValuesChanged), 1);
    // Program 3's values reach the host through that restart, not as edits.
    EXPECT_EQ(plugin.handler.count(Call::kPerform), 0);
    EXPECT_TRUE(allOnTheLoopThread());
    writeImage(shots(), "preset-picked", capture());
}

TEST_F(EditorInteraction, AHoveredBandShowsWhatTheHeadlessEditorDrawsForTheSameHover) {
    HeadlessEditor reference;
    ASSERT_TRUE(reference.open());
    const PngCodec::Image atRest = reference.pixels();
    reference.frame()->dispatchMouseMoved(kBand3GainKnob, 0);
    reference.settle();
    moveTo(kBand3GainKnob);
    PngCodec::Image shown;
    runUntil([&] {
        shown = capture();
        return differingPixels(shown, reference.pixels()) == 0;
    });
    writeImage(shots(), "band-3-hovered", shown);
    EXPECT_TRUE(sameColours(shots(), "band-3-hovered", shown, reference.pixels()));
    // The band's sheet, texts and handle lit: far more than a pixel or two.
    EXPECT_GT(differingPixels(shown, atRest), 1000);
    // Hovering reports the band to the editor only: nothing reaches the host.
    EXPECT_EQ(plugin.handler.calls().size(), 0u);
}
