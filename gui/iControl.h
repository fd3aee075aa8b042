#pragma once

#include "platform/kit/CRect.h"

#include <cstdint>

// A tag and a value for views that are no kit controls (the pages), so that a parameter or GUI
// tag can show, hide or light them; the editor registers each through an iControlWrapper. The
// rectangle is a copy of the view's rectangle at construction.
//
// Threads: the UI thread only.
class iControl {
public:
    iControl(std::int32_t controlTag, const CRect& rect) : tag(controlTag), rectangle(rect) {}
    virtual ~iControl() = default;

    virtual std::int32_t getTag() const { return tag; }
    virtual float getValue() const { return value; }
    virtual void setValue(float newValue) { value = newValue; }
    virtual void setDirty(bool /*state*/ = true) {}
    virtual void setViewSize(const CRect& /*rect*/, bool /*invalidate*/ = true) {}
    virtual void setMouseableArea(const CRect& /*rect*/) {}
    // The rectangle stored at construction.
    virtual CRect getViewSize() const { return rectangle; }

protected:
    std::int32_t tag;
    float value = 0.0f;
    CRect rectangle;
};
