#include "platform/os/FileAccess.h"
#include "platform/os/RegistryKey.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using os::FileBytes;
using os::Status;

// A limit the plug-in could set for bank files: far above any real bank, far below trouble.
constexpr std::size_t kBankLimitBytes = std::size_t{16} << 20;

std::string bytesOf(const FileBytes& file) {
    return std::string(file.data.get(), file.size);
}

TEST(FileAccess, WholeFileReadsWithATerminatingNul) {
    TempHome home;
    // All byte values, a zero among them: the length, not the first NUL, ends the data.
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    std::ofstream(home.path("bank.slb"), std::ios::binary) << bytes;
    FileBytes file;
    ASSERT_EQ(os::readWholeFile(home.path("bank.slb").c_str(), kBankLimitBytes, file), Status::ok);
    EXPECT_EQ(bytesOf(file), bytes);
    EXPECT_EQ(file.data[file.size], 0);
}

TEST(FileAccess, EmptyFileReadsAsNoBytes) {
    TempHome home;
    std::ofstream(home.path("empty.slb")).flush();
    FileBytes file;
    ASSERT_EQ(os::readWholeFile(home.path("empty.slb").c_str(), kBankLimitBytes, file), Status::ok);
    EXPECT_EQ(file.size, 0u);
    ASSERT_TRUE(file.data);
    EXPECT_EQ(file.data[0], 0);
}

// On Linux a folder opens for reading and seeking to its end can give 2^63 - 1 (ext4), which a
// plain open, seek and allocate would take for the file's size.
TEST(FileAccess, WholeFileReadRefusesMissingFoldersAndOversizedFiles) {
    TempHome home;
    const std::string sparse = home.path("huge.slb");
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 33), 0);
    ::close(fd);
    std::ofstream(home.path("limit.slb")) << std::string(100, 'x');
    struct Case {
        std::string path;
        std::size_t limit;
        Status status;
    };
    const Case cases[] = {
        {home.path("missing.slb"), kBankLimitBytes, Status::notFound},
        {home.path("missing/below.slb"), kBankLimitBytes, Status::notFound},
        {home.path("home"), kBankLimitBytes, Status::notAFile},
        {sparse, kBankLimitBytes, Status::tooLarge},
        {home.path("limit.slb"), 99, Status::tooLarge},
        {home.path("limit.slb"), 100, Status::ok},
        {"", kBankLimitBytes, Status::invalidArgument},
    };
    for (const Case& c : cases) {
        FileBytes file;
        EXPECT_EQ(os::readWholeFile(c.path.c_str(), c.limit, file), c.status) << c.path;
        EXPECT_EQ(file.data != nullptr, c.status == Status::ok) << c.path;
    }
}

TEST(FileAccess, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempHome home;
    const std::string path = home.path("data/Default Bank.slb");
    ASSERT_EQ(::mkdir(home.path("data").c_str(), 0700), 0);
    ASSERT_EQ(os::writeFileAtomically(path.c_str(), "first version", 13), Status::ok);
    ASSERT_EQ(os::writeFileAtomically(path.c_str(), "second", 6), Status::ok);
    FileBytes file;
    ASSERT_EQ(os::readWholeFile(path.c_str(), kBankLimitBytes, file), Status::ok);
    EXPECT_EQ(bytesOf(file), "second");
    EXPECT_EQ(folderEntries(home.path("data")), std::vector<std::string>{"Default Bank.slb"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0700, 0600u) << "readable and writable by its owner";
}

TEST(FileAccess, AtomicWriteIntoAMissingFolderFails) {
    TempHome home;
    const std::string path = home.path("nowhere/Default Bank.slb");
    EXPECT_EQ(os::writeFileAtomically(path.c_str(), "x", 1), Status::notFound);
    EXPECT_EQ(os::writeFileAtomically(home.path("home/").c_str(), "x", 1), Status::invalidArgument);
}

} // namespace

namespace {

// A process id that no process has: a child's, once it has ended and been reaped.
pid_t pidOfAnEndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void createFile(const std::string& path, int ageSeconds) {
    std::ofstream(path) << "partial";
    const timespec times[2] = {{std::time(nullptr) - ageSeconds, 0},
                               {std::time(nullptr) - ageSeconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

// Processes killed mid-write leave their temporaries; the next write of the same file removes
// those whose process has gone, once they are a minute old (a process of another pid namespace
// looks gone from here while it writes). Everything else stays.
TEST(FileAccess, AWriteRemovesTheTemporariesOfKilledWritesOfTheSameFile) {
    TempHome home;
    const std::string folder = home.path("data");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string gone = std::to_string(pidOfAnEndedProcess());
    const std::string self = std::to_string(::getpid());
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string alive = std::to_string(sleeper);
    const struct Entry {
        std::string name;
        int ageSeconds;
        bool removed;
    } entries[] = {
        {".bank." + gone + ".0.tmp", 120, true},
        {".bank." + gone + ".17.tmp", 3600, true},
        {".bank." + gone + ".1.tmp", 5, false},     // too fresh
        {".bank." + alive + ".0.tmp", 120, false},  // its process lives
        {".bank." + self + ".900.tmp", 120, false}, // this process's own
        {".other." + gone + ".0.tmp", 120, false},  // another file's
        {".bank." + gone + ".x.tmp", 120, false},   // not a temporary's name
        {".bank." + gone + ".0.tmp.keep", 120, false},
        {".bank.lock", 120, false},
        {"bank.bad", 120, false},
    };
    for (const Entry& entry : entries) createFile(folder + "/" + entry.name, entry.ageSeconds);
    ASSERT_EQ(os::writeFileAtomically((folder + "/bank").c_str(), "whole", 5), Status::ok);
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    std::vector<std::string> expected{"bank"};
    for (const Entry& entry : entries)
        if (!entry.removed) expected.push_back(entry.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(folder), expected);
}

// The same through the value store, with saves really killed part-way: after the next save
// (their temporaries made a minute old first) only the value is left.
TEST(FileAccess, KilledSavesLeaveNoTemporaryBehindTheNextSave) {
    TempHome home;
    {
        os::RegistryKey key;
        ASSERT_EQ(key.create(kProductKey), Status::ok);
    }
    const std::string text(6000, 'v');
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t child = ::fork();
        if (child == 0) {
            os::RegistryKey key;
            if (key.open(kProductKey, os::KeyAccess::write) != Status::ok) ::_exit(1);
            for (;;) key.setValue("globals", text.c_str());
        }
        ::usleep(static_cast<useconds_t>(1000 + 700 * kill));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    const std::vector<std::string> left = folderEntries(home.keyFolder());
    for (const std::string& name : left) {
        const std::string path = home.keyFolder() + "/" + name;
        const timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    os::RegistryKey key;
    ASSERT_EQ(key.open(kProductKey, os::KeyAccess::write), Status::ok);
    ASSERT_EQ(key.setValue("globals", "{}"), Status::ok);
    EXPECT_EQ(folderEntries(home.keyFolder()), std::vector<std::string>{"globals"})
        << left.size() << " entries before the save";
}
