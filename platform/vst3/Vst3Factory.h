/*
 * Lets a host learn what a module offers before creating anything: it reads the class count,
 * fetches a record per index, then hands a record's class id to createInstance. The three factory
 * interfaces form a single inheritance chain in which each step only appends methods, so one
 * object can serve callers of each level. The records are fixed-size memory supplied by the caller
 * and filled in by the factory.
 */
#pragma once

#include "platform/vst3/Vst3Base.h"

#include <cstddef>

// The plug-in factory interfaces and the records they fill in. All records are plain data with
// natural alignment; the asserts pin the x86-64 layout hosts expect (the same on 64-bit Windows).

namespace vst3 {

struct PFactoryInfo {
    static constexpr int32 kUnicode = 16; // flags: the classes also have UTF-16 descriptions

    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};
// The text fields take 64 + 256 + 128 = 448 bytes, and the flags bring the total to 452.
static_assert(sizeof(PFactoryInfo) == 452, "PFactoryInfo layout");
static_assert(offsetof(PFactoryInfo, url) == 64, "PFactoryInfo layout");
static_assert(offsetof(PFactoryInfo, email) == 320, "PFactoryInfo layout");
static_assert(offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo layout");

struct PClassInfo {
    static constexpr int32 kManyInstances = 0x7FFFFFFF; // cardinality: no limit

    // Sixteen raw bytes in the layout chosen by kIdLayout. They may contain zeros and have no
    // terminator, so copy them with memcpy, not with a string function.
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116, "PClassInfo layout");
static_assert(offsetof(PClassInfo, cardinality) == 16, "PClassInfo layout");
static_assert(offsetof(PClassInfo, category) == 20, "PClassInfo layout");
static_assert(offsetof(PClassInfo, name) == 52, "PClassInfo layout");

// Repeats the PClassInfo fields at the same offsets; classFlags starts at 116, exactly where the
// shorter record ends.
struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, classFlags) == 116, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, subCategories) == 120, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, vendor) == 248, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, version) == 312, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, sdkVersion) == 376, "PClassInfo2 layout");

// Only name, vendor, version and sdkVersion are UTF-16; category and subCategories stay 8-bit, so
// filling this record takes both kinds of copy. The 64-unit name occupies 128 bytes, which moves
// classFlags from 116 to 180.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char category[32];
    char16 name[64];
    uint32 classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, name) == 52, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, classFlags) == 180, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, subCategories) == 184, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, vendor) == 312, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, version) == 440, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, sdkVersion) == 568, "PClassInfoW layout");

// The module's factory: describes the classes and creates instances by class id.
class IPluginFactory : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 PLUGIN_API countClasses() = 0;
    // Valid indices run from 0 to countClasses() - 1.
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Despite the string type, both ids are raw 16-byte TUIDs, to be compared with uidEqual and
    // not strcmp. On success the caller owns one reference through *obj.
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString iidWanted, void** obj) = 0;

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

    // FUnknown fills vtable slots 0 to 2 and IPluginFactory 3 to 6, so this method must stay at
    // slot 7.
    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

    virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    // A factory that keeps the context beyond this call needs its own reference to it.
    virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;

protected:
    ~IPluginFactory3() = default;
};

} // namespace vst3
