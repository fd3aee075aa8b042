// Construction, layouts, the factory of the product's layout elements, and the binding of the
// special controls after every build.
#include "editor/PlugEd.h"

#include "editor/CBandButton.h"
#include "editor/CEQHSlider.h"
#include "editor/CEQKnob.h"
#include "editor/CEQText.h"
#include "editor/CEQVSlider.h"
#include "editor/CPresetMenu.h"
#include "editor/CopyToMenu.h"
#include "editor/EQGraph.h"
#include "editor/SetupWindow.h"
#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "gui/CMovieButton3.h"
#include "gui/KitElementTable.h"
#include "gui/SOptionMenu.h"
#include "gui/XmlAttributes.h"
#include "gui/nCGViewContainer.h"
#include "gui/nDraggablePage.h"
#include "gui/nFader.h"
#include "gui/nHFader.h"
#include "gui/nHeader.h"
#include "gui/nHighlightSheet.h"
#include "gui/nLED.h"
#include "gui/nPage.h"
#include "gui/nPageSelect.h"
#include "gui/nPlinth.h"
#include "gui/nSphere.h"
#include "gui/nVU.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"
#include "platform/kit/CTextLabel.h"
#include "platform/kit/KitStyles.h"
#include "plugin/ParamIdTable.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "plugin/ProgramEntry.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// What a factory entry is given: the builder's arguments and the editor whose attribute readers
// read the element's own attributes.
struct ElementArgs {
    PlugEd& editor;
    const CRect& rect;
    CControlListener* listener;
    std::int32_t tag;
    CFrame* frame;
    CPoint offset;       // xoff, yoff
    CPoint handleOffset; // offsetx, offsety
    char** attributes;

    int integer(const char* name) const { return editor.getIntAttribute(attributes, name); }
    CDIB* bitmap(const char* name) const { return editor.getBitmapAttribute(attributes, name); }
    std::string text(const char* name) const {
        return KitElementTable::cutText(editor.getStringAttribute(attributes, name));
    }
};

// The glyph strip of the bitmap font the value labels and fields draw with.
constexpr int kGlyphBitmap = 101;
// The band knobs' strip of 360 frames.
constexpr int kKnobStripBitmap = 700;

using ElementMaker = CView* (*)(const ElementArgs& args);

struct FactoryEntry {
    const char* name;
    ElementMaker make;
};

CView* makeTextLabel(const ElementArgs& a) {
    auto* label = new CTextLabel(a.rect, a.text("txt").c_str(), nullptr, 0);
    label->setFontColor(MakeCColor(255, 255, 255, 255));
    label->setFont(kNormalFontSmall);
    label->setTransparency(true);
    return label;
}

// The value-label sliders: style bit 2 (vertical) or 1 (horizontal) always set.
template <class Slider> CView* makeSlider(const ElementArgs& a, std::int32_t orientation) {
    return new Slider(a.rect, a.listener, a.tag, a.handleOffset, a.integer("rangehandle"),
                      a.bitmap("handle"), a.bitmap("background"), BitmapCache::get(kGlyphBitmap),
                      &a.editor, a.offset, a.integer("style") | orientation);
}

CView* makeBandButton(const ElementArgs& a) {
    // An alternate tag that is absent or names no id is none.
    const char* altName = a.editor.getStringAttribute(a.attributes, "alttag");
    initParamIdTable();
    const std::int32_t alternate = altName ? paramIdValue(altName) : -1;
    return new CBandButton(a.rect, a.listener, a.tag, alternate < 0 ? -1 : alternate,
                           a.integer("num"), a.bitmap("background"));
}

// A read-only display: a value field without an editor, hover reports or band, deaf to the
// mouse.
CView* makeTextDisplay(const ElementArgs& a) {
    auto* display = new CEQText(a.rect, a.listener, a.tag, BitmapCache::get(kGlyphBitmap), nullptr,
                                0, 0, CEQText::kStylePlain);
    display->setMouseEnabled(false);
    return display;
}

template <class Menu> CView* makeMenu(const ElementArgs& a, std::int32_t style) {
    CDIB* background = a.bitmap("background");
    auto* menu = new Menu(a.rect, a.listener, a.tag, background, background, style);
    const char* entries = a.editor.getStringAttribute(a.attributes, "txt");
    PlugEd::addMenuEntries(menu, entries ? entries : "");
    return menu;
}

// The product's elements in the order they are tested.
const FactoryEntry kFactory[] = {
    {"nCGViewContainer",
     [](const ElementArgs& a) -> CView* {
         return new nCGViewContainer(a.rect, a.frame,
                                     a.editor.getBoolAttribute(a.attributes, "hide"));
     }},
    {"Plinth",
     [](const ElementArgs& a) -> CView* {
         return new nPlinth(a.rect, a.frame, a.tag, a.integer("pagenumber"), a.integer("invert"));
     }},
    // The layouts' row and band attributes of a knob have no effect.
    {"Knob",
     [](const ElementArgs& a) -> CView* {
         return new nSphere(a.rect, a.listener, a.tag, a.offset);
     }},
    {"EQGraph",
     [](const ElementArgs& a) -> CView* {
         return new EQGraph(a.rect, a.tag, a.listener, a.editor.getPlug(), a.bitmap("font"));
     }},
    {"TextLabel", makeTextLabel},
    {"CEQKnob",
     [](const ElementArgs& a) -> CView* {
         return new CEQKnob(a.rect, a.listener, a.tag, kGUISelectedBand, a.integer("band"),
                            BitmapCache::get(kKnobStripBitmap));
     }},
    {"CEQText",
     [](const ElementArgs& a) -> CView* {
         return new CEQText(a.rect, a.listener, a.tag, BitmapCache::get(kGlyphBitmap), &a.editor,
                            kGUISelectedBand, a.integer("band"), CEQText::kStyleNumberUnit);
     }},
    {"nLED",
     [](const ElementArgs& a) -> CView* {
         return new nLED(a.rect, a.listener, a.tag,
                         PlugEd::bandColour(a.integer("band"), a.integer("row")), a.integer("inv"));
     }},
    {"Header",
     [](const ElementArgs& a) -> CView* {
         return new nHeader(a.rect, a.frame, a.tag, a.integer("pagenumber"));
     }},
    {"SOptionMenu",
     [](const ElementArgs& a) -> CView* { return makeMenu<SOptionMenu>(a, kCheckStyle); }},
    {"CopyToMenu", [](const ElementArgs& a) -> CView* { return makeMenu<CopyToMenu>(a, 0); }},
    {"VFader",
     [](const ElementArgs& a) -> CView* {
         return new nFader(a.rect, a.listener, a.tag, a.offset);
     }},
    {"HFader",
     [](const ElementArgs& a) -> CView* {
         return new nHFader(a.rect, a.listener, a.tag, a.offset);
     }},
    {"nVU",
     [](const ElementArgs& a) -> CView* {
         return new nVU(a.rect, a.listener, a.tag, a.bitmap("font"));
     }},
    {"nPage",
     [](const ElementArgs& a) -> CView* {
         return new nPage(a.rect, a.frame, a.tag, a.integer("pagenumber"), a.bitmap("background"));
     }},
    {"nDraggablePage",
     [](const ElementArgs& a) -> CView* {
         return new nDraggablePage(a.rect, a.frame, a.tag, a.integer("pagenumber"),
                                   a.bitmap("background"));
     }},
    {"nPageSelect",
     [](const ElementArgs& a) -> CView* {
         return new nPageSelect(a.rect, a.listener, a.tag, a.integer("val"));
     }},
    {"nHighlightSheet",
     [](const ElementArgs& a) -> CView* {
         return new nHighlightSheet(a.rect, a.frame, a.tag, a.integer("num"), a.integer("band"),
                                    a.bitmap("highlight"));
     }},
    {"CEQVSlider",
     [](const ElementArgs& a) -> CView* { return makeSlider<CEQVSlider>(a, kVertical); }},
    {"CEQHSlider",
     [](const ElementArgs& a) -> CView* { return makeSlider<CEQHSlider>(a, kHorizontal); }},
    {"CPresetMenu",
     [](const ElementArgs& a) -> CView* {
         return new CPresetMenu(a.rect, a.listener, a.tag, a.bitmap("font"), kGUIPresetName,
                                a.bitmap("background"));
     }},
    {"BandButton", makeBandButton},
    // Always the preferences' tag, whatever the layout gives it.
    {"SetupWindow",
     [](const ElementArgs& a) -> CView* {
         auto* window = new SetupWindow(a.rect, a.listener, a.editor.getPlug());
         window->setTag(kGUIPrefsChange);
         return window;
     }},
    {"TextDisplay", makeTextDisplay},
    {"CMovieButton3",
     [](const ElementArgs& a) -> CView* {
         return new CMovieButton3(a.rect, a.listener, a.tag, a.bitmap("background"), CPoint(0, 0));
     }},
};

static_assert(sizeof kFactory / sizeof kFactory[0] == 25, "the 25 product elements");

// Read-out offsets in dB by the meter scale (bits 0-1 of the meter word).
constexpr std::int32_t kReadoutOffsetsDb[4] = {0, 12, 14, 20};

} // namespace

PlugEd::PlugEd(Plug* owner) : VGEditor(owner), plug(owner) {
    rect = ERect{0, 0, static_cast<std::int16_t>(kPageHeights[0]), kWidth};
    loadPageTexts();
}

PlugEd::~PlugEd() {
    // Closed while the whole editor exists: a view that reports while it is destroyed reaches
    // this editor with its special pointers already null.
    close();
    for (char*& text : pageText) {
        std::free(text);
        text = nullptr;
    }
}

PlugEditorHooks* PlugEd::create(Plug& owner) {
    return new (std::nothrow) PlugEd(&owner);
}

int PlugEd::validPage(int page) {
    return page >= 0 && page < kNumPages ? page : 0;
}

void PlugEd::loadPageTexts() {
    for (int page = 0; page < kNumPages; ++page) {
        char* text = nullptr;
        std::size_t length = 0;
        // A missing layout stays null: its page is built empty.
        if (loadResourceText(kPageResources[page], "xml", text, length)) continue;
        if (length > static_cast<std::size_t>(INT_MAX)) {
            std::free(text);
            continue;
        }
        pageText[page] = text;
        pageTextLength[page] = static_cast<int>(length);
    }
}

bool PlugEd::open(void* parent) {
    close();
    // A page number from a chunk or a control is only ever used once it names a page.
    requestedPage = validPage(requestedPage);
    // The frame starts at the page's size, so a page whose layout is missing still has it.
    rect = ERect{0, 0, static_cast<std::int16_t>(kPageHeights[requestedPage]), kWidth};
    VGEditor::openXML(parent, kPageResources[requestedPage]);
    builtPage = requestedPage;
    bindControls();
    return true;
}

void PlugEd::forgetSpecialControls() {
    graph = nullptr;
    presetMenu = nullptr;
    stereoMenu = nullptr;
    meterReadout = nullptr;
    meter = nullptr;
}

void PlugEd::close() {
    forgetSpecialControls();
    VGEditor::close();
}

CView* PlugEd::createCustomControl(const char* elementName, const CRect& viewRect,
                                   CControlListener* listener, std::int32_t tag, CFrame* buildFrame,
                                   const CPoint& offset, const CPoint& handleOffset,
                                   char** attributes) {
    if (!elementName) return nullptr;
    for (const FactoryEntry& entry : kFactory) {
        if (!XmlAttributes::equalsIgnoringCase(elementName, entry.name)) continue;
        const ElementArgs args{*this,      viewRect, listener,     tag,
                               buildFrame, offset,   handleOffset, attributes};
        return entry.make(args);
    }
    return nullptr;
}

const char* PlugEd::getPageXML(int page, int& length) const {
    if (page < 0 || page >= kNumPages || !pageText[page]) {
        length = 0;
        return nullptr;
    }
    length = pageTextLength[page];
    return pageText[page];
}

void PlugEd::addMenuEntries(COptionMenu* menu, const char* text) {
    if (!menu) return;
    if (!text) text = "";
    char entry[COptionMenu::kMaxEntryLength + 1];
    std::size_t used = 0;
    for (const char* p = text;; ++p) {
        const bool separator = p[0] == '\\' && p[1] == 'n';
        if (separator || *p == '\0') {
            entry[used] = '\0';
            menu->addEntry(entry, -1, 0);
            used = 0;
            if (*p == '\0') break;
            ++p; // the "n" of the separator
            continue;
        }
        if (used < COptionMenu::kMaxEntryLength) entry[used++] = *p;
    }
}

void PlugEd::fillPresetMenu(Plug* effect, COptionMenu* menu) {
    if (!menu || !effect) return;
    menu->removeAllEntry();
    const std::int32_t count = effect->getNumPrograms();
    for (std::int32_t i = 0; i < count; ++i) {
        char name[ProgramEntry::kNameSize + 8] = {};
        effect->getProgramNameIndexed(0, i, name);
        char entry[sizeof name + 16];
        std::snprintf(entry, sizeof entry, "%03d - %s", i + 1, name);
        menu->addEntry(entry, -1, 0);
    }
    menu->setDirty(true);
}

CControl* PlugEd::firstControlWithTag(std::int32_t tag) {
    const int index = findControlWithTag(tag, -1);
    return index < 0 ? nullptr : getControl(index);
}

void PlugEd::bindControls() {
    bindSize();
    bindSpecialControls();
    bindValues();
    for (int id : linkListA) setHighlight(id, true, 2);
    for (int id : linkListB) setHighlight(id, true, 0);
    if (plug) plug->loadPreferences();
}

// The page's own size: the first registered control is the wrapper of the page's nPage. A page
// without controls (its layout is missing) takes the size of the page being built, so the
// host's window still matches the page.
void PlugEd::bindSize() {
    CControl* first = getControlCount() > 0 ? getControl(0) : nullptr;
    CCoord width = kWidth;
    CCoord height = kPageHeights[validPage(requestedPage)];
    if (first) {
        width = first->getViewSize().width();
        height = first->getViewSize().height();
    }
    if (width <= 0 || height <= 0 || width > SHRT_MAX || height > SHRT_MAX) return;
    rect.right = static_cast<std::int16_t>(rect.left + width);
    rect.bottom = static_cast<std::int16_t>(rect.top + height);
    if (frame) frame->setSize(width, height);
}

void PlugEd::bindSpecialControls() {
    graph = dynamic_cast<EQGraph*>(firstControlWithTag(kGUIEQGraph));
    if (graph) {
        graph->setAnalyserOn(analyserOn);
        graph->setAnalyserDecay(analyserDecay);
        graph->setDisplayFlags(displayFlags);
    }
    meter = dynamic_cast<nVU*>(firstControlWithTag(kGUIVU));
    applyMeterFlags();
    meterReadout = dynamic_cast<CTextEdit*>(firstControlWithTag(kGUIMeterReadout));
    presetMenu = dynamic_cast<COptionMenu*>(firstControlWithTag(kGUIPresetMenu));
    if (presetMenu) {
        presetMenu->setTransparency(true);
        fillPresetMenu(plug, presetMenu);
        if (plug) presetMenu->setValue(static_cast<float>(plug->getProgram()));
    }
    stereoMenu = dynamic_cast<COptionMenu*>(firstControlWithTag(kGUIStereoMode));
    // Every entry keeps its own tick: Solo beside the stereo mode.
    if (stereoMenu) stereoMenu->setStyle(kMultipleCheckStyle);
}

void PlugEd::applyMeterFlags() {
    if (!meter) return;
    meter->setScale(meterFlags);
    meter->setReadoutOffset(kReadoutOffsetsDb[meterFlags & 3]);
    meter->setHoldMode((meterFlags >> 2) & 3);
    meter->setScaleDirty(true);
    meter->setDirty(true);
}

void PlugEd::bindValues() {
    if (!plug) return;
    for (int i = 0; i < getControlCount(); ++i) {
        const std::int32_t tag = getControlTag(i);
        if (tag < 0 || tag >= kNumParams) continue;
        if (CControl* control = getControl(i))
            control->setDefaultValue(plug->getParameterDefault(tag));
    }
    for (std::int32_t id = 0; id < kNumParams; ++id) setParameter(id, plug->getParameter(id));
    setParameter(kGUIProcessMode, plug->getPlainValue(kMode));
    setParameter(kGUIStereoMode, plug->getPlainValue(kStereoMode));
    setParameter(kGUIMeterPrePost, meterPre ? 1.0f : 0.0f);
    setParameter(kGUIAnalyser, analyserOn ? 1.0f : 0.0f);
    setParameter(kGUIPresetMenu, static_cast<float>(plug->getProgram()));
    setParameter(kGUIABMenu, static_cast<float>(plug->getCompareSlot()));
    setParameter(kGUISelectedBand, -1.0f);
    // A new page starts with its preferences page closed, and idle treats it so.
    setupShown = false;
    setParameter(kGUISetup, 0.0f);
}
