// Construction, layouts, factory and binding: being written.
#include "editor/PlugEd.h"

#include "plugin/Plug.h"

#include <new>

PlugEd::PlugEd(Plug* owner) : VGEditor(owner), plug(owner) {}

PlugEd::~PlugEd() = default;

PlugEditorHooks* PlugEd::create(Plug& owner) {
    return new (std::nothrow) PlugEd(&owner);
}

bool PlugEd::open(void* parent) {
    return VGEditor::openXML(parent, kPageResources[requestedPage]);
}

void PlugEd::close() {
    VGEditor::close();
}

CView* PlugEd::createCustomControl(const char*, const CRect&, CControlListener*, std::int32_t,
                                   CFrame*, const CPoint&, const CPoint&, char**) {
    return nullptr;
}

void PlugEd::bindControls() {}

const char* PlugEd::getPageXML(int, int& length) const {
    length = 0;
    return nullptr;
}

void PlugEd::addMenuEntries(COptionMenu*, const char*) {}

void PlugEd::fillPresetMenu(Plug*, COptionMenu*) {}

void PlugEd::loadPageTexts() {}
