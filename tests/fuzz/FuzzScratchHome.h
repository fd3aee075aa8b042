#pragma once

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <stdlib.h>
#include <string>

// A fuzz run's instances read and write their preferences and banks: HOME and the XDG folders
// point into a new folder under /tmp (its name from `pattern`, ending in XXXXXX), removed when
// the run exits. False when the folder cannot be made.
namespace fuzzhome {

inline std::string& folder() {
    static std::string home;
    return home;
}

inline int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return std::remove(path);
}

inline bool useScratchHome(const char* pattern) {
    std::string name = pattern;
    if (!mkdtemp(name.data())) return false;
    folder() = name;
    setenv("HOME", name.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (name + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (name + "/data").c_str(), 1);
    std::atexit([] { nftw(folder().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); });
    return true;
}

} // namespace fuzzhome
