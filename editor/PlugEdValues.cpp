// Value handling and idle: being written.
#include "editor/PlugEd.h"

#include "plugin/Plug.h"

void PlugEd::idle() {
    VGEditor::idle();
}

void PlugEd::setParameter(std::int32_t index, float value) {
    VGEditor::setParameter(index, value);
    graphDirty = true;
}

std::int32_t PlugEd::getTagAt(int x, int y, std::int32_t& tag) {
    return VGEditor::getTagAt(x, y, tag);
}

void PlugEd::getParameterDisplay(std::int32_t tag, char* text, bool alternative) {
    plug->getDisplayText(tag, text, alternative);
}

void PlugEd::textToParameter(std::int32_t tag, const char* text, bool asNote) {
    VGEditor::textToParameter(tag, text, asNote);
}

void PlugEd::showPreset(std::int32_t program) {
    setParameter(501, static_cast<float>(program));
}

void PlugEd::valueChanged(CControl* control) {
    VGEditor::valueChanged(control);
}

std::int32_t PlugEd::controlModifierClicked(CControl* control, CButtonState buttons) {
    return VGEditor::controlModifierClicked(control, buttons);
}
