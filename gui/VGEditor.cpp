/*
 * Builds an editor's view tree from an XML resource and keeps a flat registry of the controls in
 * it, through which values and highlights reach the views by tag. Opening creates the frame first,
 * then parses the text, builds the views and scans the tree into two parallel vectors, one of
 * controls and one of their tags. Several controls may share a tag, so updates walk every match.
 * Edits travel the other way, from a control to the effect. The registry holds plain pointers, so
 * it has to be emptied before the views are destroyed.
 */
#include "gui/VGEditor.h"

#include "gui/BitmapCache.h"
#include "gui/CGFrame.h"
#include "gui/CHighlightControl.h"
#include "gui/iCGinterface.h"
#include "gui/iControl.h"
#include "gui/iControlWrapper.h"
#include "gui/xml/XmlParser.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitResources.h"
#include "platform/vst2/AudioEffect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

// Editors alive across the process. The bitmap cache is shared by them, so it is released only
// when this falls to zero.
std::atomic<int> VGEditor::liveEditorCount{0};

namespace {

// Black, red, blue, green, yellow: index -1 is black, 0 red, and so on around the table.
constexpr CColor kHighlightColours[5] = {kBlackCColor, kRedCColor, kBlueCColor, kGreenCColor,
                                         kYellowCColor};

// atof's reading (leading blanks, the longest number, 0 for none) in the C locale.
double readNumber(const char* text) {
    if (!text) return 0.0;
    std::istringstream stream{std::string(text)};
    // Under a host locale with a decimal comma, "0.5" would otherwise stop at the point and read
    // as 0.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value)) return 0.0;
    return value;
}

} // namespace

VGEditor::VGEditor(AudioEffect* owner) : AEffGUIEditor(owner) {
    liveEditorCount.fetch_add(1);
    // The order is top, left, bottom, right, so this is 760 wide and 630 high.
    rect = ERect{0, 0, 630, 760};
}

VGEditor::~VGEditor() {
    // The base's close, not a derived one: the derived part is gone by now. A product editor
    // closes in its own destructor when it has more to release.
    if (frame) VGEditor::close();
    // fetch_sub returns the count before the decrement, so 1 means this was the last editor. The
    // frame is closed by now, so the views go before the bitmaps do.
    if (liveEditorCount.fetch_sub(1) == 1) BitmapCache::freeAll();
}

bool VGEditor::openXML(void* parentWindow, const char* resourceName) {
    systemWindow = parentWindow;
    setKnobMode(2);
    frame = createFrame(CRect(0, 0, rect.right, rect.bottom), parentWindow);
    // The frame must exist by now, as the views are attached to it. A missing resource leaves it
    // empty, and the open still reports success.
    loadXMLResource(resourceName);
    return true;
}

// An override should return a frame that also implements iCGinterface: the scan starts from that
// cast, and without it no control is registered.
CFrame* VGEditor::createFrame(const CRect& size, void* parentWindow) {
    return new CGFrame(size, parentWindow, this);
}

void VGEditor::close() {
    // The registry goes before the views it points at; the frame pointer before the frame, so
    // whatever a view does while it is destroyed (a release, an end of edit, a value the effect
    // echoes back) finds neither.
    clearControls();
    CFrame* old = frame;
    frame = nullptr;
    delete old;
}

void VGEditor::removeAllViews() {
    // The recorded highlights stay, so the next rescan puts them on whatever controls then carry
    // those tags.
    clearControls();
    if (frame) frame->removeAll();
}

// True means failure, and text and length are then left untouched. On false the caller owns the
// buffer and must release it with std::free.
bool loadResourceText(const char* name, const char* type, char*& text, std::size_t& length) {
    const os::EmbeddedResource* resource = name ? kitResources().find(name, type) : nullptr;
    if (!resource || !resource->data) return true;
    auto* copy = static_cast<char*>(std::malloc(resource->size + 1));
    if (!copy) return true;
    std::memcpy(copy, resource->data, resource->size);
    // The terminator is an extra byte not counted in length, so a resource of 10 bytes takes 11
    // and reports 10.
    copy[resource->size] = '\0';
    text = copy;
    length = resource->size;
    return false;
}

void VGEditor::loadXMLResource(const char* name) {
    char* text = nullptr;
    std::size_t length = 0;
    if (loadResourceText(name, "xml", text, length)) return;
    buildFromXML(text, length);
    std::free(text);
}

void VGEditor::buildFromXML(const char* text, std::size_t length) {
    if (!text || length == 0) return;
    XmlDocument* document = XmlParser::parse(text, length);
    if (frame) buildViews(document->firstChild, frame, frame, this);
    XmlParser::freeTree(document);
    // Runs once the XML tree is gone but before the scan, so views added here are registered too.
    afterBuild();
    rescanControls();
}

void VGEditor::rescanControls() {
    clearControls();
    collectControls(dynamic_cast<iCGinterface*>(frame));
    // Comes last because highlights are applied by looking tags up in the registry just rebuilt.
    reapplyHighlights();
}

// Walks depth first, with a container's own entry before those of its children. Indices therefore
// follow the tree's order and may change with a rescan.
void VGEditor::collectControls(iCGinterface* container) {
    if (!container) return;
    for (CCView* node = container->getChildList(); node; node = node->pNext) {
        CView* view = node->pView;
        if (auto* control = dynamic_cast<CControl*>(view)) {
            controls.push_back(control);
            tags.push_back(control->getTag());
        }
        // Not an else: a view that is both kinds gets two entries. The wrapper gives an iControl
        // the CControl interface the registry stores.
        if (auto* pageLike = dynamic_cast<iControl*>(view)) {
            auto* wrapper = new iControlWrapper(pageLike);
            wrappers.push_back(wrapper);
            controls.push_back(wrapper);
            tags.push_back(pageLike->getTag());
        }
        if (auto* inner = dynamic_cast<iCGinterface*>(view)) collectControls(inner);
    }
}

void VGEditor::clearControls() {
    // Only the wrappers were created by the scan, so only they are released here; the other
    // entries belong to the view tree.
    for (CControl* wrapper : wrappers) wrapper->forget();
    wrappers.clear();
    controls.clear();
    tags.clear();
}

// Lookups use the stored tags, not the controls' current ones, so this is needed after a control's
// tag changes without a rescan.
void VGEditor::rebuildTagList() {
    for (std::size_t i = 0; i < controls.size(); ++i) tags[i] = controls[i]->getTag();
}

int VGEditor::getControlCount() {
    return static_cast<int>(controls.size());
}

CControl* VGEditor::getControl(int index) {
    if (index < 0 || !frame) return nullptr;
    if (index < getControlCount()) return controls[static_cast<std::size_t>(index)];
    return dynamic_cast<CControl*>(frame->getView(index));
}

std::int32_t VGEditor::getControlTag(int index) {
    if (index < 0 || index >= getControlCount()) return -1;
    return tags[static_cast<std::size_t>(index)];
}

// The search starts after the given index, so feeding each result back in visits every match. With
// tags 5, 7, 5, looking for 5 from -1 gives 0, then 2, then -1.
int VGEditor::findControlWithTag(std::int32_t tag, int after) {
    const int first = after < -1 ? 0 : after + 1;
    for (int i = first; i < getControlCount(); ++i)
        if (tags[static_cast<std::size_t>(i)] == tag) return i;
    return -1;
}

// Reads the first control with the tag; -1 means there is none.
float VGEditor::getControlValue(std::int32_t tag) {
    const int index = findControlWithTag(tag, -1);
    return index < 0 ? -1.0f : controls[static_cast<std::size_t>(index)]->getValue();
}

void VGEditor::setParameter(std::int32_t index, float value) {
    // close() nulls the frame before deleting it, so a value arriving during or after teardown is
    // dropped.
    if (!frame) return;
    for (int i = findControlWithTag(index, -1); i >= 0; i = findControlWithTag(index, i)) {
        CControl* control = controls[static_cast<std::size_t>(i)];
        control->setValue(value);
        control->setDirty(true);
    }
}

void VGEditor::valueChanged(CControl* control) {
    if (control && effect) effect->setParameterAutomated(control->getTag(), control->getValue());
}

std::int32_t VGEditor::controlModifierClicked(CControl* /*control*/, CButtonState /*buttons*/) {
    return 0;
}

void VGEditor::getParameterDisplay(std::int32_t tag, char* text, bool /*alternative*/) {
    if (effect && text) effect->getParameterDisplay(tag, text);
}

float VGEditor::getParameter(std::int32_t tag) {
    return effect ? effect->getParameter(tag) : 0.0f;
}

void VGEditor::getParameterName(std::int32_t tag, char* text) {
    if (effect && text) effect->getParameterName(tag, text);
}

void VGEditor::getParameterLabel(std::int32_t tag, char* text) {
    if (effect && text) effect->getParameterLabel(tag, text);
}

void VGEditor::textToParameter(std::int32_t tag, const char* text, bool /*alternative*/) {
    double value = readNumber(text);
    if (!(value >= 0.0)) value = 0.0; // negative or NaN
    if (value > 1.0) value = 1.0;
    if (effect) effect->setParameterAutomated(tag, static_cast<float>(value));
}

// When no control lies at the point, the result is 0 and tag is not written.
std::int32_t VGEditor::getTagAt(int x, int y, std::int32_t& tag) {
    if (!frame) return 0;
    auto* control = dynamic_cast<CControl*>(frame->getViewAt(CPoint(x, y), true));
    if (!control) return 0;
    tag = control->getTag();
    return tag;
}

CColor VGEditor::highlightColour(int colourIndex) {
    // The second modulo step brings negative remainders back into 0..4: index -3 gives -2, then 3,
    // which is green, and index 4 wraps to black. The wider type keeps the + 1 from overflowing.
    const long long entry = ((static_cast<long long>(colourIndex) + 1) % 5 + 5) % 5;
    return kHighlightColours[entry];
}

// The map is updated even if no control has the tag yet, so a later rescan can still light it.
void VGEditor::setHighlight(std::int32_t tag, bool on, int colourIndex) {
    if (on)
        highlights[tag] = colourIndex;
    else
        highlights.erase(tag);
    const CColor colour = highlightColour(colourIndex);
    for (int i = findControlWithTag(tag, -1); i >= 0; i = findControlWithTag(tag, i)) {
        CControl* control = controls[static_cast<std::size_t>(i)];
        if (auto* lit = dynamic_cast<CHighlightControl*>(control)) {
            lit->setHighlight(on ? 1 : 0, colour);
            control->setDirty(true);
        }
    }
}

// Nothing is recorded here, so a rescan does not bring this highlight back. Even selectors give
// cyan and odd ones magenta, negative ones included, since -3 % 2 is -1 and not 0.
void VGEditor::setSecondHighlight(std::int32_t tag, bool on, int selector) {
    const CColor colour = (selector % 2 == 0) ? kCyanCColor : kMagentaCColor;
    for (int i = findControlWithTag(tag, -1); i >= 0; i = findControlWithTag(tag, i)) {
        CControl* control = controls[static_cast<std::size_t>(i)];
        if (auto* lit = dynamic_cast<CHighlightControl*>(control)) {
            lit->setSecondHighlight(on ? 1 : 0, colour);
            control->setDirty(true);
        }
    }
}

void VGEditor::reapplyHighlights() {
    // A copy: setHighlight writes the map it walks.
    const std::map<std::int32_t, int> recorded = highlights;
    for (const auto& [tag, colourIndex] : recorded) setHighlight(tag, true, colourIndex);
}

bool VGEditor::onKeyDown(VstKeyCode& keyCode) {
    // Tab is reported as unhandled without reaching the frame. For other keys only a positive
    // result from the frame counts as handled.
    if (keyCode.virt == kTabKey || !frame) return false;
    return frame->onKeyDown(keyCode) > 0;
}

bool VGEditor::onKeyUp(VstKeyCode& keyCode) {
    if (keyCode.virt == kTabKey || !frame) return false;
    return frame->onKeyUp(keyCode) > 0;
}
