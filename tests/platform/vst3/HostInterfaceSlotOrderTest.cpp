// Objects the host provides, built here without C++ classes from plain tables of function
// pointers, and called through our interface classes: each call must land in the slot of the
// published method order.

#include "tests/platform/vst3/SlotCall.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vst3;
using slotcall::AnyFn;

namespace {

// The table pointer has to stay the first member. A virtual call through an interface pointer
// reads the table address from the start of the object, and the object is cast to that interface
// unchanged. The other members are only touched by the slot functions.
struct HostObject {
    const AnyFn* vtable;
    std::vector<int> reached;
    double lastDouble = 0;
    uint64 lastWide = 0;
};

// Stands in for a virtual method: the object arrives as an explicit first argument, and PLUGIN_API
// keeps the calling convention equal to that of the interface methods. The result is a
// value-initialised R, so a slot that returns a pointer answers null.
template <int Slot, class R, class... Args> R PLUGIN_API reach(void* self, Args...) {
    static_cast<HostObject*>(self)->reached.push_back(Slot);
    return R();
}

// Slots whose arguments the test reads back.
template <int Slot, class R, class First>
R PLUGIN_API reachWithDouble(void* self, First, double value) {
    static_cast<HostObject*>(self)->lastDouble = value;
    return reach<Slot, R>(self);
}
// Keeps the full 64-bit argument, so a caller that passed only 32 bits would be noticed when the
// test reads it back.
template <int Slot, class R, class First>
R PLUGIN_API reachWithWide(void* self, First, uint64 value) {
    static_cast<HostObject*>(self)->lastWide = value;
    return reach<Slot, R>(self);
}

// Erases the signature so that functions of different types fit in one table. The pointer is not
// called as AnyFn here; the interface class calls it with the method's own signature.
template <class F> AnyFn fn(F* f) {
    return reinterpret_cast<AnyFn>(f);
}

// Slots 0, 1 and 2 belong to queryInterface, addRef and release, in that order, and open every
// table below.
#define UNKNOWN_SLOTS                                                                              \
    fn(&reach<0, tresult, const char*, void**>), fn(&reach<1, uint32>), fn(&reach<2, uint32>)

// A function's position in the table must equal its Slot argument, because reach records the
// argument and not the position. The fifth entry, for example, sits at index 4 and carries Slot 4.
const AnyFn kHandlerTable[] = {UNKNOWN_SLOTS, fn(&reach<3, tresult, ParamID>),
                               fn(&reachWithDouble<4, tresult, ParamID>),
                               fn(&reach<5, tresult, ParamID>), fn(&reach<6, tresult, int32>)};
const AnyFn kStreamTable[] = {UNKNOWN_SLOTS, fn(&reach<3, tresult, void*, int32, int32*>),
                              fn(&reach<4, tresult, void*, int32, int32*>),
                              fn(&reach<5, tresult, int64, int32, int64*>),
                              fn(&reach<6, tresult, int64*>)};
const AnyFn kFrameTable[] = {UNKNOWN_SLOTS, fn(&reach<3, tresult, IPlugView*, ViewRect*>)};
const AnyFn kRunLoopTable[] = {UNKNOWN_SLOTS, fn(&reach<3, tresult, Linux::IEventHandler*, int>),
                               fn(&reach<4, tresult, Linux::IEventHandler*>),
                               fn(&reachWithWide<5, tresult, Linux::ITimerHandler*>),
                               fn(&reach<6, tresult, Linux::ITimerHandler*>)};
// Parameters that the interface takes by reference appear as pointers here, which is how the
// platform passes them.
const AnyFn kChangesTable[] = {UNKNOWN_SLOTS, fn(&reach<3, int32>),
                               fn(&reach<4, IParamValueQueue*, int32>),
                               fn(&reach<5, IParamValueQueue*, const ParamID*, int32*>)};
const AnyFn kQueueTable[] = {UNKNOWN_SLOTS, fn(&reach<3, ParamID>), fn(&reach<4, int32>),
                             fn(&reach<5, tresult, int32, int32*, ParamValue*>),
                             fn(&reach<6, tresult, int32, ParamValue, int32*>)};
const AnyFn kHostTable[] = {UNKNOWN_SLOTS, fn(&reach<3, tresult, TChar*>),
                            fn(&reach<4, tresult, char*, char*, void**>)};

#undef UNKNOWN_SLOTS

// Our virtual calls on objects that are not C++ objects: the dynamic-type check of the
// sanitizer cannot follow them, and must not. noinline keeps the object's table in memory.
#define HOST_CALL __attribute__((noinline, no_sanitize("vptr")))

// Runs slots 0 to 2 in table order, so each caller must invoke it before its own calls to get an
// ascending record. The slot functions write no result, so obj stays null and there is nothing to
// release.
template <class Iface> HOST_CALL void callUnknown(Iface* i) {
    void* obj = nullptr;
    i->queryInterface(Iface::iid, &obj);
    i->addRef();
    i->release();
}

HOST_CALL void callHandler(IComponentHandler* h) {
    callUnknown(h);
    h->beginEdit(1);
    h->performEdit(1, 0.625);
    h->endEdit(1);
    h->restartComponent(kLatencyChanged);
}

HOST_CALL void callStream(IBStream* s) {
    char buffer[4];
    int32 count = 0;
    int64 pos = 0;
    callUnknown(s);
    s->read(buffer, 4, &count);
    s->write(buffer, 4, &count);
    s->seek(0, IBStream::kIBSeekEnd, &pos);
    s->tell(&pos);
}

HOST_CALL void callFrame(IPlugFrame* f) {
    ViewRect r{0, 0, 1, 1};
    callUnknown(f);
    f->resizeView(nullptr, &r);
}

HOST_CALL void callRunLoop(Linux::IRunLoop* l) {
    callUnknown(l);
    l->registerEventHandler(nullptr, 3);
    l->unregisterEventHandler(nullptr);
    // The value needs 33 bits; cut to 32 it would arrive as 0x23456789.
    l->registerTimer(nullptr, 0x123456789ull);
    l->unregisterTimer(nullptr);
}

HOST_CALL void callChanges(IParameterChanges* c) {
    int32 index = 0;
    const ParamID id = 5;
    callUnknown(c);
    c->getParameterCount();
    c->getParameterData(0);
    c->addParameterData(id, index);
}

HOST_CALL void callQueue(IParamValueQueue* q) {
    int32 offset = 0;
    ParamValue value = 0;
    callUnknown(q);
    q->getParameterId();
    q->getPointCount();
    q->getPoint(0, offset, value);
    q->addPoint(0, 0.5, offset);
}

HOST_CALL void callHost(IHostApplication* h) {
    String128 name;
    TUID cid = {}, iid = {};
    void* obj = nullptr;
    callUnknown(h);
    h->getName(name);
    h->createInstance(cid, iid, &obj);
}

#undef HOST_CALL

// Iface is deduced from the function passed as calls. The object lives only for this call, so a
// test that wants the recorded arguments passes keep and receives a copy taken after the calls.
template <class Iface, std::size_t N>
std::vector<int> reachedBy(const AnyFn (&table)[N], void (*calls)(Iface*),
                           HostObject* keep = nullptr) {
    HostObject object{table, {}};
    calls(reinterpret_cast<Iface*>(&object));
    if (keep != nullptr) *keep = object;
    return object.reached;
}

// Builds the expected record: firstSlots(4) is {0, 1, 2, 3}.
std::vector<int> firstSlots(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

} // namespace

TEST(AbiSlotOrder, OurCallsReachTheHostsSlotsInThePublishedOrder) {
    HostObject handler{nullptr, {}};
    EXPECT_EQ(reachedBy(kHandlerTable, callHandler, &handler), firstSlots(7));
    EXPECT_EQ(handler.lastDouble, 0.625);
    EXPECT_EQ(reachedBy(kStreamTable, callStream), firstSlots(7));
    EXPECT_EQ(reachedBy(kFrameTable, callFrame), firstSlots(4));
    HostObject runLoop{nullptr, {}};
    EXPECT_EQ(reachedBy(kRunLoopTable, callRunLoop, &runLoop), firstSlots(7));
    EXPECT_EQ(runLoop.lastWide, 0x123456789ull);
    EXPECT_EQ(reachedBy(kChangesTable, callChanges), firstSlots(6));
    EXPECT_EQ(reachedBy(kQueueTable, callQueue), firstSlots(7));
    EXPECT_EQ(reachedBy(kHostTable, callHost), firstSlots(5));
}
