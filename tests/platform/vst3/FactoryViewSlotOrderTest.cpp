// The factory's and the view's vtables, and the handlers we give the host, called slot by slot
// as a host calls them.

#include "platform/vst3/CPluginFactory.h"
#include "platform/vst3/FUID.h"
#include "platform/vst3/SingleComponentEffect.h"
#include "platform/vst3/VSTGUIEditor.h"
#include "platform/vst3/Vst3String.h"
#include "tests/platform/vst3/SlotCall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vst3;
using slotcall::callSlot;
using slotcall::expectUnknownSlots;

namespace {
struct SlotCase {
    int slot;
    const char* method;
};
} // namespace

TEST(AbiSlotOrder, FactorySlotsFollowThePublishedOrder) {
    PFactoryInfo info{};
    copyString8(info.vendor, "Quembrix");
    info.flags = PFactoryInfo::kUnicode;
    auto* factory = new CPluginFactory(info);
    PClassInfo2 a{}, b{};
    FUID(1, 2, 3, 4).toTUID(a.cid);
    FUID(5, 6, 7, 8).toTUID(b.cid);
    copyString8(a.name, "First");
    copyString8(b.name, "Second");
    copyString8(b.subCategories, "Fx|EQ");
    factory->registerClass(
        &a, [](void*) -> FUnknown* { return static_cast<IComponent*>(new SingleComponentEffect); });
    factory->registerClass(&b, [](void*) -> FUnknown* { return nullptr; });
    void* iface = static_cast<IPluginFactory*>(factory);
    expectUnknownSlots(iface, factory, IPluginFactory3::iid);

    PFactoryInfo gotInfo{};
    EXPECT_EQ((callSlot<tresult, PFactoryInfo*>(iface, 3, &gotInfo)), kResultOk);
    EXPECT_STREQ(gotInfo.vendor, "Quembrix");
    EXPECT_EQ(callSlot<int32>(iface, 4), 2);
    PClassInfo gotClass{};
    EXPECT_EQ((callSlot<tresult, int32, PClassInfo*>(iface, 5, 1, &gotClass)), kResultOk);
    EXPECT_STREQ(gotClass.name, "Second");
    void* obj = nullptr;
    EXPECT_EQ(
        (callSlot<tresult, FIDString, FIDString, void**>(iface, 6, a.cid, IComponent::iid, &obj)),
        kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(callSlot<uint32>(obj, 2), 0u);
    PClassInfo2 gotClass2{};
    EXPECT_EQ((callSlot<tresult, int32, PClassInfo2*>(iface, 7, 1, &gotClass2)), kResultOk);
    EXPECT_STREQ(gotClass2.subCategories, "Fx|EQ");
    PClassInfoW gotClassW{};
    EXPECT_EQ((callSlot<tresult, int32, PClassInfoW*>(iface, 8, 0, &gotClassW)), kResultOk);
    EXPECT_EQ(std::u16string(gotClassW.name), u"First");
    fakehost::HostContext context;
    EXPECT_EQ((callSlot<tresult, FUnknown*>(iface, 9, &context)), kResultOk);
    EXPECT_EQ(context.refs, 2u);
    EXPECT_EQ(callSlot<uint32>(iface, 2), 0u);
    EXPECT_EQ(context.refs, 1u);
}

namespace {

class ProbeView : public VSTGUIEditor {
public:
    ProbeView() : VSTGUIEditor(nullptr) {}
    std::string last;

    tresult PLUGIN_API isPlatformTypeSupported(FIDString) override {
        return hit("isPlatformTypeSupported");
    }
    tresult PLUGIN_API attached(void*, FIDString) override { return hit("attached"); }
    tresult PLUGIN_API removed() override { return hit("removed"); }
    tresult PLUGIN_API onWheel(float) override { return hit("onWheel"); }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return hit("onKeyDown"); }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return hit("onKeyUp"); }
    tresult PLUGIN_API getSize(ViewRect*) override { return hit("getSize"); }
    tresult PLUGIN_API onSize(ViewRect*) override { return hit("onSize"); }
    tresult PLUGIN_API onFocus(TBool) override { return hit("onFocus"); }
    tresult PLUGIN_API setFrame(IPlugFrame*) override { return hit("setFrame"); }
    tresult PLUGIN_API canResize() override { return hit("canResize"); }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override {
        return hit("checkSizeConstraint");
    }
    bool open(void*) override { return true; }
    void close() override {}

private:
    tresult hit(const char* name) {
        last = name;
        return kResultOk;
    }
};

} // namespace

TEST(AbiSlotOrder, PlugViewSlotsFollowThePublishedOrder) {
    auto* view = new ProbeView;
    void* iface = static_cast<IPlugView*>(view);
    expectUnknownSlots(iface, view, IPlugView::iid);
    const std::vector<SlotCase> cases = {{3, "isPlatformTypeSupported"},
                                         {4, "attached"},
                                         {5, "removed"},
                                         {6, "onWheel"},
                                         {7, "onKeyDown"},
                                         {8, "onKeyUp"},
                                         {9, "getSize"},
                                         {10, "onSize"},
                                         {11, "onFocus"},
                                         {12, "setFrame"},
                                         {13, "canResize"},
                                         {14, "checkSizeConstraint"}};
    for (const SlotCase& c : cases) {
        view->last.clear();
        ViewRect r{};
        switch (c.slot) {
        case 3:
            callSlot<tresult, FIDString>(iface, c.slot, "HWND");
            break;
        case 4:
            callSlot<tresult, void*, FIDString>(iface, c.slot, nullptr, "HWND");
            break;
        case 5:
        case 13:
            callSlot<tresult>(iface, c.slot);
            break;
        case 6:
            callSlot<tresult, float>(iface, c.slot, 1.0f);
            break;
        case 7:
        case 8:
            callSlot<tresult, char16, int16, int16>(iface, c.slot, u'a', 0, 0);
            break;
        case 9:
        case 10:
        case 14:
            callSlot<tresult, ViewRect*>(iface, c.slot, &r);
            break;
        case 11:
            callSlot<tresult, TBool>(iface, c.slot, 1);
            break;
        default:
            callSlot<tresult, IPlugFrame*>(iface, c.slot, nullptr);
            break;
        }
        EXPECT_EQ(view->last, c.method) << "slot " << c.slot;
    }
    view->release();
}

namespace {

// A view base with the real timer: its handler is called by slot as the host's run loop does.
class TickCountingView : public VSTGUIEditor {
public:
    TickCountingView() : VSTGUIEditor(nullptr) {}
    bool open(void*) override { return true; }
    void close() override {}
    int32 notify(void*, const char* message) override {
        if (std::strcmp(message, kMsgTimerFired) == 0) ++ticks;
        return kMessageNotified;
    }
    int ticks = 0;
};

class Finder : public fakehost::Counted<IParameterFinder> {
public:
    tresult PLUGIN_API findParameter(int32 x, int32 y, ParamID& tag) override {
        tag = static_cast<ParamID>(x * 1000 + y);
        return kResultOk;
    }
};

class EventHandler : public fakehost::Counted<Linux::IEventHandler> {
public:
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override { lastFd = fd; }
    int lastFd = -1;
};

} // namespace

TEST(AbiSlotOrder, HandlersWeGiveTheHostAnswerInSlotThree) {
    fakehost::PlugFrame frame;
    auto* view = new TickCountingView;
    view->setFrame(&frame);
    int parent = 0;
    ASSERT_EQ(view->attached(&parent, kIdLayout == IdLayout::ComGuid
                                          ? kPlatformTypeHWND
                                          : kPlatformTypeX11EmbedWindowID),
              kResultOk);
    ASSERT_EQ(frame.timers.size(), 1u);
    callSlot<void>(frame.timers[0].handler, 3);
    EXPECT_EQ(view->ticks, 1);
    view->removed();
    view->setFrame(nullptr);
    view->release();

    Finder finder;
    ParamID tag = 0;
    EXPECT_EQ((callSlot<tresult, int32, int32, ParamID*>(static_cast<IParameterFinder*>(&finder), 3,
                                                         12, 34, &tag)),
              kResultOk);
    EXPECT_EQ(tag, 12034u);
    EventHandler events;
    callSlot<void, int>(static_cast<Linux::IEventHandler*>(&events), 3, 17);
    EXPECT_EQ(events.lastFd, 17);
}
