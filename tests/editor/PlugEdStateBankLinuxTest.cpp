// Bank files on Linux: the files a load refuses (folders, devices, pipes, unreadable, empty,
// huge, short reads, partial and preset texts), a save that fails without harming the old bank,
// and the notice without a dialog program.
#include "tests/editor/PlugEdStateSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace plugedtest;
using os::FileDialogOutcome;

TEST(PlugEdBank, LoadRefusesWhatIsNoCompleteBankAndChangesNothing) {
    EditorPlug fixture(&StateEd::create);
    ASSERT_TRUE(fixture.openPage(0));
    makeDistinctive(fixture);
    const std::string bank = chunkOf(*fixture.plug);
    const std::string dir = fixture.home.path("files");
    ::mkdir(dir.c_str(), 0700);
    writeFile(dir + "/empty.slb", "");
    writeFile(dir + "/half.slb", bank.substr(0, bank.size() / 2));
    writeFile(dir + "/trailing.slb", bank.substr(0, bank.size() - 1) + " x");
    writeFile(dir + "/preset.slb", R"({"parameters": {"kGain": 1}, "name": "P"})");
    writeFile(dir + "/array.slb", "[1, 2, 3]");
    writeFile(dir + "/unreadable.slb", bank);
    ::chmod((dir + "/unreadable.slb").c_str(), 0);
    ::mkdir((dir + "/folder.slb").c_str(), 0700);
    ::mkfifo((dir + "/fifo.slb").c_str(), 0600);
    ::symlink("/nowhere/bank.slb", (dir + "/dangling.slb").c_str());
    {
        // Above the 16 MiB limit, and never read: a sparse file costs nothing.
        const int fd = ::open((dir + "/huge.slb").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(PlugEd::kMaxBankFileBytes + 1)), 0);
        ::close(fd);
    }
    struct Case {
        std::string path;
        const char* notice;
    };
    const Case cases[] = {
        {dir + "/missing.slb", "Bank not loaded: not found"},
        {dir + "/empty.slb", "Bank not loaded: empty file"},
        {dir + "/half.slb", "Bank not loaded: not a bank file"},
        {dir + "/trailing.slb", "Bank not loaded: not a bank file"},
        {dir + "/preset.slb", "Bank not loaded: not a bank file"},
        {dir + "/array.slb", "Bank not loaded: not a bank file"},
        {dir + "/unreadable.slb", "Bank not loaded: access denied"},
        {dir + "/folder.slb", "Bank not loaded: not a regular file"},
        {dir + "/fifo.slb", "Bank not loaded: not a regular file"},
        {"/dev/zero", "Bank not loaded: not a regular file"},
        {dir + "/dangling.slb", "Bank not loaded: not found"},
        {dir + "/huge.slb", "Bank not loaded: too large"},
        // A file whose reported length (0) is short of what it holds.
        {"/proc/self/status", "Bank not loaded: i/o error"},
    };
    ScriptedFileDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Root reads any file, whatever its mode.
        if (c.path == dir + "/unreadable.slb" && ::geteuid() == 0) continue;
        dialog.answer(FileDialogOutcome::chosen, c.path);
        editorOf(fixture).press(kGUILoad);
        EXPECT_EQ(chunkOf(*fixture.plug), bank);
        EXPECT_EQ(noticeOf(editorOf(fixture)), c.notice);
    }
    // A good bank loads, and the notice goes.
    dialog.answer(FileDialogOutcome::chosen, dir + "/good.slb");
    writeFile(dir + "/good.slb", bank);
    editorOf(fixture).press(kGUILoad);
    EXPECT_EQ(noticeOf(editorOf(fixture)), "");
    EXPECT_EQ(chunkOf(*fixture.plug), bank);
}

TEST(PlugEdBank, AFailedSaveKeepsTheOldBankWholeAndShowsANotice) {
    EditorPlug fixture(&StateEd::create);
    ASSERT_TRUE(fixture.openPage(0));
    const std::string dir = fixture.home.path("banks");
    ::mkdir(dir.c_str(), 0700);
    const std::string path = dir + "/old.slb";
    const std::string old = "the old bank";
    writeFile(path, old);
    makeDistinctive(fixture);
    ScriptedFileDialog dialog;

    // A folder the user may not write to (root writes anyway, so only for other users).
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0500);
        dialog.answer(FileDialogOutcome::chosen, path);
        editorOf(fixture).press(kGUISave);
        ::chmod(dir.c_str(), 0700);
        EXPECT_EQ(fileText(path), old);
        EXPECT_EQ(noticeOf(editorOf(fixture)), "Bank not saved: access denied");
    }
    // A write that fails half-way (the file size limit stands in for a full disk).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    dialog.answer(FileDialogOutcome::chosen, path);
    editorOf(fixture).press(kGUISave);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(fileText(path), old);
    EXPECT_EQ(noticeOf(editorOf(fixture)).rfind("Bank not saved: ", 0), 0u);
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"old.slb"}); // no temporary left

    // The same save with room replaces the old bank whole, and the notice goes.
    dialog.answer(FileDialogOutcome::chosen, path);
    editorOf(fixture).press(kGUISave);
    EXPECT_EQ(fileText(path), chunkOf(*fixture.plug));
    EXPECT_EQ(noticeOf(editorOf(fixture)), "");
}

TEST(PlugEdBank, WithoutADialogProgramTheFrameShowsANoticeAndStandardErrorHearsOnce) {
    EditorPlug fixture(&StateEd::create);
    ASSERT_TRUE(fixture.openPage(2));
    const std::string bin = fixture.home.path("emptybin");
    ::mkdir(bin.c_str(), 0700);
    const std::string before = chunkOf(*fixture.plug);
    std::string said;
    {
        ScopedEnvironment path("PATH", bin.c_str());
        testing::internal::CaptureStderr();
        editorOf(fixture).press(kGUILoad);
        editorOf(fixture).press(kGUISave);
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(chunkOf(*fixture.plug), before);
    EXPECT_EQ(noticeOf(editorOf(fixture)), "No file dialog: install zenity or kdialog");
    // Once per process: this test's two presses, or an earlier test, said it.
    EXPECT_LE(said.size(), 200u);
    EXPECT_EQ(said.find("zenity"), said.rfind("zenity"));
    CFrame* frame = fixture.frame();
    ASSERT_NE(frame, nullptr);
    frame->idle();
    // The strip over the bottom of the page.
    const std::int32_t stride = frame->getBackBufferStride();
    const std::uint8_t* strip = frame->getBackBuffer() + stride * (329 - 18);
    EXPECT_TRUE(matchesGolden("PlugEdBankNotice", strip, 760, 18, stride));
}
