// The preference store on the real registry: the "globals" text read with its length checked,
// rebuilt from the defaults and written back when it is missing or too long, and never a mix
// of two texts when two stores (two processes) save at once; the "Path" value naming the bank
// folder.
#include "platform/os/EmbeddedResources.h"
#include "platform/os/RegistryKey.h"
#include "platform/os/UserPaths.h"
#include "plugin/GlobalPrefs.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const char* defaultsText() {
    const os::EmbeddedResource* resource = os::findResource("defaults", "json");
    return resource ? reinterpret_cast<const char*>(resource->data) : nullptr;
}

JsonPtr parse(const std::string& text) {
    return JsonPtr(cJSON_Parse(text.c_str()));
}

// A valid JSON object of exactly `length` characters that sets "Meter Type" to 3 (the
// default is 0), padded with a string member.
std::string globalsOfLength(std::size_t length) {
    const std::string head = "{\"Meter Type\":3,\"pad\":\"";
    const std::string tail = "\"}";
    return head + std::string(length - head.size() - tail.size(), 'p') + tail;
}

// A value's raw bytes and type; false when it is missing.
bool readRawValue(const TestKey& test, const char* name, DWORD& type, std::string& bytes) {
    DWORD size = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, test.path(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                     nullptr, &size) != ERROR_SUCCESS)
        return false;
    bytes.assign(size, '\0');
    if (RegGetValueA(HKEY_CURRENT_USER, test.path(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                     bytes.data(), &size) != ERROR_SUCCESS)
        return false;
    bytes.resize(size);
    return true;
}

// Loads a store on the key as the first construction in a process does.
void openStore(GlobalPrefs& store) {
    store.load();
    store.init(defaultsText());
}

} // namespace

TEST(Win32GlobalPrefs, MissingGlobalsAreBuiltFromTheDefaultsAndWritten) {
    ASSERT_NE(defaultsText(), nullptr);
    TestKey test;
    GlobalPrefs store(test.path());
    openStore(store);
    const JsonPtr stored = parse(test.readRaw("globals"));
    ASSERT_TRUE(cJSON_IsObject(stored.get()));
    EXPECT_EQ(cJSON_GetArraySize(stored.get()), 32);
    EXPECT_EQ(store.get("Graph Background"), 2);
    EXPECT_EQ(cJSON_GetObjectItem(stored.get(), "Graph Background")->valueint, 2);
}

// 8192 bytes hold 8191 characters and the NUL: one more and the text is refused whole (a cut
// text would parse as nothing, or worse as a different object), the store falls back to the
// defaults and the value is rewritten with them.
TEST(Win32GlobalPrefs, GlobalsAreReadUpToTheBufferAndAnOversizedTextIsReplacedByTheDefaults) {
    ASSERT_EQ(GlobalPrefs::kGlobalsBufferBytes, 8192u);
    struct Case {
        std::size_t length;
        int meterType; // what the store answers
        bool rewritten;
    };
    for (const Case& c : {Case{8191, 3, false}, Case{8192, 0, true}, Case{20000, 0, true}}) {
        TestKey test;
        const std::string text = globalsOfLength(c.length);
        ASSERT_TRUE(
            test.writeRaw("globals", REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1)));
        GlobalPrefs store(test.path());
        openStore(store);
        EXPECT_EQ(store.get("Meter Type"), c.meterType) << c.length;
        const std::string after = test.readRaw("globals");
        EXPECT_EQ(after != text, c.rewritten) << c.length;
        if (c.rewritten) {
            const JsonPtr stored = parse(after);
            ASSERT_TRUE(cJSON_IsObject(stored.get())) << c.length;
            EXPECT_EQ(cJSON_GetArraySize(stored.get()), 32) << c.length;
            EXPECT_LT(after.size(), GlobalPrefs::kGlobalsBufferBytes) << "readable next time";
        }
    }
}

// Before the defaults replace a bad "globals", the old value, bytes and type, is kept as the
// second value "globals.bad" of the key (replacing an older one), where it can be recovered.
TEST(Win32GlobalPrefs, ABadValueIsKeptAsASecondValueBeforeTheDefaultsReplaceIt) {
    const DWORD number = 7;
    const struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"not JSON", REG_SZ, std::string("not JSON") + '\0'},
        {"too long", REG_SZ, globalsOfLength(9000) + '\0'},
        {"a number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)},
        {"binary", REG_BINARY, std::string("\x01\x02\0\x03", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestKey test;
        ASSERT_TRUE(
            test.writeRaw("globals", c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())));
        ASSERT_TRUE(test.writeRaw("globals.bad", REG_SZ, "older", 6));
        GlobalPrefs store(test.path());
        openStore(store);
        DWORD type = REG_NONE;
        std::string kept;
        ASSERT_TRUE(readRawValue(test, "globals.bad", type, kept));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(kept, c.bytes);
        const JsonPtr stored = parse(test.readRaw("globals"));
        ASSERT_TRUE(cJSON_IsObject(stored.get()));
        EXPECT_EQ(cJSON_GetArraySize(stored.get()), 32);
        EXPECT_EQ(store.get("Meter Type"), 0);
    }
}

// Two processes each hold the whole object and write it whole; the registry replaces a value
// in one step, so a reader only ever finds one of the texts complete.
TEST(Win32GlobalPrefs, TwoStoresSavingAtOnceLeaveOneWholeText) {
    TestKey test;
    GlobalPrefs first(test.path());
    GlobalPrefs second(test.path());
    openStore(first);
    openStore(second);
    constexpr int kRounds = 300;
    std::atomic<int> writersDone{0};
    auto writer = [&](GlobalPrefs& store, const char* name) {
        for (int i = 0; i < kRounds; ++i) store.set(name, i % 3);
        ++writersDone;
    };
    int reads = 0;
    int broken = 0;
    std::thread a(writer, std::ref(first), "Meter Type");
    std::thread b(writer, std::ref(second), "Solo Mode");
    while (writersDone.load() < 2) {
        const JsonPtr seen = parse(test.readRaw("globals"));
        ++reads;
        if (!cJSON_IsObject(seen.get()) || cJSON_GetArraySize(seen.get()) != 32) ++broken;
    }
    a.join();
    b.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    const JsonPtr last = parse(test.readRaw("globals"));
    ASSERT_TRUE(cJSON_IsObject(last.get()));
    const int finalValue = (kRounds - 1) % 3;
    const bool firstWon = cJSON_GetObjectItem(last.get(), "Meter Type")->valueint == finalValue;
    const bool secondWon = cJSON_GetObjectItem(last.get(), "Solo Mode")->valueint == finalValue;
    EXPECT_TRUE(firstWon || secondWon) << "the last text written is one store's whole object";
}

// The child half of the test below, run by it in a process of its own (skipped otherwise): a
// store loaded before the parent's save, which saves another preference after it.
TEST(Win32GlobalPrefsChild, SavesSoloModeFromACopyLoadedEarlier) {
    const char* key = std::getenv("SOLVANTA_TEST_CHILD_KEY");
    if (!key) GTEST_SKIP() << "run by TwoProcessesSavingDifferentPreferencesBothKeepTheirs";
    const std::string events = std::getenv("SOLVANTA_TEST_CHILD_EVENTS");
    HANDLE loaded = OpenEventA(EVENT_MODIFY_STATE, FALSE, (events + ".loaded").c_str());
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (events + ".go").c_str());
    ASSERT_TRUE(loaded && go);
    GlobalPrefs store(key);
    openStore(store);
    SetEvent(loaded);
    ASSERT_EQ(WaitForSingleObject(go, 60000), WAIT_OBJECT_0);
    store.set("Solo Mode", 1);
    EXPECT_EQ(store.get("Solo Mode"), 1);
    CloseHandle(loaded);
    CloseHandle(go);
}

// Each process holds its own copy of the preferences. The one that saves last must not revert
// what the other saved in between from its stale copy: both changes survive.
TEST(Win32GlobalPrefs, TwoProcessesSavingDifferentPreferencesBothKeepTheirs) {
    TestKey test;
    {
        GlobalPrefs first(test.path());
        openStore(first); // the value exists, with the defaults
    }
    const std::string events =
        "Local\\SolvantaTest." + std::to_string(GetCurrentProcessId()) + ".prefs";
    HANDLE loaded = CreateEventA(nullptr, TRUE, FALSE, (events + ".loaded").c_str());
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (events + ".go").c_str());
    ASSERT_TRUE(loaded && go);
    char exe[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    std::string command = std::string("\"") + exe + "\" --gtest_filter=Win32GlobalPrefsChild.*";
    SetEnvironmentVariableA("SOLVANTA_TEST_CHILD_KEY", test.path());
    SetEnvironmentVariableA("SOLVANTA_TEST_CHILD_EVENTS", events.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA("SOLVANTA_TEST_CHILD_KEY", nullptr);
    SetEnvironmentVariableA("SOLVANTA_TEST_CHILD_EVENTS", nullptr);
    ASSERT_TRUE(started);
    GlobalPrefs store(test.path());
    openStore(store);
    EXPECT_EQ(WaitForSingleObject(loaded, 60000), WAIT_OBJECT_0);
    store.set("Meter Type", 3); // saved first
    SetEvent(go);               // the child saves last, from a copy without it
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(child.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(loaded);
    CloseHandle(go);
    const JsonPtr stored = parse(test.readRaw("globals"));
    ASSERT_TRUE(cJSON_IsObject(stored.get()));
    EXPECT_EQ(cJSON_GetObjectItem(stored.get(), "Meter Type")->valueint, 3);
    EXPECT_EQ(cJSON_GetObjectItem(stored.get(), "Solo Mode")->valueint, 1);
}

TEST(Win32GlobalPrefs, ThePathValueNamesTheBankFolderElseProgramFiles) {
    TestKey test;
    GlobalPrefs store(test.path());
    char value[GlobalPrefs::kPathBufferBytes];
    char folder[GlobalPrefs::kPathBufferBytes];
    char bank[GlobalPrefs::kPathBufferBytes];
    EXPECT_FALSE(store.readValue("Path", value, sizeof value)) << "no key, no value";
    ASSERT_EQ(os::bankDirectory(nullptr, "Quembrix", "Solvanta", folder, sizeof folder),
              os::Status::ok);
    EXPECT_STREQ(folder, "C:\\Program Files\\Quembrix\\Solvanta");

    os::RegistryKey key;
    ASSERT_EQ(key.create(test.path()), os::Status::ok);
    ASSERT_EQ(key.setValue("Path", "D:\\Banks\\Mine\r\n"), os::Status::ok); // a hand edit
    ASSERT_TRUE(store.readValue("Path", value, sizeof value));
    ASSERT_EQ(os::bankDirectory(value, "Quembrix", "Solvanta", folder, sizeof folder),
              os::Status::ok);
    EXPECT_STREQ(folder, "D:\\Banks\\Mine");
    ASSERT_TRUE(os::joinPath(folder, GlobalPrefs::kDefaultBankName, bank, sizeof bank));
    EXPECT_STREQ(bank, "D:\\Banks\\Mine\\Default Bank.slb");

    // An empty value is no folder: the default applies.
    ASSERT_EQ(key.setValue("Path", ""), os::Status::ok);
    EXPECT_FALSE(store.readValue("Path", value, sizeof value));
}
