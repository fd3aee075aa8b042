#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

// A registry key of its own for one test, below HKEY_CURRENT_USER\SOFTWARE\Quembrix: named
// after the process and a counter, so that tests run in parallel never meet, and deleted with
// everything below it afterwards.
class TestKey {
public:
    TestKey() {
        static int counter = 0;
        char name[96];
        std::snprintf(name, sizeof name, "SOFTWARE\\Quembrix\\SolvantaTest-%lu-%d",
                      static_cast<unsigned long>(GetCurrentProcessId()), ++counter);
        path_ = name;
    }
    ~TestKey() { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;
    const char* path() const { return path_.c_str(); }

    // Writes raw bytes of a type, as another program (or a hand edit) might.
    bool writeRaw(const char* name, DWORD type, const void* data, DWORD size) const {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) ==
                        ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    // The string value as the registry holds it, without the terminator; "" when missing.
    std::string readRaw(const char* name) const {
        DWORD size = 0;
        if (RegGetValueA(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr,
                         &size) != ERROR_SUCCESS)
            return {};
        std::string text(size, '\0');
        if (RegGetValueA(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_REG_SZ, nullptr,
                         text.data(), &size) != ERROR_SUCCESS)
            return {};
        text.resize(size > 0 ? size - 1 : 0);
        return text;
    }

private:
    std::string path_;
};

// Runs this thread's message loop until done() holds or the time is up; true when done() held.
// Thread timers without a window fire only from a loop like this one.
template <class Done> bool pumpMessagesUntil(Done done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

// Runs the message loop for the whole time given.
inline void pumpMessagesFor(std::chrono::milliseconds time) {
    pumpMessagesUntil([] { return false; }, time);
}
