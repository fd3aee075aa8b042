#include "plugin/vst3/VST3WrapEditorView.h"

#include "platform/kit/AEffGUIEditor.h"
#include "platform/kit/CFrame.h"
#include "plugin/Plug.h"
#include "plugin/vst3/AbiGuard.h"
#include "plugin/vst3/VST3Wrap.h"

#include <cstring>
#include <mutex>

using namespace vst3;

namespace {
constexpr uint32 kTickPeriodMs = 10;

// The editor's rectangle (16-bit top, left, bottom, right) as a view rectangle; empty when the
// editor has none.
ViewRect editorRect(AEffEditor* editor) {
    ERect* rect = nullptr;
    if (editor == nullptr || !editor->getRect(&rect) || rect == nullptr)
        return ViewRect{0, 0, 0, 0};
    return ViewRect{rect->left, rect->top, rect->right, rect->bottom};
}
} // namespace

VST3WrapEditorView::VST3WrapEditorView(VST3Wrap& wrap, AEffEditor* ed)
    : VSTGUIEditor(&wrap), wrap_(wrap), editor(ed) {
    setRect(editorRect(editor));
    setTimerPeriod(kTickPeriodMs);
}

// A host that releases the view while it is attached never called removed(): the editor is
// closed here, after the run loop forgot every handler of ours, so the host keeps no pointer
// into a deleted view and the editor is free for the next view.
VST3WrapEditorView::~VST3WrapEditorView() {
    guarded(0, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        if (isAttached()) VSTGUIEditor::removed();
        wrap_.detachView(this);
        return 0;
    });
}

// ---- FUnknown

tresult PLUGIN_API VST3WrapEditorView::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (uidEqual(iidWanted, IParameterFinder::iid)) {
        *obj = static_cast<IParameterFinder*>(this);
        addRef();
        return kResultOk;
    }
    return VSTGUIEditor::queryInterface(iidWanted, obj);
}

uint32 PLUGIN_API VST3WrapEditorView::addRef() {
    return VSTGUIEditor::addRef();
}

uint32 PLUGIN_API VST3WrapEditorView::release() {
    return VSTGUIEditor::release();
}

// ---- IPlugView

tresult PLUGIN_API VST3WrapEditorView::isPlatformTypeSupported(FIDString type) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::isPlatformTypeSupported(type);
    });
}

tresult PLUGIN_API VST3WrapEditorView::attached(void* parent, FIDString type) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        const tresult result = VSTGUIEditor::attached(parent, type);
        if (result == kResultOk) followTimer();
        return result;
    });
}

tresult PLUGIN_API VST3WrapEditorView::removed() {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::removed();
    });
}

tresult PLUGIN_API VST3WrapEditorView::onWheel(float distance) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        if (frame_ == nullptr) return kResultFalse;
        return editor->onWheel(distance) ? kResultTrue : kResultFalse;
    });
}

tresult PLUGIN_API VST3WrapEditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
    return forwardKey(true, key, keyCode, modifiers);
}

tresult PLUGIN_API VST3WrapEditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
    return forwardKey(false, key, keyCode, modifiers);
}

// VST3's key codes and modifier bits are the VST 2.4 numbers.
tresult VST3WrapEditorView::forwardKey(bool down, char16 key, int16 keyCode, int16 modifiers) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        if (frame_ == nullptr) return kResultFalse;
        VstKeyCode code{static_cast<std::int32_t>(key), static_cast<unsigned char>(keyCode),
                        static_cast<unsigned char>(modifiers)};
        const bool used = down ? editor->onKeyDown(code) : editor->onKeyUp(code);
        return used ? kResultTrue : kResultFalse;
    });
}

tresult PLUGIN_API VST3WrapEditorView::getSize(ViewRect* size) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::getSize(size);
    });
}

tresult PLUGIN_API VST3WrapEditorView::onSize(ViewRect* newSize) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::onSize(newSize);
    });
}

tresult PLUGIN_API VST3WrapEditorView::onFocus(TBool state) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::onFocus(state);
    });
}

// A host that hands over its frame only after attached() gets a ticking view from here on.
tresult PLUGIN_API VST3WrapEditorView::setFrame(IPlugFrame* frame) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        const tresult result = VSTGUIEditor::setFrame(frame);
        if (isAttached()) followTimer();
        return result;
    });
}

tresult PLUGIN_API VST3WrapEditorView::canResize() {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::canResize();
    });
}

tresult PLUGIN_API VST3WrapEditorView::checkSizeConstraint(ViewRect* rect) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return VSTGUIEditor::checkSizeConstraint(rect);
    });
}

// ---- IParameterFinder

tresult PLUGIN_API VST3WrapEditorView::findParameter(int32 xPos, int32 yPos, ParamID& resultTag) {
    return guarded(kInternalError, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        PlugEditorHooks* hooks = wrap_.getEffect()->getEditorHooks();
        if (hooks == nullptr || frame_ == nullptr) return kResultFalse;
        std::int32_t tag = -1; // stays -1 where the editor finds no control
        hooks->getTagAt(xPos, yPos, tag);
        if (tag < 0 || tag >= kNumParams) return kResultFalse;
        resultTag = static_cast<ParamID>(tag);
        return kResultOk;
    });
}

// ---- the editor's frame

// Called from attached(), inside its scope. The editor's own answer decides; a frame without a
// window of the window system closes the editor again.
bool VST3WrapEditorView::open(void* parent) {
    if (editor == nullptr || !wrap_.attachView(this)) return false;
    static std::once_flag installed;
    std::call_once(installed, &VST3WrapEditorView::installWindowSystem);
    if (!editor->open(parent)) {
        editor->close();
        wrap_.detachView(this);
        return false;
    }
    auto* guiEditor = dynamic_cast<AEffGUIEditor*>(editor);
    frame_ = guiEditor != nullptr ? guiEditor->getFrame() : nullptr;
    if (frame_ == nullptr || !connectWindow()) {
        frame_ = nullptr;
        window_ = nullptr;
        editor->close();
        wrap_.detachView(this);
        return false;
    }
    return true;
}

void VST3WrapEditorView::close() {
    if (frame_ != nullptr) disconnectWindow();
    frame_ = nullptr;
    window_ = nullptr;
    wrap_.detachView(this);
    editor->close();
}

bool VST3WrapEditorView::getFrameSize(ViewRect& size) const {
    if (frame_ == nullptr) return false;
    const CRect& rect = frame_->getViewSize();
    size =
        ViewRect{0, 0, static_cast<int32>(rect.getWidth()), static_cast<int32>(rect.getHeight())};
    return true;
}

int32 VST3WrapEditorView::notify(void* /*sender*/, const char* message) {
    if (message == nullptr || std::strcmp(message, kMsgTimerFired) != 0) return kMessageUnknown;
    return guarded(kMessageNotified, [&] {
        VST3Wrap::ControlScope scope(wrap_);
        return tick();
    });
}

// Linux: the instance ticks from the view's run-loop timer while that runs (some hosts assert on
// host calls from any other thread). Windows: the instance timer is a thread timer of the UI
// thread already.
void VST3WrapEditorView::followTimer() {
#if !defined(_WIN32)
    wrap_.setViewTicking(isTimerRunning());
#endif
}

vst3::int32 VST3WrapEditorView::tick() {
    if (frame_ != nullptr) pumpWindow();
    wrap_.tickFromView();
    editor->idle();
    ViewRect size{};
    if (frame_ == nullptr || !getFrameSize(size)) return kMessageNotified;
    const ViewRect& current = getRect();
    if (size.getWidth() == current.getWidth() && size.getHeight() == current.getHeight())
        return kMessageNotified;
    if (getPlugFrame() == nullptr) return kMessageNotified;
    resizeHostView(size);
    return kMessageNotified;
}

// ---- run-loop descriptor handler

tresult PLUGIN_API VST3WrapEditorView::EventHandler::queryInterface(const TUID iidWanted,
                                                                    void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, Linux::IEventHandler::iid)) {
        *obj = static_cast<Linux::IEventHandler*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void PLUGIN_API VST3WrapEditorView::EventHandler::onFDIsSet(Linux::FileDescriptor /*fd*/) {
    guarded(0, [&] {
        VST3Wrap::ControlScope scope(owner_.wrap_);
        if (owner_.frame_ != nullptr) owner_.pumpWindow();
        return 0;
    });
}
