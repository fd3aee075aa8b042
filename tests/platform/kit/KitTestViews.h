/*
 * Provides a control that logs its events and paints itself in one colour, and a bitmap over
 * memory that it holds itself. Views that share an EventLog write into one list, so the order of
 * events across views can be compared. The log is held by reference and must outlive them.
 */
#pragma once

#include "platform/kit/CBitmap.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CViewContainer.h"
#include "platform/kit/PointerService.h"

#include <cstdint>
#include <string>
#include <vector>

// Views for the kit's tests that write down every event they get, as "a down 5,6 b=2" (view
// name, event, point in the parent's coordinates, buttons).
struct EventLog {
    std::vector<std::string> events;
    void add(const std::string& view, const std::string& event, const CPoint& where,
             CButtonState buttons) {
        events.push_back(view + " " + event + " " + std::to_string(where.x) + "," +
                         std::to_string(where.y) + " b=" + std::to_string(buttons));
    }
};

// Takes whatever it is offered: the pointer and wheel handlers report the event as handled, except
// that the answer to a press is chosen in the constructor.
class RecordingView : public CControl {
public:
    RecordingView(const CRect& rect, EventLog& eventLog, std::string viewName,
                  CMouseEventResult downResult = kMouseEventHandled)
        : CControl(rect), log(eventLog), name(std::move(viewName)), pressResult(downResult) {}

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        log.add(name, "down", where, buttons);
        // Paired with the show in onMouseUp. The two counts of the pointer service match only when
        // a press is followed by exactly one up.
        if (hidesPointer) pointerService().showPointer(false);
        return pressResult;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override {
        log.add(name, "up", where, buttons);
        if (hidesPointer) pointerService().showPointer(true);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override {
        log.add(name, "moved", where, buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override {
        log.add(name, "entered", where, buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override {
        log.add(name, "exited", where, buttons);
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override {
        // The distance is cut to a whole number: -2.0 gives "wheel-2" and 0.5 gives "wheel0".
        log.add(name, "wheel" + std::to_string(static_cast<int>(distance)), where, buttons);
        return true;
    }
    // Losing the focus has no point or buttons, so the entry reads 0,0 b=0.
    void looseFocus() override { log.add(name, "looseFocus", CPoint(), 0); }
    void draw(CDrawContext* context) override {
        ++draws;
        // A null context still counts as a draw and clears the dirty flag; only the painting is
        // left out.
        if (context) {
            context->setFillColor(fill);
            context->fillRect(size);
        }
        // Without this the view would stay marked for drawing after it has been drawn.
        setDirty(false);
    }

    EventLog& log;
    std::string name;
    CMouseEventResult pressResult;
    bool hidesPointer = false;
    int draws = 0;
    CColor fill = kRedCColor;
};

// A bitmap over pixels the test owns, drawn with alpha (or as a plain copy with setNoAlpha).
class PixelBitmap : public CBitmap {
public:
    // The base class is built before memory exists, so the pixels are handed over in the body.
    // They must hold w * h * 4 bytes.
    PixelBitmap(std::vector<std::uint8_t> bytes, CCoord w, CCoord h) : memory(std::move(bytes)) {
        setPixelHandle(memory.data(), w, h);
    }
    // The bitmap keeps a pointer into this vector. Bytes may be changed in place, but resizing
    // could move them and leave that pointer dangling.
    std::vector<std::uint8_t> memory;
};

// A surface of w x h pixels, bytes blue, green, red, alpha, all set to one colour.
inline std::vector<std::uint8_t> surface(int w, int h, std::uint8_t b, std::uint8_t g,
                                         std::uint8_t r, std::uint8_t a) {
    // The cast makes the product a size_t before it can overflow an int. A 4 x 2 surface takes 32
    // bytes, and the size is always a multiple of 4, as the loop's step needs.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = b;
        bytes[i + 1] = g;
        bytes[i + 2] = r;
        bytes[i + 3] = a;
    }
    return bytes;
}
