#pragma once

// Support for the tests of the editor's construction, layouts, factory and binding: the real
// Plug, made in a throw-away home with its PlugEd installed through the editor factory and a
// recording host callback, and helpers that count and find the registered controls of a built
// page.

#include "editor/PlugEd.h"
#include "gui/iControl.h"
#include "gui/iControlWrapper.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/Plug.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPlug.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace plugedtest {

// The editor with what a chunk's settings or a modifier click would set reachable.
class PeekPlugEd : public PlugEd {
public:
    using PlugEd::PlugEd;
    static PlugEditorHooks* create(Plug& owner) { return new (std::nothrow) PeekPlugEd(&owner); }
    void requestPage(int page) { requestedPage = page; }
    void linkA(int id) { linkListA.push_back(id); }
    void linkB(int id) { linkListB.push_back(id); }
    void showSetup(bool on) { setupShown = on; }
    bool isGraphDirty() const { return graphDirty; }
};

// A real Plug whose editor the factory made; every host call is recorded from the moment the
// Plug exists.
class EditorPlug {
public:
    explicit EditorPlug(PlugEditorFactory factory = &PeekPlugEd::create) {
        globalPrefs().load();
        Plug::setEditorFactory(factory);
        plug = std::make_unique<Plug>(&HostLog::callback);
        Plug::setEditorFactory(nullptr);
        plug->getAeffect()->user = &host;
    }
    ~EditorPlug() { plug.reset(); }
    EditorPlug(const EditorPlug&) = delete;
    EditorPlug& operator=(const EditorPlug&) = delete;

    PeekPlugEd* editor() const { return dynamic_cast<PeekPlugEd*>(plug->getEditor()); }
    CFrame* frame() const { return editor() ? editor()->getFrame() : nullptr; }
    // Opens the editor headless on `page`, as a chunk's settings would have asked for it.
    bool openPage(int page) {
        PeekPlugEd* ed = editor();
        if (!ed) return false;
        ed->requestPage(page);
        return ed->open(nullptr);
    }

    TempHome home;
    HostLog host;
    std::unique_ptr<Plug> plug;
};

// The registered controls with the tag, in registry order.
inline std::vector<CControl*> controlsWithTag(PeekPlugEd& editor, std::int32_t tag) {
    std::vector<CControl*> found;
    for (int i = 0; i < editor.getControlCount(); ++i)
        if (editor.getControlTag(i) == tag) found.push_back(editor.getControl(i));
    return found;
}

// The registered views of a class (pages through their wrappers), in registry order.
template <class View> std::vector<View*> controlsOfType(PeekPlugEd& editor) {
    std::vector<View*> found;
    for (int i = 0; i < editor.getControlCount(); ++i) {
        CControl* control = editor.getControl(i);
        View* view = dynamic_cast<View*>(control);
        if (auto* wrapper = dynamic_cast<iControlWrapper*>(control))
            view = dynamic_cast<View*>(wrapper->getWrapped());
        if (view) found.push_back(view);
    }
    return found;
}

} // namespace plugedtest
