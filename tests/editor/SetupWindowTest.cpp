// The preferences window's behaviour: construction, tab selection, option
// clicks read against the rows the last draw showed, and the "Save" box that
// writes the default bank whole.
#include "tests/editor/SetupWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace setuptest;

namespace {

class SetupWindowTest : public SetupFixture {
protected:
    // Every preference's stored value, in resource order.
    static std::vector<int> storedValues() {
        GlobalPrefs& prefs = globalPrefs();
        std::vector<int> values;
        for (int i = 0; i < prefs.count(); ++i) values.push_back(prefs.get(prefs.nameAt(i)));
        return values;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool exists(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    // The bank-form chunk as the effect gives it now, with its zero byte.
    std::string bankChunk() {
        void* data = nullptr;
        const std::int32_t length = plug->getChunk(&data, false);
        return length > 0
                   ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(length))
                   : std::string();
    }
    // A press on the "Save" box of the credits tab, in the box's own pixels
    // (0..59, 0..17).
    CMouseEventResult pressSave(int dx = 30, int dy = 9) {
        return press(SetupWindow::kSaveBoxX + dx, kTabRow + SetupWindow::kSaveRowY + 2 + dy);
    }
};

} // namespace

TEST_F(SetupWindowTest, StartsOnTheFirstOfFiveTabsWithNothingDrawnOrSaved) {
    EXPECT_EQ(window->getTag(), kGUIPrefsChange);
    EXPECT_EQ(window->getTag(), 520);
    EXPECT_TRUE(window->getTransparency());
    EXPECT_EQ(window->getTabCount(), 5);
    EXPECT_EQ(window->getSelectedTab(), 0);
    EXPECT_EQ(window->getRowCount(), 0);
    EXPECT_TRUE(window->getRowPrefs().empty());
    EXPECT_FALSE(window->isSaveDone());
    EXPECT_EQ(window->tabRowHeight(), 33);
}

TEST_F(SetupWindowTest, AnswersItsOwnTypeAndItsBases) {
    for (const char* type : {"SetupWindow", "CControl", "CView"})
        EXPECT_TRUE(window->isTypeOf(type)) << type;
    for (const char* type : {"EQGraph", "CKnob", "setupwindow", ""})
        EXPECT_FALSE(window->isTypeOf(type)) << type;
    EXPECT_FALSE(window->isTypeOf(nullptr));
}

TEST_F(SetupWindowTest, CopyKeepsTabRowsAndSaveState) {
    selectTab(2);
    ASSERT_EQ(window->getRowCount(), 8);
    CView* copied = window->newCopy();
    auto* copy = dynamic_cast<SetupWindow*>(copied);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSelectedTab(), 2);
    EXPECT_EQ(copy->getRowCount(), 8);
    EXPECT_EQ(copy->getRowPrefs(), window->getRowPrefs());
    EXPECT_EQ(copy->getTabCount(), 5);
    EXPECT_EQ(copy->getTag(), 520);
    EXPECT_TRUE(copy->getTransparency());
    copied->forget();
}

// Five tabs of 602 / 5 = 120 px: a press anywhere in the tab row (0 < y < 33)
// selects the tab under it; the two pixels right of the last tab's 120 belong
// to it.
TEST_F(SetupWindowTest, TabRowPressSelectsTheTabUnderIt) {
    struct Case {
        int x;
        int tab;
    };
    const Case cases[] = {{0, 0},   {119, 0}, {120, 1}, {239, 1}, {240, 2}, {359, 2},
                          {360, 3}, {479, 3}, {480, 4}, {599, 4}, {600, 4}, {601, 4}};
    for (const int y : {1, 16, 32})
        for (const Case& c : cases) {
            selectTab(c.tab == 2 ? 0 : 2);
            window->setDirty(false);
            EXPECT_EQ(press(c.x, y), kMouseEventHandled) << c.x << ", " << y;
            EXPECT_EQ(window->getSelectedTab(), c.tab) << c.x << ", " << y;
            EXPECT_TRUE(window->isDirty()) << c.x << ", " << y;
        }
}

// y 0 and y 33 lie outside the tab row; a button other than the left one is not
// handled at all.
TEST_F(SetupWindowTest, PressesOutsideTheTabRowOrWithoutTheLeftButtonSelectNoTab) {
    selectTab(0);
    const std::vector<int> before = storedValues();
    EXPECT_EQ(press(600, 0), kMouseEventHandled);
    EXPECT_EQ(press(600, kTabRow), kMouseEventHandled);
    EXPECT_EQ(window->getSelectedTab(), 0);
    for (const CButtonState buttons : {CButtonState{kRButton}, CButtonState{kMButton},
                                       CButtonState{0}, CButtonState{kRButton | kShift}}) {
        EXPECT_EQ(press(600, 16, buttons), kMouseEventNotHandled) << buttons;
        EXPECT_EQ(press(160, 50, buttons), kMouseEventNotHandled) << buttons;
    }
    EXPECT_EQ(window->getSelectedTab(), 0);
    EXPECT_EQ(storedValues(), before);
    EXPECT_TRUE(listener.tags.empty());
}

// Rows start 10 px below the tab row, 28 px apart; box j starts at x 150 + 70
// j. Both divisions truncate towards zero, so the 10-px gap right of a box
// belongs to it, up to 69 px left of the first box picks option 0, and the band
// between the tab row and the first row acts on row 0.
TEST_F(SetupWindowTest, OptionPressStoresTheOptionUnderItAndTellsTheListener) {
    struct Case {
        const char* what;
        int x, y;
        const char* name;
        int option; // -1: nothing happens
    };
    const int row0 = kTabRow + 10;
    const Case cases[] = {
        {"inside box 2 of row 1", 320, row0 + 28 + 10, "Meter Type", 2},
        {"box 3 of row 2, its last column", 150 + 210 + 59, row0 + 56 + 2, "Meter Scale", 3},
        {"gap right of box 1", 285, row0 + 9, "MouseWheel Sensitivity", 1},
        {"last pixel of that gap", 289, row0 + 9, "MouseWheel Sensitivity", 1},
        {"first pixel of box 2", 290, row0 + 9, "MouseWheel Sensitivity", 2},
        {"on the label, 69 px left of the first box", 81, row0 + 3 * 28 + 9, "Meter Peak/Hold", 0},
        {"just left of the first box", 149, row0 + 3 * 28 + 9, "Meter Peak/Hold", 0},
        {"70 px left of the first box", 80, row0 + 3 * 28 + 9, "Meter Peak/Hold", -1},
        {"just below the tab row", 230, kTabRow + 1, "MouseWheel Sensitivity", 1},
        {"just above the first row", 230, row0 - 1, "MouseWheel Sensitivity", 1},
        {"between the boxes of rows 0 and 1", 230, row0 + 24, "MouseWheel Sensitivity", 1},
        {"last pixel row of the last row", 300, row0 + 7 * 28 + 27, "Slider Labels", 2},
        {"below the last row", 300, row0 + 8 * 28, "Slider Labels", -1},
        {"a box the row does not have", 300, row0 + 4 * 28 + 9, "Clip threshold", -1},
        {"right of every box", 590, row0 + 9, "Meter Type", -1},
    };
    GlobalPrefs& prefs = globalPrefs();
    for (const Case& c : cases) {
        selectTab(0);
        // A value the press must change: another option than the expected one.
        const int other = c.option == 1 ? 0 : 1;
        prefs.set(c.name, other);
        listener.tags.clear();
        const std::vector<int> before = storedValues();
        window->setDirty(false);
        EXPECT_EQ(press(c.x, c.y), kMouseEventHandled) << c.what;
        if (c.option < 0) {
            EXPECT_EQ(storedValues(), before) << c.what;
            EXPECT_TRUE(listener.tags.empty()) << c.what;
            EXPECT_FALSE(window->isDirty()) << c.what;
        } else {
            EXPECT_EQ(prefs.get(c.name), c.option) << c.what;
            EXPECT_EQ(listener.tags, std::vector<std::int32_t>{kGUIPrefsChange}) << c.what;
            EXPECT_TRUE(window->isDirty()) << c.what;
        }
        EXPECT_EQ(window->getSelectedTab(), 0) << c.what;
    }
}

// The rows are those of the last draw: a window never drawn has none and takes
// no option; the tab rows of another tab act on that tab's preferences.
TEST_F(SetupWindowTest, PressesAreReadAgainstTheRowsOfTheLastDraw) {
    const std::vector<int> before = storedValues();
    EXPECT_EQ(press(230, kTabRow + 10 + 9), kMouseEventHandled);
    EXPECT_EQ(storedValues(), before);
    EXPECT_TRUE(listener.tags.empty());

    selectTab(1);
    ASSERT_EQ(press(150 + 3 * 70 + 5, kTabRow + 10 + 4 * 28 + 9), kMouseEventHandled);
    EXPECT_EQ(globalPrefs().get("Graph Background"), 3);
    EXPECT_EQ(globalPrefs().get("Graph Readout"), 0);
    EXPECT_EQ(globalPrefs().get("Clip threshold"), 0);
}

// The listener's answer to tag kGUIPrefsChange reloads the Plug's preferences:
// a choice reaches the plug-in at once, and the store keeps it for every later
// instance.
TEST_F(SetupWindowTest, ChoiceReachesThePlugThroughTheListenerAndLaterInstances) {
    listener.reload = true;
    selectTab(3);
    ASSERT_FALSE(plug->numberFormatSimple);
    ASSERT_EQ(press(150 + 70 + 5, kTabRow + 10 + 9),
              kMouseEventHandled); // "Number format" Simple
    EXPECT_TRUE(plug->numberFormatSimple);
    selectTab(0);
    ASSERT_EQ(press(150 + 3 * 70 + 5, kTabRow + 10 + 28 + 9),
              kMouseEventHandled); // "Meter Type" BBC
    EXPECT_EQ(plug->meterType, 3);
    BankPlug later;
    EXPECT_TRUE(later.numberFormatSimple);
    EXPECT_EQ(later.meterType, 3);
}

// The "Save" box (x 180 .. 239, y 227 .. 244 for the 270-px window) writes
// exactly the bank-form chunk, its zero byte included, to the default bank
// path; the bank folder of a fresh user is made for it.
TEST_F(SetupWindowTest, SaveBoxWritesTheBankChunkToTheDefaultBankPath) {
    plug->setProgramName("Saved here");
    ASSERT_EQ(std::string(plug->getDefaultBankPath()), defaultBankPath());
    ASSERT_FALSE(exists(bankFolder()));
    struct Corner {
        int x, y;
    };
    const Corner corners[] = {{180, 227}, {239, 227}, {180, 244}, {239, 244}, {210, 235}};
    for (const Corner& c : corners) {
        selectTab(4);
        std::remove(defaultBankPath().c_str());
        window->setDirty(false);
        EXPECT_EQ(press(c.x, c.y), kMouseEventHandled) << c.x << ", " << c.y;
        const std::string written = readFile(defaultBankPath());
        const std::string chunk = bankChunk();
        ASSERT_FALSE(chunk.empty());
        EXPECT_EQ(chunk.back(), '\0');
        EXPECT_EQ(written, chunk) << c.x << ", " << c.y;
        EXPECT_NE(written.find("Saved here"), std::string::npos);
        EXPECT_TRUE(window->isSaveDone()) << c.x << ", " << c.y;
        EXPECT_TRUE(window->isDirty()) << c.x << ", " << c.y;
    }
    // The saved bank is what the next instance starts with.
    BankPlug next;
    char name[ProgramEntry::kNameSize] = {};
    next.getProgramNameIndexed(0, 0, name);
    EXPECT_STREQ(name, "Saved here");
}

TEST_F(SetupWindowTest, PressesBesideTheSaveBoxWriteNothingAndChangeNoPreference) {
    selectTab(4);
    const std::vector<int> before = storedValues();
    struct Point {
        int x, y;
    };
    const Point beside[] = {{179, 235}, {240, 235}, {210, 226}, {210, 245}, {160, 53},
                            {230, 53},  {10, 235},  {590, 260}, {320, 81}};
    for (const Point& p : beside) {
        EXPECT_EQ(press(p.x, p.y), kMouseEventHandled) << p.x << ", " << p.y;
        EXPECT_FALSE(exists(defaultBankPath())) << p.x << ", " << p.y;
        EXPECT_FALSE(window->isSaveDone()) << p.x << ", " << p.y;
    }
    EXPECT_EQ(storedValues(), before);
    EXPECT_TRUE(listener.tags.empty());
    EXPECT_EQ(window->getSelectedTab(), 4);
}

// "Save" shows as done only when the bank landed whole: an empty path, a folder
// where the file should be, a bank folder that cannot be made or no plug-in
// leave it not done (and a failure after a success takes the done mark back);
// the file already there stays as it was.
TEST_F(SetupWindowTest, SaveIsDoneOnlyWhenTheBankWasWrittenWhole) {
    const std::string blocker = home.path("blocker");
    { std::ofstream(blocker) << "a file, not a folder"; }
    const std::string folderPath = home.path("bank-is-a-folder");
    ASSERT_EQ(os::createDirectories(folderPath.c_str(), 0755), os::Status::ok);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"empty default path", ""},
        {"the path names a folder", folderPath},
        {"its folder is a file", joined(blocker, "Default Bank.slb")},
        {"a folder below a file", joined(joined(blocker, "Quembrix"), "Default Bank.slb")},
    };
    for (const Case& c : cases) {
        selectTab(4);
        plug->replacePath(defaultBankPath());
        ASSERT_EQ(pressSave(), kMouseEventHandled);
        ASSERT_TRUE(window->isSaveDone()) << c.what;
        const std::string kept = readFile(defaultBankPath());

        plug->replacePath(c.path);
        EXPECT_EQ(pressSave(), kMouseEventHandled) << c.what;
        EXPECT_FALSE(window->isSaveDone()) << c.what;
        paint();
        const std::vector<DrawCall> boxes = window->of(DrawCall::kBox);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_FALSE(boxes[0].selected) << c.what;
        EXPECT_EQ(readFile(defaultBankPath()), kept) << c.what;
        EXPECT_EQ(readFile(blocker), "a file, not a folder") << c.what;
    }

    // Without a plug-in there is no bank to save.
    auto* orphan = new SetupWindow(CRect(0, 0, kWidth, kHeight), &listener, nullptr);
    CPoint tab(600, 16);
    ASSERT_EQ(orphan->onMouseDown(tab, kLButton), kMouseEventHandled);
    ASSERT_TRUE(orphan->isCreditsTab());
    CPoint save(200, 235);
    EXPECT_EQ(orphan->onMouseDown(save, kLButton), kMouseEventHandled);
    EXPECT_FALSE(orphan->isSaveDone());
    orphan->forget();
}
