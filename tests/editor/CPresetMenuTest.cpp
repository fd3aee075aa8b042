// The preset menu: its name field shows the current entry over the menu's box, a left press
// opens the list inside one edit of the menu's tag that ends however the list closes, a right
// press opens a text box with the bare program name, and on the real page two renames leave
// "001 - Name" in the menu.
#include "editor/CPresetMenu.h"
#include "editor/CEQText.h"
#include "platform/kit/COptionMenuPopup.h"
#include "platform/kit/KitStyles.h"
#include "plugin/ParamIds.h"
#include "tests/editor/EditorControlTestSupport.h"
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace controltest;

namespace {

const CRect kMenuRect(20, 10, 20 + 114, 10 + 16);
const surfaceprobe::Bytes kBoxColour = {60, 50, 40, 255};

CDIB* box(int w, int h) {
    auto* s = new CDIB(w, h);
    surfaceprobe::fill(*s, kBoxColour[0], kBoxColour[1], kBoxColour[2], kBoxColour[3]);
    return s;
}

// A preset menu of three programs at (20, 10) in a frame of 200 x 120.
struct MenuFrame {
    MenuFrame() : host(200, 120) {
        CDIB* background = box(114, 16);
        glyphs = new CDIB(101);
        menu = new CPresetMenu(kMenuRect, &listener, kGUIPresetMenu, glyphs, 999, background);
        background->forget();
        for (const char* title : {"001 - Warm", "002 - Bright", "003 - Air"}) menu->addEntry(title);
        host.frame.addView(menu);
    }
    ~MenuFrame() { glyphs->forget(); }
    CEQText* field() const { return menu->getNameField(); }

    EchoListener listener;
    ControlFrame host;
    CDIB* glyphs;
    CPresetMenu* menu; // owned by the frame
};

} // namespace

TEST(CPresetMenu, BareNameTakesOffTheMenusNumbering) {
    struct NameCase {
        const char* title;
        const char* bare;
    };
    const NameCase kNames[] = {{"001 - Name", "Name"},
                               {"12 - x", "x"},
                               {"001 - ", ""},
                               {"Name", "Name"},
                               {"001-Name", "001-Name"},
                               {" - x", " - x"},
                               {"001 - 002 - y", "002 - y"},
                               {"", ""}};
    for (const NameCase& n : kNames)
        EXPECT_STREQ(CPresetMenu::bareName(n.title), n.bare) << n.title;
    EXPECT_STREQ(CPresetMenu::bareName(nullptr), "");
}

TEST(CPresetMenu, ItsNameFieldIsAPlainFieldOfTag515OverTheBoxInsideAOnePixelBorder) {
    MenuFrame f;
    CEQText* field = f.field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getTag(), kGUIPresetName);
    EXPECT_EQ(field->getListener(), &f.listener);
    EXPECT_EQ(field->getOwnerEditor(), nullptr);
    EXPECT_EQ(field->getHoverTag(), 0);
    EXPECT_EQ(field->getTextStyle(), CEQText::kStylePlain);
    EXPECT_EQ(field->getInset(), CPoint(1, 1));
    EXPECT_EQ(field->getViewSize(), CRect(21, 11, 133, 25));
    EXPECT_TRUE(field->isAttached());
    EXPECT_FALSE(f.host.frame.isChild(field)); // drawn by the menu, no view of the frame
    EXPECT_EQ(f.menu->getStyle(), kCheckStyle);
    EXPECT_EQ(f.menu->getBgWhenClick(), nullptr);
}

TEST(CPresetMenu, DrawsTheCurrentEntryCentredInWhiteOverItsBox) {
    MenuFrame f;
    f.menu->setValue(1.0f);
    f.host.paint();
    EXPECT_STREQ(f.field()->getText(), "002 - Bright");
    CCoord leftmost = 1000;
    CCoord rightmost = -1;
    int ink = 0;
    int brightest = 0;
    for (CCoord y = kMenuRect.top; y < kMenuRect.bottom; ++y)
        for (CCoord x = kMenuRect.left; x < kMenuRect.right; ++x) {
            const surfaceprobe::Bytes b = widgettest::backAt(f.host.frame, x, y);
            const bool border = x == kMenuRect.left || y == kMenuRect.top ||
                                x == kMenuRect.right - 1 || y == kMenuRect.bottom - 1;
            if (border) {
                EXPECT_EQ(b, kBoxColour) << x << ", " << y;
            } else if (b != kBoxColour) { // ink, blended into the box at the glyphs' edges
                ++ink;
                brightest = std::max(brightest, std::min({b[0], b[1], b[2]}));
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    EXPECT_GT(ink, 60);
    EXPECT_GE(brightest, 248); // white at the glyphs' cores
    writeRender(f.host.frame, "preset-menu");
    // Centred: the text's ink is as far from the left edge as from the right, give or take the
    // one column the odd widths leave over and the glyphs' empty right columns.
    const CCoord leftGap = leftmost - kMenuRect.left;
    const CCoord rightGap = kMenuRect.right - 1 - rightmost;
    EXPECT_LE(std::abs(leftGap - rightGap), 3) << leftGap << " / " << rightGap;
    EXPECT_FALSE(f.menu->isDirty());
    f.menu->setValue(2.0f);
    EXPECT_TRUE(f.menu->isDirty());
    f.host.frame.idle();
    EXPECT_STREQ(f.field()->getText(), "003 - Air");
    EXPECT_FALSE(f.menu->isDirty()); // nothing left that keeps asking for redraws
}

TEST(CPresetMenu, TheListsEditOfTheMenuEndsHoweverTheListCloses) {
    struct CloseCase {
        const char* name;
        void (*close)(MenuFrame& f);
        int chosen; // -1 none
    };
    const CloseCase kCloses[] = {
        {"a choice by keys",
         [](MenuFrame& f) {
             f.host.key(VKEY_DOWN);
             f.host.key(VKEY_RETURN);
         },
         1},
        {"a choice by the pointer",
         [](MenuFrame& f) {
             const CRect row = f.menu->getPopupRect();
             f.host.click(row.left + 20, row.top + 2 + COptionMenuPopup::kRowHeightPx * 2 + 5);
         },
         2},
        {"Escape", [](MenuFrame& f) { f.host.key(VKEY_ESCAPE); }, -1},
        {"a press elsewhere", [](MenuFrame& f) { f.host.click(190, 5); }, -1},
        {"a second press on the menu", [](MenuFrame& f) { f.host.click(60, 15); }, -1},
        {"the menu leaving the page", [](MenuFrame& f) { f.host.frame.removeView(f.menu); }, -1},
    };
    for (const CloseCase& c : kCloses) {
        SCOPED_TRACE(c.name);
        FakeKitClock clock;
        MenuFrame f;
        f.host.click(60, 15);
        ASSERT_TRUE(f.menu->isPopupOpen());
        EXPECT_EQ(f.host.begins(kGUIPresetMenu), 1);
        EXPECT_EQ(f.host.ends(kGUIPresetMenu), 0);
        clock.advance(1000);
        c.close(f);
        EXPECT_EQ(f.host.begins(kGUIPresetMenu), 1);
        EXPECT_EQ(f.host.ends(kGUIPresetMenu), 1);
        EXPECT_TRUE(f.host.balanced());
        EXPECT_EQ(f.host.frame.getFocusView(), nullptr);
        EXPECT_EQ(f.listener.count(kGUIPresetMenu), c.chosen >= 0 ? 1 : 0);
        if (c.chosen >= 0) {
            EXPECT_FLOAT_EQ(f.listener.last(kGUIPresetMenu), static_cast<float>(c.chosen));
        }
    }
}

TEST(CPresetMenu, ARightPressOpensATextBoxWithTheBareNameAndReturnReportsUnder515) {
    MenuFrame f;
    f.menu->setValue(1.0f);
    f.host.paint();
    f.host.click(60, 15, kRButton);
    ASSERT_TRUE(f.field()->isEntryOpen());
    EXPECT_EQ(f.host.frame.getFocusView(), f.field());
    EXPECT_EQ(f.field()->getEntryText(), "Bright");
    EXPECT_FALSE(f.menu->isPopupOpen());
    EXPECT_EQ(f.host.begins(kGUIPresetName), 1);
    f.host.type("er");
    f.host.paint(); // the box is drawn by the menu while it is open
    writeRender(f.host.frame, "preset-menu-rename");
    f.host.key(VKEY_RETURN);
    EXPECT_FALSE(f.field()->isEntryOpen());
    EXPECT_EQ(f.listener.count(kGUIPresetName), 1);
    EXPECT_STREQ(f.field()->getText(), "Brighter");
    EXPECT_EQ(f.host.ends(kGUIPresetName), 1);
    EXPECT_TRUE(f.host.balanced());
    EXPECT_EQ(f.listener.count(kGUIPresetMenu), 0);

    // Left with the Apple bit is a rename too (the frame never sets it; a host could).
    CPoint where(60, 15);
    EXPECT_EQ(f.menu->onMouseDown(where, kLButton | kApple),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_TRUE(f.field()->isEntryOpen());
    f.host.key(VKEY_ESCAPE);
    EXPECT_EQ(f.listener.count(kGUIPresetName), 1);
    EXPECT_TRUE(f.host.balanced());
}

TEST(CPresetMenu, ARenameLeftByAClickElsewhereOrByTheMenuItselfTellsNobody) {
    FakeKitClock clock;
    {
        MenuFrame f;
        f.host.click(60, 15, kRButton);
        f.host.type("zz");
        clock.advance(1000);
        f.host.click(190, 100);
        EXPECT_FALSE(f.field()->isEntryOpen());
        EXPECT_EQ(f.listener.count(kGUIPresetName), 0);
        EXPECT_TRUE(f.host.balanced());
        f.host.paint();
        EXPECT_STREQ(f.field()->getText(), "001 - Warm");
    }
    {
        // The menu goes (a page switch) while its box is open: the box closes and the frame
        // keeps no focus on the field the menu is about to destroy.
        MenuFrame f;
        f.host.click(60, 15, kRButton);
        ASSERT_EQ(f.host.frame.getFocusView(), f.field());
        f.host.frame.removeView(f.menu);
        EXPECT_EQ(f.host.frame.getFocusView(), nullptr);
        EXPECT_EQ(f.listener.count(kGUIPresetName), 0);
        EXPECT_TRUE(f.host.balanced());
        f.host.key(0, 'q'); // reaches nobody
        f.host.paint();
    }
}

TEST(CPresetMenu, WithoutAButtonAPressIsNotHandledAndAShiftedLeftPressOpensTheList) {
    MenuFrame f;
    CPoint where(60, 15);
    EXPECT_EQ(f.menu->onMouseDown(where, kShift), kMouseEventNotHandled);
    EXPECT_EQ(f.menu->getLastButton(), kShift);
    EXPECT_TRUE(f.host.noEdits());
    f.host.click(60, 15, kLButton | kShift);
    EXPECT_TRUE(f.menu->isPopupOpen());
    EXPECT_EQ(f.menu->getLastButton(), kLButton | kShift);
    f.host.key(VKEY_ESCAPE);
    EXPECT_TRUE(f.host.balanced());
}

// On the real page the editor renames the current program with what was typed.
TEST(CPresetMenu, OnThePageTwoRenamesLeave001DashNameInTheMenu) {
    using namespace plugedtest;
    FakeKitClock clock;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    COptionMenu* menu = ep.editor()->getPresetMenu();
    ASSERT_NE(menu, nullptr);
    auto* preset = dynamic_cast<CPresetMenu*>(menu);
    ASSERT_NE(preset, nullptr);
    CFrame* frame = ep.frame();
    frame->invalid();
    frame->idle();
    char before[64] = {};
    ep.plug->getProgramNameIndexed(0, 0, before);
    const CRect r = preset->getViewSize();
    CRect inFrame = r;
    preset->localToFrame(inFrame);
    const CPoint at(inFrame.left + 40, inFrame.top + 8);
    auto keyDown = [&](unsigned char virt, char character) {
        VstKeyCode code{character, virt, 0};
        frame->dispatchKeyDown(code);
    };

    // First rename: the box starts from the bare name; "X" goes after it.
    frame->dispatchMouseDown(at, kRButton);
    frame->dispatchMouseUp(at, kRButton);
    ASSERT_TRUE(preset->getNameField()->isEntryOpen());
    EXPECT_EQ(preset->getNameField()->getEntryText(), std::string(before));
    keyDown(0, 'X');
    keyDown(VKEY_RETURN, 0);
    char name[64] = {};
    ep.plug->getProgramNameIndexed(0, 0, name);
    EXPECT_EQ(std::string(name), std::string(before) + "X");
    EXPECT_EQ(std::string(menu->getEntry(0)), "001 - " + std::string(before) + "X");

    // Second rename, taken over unchanged.
    clock.advance(1000);
    frame->dispatchMouseDown(at, kRButton);
    frame->dispatchMouseUp(at, kRButton);
    ASSERT_TRUE(preset->getNameField()->isEntryOpen());
    EXPECT_EQ(preset->getNameField()->getEntryText(), std::string(before) + "X");
    keyDown(VKEY_RETURN, 0);
    ep.plug->getProgramNameIndexed(0, 0, name);
    EXPECT_EQ(std::string(name), std::string(before) + "X");
    EXPECT_EQ(std::string(menu->getEntry(0)), "001 - " + std::string(before) + "X");
    frame->idle();
    EXPECT_EQ(std::string(preset->getNameField()->getText()), "001 - " + std::string(before) + "X");
}

// The preset area of page 0 with the program's name; then its rename box.
TEST(CPresetMenu, GoldenPresetAreaWithTheNameThenTheRenameBoxOverIt) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    ep.plug->setProgramName("Bright vocal");
    ep.editor()->showPreset(0);
    PlugEd::fillPresetMenu(ep.plug.get(), ep.editor()->getPresetMenu());
    CFrame* frame = ep.frame();
    frame->invalid();
    frame->idle();
    const CRect crop(602, 373, 756, 458);
    const auto originOf = [&](const CRect& c) {
        return frame->getBackBuffer() + c.top * frame->getBackBufferStride() + 4 * c.left;
    };
    EXPECT_TRUE(matchesGolden("EditorPresetArea", originOf(crop), crop.getWidth(), crop.getHeight(),
                              frame->getBackBufferStride()));
    frame->dispatchMouseDown(CPoint(660, 380), kRButton);
    frame->dispatchMouseUp(CPoint(660, 380), kRButton);
    frame->idle();
    writeRender(*frame, "preset-rename-page0");
    // The kit's box (black text on white) covers the field inside the menu's border.
    auto* menu = dynamic_cast<CPresetMenu*>(ep.editor()->getPresetMenu());
    ASSERT_NE(menu, nullptr);
    CRect field = menu->getNameField()->getViewSize(); // beside the menu in the same container
    menu->localToFrame(field);
    int white = 0;
    for (CCoord y = field.top; y < field.bottom; ++y)
        for (CCoord x = field.left; x < field.right; ++x)
            white += widgettest::backAt(*frame, x, y) == surfaceprobe::Bytes{255, 255, 255, 255};
    EXPECT_GT(white, field.getWidth() * field.getHeight() / 2);
}
