/*
 * Checks how folder paths are put together from the environment, a stored value and the vendor and
 * product names, and how missing folders are made. The path builders write into a buffer of a
 * given size, and a path that does not fit must be reported as a failure, not cut short. The
 * helpers joined and folder turn such a call into one string, with failures in angle brackets, so
 * that a test can compare result and text at once. Tests that depend on the environment or the
 * disk set up a TempHome first.
 */
#include "platform/os/UserPaths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using os::Status;

// The buffer the plug-in keeps its default bank path in, and the file name it appends.
constexpr std::size_t kBankPathBytes = 2048;
constexpr const char* kDefaultBank = "Default Bank.slb";

// Gives joinPath size bytes of a buffer one byte longer, whose last "z" must survive. The buffer
// is all "z" at first, so "<failed:>" means both that the call failed and that it cleared the
// text.
std::string joined(const std::string& dir, const std::string& name, std::size_t size) {
    std::vector<char> out(size + 1, 'z');
    const bool fits = os::joinPath(dir.c_str(), name.c_str(), out.data(), size);
    EXPECT_EQ(out[size], 'z') << "written past the buffer";
    return fits ? std::string(out.data()) : "<failed:" + std::string(out.data()) + ">";
}

// A slash already at the end of the folder is not doubled, which also makes the root folder work.
// A relative folder stays relative.
TEST(UserPaths, JoinPathPutsOneSeparatorBetween) {
    EXPECT_EQ(joined("/banks", "Default Bank.slb", 64), "/banks/Default Bank.slb");
    EXPECT_EQ(joined("/banks/", "Default Bank.slb", 64), "/banks/Default Bank.slb");
    EXPECT_EQ(joined("/", "x", 64), "/x");
    EXPECT_EQ(joined("rel", "x", 64), "rel/x");
}

// A bank folder whose path with "/Default Bank.slb" just fits the 2048-byte buffer, and one a
// byte longer, which must fail instead of being cut short.
TEST(UserPaths, JoinPathReportsAPathThatWouldNotFit) {
    // The two subtracted ones are the separator and the terminator: 2048 - 1 - 1 - 16 = 2030. A
    // folder of 2030 characters gives 2030 + 1 + 16 = 2047 and the terminator fills the buffer;
    // 2031 must fail.
    const std::size_t room = kBankPathBytes - 1 - 1 - std::string(kDefaultBank).size();
    // The last two lengths fill or exceed the buffer with the folder alone, before the separator
    // and name are added.
    for (std::size_t dirLength : {room - 1, room, room + 1, kBankPathBytes, kBankPathBytes + 9}) {
        const std::string dir = "/" + std::string(dirLength - 1, 'd');
        const std::string expected = dir + "/" + kDefaultBank;
        const std::string result = joined(dir, kDefaultBank, kBankPathBytes);
        if (dirLength <= room)
            EXPECT_EQ(result, expected) << dirLength;
        else
            EXPECT_EQ(result, "<failed:>") << dirLength;
    }
}

TEST(UserPaths, JoinPathRefusesMissingParts) {
    char out[16] = "stale";
    EXPECT_FALSE(os::joinPath(nullptr, "x", out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(os::joinPath("/a", nullptr, out, sizeof out));
    EXPECT_FALSE(os::joinPath("", "x", out, sizeof out));
    EXPECT_FALSE(os::joinPath("/a", "", out, sizeof out));
    // With no buffer or a size of zero there is no room even for a terminator, so the return value
    // is all that can be checked.
    EXPECT_FALSE(os::joinPath("/a", "x", nullptr, 16));
    EXPECT_FALSE(os::joinPath("/a", "x", out, 0));
}

// Takes the function as a pointer, so configHome and dataHome share the buffer handling. A failure
// becomes its status name in brackets, which cannot equal an absolute path.
std::string folder(Status (*base)(char*, std::size_t)) {
    char out[os::kMaxPathBytes];
    const Status status = base(out, sizeof out);
    return status == Status::ok ? std::string(out)
                                : std::string("<") + os::statusName(status) + ">";
}

TEST(UserPaths, XdgVariablesGiveTheFoldersWhenAbsolute) {
    TempHome home;
    EXPECT_EQ(folder(os::configHome), home.path("config"));
    EXPECT_EQ(folder(os::dataHome), home.path("data"));
}

// Unset, empty or relative variables fall back to the home folder, as the XDG rules say.
TEST(UserPaths, XdgFoldersFallBackBelowHome) {
    TempHome home;
    // The cast gives the list a single element type, which the compiler could not deduce from
    // nullptr beside string literals.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // setenv needs a real string, so null stands for removing the variable. Both variables
            // change before either folder is asked for.
            if (value)
                setenv(variable, value, 1);
            else
                unsetenv(variable);
        }
        EXPECT_EQ(folder(os::configHome), home.path("home/.config")) << (value ? value : "unset");
        EXPECT_EQ(folder(os::dataHome), home.path("home/.local/share"));
    }
}

TEST(UserPaths, FoldersTooLongForTheBufferAreReported) {
    TempHome home;
    // Eight bytes hold seven characters and the terminator. "/config" alone takes all of that, so
    // with anything in front of it the path cannot fit.
    char small[8] = "stale";
    EXPECT_EQ(os::configHome(small, sizeof small), Status::pathTooLong);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(os::userKeyDirectory(kProductKey, small, sizeof small), Status::pathTooLong);
    // With a null path value the folder is built from the data folder, so this covers the size
    // check on the fallback route.
    EXPECT_EQ(os::bankDirectory(nullptr, "Quembrix", "Solvanta", small, sizeof small),
              Status::pathTooLong);
}

TEST(UserPaths, ProductKeyLivesInTheConfigFolder) {
    TempHome home;
    char out[os::kMaxPathBytes];
    // No key is created first: the path is worked out without the folder having to exist.
    ASSERT_EQ(os::userKeyDirectory(kProductKey, out, sizeof out), Status::ok);
    EXPECT_EQ(std::string(out), home.keyFolder());
}

TEST(UserPaths, BankFolderIsThePathValueElseTheDataFolder) {
    TempHome home;
    const std::string fallback = home.path("data/Quembrix/Solvanta");
    struct Case {
        const char* pathValue;
        std::string expected;
    };
    // Blanks and line ends are cut from the end only, so the space in "my banks" stays. A value
    // with nothing left after the cut, such as " \n", counts as missing.
    const Case cases[] = {
        {nullptr, fallback},
        {"", fallback},
        {" \n", fallback},
        {"/media/banks", "/media/banks"},
        {"/media/banks\n", "/media/banks"},    // hand-edited value file with a final line end
        {"/media/banks \r\n", "/media/banks"}, // and with a Windows line end
        {"/media/my banks", "/media/my banks"},
    };
    for (const Case& c : cases) {
        char out[kBankPathBytes] = "stale";
        EXPECT_EQ(os::bankDirectory(c.pathValue, "Quembrix", "Solvanta", out, sizeof out),
                  Status::ok);
        EXPECT_EQ(std::string(out), c.expected) << (c.pathValue ? c.pathValue : "null");
    }
}

TEST(UserPaths, BankFolderRefusesVendorOrProductThatCouldSteerThePath) {
    TempHome home;
    char out[kBankPathBytes];
    // The null path value forces the names to be used. A null product is refused as a bad name and
    // does not shorten the path to the vendor's folder.
    EXPECT_EQ(os::bankDirectory(nullptr, "..", "Solvanta", out, sizeof out), Status::invalidName);
    EXPECT_EQ(os::bankDirectory(nullptr, "Quembrix", "a/b", out, sizeof out), Status::invalidName);
    EXPECT_EQ(os::bankDirectory(nullptr, "Quembrix", nullptr, out, sizeof out),
              Status::invalidName);
}

TEST(UserPaths, CreateDirectoriesMakesEveryMissingLevel) {
    TempHome home;
    const std::string deep = home.path("data/one/two/three");
    ASSERT_EQ(os::createDirectories(deep.c_str(), 0700), Status::ok);
    // Each level is checked because the mode must apply to the parents made on the way, not just
    // to the last folder.
    for (const char* level : {"data", "data/one", "data/one/two", "data/one/two/three"}) {
        struct stat info {};
        ASSERT_EQ(::stat(home.path(level).c_str(), &info), 0) << level;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
    }
    EXPECT_EQ(os::createDirectories(deep.c_str(), 0700), Status::ok) << "existing is fine";
    // The doubled and the final slash make empty parts, which must be skipped and not treated as
    // names or errors.
    EXPECT_EQ(os::createDirectories((deep + "//four/").c_str(), 0700), Status::ok);
}

TEST(UserPaths, CreateDirectoriesStopsAtAFileInTheWay) {
    TempHome home;
    std::ofstream(home.path("plain")) << "x";
    // The file stands first at the end of the path, then as a parent of it. Both give notAFile, so
    // an existing entry counts as success only if it is a folder.
    EXPECT_EQ(os::createDirectories(home.path("plain").c_str(), 0700), Status::notAFile);
    EXPECT_EQ(os::createDirectories(home.path("plain/below").c_str(), 0700), Status::notAFile);
    EXPECT_EQ(os::createDirectories("", 0700), Status::invalidArgument);
}

TEST(UserPaths, SafeNamesAreSingleVisibleFileNames) {
    for (const char* name : {"globals", "Path", "Default Bank.slb", "a.b", "x-y_z"})
        EXPECT_TRUE(os::isSafeName(name)) << name;
    // "a..b" is a legal file name but is refused because it contains two dots in a row, while the
    // single dot in "a.b" above is fine. The last entry holds a tab, a control character.
    for (const char* name : {"", ".", "..", "a/b", "a\\b", ".hidden", "a..b", "tab\there"})
        EXPECT_FALSE(os::isSafeName(name)) << name;
    EXPECT_FALSE(os::isSafeName(nullptr));
}

} // namespace
