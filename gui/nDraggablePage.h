#pragma once

#include "gui/nPage.h"

#include <cstdint>

// A page the user can drag about (the preferences window): a press that no child takes starts a
// drag with any button; each move shifts the page by the pointer's movement and then puts it
// back inside the frame, keeping its size; the release ends the drag. While hidden it takes no
// mouse event, and a drag under way ends.
//
// Threads: the UI thread only.
class nDraggablePage : public nPage {
public:
    nDraggablePage(const CRect& size, CFrame* frame, std::int32_t tag, std::int32_t pageNumber,
                   CBitmap* background = nullptr);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    bool isDragging() const { return dragging; }
    bool isTypeOf(const char* type) const override;

private:
    // Moves the rectangle back inside the frame: left, then right, then top, then bottom.
    void keepInsideFrame(CRect& rect) const;

    bool dragging = false;
    CPoint lastPosition;
};
