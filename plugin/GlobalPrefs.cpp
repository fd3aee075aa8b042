#include "plugin/GlobalPrefs.h"

#include "platform/os/FileAccess.h"
#include "platform/os/KeyLock.h"
#include "platform/os/RegistryKey.h"
#include "platform/os/UserPaths.h"
#include "plugin/Plug.h"

#include <algorithm>
#include <cstring>

using ChunkJson::member;

namespace {

constexpr const char* kGlobalsValue = "globals";
constexpr const char* kBadGlobalsValue = "globals.bad";
constexpr const char* kPathValue = "Path";

// The stored value of a preference member: a number, limited to the options the defaults give it
// (a hand-edited or foreign file must not hand the editor an index past its labels).
int storedValue(const cJSON* item, const cJSON* entry) {
    // The caller has checked that item is a number. With five labels a stored 9 becomes 4 and a
    // stored -1 becomes 0; an entry without labels sets no limit.
    int value = item->valueint;
    const cJSON* labels = member(entry, "values");
    const int options = cJSON_IsArray(labels) ? cJSON_GetArraySize(labels) : 0;
    if (options > 0) value = std::clamp(value, 0, options - 1);
    return value;
}

// What the stored "globals" holds.
enum class Stored {
    object,     // a JSON object: the preferences
    missing,    // no key, no value, or an empty one
    bad,        // not a JSON object, or too long for the store's buffer
    unreadable, // a key or value that is there but cannot be read
};

// Reads the stored "globals" of keyPath into out (an object only when it returns object).
Stored readStoredGlobals(const char* keyPath, JsonPtr& out) {
    out.reset();
    os::RegistryKey key;
    const os::Status opened = key.open(keyPath, os::KeyAccess::query);
    if (opened == os::Status::notFound) return Stored::missing;
    if (opened != os::Status::ok) return Stored::unreadable;
    char text[GlobalPrefs::kGlobalsBufferBytes];
    std::size_t bytesRead = 0;
    switch (key.queryValue(kGlobalsValue, text, sizeof text, &bytesRead)) {
    case os::Status::ok:
        break;
    case os::Status::notFound:
        return Stored::missing;
    case os::Status::tooLarge:
        return Stored::bad;
    case os::Status::wrongType: // a value of another type than a string (Windows)
        return Stored::bad;
    default:
        return Stored::unreadable;
    }
    if (bytesRead <= 1) return Stored::missing;
    const char* start = text;
    while (*start >= 1 && *start <= 32) ++start;
    JsonPtr parsed(cJSON_Parse(start));
    // A value that parses but is no object could neither answer nor take a member, and would
    // keep every later change from being saved.
    if (!cJSON_IsObject(parsed.get())) return Stored::bad;
    out = std::move(parsed);
    return Stored::object;
}

// Moves a bad "globals" aside to "globals.bad" (replacing an older one), where a user or a
// support request can still find its bytes; false when it could not be kept.
bool keepBadGlobals(const char* keyPath) {
    os::RegistryKey key;
    return key.open(keyPath, os::KeyAccess::write) == os::Status::ok &&
           key.moveValue(kGlobalsValue, kBadGlobalsValue) == os::Status::ok;
}

// Stores value under name in object: into the first member of that name in any letter case
// (which keeps its place and its spelling), else as a new member at the end.
void storeNumber(cJSON* object, const char* name, int value) {
    cJSON* item = cJSON_GetObjectItem(object, name);
    if (cJSON_IsNumber(item)) {
        cJSON_SetNumberValue(item, value);
    } else if (item) {
        cJSON* number = cJSON_CreateNumber(value);
        if (number && !cJSON_ReplaceItemInObjectCaseSensitive(object, item->string, number))
            cJSON_Delete(number);
    } else {
        cJSON_AddNumberToObject(object, name, value);
    }
}

bool readBankFile(Plug& plug, const char* path) {
    os::FileBytes bytes;
    if (os::readWholeFile(path, GlobalPrefs::kMaxBankBytes, bytes) != os::Status::ok) return false;
    // An empty file counts as a failed read, so loadDefaultBank goes on to the factory bank.
    if (bytes.size == 0) return false;
    // The bank's own zero byte ends the text; the one readWholeFile adds covers a file without.
    return plug.loadBank(bytes.data.get(), bytes.size + 1);
}

} // namespace

GlobalPrefs::GlobalPrefs(const char* keyPathIn) : keyPath(keyPathIn ? keyPathIn : "") {}

void GlobalPrefs::load() {
    std::lock_guard<std::mutex> lock(mutex);
    globals.reset();
    changes.reset();
    JsonPtr stored;
    if (readStoredGlobals(keyPath.c_str(), stored) == Stored::object) globals = std::move(stored);
}

void GlobalPrefs::init(const char* defaultsText) {
    std::lock_guard<std::mutex> lock(mutex);
    // Text that is no JSON object leaves defaults empty, so a later call can still supply them.
    if (!defaults && defaultsText) {
        JsonPtr parsed(cJSON_Parse(defaultsText));
        if (cJSON_IsObject(parsed.get())) defaults = std::move(parsed);
    }
    if (globals) return;
    // Without defaults this stays an empty object and is saved as such; get then answers 0 for
    // unknown names instead of -1.
    JsonPtr built(cJSON_CreateObject());
    if (!built) return;
    // cJSON links the members of an object through child and next, with the preference's name in
    // string. An entry without a numeric value is stored as 0.
    for (const cJSON* entry = defaults ? defaults->child : nullptr; entry; entry = entry->next) {
        const cJSON* value = member(entry, "value");
        cJSON_AddNumberToObject(built.get(), entry->string,
                                cJSON_IsNumber(value) ? value->valueint : 0);
    }
    globals = std::move(built);
    saveLocked();
}

int GlobalPrefs::get(const char* name) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!globals) return -1;
    // Looked up before the stored value because storedValue needs the entry's labels for its
    // limit.
    const cJSON* entry = member(defaults.get(), name);
    // A stored member that is not a number is passed over and the default answers. A number under
    // a name the defaults lack is returned as it is, so -2 needs the name to be missing from both
    // trees.
    if (const cJSON* item = member(globals.get(), name); cJSON_IsNumber(item))
        return storedValue(item, entry);
    if (!defaults) return 0;
    if (!entry) return -2;
    const cJSON* value = member(entry, "value");
    return cJSON_IsNumber(value) ? value->valueint : -3;
}

void GlobalPrefs::set(const char* name, int value) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!globals || !name) return;
    storeNumber(globals.get(), name, value);
    if (!changes) changes.reset(cJSON_CreateObject());
    if (changes) storeNumber(changes.get(), name, value);
    saveLocked();
}

void GlobalPrefs::save() {
    std::lock_guard<std::mutex> lock(mutex);
    saveLocked();
}

void GlobalPrefs::saveLocked() {
    if (!globals) return;
    // Other processes save the same value from their own copies: under the lock the stored
    // object is read again and only this instance's changes go into it, so that none of theirs
    // is reverted. A lock that is not had in time (its holder hangs) lets the save go on as
    // before rather than hang the host.
    os::KeyLock keyLock;
    keyLock.acquire(keyPath.c_str(), kGlobalsValue);
    JsonPtr stored;
    // A value that is there but cannot be read (permissions, an I/O error) may hold the user's
    // preferences behind a passing fault: it is never written over. The instance goes on with
    // what it holds in memory.
    const Stored found = readStoredGlobals(keyPath.c_str(), stored);
    if (found == Stored::unreadable) return;
    // A bad value is replaced only once its bytes are kept aside.
    if (found == Stored::bad && !keepBadGlobals(keyPath.c_str())) return;
    const cJSON* next = globals.get(); // a missing or bad value is replaced whole
    if (found == Stored::object) {
        if (!changes || !changes->child) return;
        for (const cJSON* change = changes->child; change; change = change->next)
            storeNumber(stored.get(), change->string, change->valueint);
        next = stored.get();
    }
    char* text = cJSON_PrintUnformatted(next);
    if (!text) return;
    // A failed write is ignored; the changes are offered again with the next save.
    if (writeRegistryGlobals(keyPath.c_str(), text)) changes.reset();
    cJSON_free(text);
}

const cJSON* GlobalPrefs::entryAt(int i) const {
    if (!defaults) return nullptr;
    // cJSON_GetArrayItem walks an object's members as it does an array's, and gives null for an
    // index past the end.
    return cJSON_GetArrayItem(defaults.get(), std::max(i, 0));
}

int GlobalPrefs::count() {
    std::lock_guard<std::mutex> lock(mutex);
    return defaults ? cJSON_GetArraySize(defaults.get()) : 0;
}

const char* GlobalPrefs::nameAt(int i) {
    std::lock_guard<std::mutex> lock(mutex);
    const cJSON* entry = entryAt(i);
    return entry ? entry->string : nullptr;
}

int GlobalPrefs::pageAt(int i) {
    std::lock_guard<std::mutex> lock(mutex);
    const cJSON* page = member(entryAt(i), "page");
    return cJSON_IsNumber(page) ? page->valueint : 0;
}

int GlobalPrefs::optionCount(int i) {
    std::lock_guard<std::mutex> lock(mutex);
    const cJSON* labels = member(entryAt(i), "values");
    return cJSON_IsArray(labels) ? cJSON_GetArraySize(labels) : 0;
}

const char* GlobalPrefs::optionLabel(int i, int j) {
    std::lock_guard<std::mutex> lock(mutex);
    const cJSON* labels = member(entryAt(i), "values");
    // Unlike i, a negative j is not moved to the first item but gets no label.
    if (!cJSON_IsArray(labels) || j < 0) return nullptr;
    const cJSON* label = cJSON_GetArrayItem(labels, j);
    return cJSON_IsString(label) ? label->valuestring : nullptr;
}

// Takes no lock: it reads only keyPath, which no method changes after construction.
bool GlobalPrefs::readValue(const char* name, char* buffer, std::size_t size) {
    return readRegistryValue(keyPath.c_str(), name, buffer, size);
}

// The tree in memory is not updated, so the next set or save overwrites this text with its own.
void GlobalPrefs::writeValue(const char* text) {
    writeRegistryGlobals(keyPath.c_str(), text);
}

bool GlobalPrefs::loadDefaultBank(Plug& plug, char* pathOut, std::size_t pathSize) {
    if (!pathOut || pathSize == 0) return false;
    pathOut[0] = 0;
    char product[kVstMaxLabelLen] = {};
    char vendor[kVstMaxLabelLen] = {};
    plug.getProductString(product);
    plug.getVendorString(vendor);
    char pathValue[kPathBufferBytes];
    const bool hasPath = readValue(kPathValue, pathValue, sizeof pathValue);
    char folder[kPathBufferBytes];
    if (os::bankDirectory(hasPath ? pathValue : nullptr, vendor, product, folder, sizeof folder) !=
        os::Status::ok)
        return false;
    // A folder too long for the bank's name behind it names no bank: nothing is cut short.
    if (!os::joinPath(folder, kDefaultBankName, pathOut, pathSize)) return false;
    // pathOut keeps the default bank's path even when the factory bank is loaded instead or
    // neither can be read; the factory path has its own buffer for that reason.
    if (readBankFile(plug, pathOut)) return true;
    char factoryPath[kPathBufferBytes];
    return os::joinPath(folder, kFactoryBankName, factoryPath, sizeof factoryPath) &&
           readBankFile(plug, factoryPath);
}

GlobalPrefs& globalPrefs() {
    // Loaded once, by the first caller; function statics are initialised thread-safely.
    static GlobalPrefs& store = []() -> GlobalPrefs& {
        static GlobalPrefs instance;
        instance.load();
        return instance;
    }();
    return store;
}

bool writeRegistryGlobals(const char* keyPath, const char* text) {
    if (!keyPath || !text) return false;
    os::RegistryKey key;
    // Opening comes first, so the key is created only when it cannot be opened for writing.
    if (key.open(keyPath, os::KeyAccess::write) != os::Status::ok &&
        key.create(keyPath) != os::Status::ok)
        return false;
    return key.setValue(kGlobalsValue, text) == os::Status::ok;
}

bool readRegistryValue(const char* keyPath, const char* name, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return false;
    // Emptied before the other checks, so a bad name or a key that does not open leaves an empty
    // string in the buffer.
    buffer[0] = 0;
    if (!keyPath || !name) return false;
    os::RegistryKey key;
    if (key.open(keyPath, os::KeyAccess::query) != os::Status::ok) return false;
    std::size_t bytesRead = 0;
    return key.queryValue(name, buffer, size, &bytesRead) == os::Status::ok && bytesRead > 1;
}
