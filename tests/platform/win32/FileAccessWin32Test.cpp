#include "platform/os/FileAccess.h"
#include "platform/os/UserPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

using os::Status;

namespace {

// A fresh folder below the temporary folder, removed with its files afterwards.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        static int counter = 0;
        char name[MAX_PATH];
        std::snprintf(name, sizeof name, "%ssolvanta-w32-%lu-%d", base,
                      static_cast<unsigned long>(GetCurrentProcessId()), ++counter);
        path_ = name;
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() { removeTree(path_); }
    std::string file(const char* name) const { return path_ + "\\" + name; }
    const std::string& path() const { return path_; }
    int fileCount() const {
        WIN32_FIND_DATAA data;
        const HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return 0;
        int count = 0;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
        } while (FindNextFileA(find, &data));
        FindClose(find);
        return count;
    }

private:
    static void removeTree(const std::string& folder) {
        WIN32_FIND_DATAA data;
        const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = data.cFileName;
                if (name == "." || name == "..") continue;
                const std::string inner = folder + "\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(inner);
                else
                    DeleteFileA(inner.c_str());
            } while (FindNextFileA(find, &data));
            FindClose(find);
        }
        RemoveDirectoryA(folder.c_str());
    }
    std::string path_;
};

std::string readText(const std::string& path) {
    os::FileBytes bytes;
    if (os::readWholeFile(path.c_str(), 1 << 20, bytes) != Status::ok) return "<unreadable>";
    return std::string(bytes.data.get(), bytes.size);
}

} // namespace

TEST(Win32FileAccess, WholeFilesRoundTripAndReadsCheckTheLimitFirst) {
    TempFolder folder;
    const std::string path = folder.file("Default Bank.slb");
    ASSERT_EQ(os::writeFileAtomically(path.c_str(), "12345678", 8), Status::ok);
    os::FileBytes bytes;
    ASSERT_EQ(os::readWholeFile(path.c_str(), 8, bytes), Status::ok);
    EXPECT_EQ(std::string(bytes.data.get(), bytes.size), "12345678");
    EXPECT_EQ(bytes.data[bytes.size], 0);
    EXPECT_EQ(os::readWholeFile(path.c_str(), 7, bytes), Status::tooLarge);
    EXPECT_EQ(bytes.size, 8u) << "a failed read leaves the earlier result";
    EXPECT_EQ(os::readWholeFile(folder.file("missing").c_str(), 8, bytes), Status::notFound);
    EXPECT_EQ(os::readWholeFile(folder.path().c_str(), 8, bytes), Status::notAFile);
    EXPECT_EQ(os::readWholeFile("NUL", 8, bytes), Status::notAFile) << "a device";
    EXPECT_EQ(folder.fileCount(), 1) << "no temporary file is left behind";
}

TEST(Win32FileAccess, AReplacementIsSeenWholeByReadersAndTheLastWriterWins) {
    TempFolder folder;
    const std::string path = folder.file("Factory Bank.slb");
    const std::string first(100000, 'a');
    const std::string second(100000, 'b');
    ASSERT_EQ(os::writeFileAtomically(path.c_str(), first.data(), first.size()), Status::ok);
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const std::string seen = readText(path);
            ++reads;
            if (seen != first && seen != second) ++mixed;
        }
    });
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(os::writeFileAtomically(path.c_str(), text.data(), text.size()), Status::ok);
    };
    std::thread a(writer, std::cref(first));
    std::thread b(writer, std::cref(second));
    a.join();
    b.join();
    stop = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " reads";
    const std::string last = readText(path);
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(Win32UserPaths, PathsUseBackslashesAndReportWhatDoesNotFit) {
    char out[64];
    ASSERT_TRUE(os::joinPath("C:\\Banks", "Default Bank.slb", out, sizeof out));
    EXPECT_STREQ(out, "C:\\Banks\\Default Bank.slb");
    ASSERT_TRUE(os::joinPath("C:\\Banks\\", "a", out, sizeof out));
    EXPECT_STREQ(out, "C:\\Banks\\a");
    ASSERT_TRUE(os::joinPath("C:/Banks/", "a", out, sizeof out));
    EXPECT_STREQ(out, "C:/Banks/a");
    EXPECT_FALSE(os::joinPath("C:\\Banks", "a", out, 10)) << "11 bytes needed";
    EXPECT_STREQ(out, "");

    char small[20];
    EXPECT_EQ(os::bankDirectory(nullptr, "Quembrix", "Solvanta", small, sizeof small),
              Status::pathTooLong);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(os::bankDirectory(nullptr, "Quem:brix", "Solvanta", out, sizeof out),
              Status::invalidName);
    EXPECT_EQ(os::bankDirectory("  \r\n", "Quembrix", "Solvanta", out, sizeof out), Status::ok);
    EXPECT_STREQ(out, "C:\\Program Files\\Quembrix\\Solvanta") << "a blank value is no folder";
}

TEST(Win32UserPaths, CreateDirectoriesMakesEveryMissingLevelAndRefusesAFileInTheWay) {
    TempFolder folder;
    const std::string deep = folder.file("one\\two/three");
    ASSERT_EQ(os::createDirectories(deep.c_str()), Status::ok);
    const DWORD attributes = GetFileAttributesA(deep.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(os::createDirectories(deep.c_str()), Status::ok) << "already there";
    const std::string file = folder.file("plain");
    ASSERT_EQ(os::writeFileAtomically(file.c_str(), "x", 1), Status::ok);
    EXPECT_EQ(os::createDirectories((file + "\\below").c_str()), Status::notAFile);
}
