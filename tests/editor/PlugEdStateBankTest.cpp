// Bank files: save and load through the file dialog and the bytes on disk.
#include "tests/editor/PlugEdStateSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace plugedtest;
using os::FileDialogOutcome;

TEST(PlugEdBank, SaveAndLoadThroughTheDialogRestoreTheWholeBank) {
    EditorPlug from(&StateEd::create);
    // The bank is given recognisable settings first, so that a load that did nothing would show in
    // the second plug.
    makeDistinctive(from);
    const std::string path = from.home.path("My bank.slb");
    ScriptedFileDialog dialog;
    dialog.answer(FileDialogOutcome::chosen, path);
    editorOf(from).press(kGUISave);
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(dialog.asked[0].mode, os::FileDialogMode::save);
    EXPECT_EQ(dialog.asked[0].title, "Choose destination filename");
    EXPECT_EQ(dialog.asked[0].initialPath, "~/Desktop/Solvanta bank.slb");
    EXPECT_EQ(dialog.asked[0].extension, "slb");
    EXPECT_EQ(dialog.asked[0].size, 1024u);
    const std::string saved = fileText(path);
    EXPECT_EQ(saved, chunkOf(*from.plug)); // byte for byte, its zero byte included
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(), '\0');

    // A second plug with a home of its own. The file lies in the first one's home, so the first
    // has to stay alive until the load is done.
    EditorPlug to(&StateEd::create);
    ASSERT_TRUE(to.openPage(0));
    dialog.answer(FileDialogOutcome::chosen, path);
    editorOf(to).press(kGUILoad);
    // The dialog keeps the requests of both presses, so the load is the second one, at index 1.
    ASSERT_EQ(dialog.asked.size(), 2u);
    EXPECT_EQ(dialog.asked[1].mode, os::FileDialogMode::load);
    EXPECT_EQ(dialog.asked[1].title, "Select preset file");
    EXPECT_EQ(dialog.asked[1].initialPath, "~/Desktop");
    EXPECT_EQ(to.plug->getProgram(), 7);
    EXPECT_EQ(to.plug->getCompareSlot(), 2);
    // The editor was opened on page 0, so the 1 must come from the bank.
    EXPECT_EQ(editorOf(to).getRequestedPage(), 1);
    EXPECT_TRUE(editorOf(to).isAnalyserOn());
    EXPECT_TRUE(editorOf(to).isMeterPre());
    char name[ProgramEntry::kNameSize];
    to.plug->getProgramName(name);
    EXPECT_STREQ(name, "None");          // program 7 was never named
    EXPECT_EQ(chunkOf(*to.plug), saved); // programs, slots and settings alike
    EXPECT_EQ(noticeOf(editorOf(to)), "");
}

TEST(PlugEdBank, ACancelledDialogDoesNothing) {
    EditorPlug fixture(&StateEd::create);
    ASSERT_TRUE(fixture.openPage(0));
    ScriptedFileDialog dialog; // answers cancelled
    // Taken after the page is open, so whatever opening may change is already in it and the
    // comparison covers just the two presses.
    const std::string before = chunkOf(*fixture.plug);
    editorOf(fixture).press(kGUISave);
    editorOf(fixture).press(kGUILoad);
    EXPECT_EQ(dialog.asked.size(), 2u); // one dialog per click, none for the kick's 0
    EXPECT_EQ(chunkOf(*fixture.plug), before);
    // Cancelling is not a failure, so the frame shows no notice.
    EXPECT_EQ(noticeOf(editorOf(fixture)), "");
}
