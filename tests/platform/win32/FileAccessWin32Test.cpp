/*
 * Runs the file and path functions against the real Windows file system: reads with a size limit,
 * atomic replacement under concurrent use, clean-up of leftover temporaries, path joining and
 * directory creation. Tests that write files do so in a temporary folder of their own, which its
 * destructor deletes. Several then count or list what is left there, since a temporary that
 * outlives its write shows up only in the folder and not in the returned status.
 */
#include "platform/os/FileAccess.h"
#include "platform/os/UserPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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
        // The process id keeps test programs running side by side apart, the counter the folders
        // within one program. GetTempPathA ends its answer with a backslash, so none is added
        // after it.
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
            // The listing also yields "." and ".."; both are directories and drop out here with
            // any real subfolder.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
        } while (FindNextFileA(find, &data));
        FindClose(find);
        return count;
    }

private:
    // Works from the inside out, because RemoveDirectoryA only removes an empty folder.
    static void removeTree(const std::string& folder) {
        WIN32_FIND_DATAA data;
        const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = data.cFileName;
                // Following these would recurse into the same folder without end, or climb into
                // its parent.
                if (name == "." || name == "..") continue;
                const std::string inner = folder + "\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(inner);
                else
                    DeleteFileA(inner.c_str());
            } while (FindNextFileA(find, &data));
            // Closed before the folder is removed, since an open search can hold on to it.
            FindClose(find);
        }
        RemoveDirectoryA(folder.c_str());
    }
    std::string path_;
};

std::string readText(const std::string& path) {
    os::FileBytes bytes;
    // The limit is 1 MiB, well above the 100000 bytes used below. The marker equals neither text
    // of the concurrent test, so a read that fails there counts as a mixed one.
    if (os::readWholeFile(path.c_str(), 1 << 20, bytes) != Status::ok) return "<unreadable>";
    return std::string(bytes.data.get(), bytes.size);
}

} // namespace

TEST(Win32FileAccess, WholeFilesRoundTripAndReadsCheckTheLimitFirst) {
    TempFolder folder;
    const std::string path = folder.file("Default Bank.slb");
    ASSERT_EQ(os::writeFileAtomically(path.c_str(), "12345678", 8), Status::ok);
    os::FileBytes bytes;
    // The limit is inclusive: 8 bytes pass with 8 and fail with 7.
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
    // Both texts have the same length, so a mix of the two cannot be told by size and has to be
    // found by comparing the content.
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
    // std::thread copies its arguments; cref passes the text by reference instead, which holds
    // because both threads are joined before the strings go away.
    std::thread a(writer, std::cref(first));
    std::thread b(writer, std::cref(second));
    a.join();
    b.join();
    // Set only after both writers are done, so the reader overlaps all 80 replacements, and before
    // the join, which would otherwise wait forever.
    stop = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " reads";
    const std::string last = readText(path);
    // The order of the two final writes is open, so either text may win, but it must be whole.
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(Win32UserPaths, PathsUseBackslashesAndReportWhatDoesNotFit) {
    char out[64];
    ASSERT_TRUE(os::joinPath("C:\\Banks", "Default Bank.slb", out, sizeof out));
    EXPECT_STREQ(out, "C:\\Banks\\Default Bank.slb");
    // A separator is added only where the folder does not already end in one, and a forward slash
    // counts as one and is kept.
    ASSERT_TRUE(os::joinPath("C:\\Banks\\", "a", out, sizeof out));
    EXPECT_STREQ(out, "C:\\Banks\\a");
    ASSERT_TRUE(os::joinPath("C:/Banks/", "a", out, sizeof out));
    EXPECT_STREQ(out, "C:/Banks/a");
    // 8 characters of folder, a backslash, one of name and the NUL make 11. The output is emptied
    // instead of holding a cut path.
    EXPECT_FALSE(os::joinPath("C:\\Banks", "a", out, 10)) << "11 bytes needed";
    EXPECT_STREQ(out, "");

    // The default folder checked below takes 34 characters and a NUL, far more than 20.
    char small[20];
    EXPECT_EQ(os::bankDirectory(nullptr, "Quembrix", "Solvanta", small, sizeof small),
              Status::pathTooLong);
    EXPECT_STREQ(small, "");
    // A colon cannot be part of a Windows folder name.
    EXPECT_EQ(os::bankDirectory(nullptr, "Quem:brix", "Solvanta", out, sizeof out),
              Status::invalidName);
    EXPECT_EQ(os::bankDirectory("  \r\n", "Quembrix", "Solvanta", out, sizeof out), Status::ok);
    EXPECT_STREQ(out, "C:\\Program Files\\Quembrix\\Solvanta") << "a blank value is no folder";
}

TEST(Win32UserPaths, CreateDirectoriesMakesEveryMissingLevelAndRefusesAFileInTheWay) {
    TempFolder folder;
    // Three missing levels, with both kinds of separator in one path.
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

namespace {

// A process id that no process has: a child's, once it has ended and its handles are closed.
unsigned long pidOfAnEndedProcess() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The filter matches no test, so the child ends almost at once without running any.
    // CreateProcessA may write to its command line, hence a modifiable string and not a literal.
    std::string command = std::string("\"") + exe + "\" --gtest_filter=NoTestHasThisName";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child))
        return 0;
    WaitForSingleObject(child.hProcess, 60000);
    // Windows keeps a process object, and with it the id, for as long as a handle is open, so both
    // are closed before the id is handed out as ended.
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return child.dwProcessId;
}

// A file whose last write lies ageSeconds back.
void createFile(const std::string& path, int ageSeconds) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, "partial", 7, &written, nullptr);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The two 32-bit halves are joined so that the subtraction can borrow from the high one.
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    // File times count in steps of 100 ns, 10,000,000 to the second; an age of 120 s takes off
    // 1,200,000,000.
    time.QuadPart -= static_cast<ULONGLONG>(ageSeconds) * 10'000'000ull;
    FILETIME then{time.LowPart, time.HighPart};
    // Comes after the write, which would otherwise set the time back to now.
    SetFileTime(file, nullptr, nullptr, &then);
    CloseHandle(file);
}

std::vector<std::string> fileNames(const TempFolder& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const HANDLE find = FindFirstFileA((folder.path() + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // The order of a directory listing is not fixed, so it is sorted to compare with an equally
    // sorted expectation.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A write killed part-way leaves its temporary; the next write of the same file removes those
// whose process has ended, once they are a minute old. Everything else stays.
TEST(Win32FileAccess, AWriteRemovesTheTemporariesOfKilledWritesOfTheSameFile) {
    TempFolder folder;
    const unsigned long ended = pidOfAnEndedProcess();
    ASSERT_NE(ended, 0u);
    const std::string gone = std::to_string(ended);
    const std::string self = std::to_string(GetCurrentProcessId());
    // The two removable entries are 120 and 3600 seconds old, both past the minute. Each
    // temporary-like name that stays misses one condition: age, owner, target file or a numeric
    // last part.
    const struct Entry {
        std::string name;
        int ageSeconds;
        bool removed;
    } entries[] = {
        {".bank." + gone + ".0.tmp", 120, true},
        {".bank." + gone + ".9.tmp", 3600, true},
        {".bank." + gone + ".1.tmp", 5, false},     // too fresh
        {".bank." + self + ".900.tmp", 120, false}, // this process's own
        {".other." + gone + ".0.tmp", 120, false},  // another file's
        {".bank." + gone + ".x.tmp", 120, false},   // not a temporary's name
        {"bank.bad", 120, false},
    };
    // All must exist before the write, because the clean-up is part of it.
    for (const Entry& entry : entries)
        createFile(folder.file(entry.name.c_str()), entry.ageSeconds);
    ASSERT_EQ(os::writeFileAtomically(folder.file("bank").c_str(), "whole", 5), Status::ok);
    // Six names in the end: the written file and the five entries that stay. The write's own
    // temporary would be a seventh.
    std::vector<std::string> expected{"bank"};
    for (const Entry& entry : entries)
        if (!entry.removed) expected.push_back(entry.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fileNames(folder), expected);
}
