#pragma once

#if defined(_WIN32)
// The registry and the temporary folder take the place of the XDG folders.
#include "tests/support/WinTempHome.h"
#else

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A throw-away home for one test: a fresh folder from mkdtemp with HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME pointed into it, all three restored and the folder removed afterwards, so that
// no test touches the real user's files.
class TempHome {
public:
    TempHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/solvanta-os-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            const char* old = std::getenv(kVariables[i]);
            if (old) saved_[i] = std::string(old);
        }
        ::mkdir(path("home").c_str(), 0700);
        setenv("HOME", path("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
        setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    }
    ~TempHome() {
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    const std::string& root() const { return root_; }

    // Where the value files of the product's key end up.
    std::string keyFolder() const { return path("config/Quembrix/Solvanta"); }

private:
    // Depth first: a folder is removed after its contents.
    static int removeEntry(const char* file, const struct stat*, int type, FTW*) {
        if (type == FTW_DP)
            ::rmdir(file);
        else
            ::unlink(file);
        return 0;
    }

    static constexpr std::size_t kVariableCount = 3;
    static constexpr const char* kVariables[kVariableCount] = {"HOME", "XDG_CONFIG_HOME",
                                                               "XDG_DATA_HOME"};
    std::string root_;
    std::optional<std::string> saved_[kVariableCount];
};

inline constexpr const char* kProductKey = "SOFTWARE\\Quembrix\\Solvanta";

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#endif
