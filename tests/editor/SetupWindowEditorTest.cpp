// The preferences window inside the real editor: every layout builds one on tag 520 for its own
// plug-in, and a press on a box through the frame reaches the open graph of that instance at
// once and of another open instance at its next preference load; "Save" there writes the
// instance's own bank as the default bank.
#include "editor/EQGraph.h"
#include "editor/SetupWindow.h"
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/editor/SetupWindowTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace plugedtest;

namespace {

constexpr std::int32_t kBackgroundBits = 3 << 18; // "Graph Background" in the display word

// The window of the open page, with the page it lies on shown.
SetupWindow* shownSetupWindow(PeekPlugEd& editor) {
    const std::vector<SetupWindow*> windows = controlsOfType<SetupWindow>(editor);
    if (windows.size() != 1 || !editor.getFrame()) return nullptr;
    CControl show(CRect(0, 0, 1, 1), &editor, kGUISetup);
    show.setValue(1.0f);
    if (!editor.isSetupShown()) editor.valueChanged(&show);
    editor.getFrame()->idle();
    return windows[0];
}

// A left click through the frame at a point of the window's own coordinates.
void click(CFrame& frame, SetupWindow& window, int x, int y) {
    CRect inFrame = window.getViewSize();
    window.localToFrame(inFrame);
    const CPoint where(inFrame.left + x, inFrame.top + y);
    frame.dispatchMouseDown(where, kLButton);
    frame.dispatchMouseUp(where, kLButton);
    frame.idle();
}

} // namespace

TEST(SetupWindowInEditor, EveryLayoutBuildsOneOnThePreferencesTagForItsPlug) {
    for (int page = 0; page < PlugEd::kNumPages; ++page) {
        EditorPlug e;
        ASSERT_TRUE(e.openPage(page)) << page;
        const std::vector<SetupWindow*> windows = controlsOfType<SetupWindow>(*e.editor());
        ASSERT_EQ(windows.size(), 1u) << page;
        EXPECT_EQ(windows[0]->getTag(), kGUIPrefsChange) << page;
        EXPECT_EQ(windows[0]->getViewSize().width(), 602) << page;
        EXPECT_EQ(windows[0]->getViewSize().height(), 270) << page;
        EXPECT_EQ(windows[0]->getTabCount(), 5) << page;
        e.editor()->close();
    }
}

// "Graph Background" "Bright", chosen in the first instance's window, changes its graph at once
// and the graph of a second open instance at that one's next preference load.
TEST(SetupWindowInEditor, BrightBackgroundReachesTheOpenGraphsThroughTag520) {
    EditorPlug first;
    ASSERT_TRUE(first.openPage(0));
    Plug::setEditorFactory(&PeekPlugEd::create);
    Plug secondPlug(nullptr);
    Plug::setEditorFactory(nullptr);
    auto* second = dynamic_cast<PeekPlugEd*>(secondPlug.getEditor());
    ASSERT_NE(second, nullptr);
    second->requestPage(1);
    ASSERT_TRUE(second->open(nullptr));
    EQGraph* firstGraph = first.editor()->getGraph();
    EQGraph* secondGraph = second->getGraph();
    ASSERT_NE(firstGraph, nullptr);
    ASSERT_NE(secondGraph, nullptr);
    ASSERT_EQ(firstGraph->getDisplayFlags() & kBackgroundBits, 2 << 18); // "Med"
    ASSERT_EQ(secondGraph->getDisplayFlags() & kBackgroundBits, 2 << 18);

    SetupWindow* window = shownSetupWindow(*first.editor());
    ASSERT_NE(window, nullptr);
    click(*first.frame(), *window, 180, 16); // the "Graph" tab
    ASSERT_EQ(window->getSelectedTab(), 1);
    ASSERT_EQ(window->getRowCount(), 8);
    click(*first.frame(), *window, 150 + 3 * 70 + 30, 33 + 10 + 4 * 28 + 10); // "Bright"
    EXPECT_EQ(globalPrefs().get("Graph Background"), 3);
    EXPECT_EQ(firstGraph->getDisplayFlags() & kBackgroundBits, 3 << 18);
    EXPECT_EQ(first.editor()->getDisplayFlags() & kBackgroundBits, 3 << 18);
    EXPECT_EQ(secondGraph->getDisplayFlags() & kBackgroundBits, 2 << 18);
    secondPlug.resume();
    EXPECT_EQ(secondGraph->getDisplayFlags() & kBackgroundBits, 3 << 18);
    second->close();
    first.editor()->close();
}

// "Save" in the open editor writes that instance's bank into the bank folder the "Path" value
// names, and the next instance loads it.
TEST(SetupWindowInEditor, SaveWritesTheInstancesBankAsTheDefaultBank) {
    TempHome home;
    globalPrefs().load();
    const std::string folder = home.path("banks");
    setuptest::setBankFolder(folder);
    Plug::setEditorFactory(&PeekPlugEd::create);
    Plug plug(nullptr);
    Plug::setEditorFactory(nullptr);
    auto* editor = dynamic_cast<PeekPlugEd*>(plug.getEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(std::string(plug.getDefaultBankPath()),
              setuptest::joined(folder, "Default Bank.slb"));
    plug.setProgramName("From the window");
    editor->requestPage(2);
    ASSERT_TRUE(editor->open(nullptr));
    SetupWindow* window = shownSetupWindow(*editor);
    ASSERT_NE(window, nullptr);
    click(*editor->getFrame(), *window, 540, 16); // "Credits"
    click(*editor->getFrame(), *window, 210, 33 + 192 + 10);
    EXPECT_TRUE(window->isSaveDone());
    void* data = nullptr;
    const std::int32_t length = plug.getChunk(&data, false);
    ASSERT_GT(length, 0);
    std::ifstream in(plug.getDefaultBankPath(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(written,
              std::string(static_cast<const char*>(data), static_cast<std::size_t>(length)));
    editor->close();

    Plug next(nullptr);
    char name[ProgramEntry::kNameSize] = {};
    next.getProgramNameIndexed(0, 0, name);
    EXPECT_STREQ(name, "From the window");
}
