#include "platform/os/EmbeddedResources.h"
#include "platform/os/UserPaths.h"
#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The bytes are used as a C string, so the resource has to end with a zero byte. The pointer
// belongs to the resource and is not freed.
const char* defaultsText() {
    const os::EmbeddedResource* resource = os::findResource("defaults", "json");
    return resource ? reinterpret_cast<const char*>(resource->data) : nullptr;
}

// Text that does not parse gives an empty JsonPtr, for which cJSON_IsObject answers false.
JsonPtr parse(const std::string& text) {
    return JsonPtr(cJSON_Parse(text.c_str()));
}

class GlobalPrefsTest : public PlugEnvironment {
protected:
    // A store of its own on the product's key, as a second process would see it.
    std::unique_ptr<GlobalPrefs> freshStore() {
        // load runs before init, so that init can see whether a usable object was stored before it
        // falls back on the defaults.
        auto store = std::make_unique<GlobalPrefs>();
        store->load();
        store->init(defaultsText());
        return store;
    }
    // Goes past any store and writes the file itself, so a store notices the text at its next
    // load.
    void storeGlobals(const std::string& text) {
        os::createDirectories(home.keyFolder().c_str(), 0700);
        writeFile(globalsFile(), text);
    }
};

} // namespace

TEST_F(GlobalPrefsTest, ConstructionOnAFreshFolderWritesAllDefaultsAndAnswersThem) {
    // parse builds a std::string from this pointer, which must not be null, so the test stops here
    // if the resource is missing.
    ASSERT_NE(defaultsText(), nullptr);
    ProbePlug plug;
    const JsonPtr stored = parse(readFile(globalsFile()));
    const JsonPtr defaults = parse(defaultsText());
    ASSERT_TRUE(cJSON_IsObject(stored.get()));
    ASSERT_EQ(cJSON_GetArraySize(stored.get()), 32);
    ASSERT_EQ(cJSON_GetArraySize(defaults.get()), 32);
    // Member by member in resource order, each with its default, and the store answers it.
    const cJSON* member = stored->child;
    for (const cJSON* entry = defaults->child; entry; entry = entry->next, member = member->next) {
        ASSERT_NE(member, nullptr);
        EXPECT_STREQ(member->string, entry->string);
        // A default entry is an object with the number in its "value" member, while the stored
        // member is the number itself.
        const int value = cJSON_GetObjectItem(entry, "value")->valueint;
        EXPECT_EQ(member->valueint, value) << entry->string;
        EXPECT_EQ(globalPrefs().get(entry->string), value) << entry->string;
    }
    // An empty store would answer 0, so two defaults that are not 0 are also checked against fixed
    // numbers.
    EXPECT_EQ(globalPrefs().get("Graph Background"), 2);
    EXPECT_EQ(globalPrefs().get("Analyser Signal"), 2);
    // The stored text is unformatted: no white space outside the names.
    const std::string text = readFile(globalsFile());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // rfind with start position 0 can match at the beginning only, which makes this a test of how
    // the text starts.
    EXPECT_EQ(text.rfind(R"({"MouseWheel Sensitivity":0,"Meter Type":0,"Meter Scale":0,)", 0), 0u);
}

// The negative answers mean different things: -1 that no preference object exists yet, -2 that the
// defaults do not know the name, -3 that the default entry has no "value".
TEST_F(GlobalPrefsTest, AnswersFollowTheSentinelRules) {
    GlobalPrefs store;
    store.load();
    EXPECT_EQ(store.get("Meter Type"), -1) << "no preferences at all";
    GlobalPrefs empty;
    empty.init(nullptr); // no defaults: an empty object is built
    EXPECT_EQ(empty.get("Meter Type"), 0);
    EXPECT_EQ(empty.count(), 0);
    GlobalPrefs full;
    full.init(defaultsText());
    EXPECT_EQ(full.get("meter type"), full.get("Meter Type")) << "names match in any case";
    EXPECT_EQ(full.get("No Such Preference"), -2);
    GlobalPrefs valueless;
    valueless.init(R"({"A": {"page": 1}, "B": {"value": 2}})");
    // The usual order is reversed: init has already run when the file is replaced, and load then
    // brings in an object without "A". get goes on to the default of "A", which holds a page but
    // no number.
    storeGlobals(R"({"B": 2})");
    valueless.load();
    EXPECT_EQ(valueless.get("A"), -3) << "stored globals lack it, the default has no value";
    EXPECT_EQ(valueless.get("B"), 2);
}

TEST_F(GlobalPrefsTest, StoredValuesWinAndMissingOnesComeFromTheDefaults) {
    storeGlobals(R"({"Meter Type":3})");
    auto store = freshStore();
    EXPECT_EQ(store->get("Meter Type"), 3);
    // Answering from the defaults does not add the member to the file; the text checked below
    // gains "Solo Mode" through set.
    EXPECT_EQ(store->get("Solo Mode"), 0) << "from the defaults";
    store->set("Solo Mode", 1);
    EXPECT_EQ(store->get("Solo Mode"), 1);
    EXPECT_EQ(readFile(globalsFile()), R"({"Meter Type":3,"Solo Mode":1})")
        << "set appends the member and rewrites the whole value";
    store->set("meter TYPE", 2);
    EXPECT_EQ(readFile(globalsFile()), R"({"Meter Type":2,"Solo Mode":1})")
        << "set replaces the member of that name in any letter case";
}

TEST_F(GlobalPrefsTest, StoredTextWithLeadingBlanksStillParses) {
    storeGlobals(" \n\t\r{\"Meter Type\":2}");
    EXPECT_EQ(freshStore()->get("Meter Type"), 2);
}

// A value that cannot serve as the preference object is replaced by the defaults and written
// back, so that later changes are saved again.
TEST_F(GlobalPrefsTest, UnusableStoredValuesAreRebuiltFromTheDefaults) {
    // Several of these are valid JSON but no object, so it is not enough that the text parses.
    const char* unusable[] = {"this is not JSON", "[1,2,3]", "42",
                              "\"Meter Type\"",   "null",    "{\"Meter Type\":"};
    for (const char* text : unusable) {
        storeGlobals(text);
        auto store = freshStore();
        EXPECT_EQ(store->get("Graph Background"), 2) << text;
        const JsonPtr rewritten = parse(readFile(globalsFile()));
        ASSERT_TRUE(cJSON_IsObject(rewritten.get())) << text;
        EXPECT_EQ(cJSON_GetArraySize(rewritten.get()), 32) << text;
        store->set("Meter Type", 1);
        // The temporary tree lives until the end of the whole expression, so valueint is read
        // before the tree is freed.
        EXPECT_EQ(cJSON_GetObjectItem(parse(readFile(globalsFile())).get(), "Meter Type")->valueint,
                  1)
            << "preferences keep saving after " << text;
    }
}

TEST_F(GlobalPrefsTest, StoredValuesOutsideTheOptionsAreLimitedToThem) {
    // Four options have the indices 0 to 3, so 99 is limited to 3, and -5 is raised to 0.
    storeGlobals(R"({"Meter Type":99,"Solo Mode":-5,"Graph Display":"Bands"})");
    auto store = freshStore();
    EXPECT_EQ(store->get("Meter Type"), 3) << "four options";
    EXPECT_EQ(store->get("Solo Mode"), 0);
    EXPECT_EQ(store->get("Graph Display"), 0) << "a member that is no number reads the default";
}

TEST_F(GlobalPrefsTest, EnumerationWalksTheDefaultsInWindowOrder) {
    auto store = freshStore();
    ASSERT_EQ(store->count(), 32);
    EXPECT_STREQ(store->nameAt(0), "MouseWheel Sensitivity");
    // The two ends differ: an index below 0 gives the first name, one past the end gives null.
    // optionLabel answers null at both ends.
    EXPECT_STREQ(store->nameAt(-4), "MouseWheel Sensitivity") << "below 0 is the first entry";
    EXPECT_STREQ(store->nameAt(31), "Show True Q");
    EXPECT_EQ(store->nameAt(32), nullptr);
    EXPECT_EQ(store->pageAt(16), 2);
    EXPECT_EQ(store->optionCount(1), 4);
    EXPECT_STREQ(store->optionLabel(1, 3), "BBC");
    EXPECT_EQ(store->optionLabel(1, 4), nullptr);
    EXPECT_EQ(store->optionLabel(1, -1), nullptr);
    EXPECT_STREQ(store->optionLabel(14, 3), "128k");
}

TEST_F(GlobalPrefsTest, AChangedPreferenceReachesASecondInstance) {
    ProbePlug first;
    EXPECT_EQ(first.meterType, 0);
    globalPrefs().set("Meter Type", 2);
    globalPrefs().set("Solo Mode", 1);
    // Constructed after both set calls, so it starts with the new values; a "Solo Mode" of 1
    // arrives as soloMutes true.
    ProbePlug second;
    EXPECT_EQ(second.meterType, 2);
    EXPECT_TRUE(second.soloMutes);
    // Another process reads the value file when its store is created.
    auto other = freshStore();
    EXPECT_EQ(other->get("Meter Type"), 2);
    EXPECT_EQ(other->get("Solo Mode"), 1);
}

TEST_F(GlobalPrefsTest, AFailedWriteIsIgnored) {
    auto store = freshStore();
    // The key folder replaced by a file: the value cannot be written.
    const std::string folder = home.keyFolder();
    ASSERT_EQ(std::remove(globalsFile().c_str()), 0);
    ASSERT_EQ(std::remove((folder + "/.globals.lock").c_str()), 0); // the saves' lock file
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    writeFile(folder, "in the way");
    store->set("Meter Type", 3);
    EXPECT_EQ(store->get("Meter Type"), 3) << "the store keeps the value";
}

namespace {

// Runs scenario in a child process that cannot read a file of mode 000: when this process is
// root, the child gives the test's folder to the unprivileged user "nobody" and becomes it.
// The child's exit code is the scenario's: 0 when it held.
int runWithoutPrivileges(const TempHome& home, int (*scenario)(const TempHome&)) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            const std::string command = "chown -R 65534:65534 '" + home.root() + "'";
            if (std::system(command.c_str()) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0)
                ::_exit(90);
        }
        ::_exit(scenario(home));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace

// A "globals" that is there but cannot be read may be the user's preferences behind a passing
// fault: the store runs on the defaults in memory and never writes over it.
TEST_F(GlobalPrefsTest, AValueThatCannotBeReadIsLeftAlone) {
    // A link that points at itself cannot be opened (ELOOP), even by root.
    os::createDirectories(home.keyFolder().c_str(), 0700);
    ASSERT_EQ(::symlink("globals", globalsFile().c_str()), 0);
    {
        auto store = freshStore();
        EXPECT_EQ(store->get("Graph Background"), 2) << "the defaults, in memory";
        store->set("Meter Type", 1);
        EXPECT_EQ(store->get("Meter Type"), 1);
    }
    char target[16] = {};
    EXPECT_EQ(::readlink(globalsFile().c_str(), target, sizeof target - 1), 7);
    EXPECT_STREQ(target, "globals") << "the link is still there";

    // A file of mode 000, in a process without the privilege to read it anyway.
    ASSERT_EQ(std::remove(globalsFile().c_str()), 0);
    storeGlobals(R"({"Meter Type":3})");
    ASSERT_EQ(::chmod(globalsFile().c_str(), 0), 0);
    const int outcome = runWithoutPrivileges(home, [](const TempHome& h) {
        const std::string file = h.keyFolder() + "/globals";
        if (::access(file.c_str(), R_OK) == 0) return 91; // still readable: no test
        GlobalPrefs store;
        store.load();
        store.init(defaultsText());
        if (store.get("Meter Type") != 0 || store.get("Graph Background") != 2) return 1;
        store.set("Solo Mode", 1);
        if (store.get("Solo Mode") != 1) return 2;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    ASSERT_EQ(::chmod(globalsFile().c_str(), 0600), 0);
    EXPECT_EQ(readFile(globalsFile()), R"({"Meter Type":3})") << "never written over";
}

// Before the defaults replace a value that is no preference object, its bytes are kept as
// "globals.bad" beside it (replacing an older one), so that they can be recovered.
TEST_F(GlobalPrefsTest, ABadValueIsKeptAsGlobalsBadBeforeTheDefaultsReplaceIt) {
    const std::string badFile = home.keyFolder() + "/globals.bad";
    std::string tooLong = "{\"Meter Type\":3,\"pad\":\"" + std::string(9000, 'p') + "\"}";
    const std::string bad[] = {"this is not JSON", "[1,2,3]",
                               "{\"Meter Type\":", std::string("\x01\xff{", 3) + '\0' + "binary",
                               tooLong};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 20));
        storeGlobals(text);
        writeFile(badFile, "an older bad value");
        auto store = freshStore();
        EXPECT_EQ(readFile(badFile), text) << "the old bytes, whole";
        const JsonPtr rewritten = parse(readFile(globalsFile()));
        ASSERT_TRUE(cJSON_IsObject(rewritten.get()));
        EXPECT_EQ(cJSON_GetArraySize(rewritten.get()), 32);
        EXPECT_EQ(store->get("Meter Type"), 0);
    }
    // A good value, or none, keeps what globals.bad holds.
    writeFile(badFile, "kept");
    freshStore()->set("Meter Type", 2);
    ASSERT_EQ(std::remove(globalsFile().c_str()), 0);
    freshStore();
    EXPECT_EQ(readFile(badFile), "kept");
}

// A folder in the value's place cannot be kept as globals.bad: it is not replaced either.
TEST_F(GlobalPrefsTest, AFolderInPlaceOfTheValueIsLeftAlone) {
    ASSERT_EQ(os::createDirectories(globalsFile().c_str(), 0700), os::Status::ok);
    auto store = freshStore();
    EXPECT_EQ(store->get("Graph Background"), 2);
    store->set("Meter Type", 1);
    struct stat info {};
    ASSERT_EQ(::stat(globalsFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_NE(::access((home.keyFolder() + "/globals.bad").c_str(), F_OK), 0);
}

namespace {

// The stored value of name in the value file, -1 when it has none.
int storedPreference(const std::string& file, const char* name) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const JsonPtr root(cJSON_Parse(text.c_str()));
    const cJSON* item = cJSON_GetObjectItem(root.get(), name);
    return cJSON_IsNumber(item) ? item->valueint : -1;
}

void sendByte(int fd) {
    const char byte = 1;
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

void awaitByte(int fd) {
    char byte = 0;
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

// Each process holds its own copy of the preferences. The one that saves last must not revert
// what the other saved in between from its stale copy: both changes survive.
TEST_F(GlobalPrefsTest, TwoProcessesSavingDifferentPreferencesBothKeepTheirs) {
    freshStore(); // the value exists, with the defaults
    int loaded[2];
    int go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GlobalPrefs store;
        store.load();
        store.init(defaultsText());
        sendByte(loaded[1]);
        awaitByte(go[0]);
        store.set("Solo Mode", 1);
        ::_exit(store.get("Solo Mode") == 1 ? 0 : 1);
    }
    auto store = freshStore();
    awaitByte(loaded[0]);
    store->set("Meter Type", 3); // saved first
    sendByte(go[1]);             // the child saves last, from a copy without it
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(storedPreference(globalsFile(), "Meter Type"), 3);
    EXPECT_EQ(storedPreference(globalsFile(), "Solo Mode"), 1);
    // This store still saves its own later changes, and only those.
    store->set("Graph Display", 2);
    EXPECT_EQ(storedPreference(globalsFile(), "Solo Mode"), 1);
    EXPECT_EQ(storedPreference(globalsFile(), "Graph Display"), 2);
    for (int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);
}

// Two processes saving at the same moment, again and again: the lock keeps each save's read and
// write together, so the last value of each process survives.
TEST_F(GlobalPrefsTest, TwoProcessesSavingAtOnceBothKeepTheirLastValue) {
    freshStore();
    constexpr int kRounds = 60;
    const char* names[] = {"Meter Type", "Solo Mode"};
    const int last[] = {3, 1};
    pid_t children[2] = {};
    for (int k = 0; k < 2; ++k) {
        children[k] = ::fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            GlobalPrefs store;
            store.load();
            store.init(defaultsText());
            for (int round = 0; round < kRounds; ++round) store.set(names[k], round % 2);
            store.set(names[k], last[k]);
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(storedPreference(globalsFile(), "Meter Type"), 3);
    EXPECT_EQ(storedPreference(globalsFile(), "Solo Mode"), 1);
}

// A stored member of the name that is no number is replaced in its place and keeps its name,
// in this store's memory and in the object a save writes back.
TEST_F(GlobalPrefsTest, AMemberThatIsNoNumberIsReplacedInPlace) {
    storeGlobals(R"({"Meter Type":"PPM","Solo Mode":0})");
    auto store = freshStore();
    store->set("meter type", 2);
    EXPECT_EQ(readFile(globalsFile()), R"({"Meter Type":2,"Solo Mode":0})");
    EXPECT_EQ(store->get("Meter Type"), 2);
    storeGlobals(R"({"Solo Mode":[1],"Meter Type":2})"); // changed by another process
    store->set("Solo Mode", 1);
    EXPECT_EQ(readFile(globalsFile()), R"({"Solo Mode":1,"Meter Type":2})");
}
