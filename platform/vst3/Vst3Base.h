#pragma once

#include "platform/vst3/Vst3Types.h"

// The root interfaces of the VST3 binary interface. Every interface is an abstract class without
// data members and without a virtual destructor: its vtable holds exactly the listed methods in
// the listed order, which is what a host compiled elsewhere expects. The protected destructors
// only keep anyone from deleting an object through an interface; objects delete themselves in
// release().

namespace vst3 {

// Reference counting and interface discovery. Implementations answer queryInterface with
// kResultOk and one reference taken, or kNoInterface with *obj cleared.
class FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

    virtual tresult PLUGIN_API queryInterface(const TUID iidWanted, void** obj) = 0;
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;

protected:
    ~FUnknown() = default;
};

// First and last call of a plug-in object's life: the host hands over its context (an object
// that can be asked for IHostApplication) and takes it back in terminate().
class IPluginBase : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
    virtual tresult PLUGIN_API terminate() = 0;

protected:
    ~IPluginBase() = default;
};

// A host-provided byte stream for state (getState/setState). Implemented by the host.
class IBStream : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

    // Seek modes.
    static constexpr int32 kIBSeekSet = 0;
    static constexpr int32 kIBSeekCur = 1;
    static constexpr int32 kIBSeekEnd = 2;

    virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult PLUGIN_API tell(int64* pos) = 0;

protected:
    ~IBStream() = default;
};

// What the host context answers for: the host's name and host-side object creation.
class IHostApplication : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    virtual tresult PLUGIN_API getName(String128 name) = 0;
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID iidWanted, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

} // namespace vst3
