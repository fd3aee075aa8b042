/*
 * Gives a test a user with no stored preferences, then judges what the module under test has
 * stored. A FreshUser comes first, because it clears the registry key or redirects the XDG folders
 * that readStored later looks in. checkStoredPreferences fetches the stored text through
 * readStored, parses it next to the defaults and walks both member lists in step. Failures travel
 * back as text, and an empty string means agreement.
 */
#include "tests/support/StoredPreferences.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/TempHome.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kProductKeyPath = "SOFTWARE\\Quembrix\\Solvanta";
#endif
constexpr int kPreferenceCount = 32;

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

#if defined(_WIN32)
// The value as the plug-in reads it: a REG_SZ of at most 8192 bytes with its NUL.
bool readStored(std::string& text, std::string& why) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKeyPath, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        why = "the key HKEY_CURRENT_USER\\" + std::string(kProductKeyPath) + " is missing";
        return false;
    }
    char buffer[8192];
    DWORD type = 0, size = sizeof buffer;
    const LSTATUS status =
        RegQueryValueExA(key, "globals", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // A longer value fails with a status other than ERROR_SUCCESS, since the buffer cannot hold
    // it. The size counts the NUL, so an empty string has size 1 and is refused too.
    if (status != ERROR_SUCCESS || type != REG_SZ || size < 2 || buffer[size - 1] != '\0') {
        why = "no NUL-terminated REG_SZ value \"globals\" of at most 8192 bytes";
        return false;
    }
    text.assign(buffer, size - 1);
    return true;
}
#else
bool readStored(std::string& text, std::string& why) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME unset the path starts at the root folder, so a FreshUser should be
    // alive here.
    const std::string path =
        std::string(config != nullptr ? config : "") + "/Quembrix/Solvanta/globals";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + " is missing";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
#endif

} // namespace

#if defined(_WIN32)
FreshUser::FreshUser() {
    // The result is ignored, so a key that does not exist yet is no error.
    RegDeleteTreeA(HKEY_CURRENT_USER, kProductKeyPath);
}
#else
FreshUser::FreshUser() : home_(std::make_unique<TempHome>()) {}
#endif

// Defaulted here because destroying home_ needs the complete TempHome, which the header only
// declares.
FreshUser::~FreshUser() = default;

std::string checkStoredPreferences(const std::string& defaultsText) {
    std::string text, why;
    if (!readStored(text, why)) return why;
    // Text that does not parse gives a null pointer, which the cJSON_IsObject checks below turn
    // into a message.
    const Json stored(cJSON_Parse(text.c_str()), cJSON_Delete);
    const Json defaults(cJSON_Parse(defaultsText.c_str()), cJSON_Delete);
    if (!cJSON_IsObject(defaults.get())) return "the defaults text is no JSON object";
    if (!cJSON_IsObject(stored.get())) return "the stored text is no JSON object: " + text;
    if (cJSON_GetArraySize(defaults.get()) != kPreferenceCount)
        return "the defaults text does not hold the 32 preferences";
    // Equal counts let the loop below advance both lists while testing only entry for the end.
    if (cJSON_GetArraySize(stored.get()) != cJSON_GetArraySize(defaults.get()))
        return std::to_string(cJSON_GetArraySize(stored.get())) + " members stored, " +
               std::to_string(cJSON_GetArraySize(defaults.get())) + " defaults";
    const cJSON* member = stored->child;
    for (const cJSON* entry = defaults->child; entry != nullptr;
         entry = entry->next, member = member->next) {
        const cJSON* value = cJSON_GetObjectItemCaseSensitive(entry, "value");
        // A default whose "value" is absent or no number is expected to be stored as 0.
        const int expected = cJSON_IsNumber(value) ? value->valueint : 0;
        if (std::string(member->string) != entry->string || !cJSON_IsNumber(member) ||
            member->valueint != expected)
            return std::string("member \"") + member->string + "\" where \"" + entry->string +
                   "\": " + std::to_string(expected) + " was expected";
    }
    return std::string();
}
