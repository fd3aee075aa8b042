/*
 * Stands in for a real editor by counting or storing what it is called with and answering from
 * fields a test sets beforehand. The frame exists only between a successful open and the next
 * close, while the size in rect outlives both.
 */
#include "tests/plugin/vst3/view/FakeEditor.h"

#include "platform/kit/CFrame.h"
#include "plugin/Plug.h"

#include <atomic>

namespace {
// Not an owning pointer, and close() leaves it set.
std::atomic<FakeEditor*> last{nullptr};
} // namespace

FakeEditor::FakeEditor(Plug& plug) : AEffGUIEditor(&plug) {
    // ERect lists top, left, bottom, right, so height precedes width.
    rect = ERect{0, 0, kHeight, kWidth};
}

PlugEditorHooks* FakeEditor::create(Plug& plug) {
    auto* editor = new FakeEditor(plug);
    last.store(editor);
    return editor;
}

FakeEditor* FakeEditor::lastCreated() {
    return last.load();
}

bool FakeEditor::open(void* parent) {
    AEffGUIEditor::open(parent);
    ++opens;
    // A refused open still counts in opens but leaves no frame.
    if (!openAnswer) return false;
    frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), parent, this);
    return true;
}

void FakeEditor::close() {
    // The hook runs while the frame still exists.
    if (onClose) onClose();
    ++closes;
    delete frame;
    frame = nullptr;
    AEffGUIEditor::close();
}

void FakeEditor::idle() {
    ++idles;
    if (onIdle) onIdle(*this);
    AEffGUIEditor::idle();
}

bool FakeEditor::onWheel(float distance) {
    wheels.push_back(distance);
    return wheelHandled;
}

bool FakeEditor::onKeyDown(VstKeyCode& keyCode) {
    keysDown.push_back(keyCode);
    return keyHandled;
}

bool FakeEditor::onKeyUp(VstKeyCode& keyCode) {
    keysUp.push_back(keyCode);
    return keyHandled;
}

// Every value redraws the whole frame at the next idle, so host automation keeps the window
// painting.
void FakeEditor::setParameter(std::int32_t index, float /*value*/) {
    echoes.push_back(index);
    if (frame != nullptr) frame->invalid();
}

std::int32_t FakeEditor::getTagAt(int x, int y, std::int32_t& tag) {
    for (const Zone& zone : zones)
        if (zone.rect.pointInside(CPoint(x, y))) {
            tag = zone.tag;
            return tag;
        }
    // A zone tagged 0 returns this too; only the written tag differs.
    return 0;
}

void FakeEditor::switchHeight(int height) {
    // Kept without a frame as well: switchHeight(472) while closed makes the next open build 760 x
    // 472.
    rect.bottom = static_cast<std::int16_t>(height);
    if (frame != nullptr) frame->setSize(kWidth, height);
}
