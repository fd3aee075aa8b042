#pragma once

// The plug-in reads and writes its preferences and bank folder: the benchmarks keep them in a
// folder of the run's own, removed at exit, never in the user's. One folder for the whole run,
// made by the first benchmark that asks.
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>

namespace benchsettings {

inline int removeScratchEntry(const char* path, const struct stat*, int, FTW*) {
    return std::remove(path);
}

inline std::string& scratchHome() {
    static std::string home;
    return home;
}

inline void useScratchHome() {
    std::string& home = scratchHome();
    if (!home.empty()) return;
    char pattern[] = "/tmp/solvanta-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    home = pattern;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    std::atexit([] { nftw(scratchHome().c_str(), removeScratchEntry, 16, FTW_DEPTH | FTW_PHYS); });
}

} // namespace benchsettings
