/*
 * Lays out, hit-tests and paints the rows of an option menu's open list, and turns mouse positions
 * into entry indexes for the menu. layout, rowRect and entryAt each walk the entries from the top
 * and add up rowHeight, so what is drawn and what is hit agree only while all three use the same
 * heights and border. Entries, ticks and the highlighted index are read from the menu at each
 * call, but the view's size is set in layout alone, which has to run again after the entries
 * change.
 */
#include "platform/kit/COptionMenuPopup.h"

#include "platform/kit/CDrawContext.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/KitFont.h"

#include <algorithm>

namespace {
constexpr CColor kPanel = MakeCColor(246, 246, 246, 255);
constexpr CColor kBorder = MakeCColor(110, 110, 110, 255);
constexpr CColor kText = MakeCColor(20, 20, 20, 255);
constexpr CColor kHighlight = MakeCColor(52, 101, 164, 255);
constexpr CColor kHighlightText = MakeCColor(255, 255, 255, 255);
constexpr CColor kSeparator = MakeCColor(196, 196, 196, 255);
} // namespace

// Starts hidden with an empty rectangle; layout gives it a size but does not show it.
COptionMenuPopup::COptionMenuPopup(COptionMenu& owner) : CView(CRect()), menu(&owner) {
    setVisible(false);
}

CCoord COptionMenuPopup::rowHeight(std::int32_t index) const {
    return menu && menu->isSeparator(index) ? kSeparatorHeightPx : kRowHeightPx;
}

void COptionMenuPopup::layout(const CRect& menuRect, const CRect& frameSize) {
    if (!menu) return;
    CCoord widest = 0;
    // Starts with the top and bottom border: two normal rows and one separator give 4 + 18 + 18 +
    // 9 = 49.
    CCoord height = 2 * kBorderPx;
    for (std::int32_t i = 0; i < menu->getNbEntries(); ++i) {
        widest = std::max(widest, KitFont::get().stringWidth(menu->getEntry(i)));
        height += rowHeight(i);
    }
    // Never narrower than the menu itself: a widest text of 100 needs 100 + 18 + 12 + 4 = 134, so
    // a 90 pixel menu gets 134 and a 150 pixel menu gets 150.
    const CCoord width =
        std::max(menuRect.width(), widest + kTickColumnPx + kRightPaddingPx + 2 * kBorderPx);
    CCoord top = menuRect.bottom;
    // With a frame from 0 to 300 and a menu from 200 to 220, a list 100 high would end at 320, so
    // it goes above, at 100. One 250 high fits on neither side and is pushed up to 50, over the
    // menu. A list taller than the frame starts at the frame's top and runs past its bottom.
    if (top + height > frameSize.bottom)
        top = menuRect.top - height >= frameSize.top
                  ? menuRect.top - height
                  : std::max(frameSize.top, frameSize.bottom - height);
    CCoord left = menuRect.left;
    if (left + width > frameSize.right) left = std::max(frameSize.left, frameSize.right - width);
    // Covers a menu that itself starts left of the frame, which the right-edge test leaves alone.
    if (left < frameSize.left) left = frameSize.left;
    setViewSize(CRect(left, top, left + width, top + height), true);
}

CRect COptionMenuPopup::rowRect(std::int32_t index) const {
    if (!menu || index < 0 || index >= menu->getNbEntries()) return CRect();
    CCoord top = size.top + kBorderPx;
    for (std::int32_t i = 0; i < index; ++i) top += rowHeight(i);
    return CRect(size.left + kBorderPx, top, size.right - kBorderPx, top + rowHeight(index));
}

// Row bounds are half open, so a point on a shared edge belongs to the lower row. A separator is
// reported by its own index like any other entry; telling it apart is left to the caller.
std::int32_t COptionMenuPopup::entryAt(const CPoint& where) const {
    if (!menu || where.x < size.left + kBorderPx || where.x >= size.right - kBorderPx) return -1;
    CCoord top = size.top + kBorderPx;
    for (std::int32_t i = 0; i < menu->getNbEntries(); ++i) {
        const CCoord bottom = top + rowHeight(i);
        if (where.y >= top && where.y < bottom) return i;
        top = bottom;
    }
    return -1;
}

void COptionMenuPopup::drawTick(CDrawContext* context, const CRect& row) const {
    // A check mark in the tick column: a short stroke down to the right, a long one up.
    const CCoord x = row.left + 5;
    const CCoord y = row.top + row.height() / 2;
    const CPoint points[] = {CPoint(x, y), CPoint(x + 3, y + 3), CPoint(x + 9, y - 4)};
    // Two passes one pixel apart thicken the stroke, in the frame colour the caller has set. In a
    // row 18 high with its top at 0, the first pass goes from (left + 5, 9) through (left + 8, 12)
    // to (left + 15, 4).
    for (CCoord dy = 0; dy < 2; ++dy) {
        const CPoint shifted[] = {CPoint(points[0].x, points[0].y + dy),
                                  CPoint(points[1].x, points[1].y + dy),
                                  CPoint(points[2].x + 1, points[2].y + dy - 1)};
        context->polyLine(shifted, 3);
    }
}

void COptionMenuPopup::draw(CDrawContext* context) {
    // Cleared before the null test, so a call that paints nothing also leaves the view not dirty.
    setDirty(false);
    if (!context || !menu) return;
    const CColor savedFill = context->getFillColor();
    const CColor savedFrame = context->getFrameColor();
    const CColor savedFont = context->getFontColor();
    context->setFillColor(kPanel);
    context->fillRect(size);
    context->setFrameColor(kBorder);
    context->drawRect(size, kDrawStroked);
    context->setFont(kNormalFontSmall);
    for (std::int32_t i = 0; i < menu->getNbEntries(); ++i) {
        const CRect row = rowRect(i);
        // Handled before the highlight test, so a separator is drawn as a plain line even if its
        // index is the highlighted one.
        if (menu->isSeparator(i)) {
            context->setFrameColor(kSeparator);
            const CCoord y = row.top + row.height() / 2;
            context->moveTo(CPoint(row.left + 4, y));
            context->lineTo(CPoint(row.right - 4, y));
            continue;
        }
        const bool lit = i == menu->getHighlighted();
        if (lit) {
            context->setFillColor(kHighlight);
            context->fillRect(row);
        }
        const CColor ink = lit ? kHighlightText : kText;
        if (menu->showsTick(i)) {
            context->setFrameColor(ink);
            drawTick(context, row);
        }
        CRect textRect = row;
        textRect.left += kTickColumnPx;
        // Only half of the right padding is taken off, which leaves the widest entry 6 pixels more
        // than its measured width.
        textRect.right -= kRightPaddingPx / 2;
        context->setFontColor(ink);
        context->drawString(menu->getEntry(i), textRect, false, kLeftText);
    }
    context->setFillColor(savedFill);
    context->setFrameColor(savedFrame);
    context->setFontColor(savedFont);
}

CMouseEventResult COptionMenuPopup::onMouseDown(CPoint& where, const CButtonState&) {
    // The menu also hears of presses on the border, as -1.
    if (menu) menu->popupPressed(entryAt(where));
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult COptionMenuPopup::onMouseMoved(CPoint& where, const CButtonState&) {
    if (menu) menu->popupHovered(entryAt(where));
    return kMouseEventHandled;
}

bool COptionMenuPopup::removed(CView* parent) {
    // The base class finishes its own removal before the menu is told.
    const bool wasAttached = CView::removed(parent);
    if (menu) menu->popupRemoved();
    return wasAttached;
}
