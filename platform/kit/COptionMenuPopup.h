#pragma once

#include "platform/kit/CView.h"

#include <cstdint>

class COptionMenu;

// The open list of an option menu: a view the menu adds to its frame above everything else
// while the popup is open (and hides, without taking it out, when the popup closes, so that no
// view list changes while the frame walks it). It draws the menu's entries in the kit font (a
// light panel, the highlighted row in blue, separators as lines, ticks as the menu says) and
// passes presses and hovering to the menu by entry index. Its rectangle is in frame
// coordinates.
//
// Threads: the UI thread only.
class COptionMenuPopup : public CView {
public:
    static constexpr CCoord kRowHeightPx = 18;
    static constexpr CCoord kSeparatorHeightPx = 9;
    static constexpr CCoord kTickColumnPx = 18;
    static constexpr CCoord kRightPaddingPx = 12;
    static constexpr CCoord kBorderPx = 2;

    explicit COptionMenuPopup(COptionMenu& owner);
    COptionMenuPopup(const COptionMenuPopup&) = delete;
    COptionMenuPopup& operator=(const COptionMenuPopup&) = delete;

    // Sizes the list for the menu's entries and places it below the menu (`menuRect`, frame
    // coordinates), above it where it does not fit below, and inside the frame's `frameSize`.
    void layout(const CRect& menuRect, const CRect& frameSize);
    // The entry under a point (frame coordinates), -1 for none or the border.
    std::int32_t entryAt(const CPoint& where) const;
    // The row of an entry (frame coordinates); empty outside the list.
    CRect rowRect(std::int32_t index) const;
    // The menu is gone: the popup draws nothing and passes nothing on.
    void detach() { menu = nullptr; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool removed(CView* parent) override;
    CView* newCopy() const override { return nullptr; }

private:
    CCoord rowHeight(std::int32_t index) const;
    void drawTick(CDrawContext* context, const CRect& row) const;

    COptionMenu* menu;
};
