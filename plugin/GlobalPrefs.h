#pragma once

#include "plugin/ChunkJson.h"

#include <cstddef>
#include <mutex>
#include <string>

class Plug;

// The user's preferences: 32 named integer settings shared by every instance in every host and
// kept across restarts. Their defaults, preferences-window pages and option labels come from the
// embedded "defaults" resource (type "json"); the user's choices are one JSON object mirrored into
// the per-user value "globals" (RegistryKey). Reading a preference never touches the file: the
// object is read once, when the store is created, and changes are written back at once: each
// save re-reads the stored object under a lock shared with every other process (os::KeyLock)
// and writes only the values this store changed into it, so that two processes saving different
// preferences both keep theirs. Values other processes changed reach this one's memory at its
// next start. A stored value that is there but cannot be read is never written over: the store
// then runs on the defaults in memory. One that is no JSON object or too long is moved aside to
// "globals.bad" (replacing an older one) before the defaults replace it, and left alone when
// that fails.
//
// Sentinels of get: -1 when the store holds no preferences at all, -2 for a name that is no
// preference, -3 for a preference without a default; otherwise the stored value, limited to the
// preference's options.
//
// Threads: control side only (constructors, editor, preferences window). The store is shared by
// the instances of the process, whose control sides are serialised by different mutexes, so it
// has its own lock. Pointers from nameAt and optionLabel stay valid until process exit: the
// defaults are parsed once and never replaced.
class GlobalPrefs {
public:
    static constexpr const char* kKeyPath = "SOFTWARE\\Quembrix\\Solvanta";
    static constexpr std::size_t kGlobalsBufferBytes = 8192; // the stored "globals" text at most
    static constexpr std::size_t kPathBufferBytes = 2048;    // the "Path" value and bank paths
    // A bank of 20 programs and 8 slots is about 50 kB; anything far larger is not a bank.
    static constexpr std::size_t kMaxBankBytes = 4u << 20;
    static constexpr const char* kDefaultBankName = "Default Bank.slb";
    static constexpr const char* kFactoryBankName = "Factory Bank.slb";

    // An empty store on the per-user key keyPath; load reads it.
    explicit GlobalPrefs(const char* keyPath = kKeyPath);
    GlobalPrefs(const GlobalPrefs&) = delete;
    GlobalPrefs& operator=(const GlobalPrefs&) = delete;

    // Discards the preferences held and reads "globals" again; a value that is missing, too long,
    // not JSON or not a JSON object leaves the store without preferences.
    void load();
    // Parses defaultsText (null: none) unless defaults exist already; when the store holds no
    // preferences, builds them from the defaults and saves them.
    void init(const char* defaultsText);
    int get(const char* name);
    // Stores value under name (replacing a member of that name in any letter case) and saves;
    // nothing when the store holds no preferences.
    void set(const char* name, int value);
    void save();

    // The defaults in resource order; an index below 0 addresses the first entry.
    int count();
    const char* nameAt(int i);
    int pageAt(int i);
    int optionCount(int i);
    const char* optionLabel(int i, int j);

    // A value of the store's key into buffer; true when it was read and is not empty.
    bool readValue(const char* name, char* buffer, std::size_t size);
    // Writes text as the value "globals".
    void writeValue(const char* text);

    // Sets pathOut (pathSize bytes) to the default bank's path in the bank folder ("" when no
    // such path fits) and loads that bank into plug, else the factory bank beside it. True when
    // a bank was loaded; otherwise the programs stay as they are.
    bool loadDefaultBank(Plug& plug, char* pathOut, std::size_t pathSize);

private:
    const cJSON* entryAt(int i) const;
    void saveLocked();

    std::mutex mutex;
    std::string keyPath;
    JsonPtr globals;
    JsonPtr defaults;
    JsonPtr changes; // values set here and not yet saved: one number member per name
};

// The process-wide store, created (and loaded) by the first call.
GlobalPrefs& globalPrefs();

// The value "globals" of keyPath, creating the key when it does not exist; false on failure.
bool writeRegistryGlobals(const char* keyPath, const char* text);
// The value name of keyPath into buffer; true when it was read and holds more than its NUL.
bool readRegistryValue(const char* keyPath, const char* name, char* buffer, std::size_t size);
