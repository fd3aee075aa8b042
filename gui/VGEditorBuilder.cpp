// The view builder of VGEditor: layout elements to views, and the attribute readers the
// product's factory uses as well.

#include "gui/BitmapCache.h"
#include "gui/KitElementTable.h"
#include "gui/VGEditor.h"
#include "gui/XmlAttributes.h"
#include "gui/xml/XmlNode.h"
#include "platform/kit/CFrame.h"
#include "plugin/ParamIdTable.h"

#include <cstdio>

namespace {

constexpr const char* kNotAContainerMessage =
    "XML is wrong! Trying to add child controls to a non ViewContainer class. Did you forget a "
    "/?\n";

// No layout places a view 16 million pixels away; the limit keeps the kit's rectangle
// arithmetic inside int whatever the attributes say.
constexpr int kMaxCoordinate = 1 << 24;

// Both ends are kept at 1 << 24 (16777216), so a left edge plus a width in elementRect is at most
// 33554432, far inside a 32-bit int.
int limitCoordinate(int value) {
    return value < -kMaxCoordinate ? -kMaxCoordinate
                                   : (value > kMaxCoordinate ? kMaxCoordinate : value);
}

// (x, y, x + width, y + height); a width or height <= 0 gives an empty side, so the view has
// no pixels.
CRect elementRect(VGEditor& editor, const XmlNode& node) {
    const int x = limitCoordinate(editor.getIntAttribute(&node, "x"));
    const int y = limitCoordinate(editor.getIntAttribute(&node, "y"));
    int width = limitCoordinate(editor.getIntAttribute(&node, "width"));
    int height = limitCoordinate(editor.getIntAttribute(&node, "height"));
    // Runs after the limiting, so x = 10 with width = -5 becomes left 10 and right 10 rather than
    // a rectangle whose right edge lies before its left.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    return CRect(x, y, x + width, y + height);
}

// An element without a tag attribute gets -1 and never touches the id table. Otherwise the
// attribute is a name, not a number, and paramIdValue turns it into the tag; the init call
// precedes every lookup, so it runs once per tagged element.
std::int32_t elementTag(VGEditor& editor, const XmlNode& node) {
    const char* name = editor.getStringAttribute(&node, "tag");
    if (!name) return -1;
    initParamIdTable();
    return paramIdValue(name);
}

} // namespace

// Siblings are handled by the loop and children by recursion, so views are added in document order
// and a container joins its parent before its own children are built.
void VGEditor::buildViews(const XmlNode* firstNode, CFrame* buildFrame, CViewContainer* parent,
                          CControlListener* listener) {
    for (const XmlNode* node = firstNode; node; node = node->nextInOrder) {
        // A node without a name is passed over together with everything below it.
        if (!node->name) continue;
        const CRect viewRect = elementRect(*this, *node);
        const std::int32_t tag = elementTag(*this, *node);
        // Two separate pairs of attributes: xoff and yoff feed the offset, offsetx and offsety the
        // handle offset. An absent one reads 0.
        const CPoint offset(getIntAttribute(node, "xoff"), getIntAttribute(node, "yoff"));
        const CPoint handleOffset(getIntAttribute(node, "offsetx"),
                                  getIntAttribute(node, "offsety"));
        bool matched = false;
        CView* view = createKitElement(node->name, viewRect, listener, tag, buildFrame, offset,
                                       handleOffset, *node, matched);
        // The test is on matched, not on view: a kit name whose maker returns null is not offered
        // to the custom hook, and a derived editor cannot replace a kit element through that hook.
        if (!matched)
            view = createCustomControl(node->name, viewRect, listener, tag, buildFrame, offset,
                                       handleOffset, node->attributes);
        if (view && parent) parent->addView(view);
        if (!node->firstChild) continue;
        auto* container = dynamic_cast<CViewContainer*>(view);
        // The cast also gives null for a null view, so children of an element that created nothing
        // are skipped with the message too. With 256 containers open, a further container is still
        // created and added, but stays empty.
        if (!container || buildDepth >= kMaxNesting) {
            std::fputs(kNotAContainerMessage, stderr);
            continue;
        }
        // The depth is a member, so it must go down again after each recursive call; otherwise
        // later siblings would start with too high a count.
        ++buildDepth;
        buildViews(node->firstChild, buildFrame, container, listener);
        --buildDepth;
    }
}

CView* VGEditor::createKitElement(const char* name, const CRect& viewRect,
                                  CControlListener* listener, std::int32_t tag, CFrame* buildFrame,
                                  const CPoint& offset, const CPoint& handleOffset,
                                  const XmlNode& node, bool& matched) {
    const KitElementTable::Entry* entry = KitElementTable::find(name);
    // Reports whether the name is in the table, whatever the maker then returns.
    matched = entry != nullptr;
    if (!entry) return nullptr;
    const KitElementArgs args{*this, node,       viewRect, listener,
                              tag,   buildFrame, offset,   handleOffset};
    return entry->make(args);
}

CView* VGEditor::createCustomControl(const char* /*elementName*/, const CRect& /*rect*/,
                                     CControlListener* /*listener*/, std::int32_t /*tag*/,
                                     CFrame* /*frame*/, const CPoint& /*offset*/,
                                     const CPoint& /*handleOffset*/, char** /*attributes*/) {
    return nullptr;
}

// The string, integer, hex, boolean and bitmap readers all end up here, and the call is virtual,
// so an override changes the lookup for all of them.
const char* VGEditor::findAttribute(char** attributes, const char* name) {
    return XmlAttributes::find(attributes, name);
}

const char* VGEditor::getStringAttribute(char** attributes, const char* name) {
    return findAttribute(attributes, name);
}

const char* VGEditor::getStringAttribute(const XmlNode* node, const char* name) {
    return node ? getStringAttribute(node->attributes, name) : nullptr;
}

// An absent attribute arrives as null and reads 0, so callers cannot tell it from an explicit 0.
int VGEditor::getIntAttribute(char** attributes, const char* name) {
    return XmlAttributes::parseInt(findAttribute(attributes, name));
}

int VGEditor::getIntAttribute(const XmlNode* node, const char* name) {
    return node ? getIntAttribute(node->attributes, name) : 0;
}

int VGEditor::getHexAttribute(char** attributes, const char* name) {
    return XmlAttributes::parseHex(findAttribute(attributes, name));
}

int VGEditor::getHexAttribute(const XmlNode* node, const char* name) {
    return node ? getHexAttribute(node->attributes, name) : 0;
}

bool VGEditor::getBoolAttribute(char** attributes, const char* name) {
    return XmlAttributes::parseBool(findAttribute(attributes, name));
}

bool VGEditor::getBoolAttribute(const XmlNode* node, const char* name) {
    return node ? getBoolAttribute(node->attributes, name) : false;
}

// The attribute holds an integer key for the bitmap cache; when it is absent the cache is asked
// for 0.
CDIB* VGEditor::getBitmapAttribute(char** attributes, const char* name) {
    return BitmapCache::get(getIntAttribute(attributes, name));
}

CDIB* VGEditor::getBitmapAttribute(const XmlNode* node, const char* name) {
    return node ? getBitmapAttribute(node->attributes, name) : nullptr;
}
