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
// regard to letter case, and the view each creates from its attributes. Strings for the kit's
// text buffers are cut to 255 characters.
//
// Threads: the UI thread (views are created there); the table itself is constant.
class KitElementTable {
public:
    using Maker = CView* (*)(const KitElementArgs& args);
    struct Entry {
        const char* name;
        Maker make;
    };
    // The first entry matching `name`, or null.
    static const Entry* find(const char* name);
    static int size();
    static const Entry& at(int index);
    // Text for the kit's 256-byte text buffers: at most 255 characters of `text` ("" for null).
    static constexpr int kMaxTextLength = 255;
    static std::string cutText(const char* text);
};
