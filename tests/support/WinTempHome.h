#pragma once

#include <string>

// A throw-away home for one test on Windows: HKEY_CURRENT_USER is redirected, for the whole
// process, to a fresh key of its own (RegOverridePredefKey), so the plug-in's "SOFTWARE\..."
// values land there and never in the user's key, and a fresh folder stands ready for files.
// Both are removed afterwards and HKEY_CURRENT_USER is the user's again. (windows.h stays out
// of this header: its macros would reach every test that includes it.)
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string path(const std::string& relative) const { return root_ + "\\" + relative; }
    const std::string& root() const { return root_; }

private:
    std::string keyPath_;
    std::string root_;
    void* key_ = nullptr; // the HKEY that stands in for HKEY_CURRENT_USER
};

inline constexpr const char* kProductKey = "SOFTWARE\\Quembrix\\Solvanta";
