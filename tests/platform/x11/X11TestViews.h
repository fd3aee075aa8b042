/*
 * Turns the events that reach a view into lines of text, so a test can compare them with the lines
 * it expects. The mouse, wheel and key handlers each append one line to a log the test owns and
 * answer that the event was handled. Views may share one log, and its lines then show the order of
 * delivery across them. Drawing is a plain fill with one colour, which a test can look for in
 * captured pixels.
 */
#pragma once

#include "platform/kit/CDrawContext.h"
#include "platform/kit/CView.h"
#include "platform/kit/PointerService.h"
#include "platform/vst2/AEffect.h"

#include <string>
#include <vector>

// A view of one colour that writes down every event it gets, as "a down 30,40 b=2" (name,
// event, point in its parent's coordinates, buttons), "a wheel y+1 30,40 b=0" and
// "a keydown c=97 v=0 m=1" (character, virtual code, modifiers).
class PaintedView : public CView {
public:
    PaintedView(const CRect& rect, CColor colour, std::string viewName,
                std::vector<std::string>& eventLog)
        : CView(rect), fill(colour), name(std::move(viewName)), log(eventLog) {}

    void draw(CDrawContext* context) override {
        context->setFillColor(fill);
        context->fillRect(size);
        // The base class's draw is not called, so the dirty mark is cleared here.
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        add("down", where, buttons);
        // Paired with the release below: a press with no release leaves the pointer hidden.
        if (hidesPointer) pointerService().showPointer(false);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override {
        add("up", where, buttons);
        if (hidesPointer) pointerService().showPointer(true);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override {
        add("moved", where, buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override {
        add("entered", where, buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override {
        add("exited", where, buttons);
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override {
        // The fraction is cut off and only a positive distance gets a sign added, as to_string
        // writes the minus itself: 1 gives "y+1", -2 gives "y-2", 0.5 gives "y+0".
        add(std::string("wheel ") + (axis == kMouseWheelAxisX ? "x" : "y") +
                (distance > 0 ? "+" : "") + std::to_string(static_cast<int>(distance)),
            where, buttons);
        return true;
    }
    std::int32_t onKeyDown(VstKeyCode& key) override {
        log.push_back(name + " keydown " + keyText(key));
        return 1;
    }
    std::int32_t onKeyUp(VstKeyCode& key) override {
        log.push_back(name + " keyup " + keyText(key));
        return 1;
    }

    // to_string writes byte-sized fields as numbers too, not as characters.
    static std::string keyText(const VstKeyCode& key) {
        return "c=" + std::to_string(key.character) + " v=" + std::to_string(key.virt) +
               " m=" + std::to_string(key.modifier);
    }

    CColor fill;
    bool hidesPointer = false;

private:
    void add(const std::string& event, const CPoint& where, CButtonState buttons) {
        log.push_back(name + " " + event + " " + std::to_string(where.x) + "," +
                      std::to_string(where.y) + " b=" + std::to_string(buttons));
    }

    std::string name;
    // Held by reference, so the test's vector must outlive the view.
    std::vector<std::string>& log;
};
