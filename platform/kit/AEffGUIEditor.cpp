/*
 * Connects an effect's editor slot with a kit frame. Construction registers the editor with its
 * effect; afterwards the host's calls are forwarded to the frame, and the frame's edit brackets go
 * to the effect. Calls that need a frame do nothing while there is none.
 */
#include "platform/kit/AEffGUIEditor.h"

#include "platform/kit/CFrame.h"
#include "platform/vst2/AudioEffectX.h"

#include <atomic>

namespace {
// The kit's knob mode is process-wide: every editor's knobs follow the last setting.
std::atomic<std::int32_t> knobMode{0};
} // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(ERect** out) {
    if (!out) return false;
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    AEffEditor::open(parent);
    return false;
}

void AEffGUIEditor::close() {
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    // frame->idle() may come back here through doIdleStuff, so a nested call returns at once
    // instead of running idle inside idle.
    if (inIdleStuff || !frame || frame->isInsideIdle()) return;
    inIdleStuff = true;
    frame->idle();
    inIdleStuff = false;
}

bool AEffGUIEditor::onWheel(float distance) {
    if (!frame) return false;
    // Keeps just the modifier keys; mouse button bits never reach the wheel handlers.
    const CButtonState modifiers = frame->getCurrentMouseButtons() & (kShift | kControl | kAlt);
    return frame->dispatchWheel(frame->getCurrentMouseLocation(), kMouseWheelAxisY, distance,
                                modifiers);
}

void AEffGUIEditor::draw(ERect* /*area*/) {
    if (frame) frame->invalid();
}

bool AEffGUIEditor::setKnobMode(std::int32_t mode) {
    knobMode.store(mode);
    return true;
}

std::int32_t AEffGUIEditor::getKnobMode() const {
    return knobMode.load();
}

void AEffGUIEditor::doIdleStuff() {
    idle();
}

void AEffGUIEditor::beginEdit(std::int32_t index) {
    // The cast gives null for a null or plain AudioEffect, and the bracket is then dropped.
    if (auto* effectX = dynamic_cast<AudioEffectX*>(effect)) effectX->beginEdit(index);
}

void AEffGUIEditor::endEdit(std::int32_t index) {
    if (auto* effectX = dynamic_cast<AudioEffectX*>(effect)) effectX->endEdit(index);
}
