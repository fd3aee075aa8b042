/*
 * Runs the system file dialog against a stub executable, linked under the names zenity and kdialog
 * into a folder that replaces PATH, and checks the arguments, outcome and output buffer of each
 * case. Tests steer the stub through environment variables, so a ScopedEnvironment has to be alive
 * while show() runs; afterwards runs() rebuilds the argument arrays from the stub's log. The last
 * two tests need no stub: one tables the expansion of home paths, the other swaps the process-wide
 * dialog service and puts it back.
 */
#include "platform/os/FileDialog.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using os::FileDialogMode;
using os::FileDialogOutcome;
using os::FileDialogRequest;

// A throw-away home with a folder of dialog programs (the stub under the names asked for) as
// the only PATH entry, and the stub's argument log.
class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bin = home.path("bin");
        ::mkdir(bin.c_str(), 0700);
        log = home.path("stub.log");
        // PATH is replaced, not extended, so a zenity or kdialog installed on the machine cannot
        // be picked up in the stub's place.
        path.emplace("PATH", bin.c_str());
        logEnv.emplace("SOLVANTA_STUB_LOG", log.c_str());
    }
    // The name of the link is what the log later shows as the first argument. A failed ASSERT in
    // this helper returns from the helper alone; the calling test goes on.
    void install(const char* name) {
        ASSERT_EQ(::symlink(SOLVANTA_DIALOG_STUB, (bin + "/" + name).c_str()), 0);
    }
    // The arguments of each run of the stub.
    std::vector<std::vector<std::string>> runs() const {
        // If no program ran there is no log; the stream then yields no characters and the result
        // is empty.
        std::ifstream in(log, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::vector<std::string>> result;
        std::vector<std::string> current;
        std::string arg;
        // A NUL ends an argument and a newline between arguments ends a run: "zenity", NUL,
        // "--modal", NUL, newline gives one run of two arguments. A newline after the first
        // characters of an argument is kept as part of it.
        for (const char c : text) {
            if (c == '\0') {
                current.push_back(arg);
                arg.clear();
            } else if (c == '\n' && arg.empty()) {
                result.push_back(current);
                current.clear();
            } else {
                arg.push_back(c);
            }
        }
        return result;
    }
    // Goes to the system dialog directly, so these tests do not depend on which service is
    // installed.
    FileDialogOutcome show(const FileDialogRequest& request, char* out, std::size_t size) {
        return os::systemFileDialog().show(request, out, size);
    }

    // Declared first and therefore destroyed last: the environment overrides below point into this
    // folder and must go before it.
    TempHome home;
    std::string bin;
    std::string log;
    // Optional because the values exist only once SetUp has built the paths.
    std::optional<ScopedEnvironment> path;
    std::optional<ScopedEnvironment> logEnv;
};

TEST_F(DialogFixture, ZenityGetsOneArgumentArrayPerModeAndItsLineIsThePath) {
    install("zenity");
    ::mkdir(home.path("home/Desktop").c_str(), 0700);
    ScopedEnvironment answer("SOLVANTA_STUB_ANSWER", "/chosen/My bank.slb");
    struct Case {
        FileDialogMode mode;
        const char* initialPath;
        std::vector<std::string> expected;
    };
    const std::string desktop = home.path("home/Desktop");
    // Desktop was created above, so it stays in both paths. The load case names an existing folder
    // and gets a slash at its end, which makes zenity open inside the folder instead of selecting
    // it in its parent. The extension "slb" becomes the pattern "*.slb".
    const Case cases[] = {
        {FileDialogMode::save,
         "~/Desktop/Solvanta bank.slb",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=T",
          "--filename=" + desktop + "/Solvanta bank.slb", "--file-filter=*.slb"}},
        {FileDialogMode::load,
         "~/Desktop",
         {"zenity", "--file-selection", "--title=T", "--filename=" + desktop + "/",
          "--file-filter=*.slb"}},
    };
    for (const Case& c : cases) {
        FileDialogRequest request;
        request.mode = c.mode;
        request.title = "T";
        request.initialPath = c.initialPath;
        request.extension = "slb";
        char out[256];
        EXPECT_EQ(show(request, out, sizeof out), FileDialogOutcome::chosen);
        EXPECT_STREQ(out, "/chosen/My bank.slb");
    }
    const auto seen = runs();
    // Asserted before indexing; the log is in call order, so seen[0] belongs to cases[0].
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], cases[0].expected);
    EXPECT_EQ(seen[1], cases[1].expected);
}

TEST_F(DialogFixture, AnOwnerWindowAttachesTheDialogToIt) {
    install("zenity");
    install("kdialog");
    ScopedEnvironment answer("SOLVANTA_STUB_ANSWER", "/a.slb");
    FileDialogRequest request;
    // The pointer only carries a window id as a number; the same digits must come out in
    // hexadecimal.
    request.ownerWindow = reinterpret_cast<void*>(std::uintptr_t{0x3a00007});
    char out[32];
    EXPECT_EQ(show(request, out, sizeof out), FileDialogOutcome::chosen);
    // With both programs present zenity is taken. Removing it between the calls leaves kdialog,
    // which also shows that the first choice is not remembered.
    ASSERT_EQ(::unlink((bin + "/zenity").c_str()), 0);
    EXPECT_EQ(show(request, out, sizeof out), FileDialogOutcome::chosen);
    const auto seen = runs();
    ASSERT_EQ(seen.size(), 2u);
    const std::vector<std::string> zenity = {"zenity", "--file-selection", "--attach=0x3a00007",
                                             "--modal"};
    // The request sets no title, path or extension, so those options drop out, while kdialog still
    // gets "." as its start folder.
    const std::vector<std::string> kdialog = {"kdialog", "--attach=0x3a00007", "--getopenfilename",
                                              "."};
    EXPECT_EQ(seen[0], zenity);
    EXPECT_EQ(seen[1], kdialog);
}

TEST_F(DialogFixture, KdialogServesWhenZenityIsMissing) {
    install("kdialog");
    ScopedEnvironment answer("SOLVANTA_STUB_ANSWER", "/b.slb");
    FileDialogRequest request;
    request.mode = FileDialogMode::load;
    request.title = "Select preset file";
    request.initialPath = "/start";
    request.extension = "slb";
    char out[64];
    EXPECT_EQ(show(request, out, sizeof out), FileDialogOutcome::chosen);
    EXPECT_STREQ(out, "/b.slb");
    const auto seen = runs();
    ASSERT_EQ(seen.size(), 1u);
    // kdialog takes the start path and the filter by position, so their order after
    // --getopenfilename matters.
    const std::vector<std::string> expected = {"kdialog", "--title=Select preset file",
                                               "--getopenfilename", "/start", "*.slb"};
    EXPECT_EQ(seen[0], expected);
}

TEST_F(DialogFixture, TitleAndPathReachTheProgramAsTextAndRunNothing) {
    install("zenity");
    const std::string marker = home.path("ran");
    // Quotes, a separator and both forms of command substitution: a shell parsing this text would
    // create the marker file. Everything, the trailing "-x" included, must stay within one
    // argument.
    const std::string title =
        "it's \"quoted\"; touch " + marker + " $(touch " + marker + ") `touch " + marker + "` | -x";
    const std::string start = "/tmp/a b;$(touch " + marker + ")";
    FileDialogRequest request;
    request.mode = FileDialogMode::save;
    request.title = title.c_str();
    request.initialPath = start.c_str();
    char out[64];
    ScopedEnvironment answer("SOLVANTA_STUB_ANSWER", "/x.slb");
    EXPECT_EQ(show(request, out, sizeof out), FileDialogOutcome::chosen);
    const auto seen = runs();
    ASSERT_EQ(seen.size(), 1u);
    const std::vector<std::string> expected = {"zenity",           "--file-selection",
                                               "--save",           "--confirm-overwrite",
                                               "--title=" + title, "--filename=" + start};
    EXPECT_EQ(seen[0], expected);
    // Correct arguments alone would not rule out a command run on the side, so the marker is
    // looked for as well.
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "a title or path ran a command";
}

TEST_F(DialogFixture, TheDialogGetsNoneOfTheHostsOpenFiles) {
    install("zenity");
    const std::string fdList = home.path("fds");
    ScopedEnvironment fds("SOLVANTA_STUB_FDS", fdList.c_str());
    ScopedEnvironment answer("SOLVANTA_STUB_ANSWER", "/x.slb");
    // A descriptor a host opened without close-on-exec.
    const int hostFile = ::open("/dev/null", O_RDONLY);
    // Descriptors 0 to 2 are the standard streams; a number below 3 would mean the test itself
    // started with one of them closed.
    ASSERT_GE(hostFile, 3);
    char out[32];
    EXPECT_EQ(show(FileDialogRequest{}, out, sizeof out), FileDialogOutcome::chosen);
    ::close(hostFile);
    std::ifstream in(fdList);
    // A missing list would also read as empty text and let the comparison below pass.
    ASSERT_TRUE(in.good());
    const std::string listed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(listed, "");
}

TEST_F(DialogFixture, AnOverlongAnswerIsCutInsideTheBufferAndRefused) {
    install("zenity");
    ScopedEnvironment answer("SOLVANTA_STUB_ANSWER_BYTES", "100000");
    FileDialogRequest request;
    constexpr std::size_t kSize = 64;
    char guarded[kSize + 16];
    // The 16 bytes behind the 64 that show() is told about keep their 'G' unless it writes past
    // the end.
    std::memset(guarded, 'G', sizeof guarded);
    EXPECT_EQ(show(request, guarded, kSize), FileDialogOutcome::failed);
    // The cut answer stays in the buffer although the outcome is failed: 63 characters and the
    // NUL.
    EXPECT_EQ(std::strlen(guarded), kSize - 1);
    EXPECT_EQ(std::string(guarded), std::string(kSize - 1, 'a'));
    for (std::size_t i = kSize; i < sizeof guarded; ++i) EXPECT_EQ(guarded[i], 'G') << i;
    // An answer of exactly the buffer's room is taken.
    ScopedEnvironment fits("SOLVANTA_STUB_ANSWER_BYTES", "63");
    // 63 characters and the NUL fill the 64 bytes exactly, so nothing is cut.
    EXPECT_EQ(show(request, guarded, kSize), FileDialogOutcome::chosen);
    EXPECT_EQ(std::strlen(guarded), kSize - 1);
}

TEST_F(DialogFixture, ExitStatusAndAnswerGiveTheOutcome) {
    install("zenity");
    struct Case {
        const char* exitCode;
        const char* answer;
        FileDialogOutcome outcome;
    };
    // Status 1 cancels even when a path was printed, and status 0 without a path is a failure, not
    // a cancellation.
    const Case cases[] = {
        {"0", "/a.slb", FileDialogOutcome::chosen},    {"1", "", FileDialogOutcome::cancelled},
        {"1", "/a.slb", FileDialogOutcome::cancelled}, {"0", "", FileDialogOutcome::failed},
        {"5", "/a.slb", FileDialogOutcome::failed},    {"-1", "/a.slb", FileDialogOutcome::failed},
    };
    for (const Case& c : cases) {
        ScopedEnvironment code("SOLVANTA_STUB_EXIT", c.exitCode);
        ScopedEnvironment answer("SOLVANTA_STUB_ANSWER", c.answer);
        char out[32];
        // Filled beforehand, so an empty string afterwards must have been written by show().
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(show(FileDialogRequest{}, out, sizeof out), c.outcome) << c.exitCode;
        if (c.outcome == FileDialogOutcome::chosen)
            EXPECT_STREQ(out, c.answer);
        else
            EXPECT_STREQ(out, "") << c.exitCode;
    }
}

TEST_F(DialogFixture, WithoutAProgramOnAbsolutePathFoldersTheOutcomeIsNoProgram) {
    // The fixture's PATH folder is still empty here; the text in the buffer makes its clearing
    // visible.
    char out[16] = "unchanged";
    EXPECT_EQ(show(FileDialogRequest{}, out, sizeof out), FileDialogOutcome::noProgram);
    EXPECT_STREQ(out, "");
    // A relative entry (here the current folder) is never searched.
    install("zenity");
    const std::string relative = "bin";
    ScopedEnvironment pathEnv("PATH", relative.c_str());
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // From the home's root the entry "bin" would lead to the stub just installed, so noProgram
    // shows that the entry was skipped rather than searched in vain.
    ASSERT_EQ(::chdir(home.root().c_str()), 0);
    EXPECT_EQ(show(FileDialogRequest{}, out, sizeof out), FileDialogOutcome::noProgram);
    // The current folder belongs to the whole process; later tests would otherwise start inside
    // this temporary home.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(runs().empty());
}

TEST(FileDialog, HomeExpansionTable) {
    TempHome home;
    const std::string h = home.path("home");
    struct Case {
        const char* path;
        bool withDesktop;
        bool ok;
        std::string expected;
    };
    // A missing Desktop is left out of the path, so "~/Desktop/Solvanta bank.slb" lands directly
    // in the home folder. This applies to the whole component, not to "DesktopFiles", and a tilde
    // counts only when it stands alone as the first component.
    const Case cases[] = {
        {"~", false, true, h},
        {"~/Desktop", false, true, h},
        {"~/Desktop", true, true, h + "/Desktop"},
        {"~/Desktop/Solvanta bank.slb", false, true, h + "/Solvanta bank.slb"},
        {"~/Desktop/Solvanta bank.slb", true, true, h + "/Desktop/Solvanta bank.slb"},
        {"~/DesktopFiles/x", false, true, h + "/DesktopFiles/x"},
        {"~/a/b", false, true, h + "/a/b"},
        {"~other/x", false, true, "~other/x"},
        {"/abs/~/x", false, true, "/abs/~/x"},
        {"", false, true, ""},
    };
    for (const Case& c : cases) {
        // Each case sets its own state; mkdir on an existing folder and rmdir on a missing one
        // fail harmlessly, so their results are ignored.
        if (c.withDesktop)
            ::mkdir((h + "/Desktop").c_str(), 0700);
        else
            ::rmdir((h + "/Desktop").c_str());
        char out[512];
        EXPECT_EQ(os::expandHomePath(c.path, out, sizeof out), c.ok) << c.path;
        EXPECT_EQ(std::string(out), c.expected) << c.path;
    }
    // Results that do not fit, and no home folder.
    char small[8] = "x";
    EXPECT_FALSE(os::expandHomePath("~/a", small, sizeof small));
    EXPECT_STREQ(small, "");
    // Eleven characters do not fit in 8 bytes, so a path that needs no expansion can fail too.
    EXPECT_FALSE(os::expandHomePath("/0123456789", small, sizeof small));
    ScopedEnvironment noHome("HOME", nullptr);
    char out[64];
    EXPECT_FALSE(os::expandHomePath("~/x", out, sizeof out));
    // Without a leading tilde the home folder is not needed.
    EXPECT_TRUE(os::expandHomePath("/x", out, sizeof out));
}

TEST(FileDialog, AnInstalledServiceStandsInForTheSystemsDialog) {
    struct Fake : os::FileDialogService {
        FileDialogOutcome show(const FileDialogRequest&, char* out, std::size_t) noexcept override {
            // The size is ignored: "fake" takes 5 of the caller's 8 bytes.
            std::strcpy(out, "fake");
            return FileDialogOutcome::chosen;
        }
    } fake;
    EXPECT_EQ(&os::fileDialogService(), &os::systemFileDialog());
    os::setFileDialogService(&fake);
    char out[8];
    EXPECT_EQ(os::fileDialogService().show(FileDialogRequest{}, out, sizeof out),
              FileDialogOutcome::chosen);
    EXPECT_STREQ(out, "fake");
    // Null brings the system dialog back. This has to happen before the test returns, since the
    // fake is a local object.
    os::setFileDialogService(nullptr);
    EXPECT_EQ(&os::fileDialogService(), &os::systemFileDialog());
}

} // namespace
