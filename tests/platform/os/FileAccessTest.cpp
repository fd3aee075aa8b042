#include "platform/os/FileAccess.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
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
