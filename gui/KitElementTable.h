#pragma once

#include "platform/kit/CRect.h"

#include <cstdint>
#include <string>

class CControlListener;
class CFrame;
class CView;
class VGEditor;
struct XmlNode;

// What the view builder knows of one layout element when it creates its view: the common
// attributes already read, and the editor whose attribute readers read the others.
struct KitElementArgs {
    VGEditor& editor;
    const XmlNode& node;
    CRect rect;
    CControlListener* listener;
    std::int32_t tag;
    CFrame* frame;
    CPoint offset;       // xoff, yoff
    CPoint handleOffset; // offsetx, offsety
};

// The kit's layout elements in the order the builder tests them, each name compared without
// regard to letter case, and the view each creates from its attributes. A name whose class is
// not in this build yet stays listed without a maker: the builder then hands the element to the
// product's factory as it does any name it does not know.
//
// Threads: the UI thread (views are created there); the table itself is constant.
class KitElementTable {
public:
    using Maker = CView* (*)(const KitElementArgs& args);
    struct Entry {
        const char* name;
        Maker make; // null until the class exists
    };
    // The first entry matching `name` that has a maker, or null.
    static const Entry* find(const char* name);
    static int size();
    static const Entry& at(int index);
    // Text for the kit's 256-byte text buffers: at most 255 characters of `text` ("" for null).
    static constexpr int kMaxTextLength = 255;
    static std::string cutText(const char* text);
};
