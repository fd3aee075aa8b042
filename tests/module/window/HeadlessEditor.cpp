/*
 * Builds a Plug with its editor and drives that editor by direct calls instead of a system event
 * loop. Each simulated input goes to the frame and is followed by a fixed number of idle rounds,
 * after which pixels() can copy the finished back buffer. The methods reach the frame through
 * frame(), which may be null; input then does nothing and pixels() returns an empty image.
 */
#include "tests/module/window/HeadlessEditor.h"

#include "editor/PlugEd.h"
#include "platform/kit/CFrame.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/Plug.h"

#include <algorithm>

namespace {
// The kit's glyph strip, the fallback window's font.
constexpr std::int32_t kGlyphStrip = 101;
// Idle rounds that let a requested page be built and drawn (a rebuild takes one).
constexpr int kSettleRounds = 4;
} // namespace

HeadlessEditor::HeadlessEditor(float sampleRate, int maxBlock) {
    globalPrefs().load();
    // The factory is set on the class, not on one object, so it is in place just while this Plug
    // is constructed and is cleared straight after.
    Plug::setEditorFactory(&PlugEd::create);
    plug_ = std::make_unique<Plug>(nullptr);
    Plug::setEditorFactory(nullptr);
    plug_->suspend();
    plug_->setSampleRate(sampleRate);
    plug_->setBlockSize(maxBlock);
    plug_->resume();
    // A null editor or one of another type leaves editor_ null, which makes ok(), open() and
    // openGeneric() report failure.
    editor_ = dynamic_cast<PlugEd*>(plug_->getEditor());
}

HeadlessEditor::~HeadlessEditor() {
    // editor_ is a plain pointer obtained from plug_, so the editor is closed while the Plug still
    // exists.
    close();
    plug_.reset();
}

bool HeadlessEditor::open() {
    if (editor_ == nullptr || !editor_->open(nullptr)) return false;
    settle();
    return frame() != nullptr;
}

bool HeadlessEditor::openGeneric(void* parent) {
    if (editor_ == nullptr) return false;
    editor_->openGeneric(parent, kGlyphStrip);
    if (frame() == nullptr) return false;
    frame()->idle();
    return true;
}

void HeadlessEditor::close() {
    if (editor_ != nullptr && frame() != nullptr) editor_->close();
}

void HeadlessEditor::click(const CPoint& where) {
    if (frame() == nullptr) return;
    frame()->dispatchMouseMoved(where, 0);
    frame()->dispatchMouseDown(where, kLButton);
    frame()->dispatchMouseUp(where, kLButton);
    settle();
}

void HeadlessEditor::leave() {
    if (frame() == nullptr) return;
    frame()->dispatchMouseLeft();
    settle();
}

void HeadlessEditor::settle() {
    for (int i = 0; i < kSettleRounds && editor_ != nullptr; ++i) {
        // The editor goes first so that a page it builds is drawn in the same round; the frame is
        // fetched again afterwards.
        editor_->idle();
        if (frame() != nullptr) frame()->idle();
    }
}

CFrame* HeadlessEditor::frame() const {
    return editor_ != nullptr ? editor_->getFrame() : nullptr;
}

PngCodec::Image HeadlessEditor::pixels() const {
    PngCodec::Image image;
    CFrame* f = frame();
    if (f == nullptr || f->getBackBuffer() == nullptr) return image;
    image.width = static_cast<std::int32_t>(f->getWidth());
    image.height = static_cast<std::int32_t>(f->getHeight());
    const std::uint8_t* buffer = f->getBackBuffer();
    image.pixels.assign(buffer, buffer + static_cast<std::size_t>(image.width) * image.height * 4);
    return image;
}
