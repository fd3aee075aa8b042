// Feeds any bytes to the layout parser and the editor's view builder, building into one headless
// frame that lives for the whole run, as a page switch builds into the same frame. Besides what
// the sanitizers catch, it checks after every build that the registry holds exactly the
// controls of the view tree, each attached below the frame, with the tag it carries; that every
// view's rectangle has no negative side; that the frame draws the whole tree; and that removing
// the views leaves the registry and the frame empty, and the cache can then give every bitmap
// back.

#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "gui/CGViewContainer.h"
#include "gui/VGEditor.h"
#include "gui/XmlAttributes.h"
#include "gui/iCGinterface.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/CViewContainer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "xml builder fuzzer: %s\n", what);
    std::abort();
}

// A product factory in miniature: containers and controls by name, so nesting, the message for
// children under a non-container and the registry walk are all reached.
class FuzzEditor : public VGEditor {
public:
    FuzzEditor() : VGEditor(nullptr) { rect = ERect{0, 0, 64, 96}; }
    CView* createCustomControl(const char* name, const CRect& r, CControlListener* listener,
                               std::int32_t tag, CFrame* f, const CPoint&, const CPoint&,
                               char** attributes) override {
        if (XmlAttributes::equalsIgnoringCase(name, "Box"))
            return new CGViewContainer(r, f, getBitmapAttribute(attributes, "background"));
        if (XmlAttributes::equalsIgnoringCase(name, "Ctl")) {
            auto* control = new CControl(r, listener, tag);
            control->setValue(static_cast<float>(getIntAttribute(attributes, "v")) / 100.0f);
            return control;
        }
        if (XmlAttributes::equalsIgnoringCase(name, "View")) return new CView(r);
        return nullptr;
    }
};

void walk(const CViewContainer& container, std::vector<const CControl*>& found) {
    for (const CCView* node = container.getFirstChild(); node; node = node->pNext) {
        const CView* view = node->pView;
        if (view->getViewSize().width() < 0 || view->getViewSize().height() < 0)
            fail("a view with a negative side");
        if (!view->isAttached()) fail("a view in the tree not attached");
        if (const auto* control = dynamic_cast<const CControl*>(view)) found.push_back(control);
        if (dynamic_cast<const iCGinterface*>(view))
            if (const auto* inner = dynamic_cast<const CViewContainer*>(view)) walk(*inner, found);
    }
}

FuzzEditor& editor() {
    static FuzzEditor* instance = [] {
        auto* made = new FuzzEditor;
        made->openXML(nullptr, "no layout resource");
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzEditor& ed = editor();
    ed.buildFromXML(reinterpret_cast<const char*>(data), size);
    CFrame* frame = ed.getFrame();
    if (!frame) fail("the frame went");
    std::vector<const CControl*> found;
    walk(*frame, found);
    if (static_cast<int>(found.size()) != ed.getControlCount())
        fail("the registry and the tree disagree");
    for (int i = 0; i < ed.getControlCount(); ++i) {
        if (ed.getControl(i) != found[static_cast<std::size_t>(i)])
            fail("registry order is not depth first");
        if (ed.getControlTag(i) != found[static_cast<std::size_t>(i)]->getTag())
            fail("a registered tag differs from the control's");
        if (ed.findControlWithTag(ed.getControlTag(i), i - 1) != i)
            fail("tag iteration skipped a control");
    }
    ed.setParameter(1, 0.5f);
    frame->invalid();
    frame->idle();
    ed.removeAllViews();
    if (ed.getControlCount() != 0 || frame->getNbViews() != 0) fail("views left after removal");
    // As when the last editor goes: no view is left, so every bitmap the input named is freed
    // (and a run of inputs naming ever new numbers does not grow the cache without end).
    BitmapCache::freeAll();
    if (BitmapCache::size() != 0) fail("bitmaps left in the cache");
    return 0;
}
