/*
 * Drives a registry-style key store from two sides: through its public calls, and by looking at
 * the files and folders on disk that stand for its values. A typical test sets up a TempHome,
 * creates the key at kProductKey, then either saves with setValue and inspects the folder, or
 * plants a file, folder or pipe there by hand and reads with queryValue. The TempHome is declared
 * ahead of the key objects, so it is destroyed after them. Buffers often start as "stale", so that
 * a failed read which leaves them untouched is noticed.
 */
#include "platform/os/RegistryKey.h"
#include "platform/os/UserPaths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using os::KeyAccess;
using os::RegistryKey;
using os::Status;

// The buffer sizes the preference store reads with: "globals" into 8192 bytes, "Path" into 2048.
constexpr std::size_t kGlobalsBufferBytes = 8192;
constexpr std::size_t kPathBufferBytes = 2048;

// Reads the file without going through RegistryKey, in binary mode so that bytes compare exactly.
// A file that cannot be opened gives an empty string, so only a comparison with non-empty text
// also proves that the file is there.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the bytes have left its buffer
// before the caller goes on. An old file is truncated first, and an empty text still creates the
// file.
void writeFileText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// lstat does not follow symbolic links, so even a dangling link counts as existing. Any lstat
// error counts as absent.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

TEST(RegistryKey, ValuesRoundTripAsOneFileEachInTheConfigFolder) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // The last text is split before its final "e" because a hex escape takes every hex digit after
    // it: \x9fe would be one number, too large for a char.
    const std::vector<std::pair<const char*, std::string>> values = {
        {"globals", R"({"MouseWheel Sensitivity":0,"Meter Type":3})"},
        {"Path", "/home/someone/Banks"},
        {"Other", "Gr\xc3\xb6\xc3\x9f"
                  "e"}, // UTF-8 passes as bytes
    };
    // All values are saved before the first is read, so a value that overwrote another would show
    // up. For "/home/someone/Banks", 19 characters long, bytesRead must be 20 while the file holds
    // 19 bytes.
    for (const auto& [name, text] : values) ASSERT_EQ(key.setValue(name, text.c_str()), Status::ok);
    for (const auto& [name, text] : values) {
        char buffer[kGlobalsBufferBytes];
        std::size_t bytesRead = 0;
        EXPECT_EQ(key.queryValue(name, buffer, sizeof buffer, &bytesRead), Status::ok) << name;
        EXPECT_EQ(std::string(buffer), text) << name;
        EXPECT_EQ(bytesRead, text.size() + 1) << "a string reads back with its terminator";
        EXPECT_EQ(fileText(home.keyFolder() + "/" + name), text) << "the file holds just the text";
    }
}

TEST(RegistryKey, ShorterValueReplacesLongerWithoutLeftovers) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // Overwriting the 5000 bytes in place would leave 4998 of them behind the new text. The count
    // of 3 below is the two braces and the terminator.
    ASSERT_EQ(key.setValue("globals", std::string(5000, 'x').c_str()), Status::ok);
    ASSERT_EQ(key.setValue("globals", "{}"), Status::ok);
    char buffer[kGlobalsBufferBytes];
    std::size_t bytesRead = 0;
    ASSERT_EQ(key.queryValue("globals", buffer, sizeof buffer, &bytesRead), Status::ok);
    EXPECT_STREQ(buffer, "{}");
    EXPECT_EQ(bytesRead, 3u);
}

TEST(RegistryKey, AnotherKeyObjectSeesTheWrittenValue) {
    TempHome home;
    RegistryKey writer;
    ASSERT_EQ(writer.create(kProductKey), Status::ok);
    ASSERT_EQ(writer.setValue("globals", "{\"Meter Type\":2}"), Status::ok);
    // The writer is closed before the reader opens, so the text can only come from disk and not
    // from state inside the first object.
    writer.close();
    RegistryKey reader;
    ASSERT_EQ(reader.open(kProductKey, KeyAccess::query), Status::ok);
    char buffer[kGlobalsBufferBytes];
    ASSERT_EQ(reader.queryValue("globals", buffer, sizeof buffer), Status::ok);
    EXPECT_STREQ(buffer, "{\"Meter Type\":2}");
}

TEST(RegistryKey, OpeningAKeyNeverCreatedFailsAndCreatesNothing) {
    TempHome home;
    RegistryKey key;
    EXPECT_EQ(key.open(kProductKey, KeyAccess::query), Status::notFound);
    EXPECT_EQ(key.open(kProductKey, KeyAccess::write), Status::notFound);
    EXPECT_FALSE(key.isOpen());
    // Even the outermost folder must be absent: a failed open for writing may not leave a partly
    // made path behind.
    EXPECT_FALSE(exists(home.path("config")));
}

TEST(RegistryKey, CreateMakesPrivateFolders) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    for (const char* folder : {"config", "config/Quembrix", "config/Quembrix/Solvanta"}) {
        struct stat info {};
        ASSERT_EQ(::stat(home.path(folder).c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        // st_mode also carries the file type, so the mask cuts it down to the permission bits. The
        // parents are checked too, since making only the last level private would pass a check of
        // that level alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST(RegistryKey, MissingValueIsNotFoundWithAnEmptyBuffer) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // Both outputs start with values a correct failure cannot leave, so the checks below prove
    // that queryValue resets the text and the count.
    char buffer[16] = "stale";
    std::size_t bytesRead = 99;
    EXPECT_EQ(key.queryValue("Path", buffer, sizeof buffer, &bytesRead), Status::notFound);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(bytesRead, 0u);
}

// Values of every length around the buffer limit: the text and its NUL must fit, and the bytes
// behind the limit are never touched.
TEST(RegistryKey, ValueLongerThanTheBufferLimitIsTooLargeAndNeverOverflows) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    constexpr std::size_t kGuardBytes = 64;
    constexpr char kGuard = 0x5a;
    // The limit of 1 is the smallest buffer that can hold a string: only the empty text fits, with
    // bytesRead 1, and lengths 1, 2 and 10 must fail.
    for (std::size_t limit : {kGlobalsBufferBytes, kPathBufferBytes, std::size_t{1}}) {
        // For the limit 8192 the lengths are 8191, 8192, 8193 and 81920. Only 8191 fits, since its
        // terminator takes the last byte.
        for (std::size_t length : {limit - 1, limit, limit + 1, limit * 10}) {
            ASSERT_EQ(key.setValue("globals", std::string(length, 'v').c_str()), Status::ok);
            // queryValue is told of limit bytes only, while the allocation goes 64 bytes further,
            // so a small overrun lands in guard bytes that the loop below can examine. The guard
            // value also fills the front, so an untouched buffer does not pass as an empty string.
            std::vector<char> buffer(limit + kGuardBytes, kGuard);
            std::size_t bytesRead = 0;
            const Status status = key.queryValue("globals", buffer.data(), limit, &bytesRead);
            const bool fits = length + 1 <= limit;
            EXPECT_EQ(status, fits ? Status::ok : Status::tooLarge) << limit << " " << length;
            EXPECT_EQ(bytesRead, fits ? length + 1 : 0) << limit << " " << length;
            if (fits)
                EXPECT_EQ(std::string(buffer.data()), std::string(length, 'v'));
            else
                EXPECT_EQ(buffer[0], 0) << "a failed read leaves an empty string";
            for (std::size_t i = limit; i < buffer.size(); ++i)
                ASSERT_EQ(buffer[i], kGuard) << "written past the limit at " << i;
        }
    }
}

TEST(RegistryKey, HugeValueFileIsRefusedWithoutReadingIt) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // A sparse file of 8 GiB: reading or allocating its size would take minutes or fail.
    const std::string file = home.keyFolder() + "/globals";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate sets the size without writing data. The shift starts from off_t because shifting a
    // 32-bit int by 33 places is undefined.
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 33), 0);
    ::close(fd);
    char buffer[kGlobalsBufferBytes];
    EXPECT_EQ(key.queryValue("globals", buffer, sizeof buffer), Status::tooLarge);
}

TEST(RegistryKey, EmptyValueFileReadsAsOneByte) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // The file is planted by hand, with no bytes at all. The one byte reported below is the
    // terminator that queryValue adds.
    writeFileText(home.keyFolder() + "/globals", "");
    char buffer[kGlobalsBufferBytes] = "stale";
    std::size_t bytesRead = 0;
    // The preference store treats a read of no more than 1 byte as no value.
    EXPECT_EQ(key.queryValue("globals", buffer, sizeof buffer, &bytesRead), Status::ok);
    EXPECT_EQ(bytesRead, 1u);
    EXPECT_STREQ(buffer, "");
}

TEST(RegistryKey, FolderOrPipeInPlaceOfTheValueFileIsNotAFile) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    ASSERT_EQ(::mkdir((home.keyFolder() + "/globals").c_str(), 0700), 0);
    // A pipe would block a plain open for reading until a writer came.
    ASSERT_EQ(::mkfifo((home.keyFolder() + "/Path").c_str(), 0600), 0);
    // Both reads must return at once with an error and clear the buffer. If the pipe were opened
    // in the blocking way, the test would hang here instead of failing.
    for (const char* name : {"globals", "Path"}) {
        char buffer[kGlobalsBufferBytes] = "stale";
        EXPECT_EQ(key.queryValue(name, buffer, sizeof buffer), Status::notAFile) << name;
        EXPECT_STREQ(buffer, "");
    }
    // Writing cannot replace the folder; the old entry and no temporary file remain.
    EXPECT_EQ(key.setValue("globals", "{}"), Status::notAFile);
    struct stat info {};
    ASSERT_EQ(::stat((home.keyFolder() + "/globals").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The expected names stand in byte order, where the capital "P" comes before the small "g".
    EXPECT_EQ(folderEntries(home.keyFolder()), (std::vector<std::string>{"Path", "globals"}));
}

TEST(RegistryKey, UnreadableValueFileIsAccessDenied) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    ASSERT_EQ(key.setValue("globals", "{}"), Status::ok);
    const std::string file = home.keyFolder() + "/globals";
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Trying a real open is more reliable than looking at the user id, since a capability can
    // bypass the mode as well. Deleting a file takes rights on its folder, not on the file, so
    // mode 0 does not hinder a later removal.
    const int probe = ::open(file.c_str(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "mode 000 does not stop reads here (running as root or with "
                        "CAP_DAC_OVERRIDE), so an unreadable file cannot be made";
    }
    char buffer[kGlobalsBufferBytes] = "stale";
    EXPECT_EQ(key.queryValue("globals", buffer, sizeof buffer), Status::accessDenied);
    EXPECT_STREQ(buffer, "");
}

TEST(RegistryKey, ReadOnlyKeyFolderRefusesWritesAndKeepsTheOldValue) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    ASSERT_EQ(key.setValue("globals", "{\"Meter Type\":1}"), Status::ok);
    // Mode 0500 keeps listing and lookup but forbids adding, renaming or removing entries. Write
    // permission is given back on both ways out below, as the folder's contents could not be
    // deleted without it.
    ASSERT_EQ(::chmod(home.keyFolder().c_str(), 0500), 0);
    if (::access(home.keyFolder().c_str(), W_OK) == 0) {
        ::chmod(home.keyFolder().c_str(), 0700);
        GTEST_SKIP() << "mode 0500 does not stop writes here (running as root or with "
                        "CAP_DAC_OVERRIDE), so a read-only folder cannot be made";
    }
    // This key was opened while the folder was still writable, so the refusal has to come from the
    // save itself. The checks from here on are EXPECT, so that a failure still reaches the chmod
    // at the end.
    EXPECT_EQ(key.setValue("globals", "{}"), Status::accessDenied);
    RegistryKey other;
    EXPECT_EQ(other.open(kProductKey, KeyAccess::write), Status::accessDenied);
    EXPECT_EQ(other.create(kProductKey), Status::accessDenied);
    // The same object is used after two refused calls, which shows that a failed open or create
    // does not stop a later open for reading.
    EXPECT_EQ(other.open(kProductKey, KeyAccess::query), Status::ok);
    char buffer[kGlobalsBufferBytes];
    EXPECT_EQ(other.queryValue("globals", buffer, sizeof buffer), Status::ok);
    EXPECT_STREQ(buffer, "{\"Meter Type\":1}");
    ::chmod(home.keyFolder().c_str(), 0700);
    EXPECT_EQ(folderEntries(home.keyFolder()), std::vector<std::string>{"globals"});
}

TEST(RegistryKey, MovedValueKeepsItsBytesUnderTheNewName) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // The length 9 is given because the text contains a zero byte; without it the string would end
    // after "not".
    const std::string bytes = std::string("not\0JSON\xff", 9);
    {
        // Written directly to the folder, since setValue takes a C string and would stop at the
        // zero byte. The target name is already taken by "older", which the move must replace.
        std::ofstream(home.keyFolder() + "/globals", std::ios::binary) << bytes;
        std::ofstream(home.keyFolder() + "/globals.bad", std::ios::binary) << "older";
    }
    ASSERT_EQ(key.moveValue("globals", "globals.bad"), Status::ok);
    std::ifstream in(home.keyFolder() + "/globals.bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(folderEntries(home.keyFolder()), std::vector<std::string>{"globals.bad"});
    // The first move took the source away, so repeating it finds nothing and must leave the moved
    // file as it is.
    EXPECT_EQ(key.moveValue("globals", "globals.bad"), Status::notFound);
    // Only a regular file is moved; names are checked as for every value.
    ASSERT_EQ(::mkdir((home.keyFolder() + "/globals").c_str(), 0700), 0);
    EXPECT_EQ(key.moveValue("globals", "globals.bad"), Status::notAFile);
    EXPECT_EQ(key.moveValue("globals.bad", "../x"), Status::invalidName);
    RegistryKey query;
    ASSERT_EQ(query.open(kProductKey, KeyAccess::query), Status::ok);
    // The source is a regular file and both names are valid, so the key's access is the one reason
    // left to refuse.
    EXPECT_EQ(query.moveValue("globals.bad", "other"), Status::accessDenied);
    EXPECT_EQ(folderEntries(home.keyFolder()),
              (std::vector<std::string>{"globals", "globals.bad"}));
}

TEST(RegistryKey, QueryOnlyKeyRefusesWrites) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    // create gave a key that can write. Opening again on the same object must replace that access,
    // not add to it.
    ASSERT_EQ(key.open(kProductKey, KeyAccess::query), Status::ok);
    EXPECT_EQ(key.setValue("globals", "{}"), Status::accessDenied);
    EXPECT_FALSE(exists(home.keyFolder() + "/globals"));
}

// No TempHome is needed, as the key is never opened. The error differs from the notFound that an
// open key gives for a missing value, so callers can tell the two apart.
TEST(RegistryKey, ClosedKeyAnswersEveryCallWithAnError) {
    RegistryKey key;
    char buffer[8];
    EXPECT_EQ(key.queryValue("globals", buffer, sizeof buffer), Status::invalidArgument);
    EXPECT_EQ(key.setValue("globals", "{}"), Status::invalidArgument);
}

TEST(RegistryKey, MovedKeyKeepsItsFolder) {
    TempHome home;
    RegistryKey first;
    ASSERT_EQ(first.create(kProductKey), Status::ok);
    RegistryKey second(std::move(first));
    // Looking at the moved-from key is intended: it must report itself closed, so that the folder
    // belongs to one object at a time. The assignment to third below checks the same handover onto
    // an existing, closed key.
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.setValue("globals", "{}"), Status::ok);
    RegistryKey third;
    third = std::move(second);
    char buffer[8];
    EXPECT_EQ(third.queryValue("globals", buffer, sizeof buffer), Status::ok);
    EXPECT_STREQ(buffer, "{}");
}

// Names that would reach outside the key's folder, hide among temporary files or break a path.
TEST(RegistryKey, ValueNamesThatCouldSteerAPathAreRejected) {
    TempHome home;
    RegistryKey key;
    ASSERT_EQ(key.create(kProductKey), Status::ok);
    const std::string tooLong(os::kMaxNameBytes + 1, 'n');
    const char* names[] = {"",         "..",   "../globals", "a/b",         "/etc/passwd",
                           ".globals", "a\\b", "a..b",       "line\nbreak", tooLong.c_str(),
                           nullptr};
    // Each name goes through both saving and reading, because a check in just one of them would
    // leave the other open to a bad path. A null name gives invalidName too, unlike a null key
    // path, which gives invalidArgument.
    for (const char* name : names) {
        char buffer[64] = "stale";
        EXPECT_EQ(key.setValue(name, "{}"), Status::invalidName) << (name ? name : "null");
        EXPECT_EQ(key.queryValue(name, buffer, sizeof buffer), Status::invalidName);
        EXPECT_STREQ(buffer, "");
    }
    // From config/Quembrix/Solvanta, "../globals" would land in config/Quembrix/globals, and "a/b"
    // would need a folder "a" in the key's own folder.
    EXPECT_FALSE(exists(home.path("config/Quembrix/globals")));
    EXPECT_FALSE(exists(home.path("config/Quembrix/Solvanta/a")));
    const std::string longest(os::kMaxNameBytes, 'n');
    EXPECT_EQ(key.setValue(longest.c_str(), "{}"), Status::ok) << "the limit itself is allowed";
}

TEST(RegistryKey, KeyPathsMapBelowTheConfigFolderOrAreRejected) {
    TempHome home;
    struct Case {
        const char* keyPath;
        Status status;
    };
    // The first part must be SOFTWARE and does not appear in the folder path; at least one more
    // part must follow. An empty part, as after a final backslash, is refused like "..".
    const Case cases[] = {
        {"SOFTWARE\\Quembrix\\Solvanta", Status::ok},
        {"software\\Quembrix\\Solvanta", Status::ok}, // registry paths ignore case
        {"SOFTWARE\\Quembrix", Status::ok},
        {"SOFTWARE\\..\\Solvanta", Status::invalidName},
        {"SOFTWARE\\Quembrix\\..", Status::invalidName},
        {"SOFTWARE\\Quembrix/Solvanta", Status::invalidName},
        {"SOFTWARE\\Quembrix\\", Status::invalidName},
        {"SOFTWARE\\", Status::invalidName},
        {"SOFTWARE", Status::invalidName},
        {"Quembrix\\Solvanta", Status::invalidName},
        {"", Status::invalidName},
        {nullptr, Status::invalidArgument},
    };
    // A fresh key for each case keeps an earlier success from hiding a later failure, while the
    // folders made so far stay in the shared home.
    for (const Case& c : cases) {
        RegistryKey key;
        EXPECT_EQ(key.create(c.keyPath), c.status) << (c.keyPath ? c.keyPath : "null");
    }
    EXPECT_TRUE(exists(home.keyFolder()));
    // With SOFTWARE standing for the config folder, "..\Solvanta" would end up here, beside
    // config. The next check covers "Quembrix\Solvanta" if its first part were dropped without
    // being compared.
    EXPECT_FALSE(exists(home.path("Solvanta")));
    EXPECT_FALSE(exists(home.path("config/Solvanta")));
}

} // namespace
