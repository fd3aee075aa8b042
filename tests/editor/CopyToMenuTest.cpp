// The copy-to menu: its background's first image row while closed and the second exactly while
// its list is open; on the real page a choice copies the current settings into that slot.
#include "editor/CopyToMenu.h"
#include "plugin/ParamIds.h"
#include "tests/editor/EditorControlTestSupport.h"
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Spans x 30 to 89 and y 4 to 29, the size of one sprite cell, so the tests' press at (40, 10)
// hits the menu and the one at (110, 2) misses it.
const CRect kMenuRect(30, 4, 30 + 59, 4 + 25);

// The menu at (30, 4) with a background of two 25-pixel rows, each its own colour.
struct CopyFrame {
    CopyFrame() : host(120, 260) {
        CDIB* rows = cellSprite(1, 2, 59, 25);
        menu = new CopyToMenu(kMenuRect, &listener, kGUICopyTo, rows, rows, 0);
        // Gives up the creator's reference; the local pointer must not be used after this.
        rows->forget();
        for (const char* slot : {"A", "B", "C", "D", "E", "F", "G", "H"}) menu->addEntry(slot);
        host.frame.addView(menu);
    }
    int pixelsNotOfRow(int row) {
        // Lets the frame carry out pending repaints first; otherwise the count could come from
        // stale pixels.
        host.frame.idle();
        return pixelsNotOf(host.frame, kMenuRect, cellColour(0, row));
    }

    // Declared before the host so that it is destroyed after it: the frame's menu holds this
    // listener's address.
    EchoListener listener;
    ControlFrame host;
    CopyToMenu* menu; // owned by the frame
};

} // namespace

TEST(CopyToMenu, ShowsItsSecondRowExactlyWhileItsListIsOpen) {
    struct CloseCase {
        const char* name;
        void (*close)(CopyFrame& f);
        // Zero-based index of the entry chosen, or -1 when the list closes without a choice.
        int chosen;
    };
    const CloseCase kCloses[] = {
        {"a choice",
         [](CopyFrame& f) {
             // Two steps down from entry 0 (A) pass B and reach C, index 2.
             f.host.key(VKEY_DOWN);
             f.host.key(VKEY_DOWN);
             f.host.key(VKEY_RETURN);
         },
         2},
        {"Escape", [](CopyFrame& f) { f.host.key(VKEY_ESCAPE); }, -1},
        {"a press elsewhere", [](CopyFrame& f) { f.host.click(110, 2); }, -1},
        {"a second press on the menu", [](CopyFrame& f) { f.host.click(40, 10); }, -1},
    };
    for (const CloseCase& c : kCloses) {
        SCOPED_TRACE(c.name);
        // Clock and frame are new for each case, so the listener's counts start from zero.
        FakeKitClock clock;
        CopyFrame f;
        f.host.paint();
        EXPECT_EQ(f.pixelsNotOfRow(0), 0);
        f.host.click(40, 10);
        ASSERT_TRUE(f.menu->isPopupOpen());
        EXPECT_EQ(f.pixelsNotOfRow(1), 0);
        // A press on the list's border takes the focus for a moment; the row stays.
        const CRect list = f.menu->getPopupRect();
        clock.advance(1000);
        f.host.click(list.left, list.top);
        ASSERT_TRUE(f.menu->isPopupOpen());
        EXPECT_EQ(f.pixelsNotOfRow(1), 0);
        clock.advance(1000);
        c.close(f);
        EXPECT_FALSE(f.menu->isPopupOpen());
        EXPECT_EQ(f.pixelsNotOfRow(0), 0);
        // Closing without a choice must report no value, and a choice must report exactly one.
        EXPECT_EQ(f.listener.count(kGUICopyTo), c.chosen >= 0 ? 1 : 0);
        if (c.chosen >= 0) {
            // The value reported is the plain entry index, 2.0 for C, not a fraction of the range.
            EXPECT_FLOAT_EQ(f.listener.last(kGUICopyTo), static_cast<float>(c.chosen));
        }
        EXPECT_TRUE(f.host.balanced());
        // Holds for the cancelled cases too: each opening begins one edit, whether or not a value
        // follows.
        EXPECT_EQ(f.host.begins(kGUICopyTo), 1);
        // Nothing of the menu's title is drawn: only the bitmap.
        EXPECT_EQ(widgettest::backAt(f.host.frame, 29, 10), widgettest::patternAt(29, 10));
    }
}

TEST(CopyToMenu, OnThePageAChoiceCopiesTheCurrentSettingsIntoThatSlot) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    CFrame* frame = ep.frame();
    CDIB rows(803);
    ASSERT_TRUE(rows.isLoaded());
    // Counts the menu's pixels, at (354, 0) on the page, that differ from the given bitmap row in
    // any colour byte; the fourth byte is ignored. Row 1 starts at scanline 25.
    const auto rowDiffers = [&](int row) {
        frame->idle();
        int n = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 59; ++x) {
                const std::uint8_t* s =
                    rows.getPixels() + (25 * row + y) * rows.getStride() + 4 * x;
                const surfaceprobe::Bytes b = widgettest::backAt(*frame, 354 + x, y);
                n += b[0] != s[0] || b[1] != s[1] || b[2] != s[2];
            }
        return n;
    };
    frame->invalid();
    EXPECT_EQ(rowDiffers(0), 0);
    // Set before the choice, so 0.9 is the setting the slot has to receive.
    ep.plug->setParameterAutomated(kGain, 0.9f);
    frame->dispatchMouseDown(CPoint(380, 12), kLButton);
    frame->dispatchMouseUp(CPoint(380, 12), kLButton);
    EXPECT_EQ(rowDiffers(1), 0);
    writeRender(*frame, "copyto-open-page0");
    VstKeyCode down{0, VKEY_DOWN, 0};
    VstKeyCode enter{0, VKEY_RETURN, 0};
    frame->dispatchKeyDown(down);
    frame->dispatchKeyDown(down);
    frame->dispatchKeyDown(enter); // "C"
    EXPECT_EQ(rowDiffers(0), 0);
    // Moves the gain away from 0.9; without this the final check would pass even if nothing had
    // been copied.
    ep.plug->setParameterAutomated(kGain, 0.2f);
    // Slots count from zero, so 2 is the C chosen above.
    ep.plug->recallCompareSlot(2);
    EXPECT_FLOAT_EQ(ep.plug->getParameter(kGain), 0.9f);
}
