#pragma once

#include <memory>
#include <string>

class TempHome;

// The preferences as the module stores them for the user: on Windows the registry value
// "globals" of HKEY_CURRENT_USER\SOFTWARE\Quembrix\Solvanta, on Linux the file that stands in
// for it in the XDG config folder.

// A user without preferences or banks for as long as it lives. Linux: a throw-away home (the
// XDG folders point into it). Windows: the user's own key, deleted first as on a fresh machine
// and left behind afterwards, so that Wine's reg.exe can read what the module wrote.
class FreshUser {
public:
    FreshUser();
    ~FreshUser();
    FreshUser(const FreshUser&) = delete;
    FreshUser& operator=(const FreshUser&) = delete;

private:
    std::unique_ptr<TempHome> home_;
};

// Reads the stored preferences and compares them with the defaults resource's text: one member
// per default, in the resource's order, each holding its default value. Empty when they agree,
// else what is wrong.
std::string checkStoredPreferences(const std::string& defaultsText);
