#pragma once

// Calls across the binary interface the way a host compiled elsewhere makes them: through the
// vtable behind an interface pointer, by slot number, with the slot numbers of the published
// method order. A method declared out of order, or a stray virtual function, shows up as a
// wrong slot.

#include "tests/platform/vst3/FakeHost.h"

#include <gtest/gtest.h>

namespace slotcall {

using AnyFn = void (*)();

// Slot `index` of the vtable behind an interface pointer, called with the interface pointer as
// the object argument, as the ABI passes `this`.
template <class R, class... Args> R callSlot(void* iface, int index, Args... args) {
    using Fn = R(PLUGIN_API*)(void*, Args...);
    const AnyFn* table = *static_cast<const AnyFn* const*>(iface);
    return reinterpret_cast<Fn>(table[index])(iface, args...);
}

// The three FUnknown slots, checked on an interface pointer of `object` that answers for
// iidOfIface.
inline void expectUnknownSlots(void* iface, vst3::FUnknown* object, const char* iidOfIface) {
    using namespace vst3;
    void* obj = nullptr;
    EXPECT_EQ((callSlot<tresult, const char*, void**>(iface, 0, iidOfIface, &obj)), kResultOk);
    EXPECT_EQ(obj, iface);
    const uint32 counted = fakehost::refCount(object);
    EXPECT_EQ(callSlot<uint32>(iface, 1), counted + 1);
    EXPECT_EQ(callSlot<uint32>(iface, 2), counted);
    EXPECT_EQ(callSlot<uint32>(iface, 2), counted - 1); // the queryInterface reference
}

} // namespace slotcall
