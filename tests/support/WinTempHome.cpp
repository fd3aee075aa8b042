/*
 * Gives a test its own registry key and temp folder, both named from the process id and a running
 * count, such as "4120-1". The constructor creates and redirects; the destructor undoes this in an
 * order that matters, because the same HKEY_CURRENT_USER name means a different key before and
 * after the redirection.
 */
#include "tests/support/WinTempHome.h"

#include <windows.h>

#include <stdexcept>

namespace {

constexpr const char* kTestsKey = "Software\\Solvanta Tests";

void removeTree(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Every listing contains these two; following them would recurse without end.
            if (name == "." || name == "..") continue;
            const std::string full = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &entry));
        // The search is closed first, since RemoveDirectoryA needs a folder that is empty and no
        // longer held open.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

TempHome::TempHome() {
    static int count = 0;
    const std::string unique =
        std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    keyPath_ = std::string(kTestsKey) + "\\" + unique;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS)
        throw std::runtime_error("cannot redirect HKEY_CURRENT_USER");
    key_ = key;
    char temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its path with a backslash, so the name is appended directly.
    root_ = std::string(temp, n > 0 && n < sizeof temp ? n : 0) + "solvanta-test-" + unique;
    if (!CreateDirectoryA(root_.c_str(), nullptr))
        throw std::runtime_error("cannot create " + root_);
}

TempHome::~TempHome() {
    // The redirection ends first, so that the deletions below find keyPath_ under the user's real
    // key, where it was created.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(static_cast<HKEY>(key_));
    RegDeleteTreeA(HKEY_CURRENT_USER, keyPath_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestsKey); // only once no other test's key is left
    removeTree(root_);
}
