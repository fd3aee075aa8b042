/*
 * Keeps a list of entries with the current index as the control's value, and runs the popup that
 * chooses among them. onMouseDown opens the edit and takeFocus shows the popup; pointer hooks,
 * keys, loss of focus and removal then all end in closePopup, which stores a choice and closes the
 * edit. popupOpen guards these paths against running twice. Changes to the number of entries go
 * through updateRange, which keeps the value's range in step with the list.
 */
#include "platform/kit/COptionMenu.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/COptionMenuPopup.h"
#include "platform/kit/KitKeyCodes.h"
#include "platform/kit/KitStyles.h"
#include "platform/vst2/AEffect.h"

#include <cmath>
#include <cstring>

COptionMenu::COptionMenu(const CRect& rect, CControlListener* controlListener,
                         std::int32_t controlTag, CBitmap* background, CBitmap* clicked,
                         std::int32_t menuStyle)
    : CParamDisplay(rect, controlListener, controlTag, background, menuStyle),
      bgWhenClick(clicked) {
    if (bgWhenClick) bgWhenClick->remember();
    updateRange();
    setDirty(false);
}

// The popup, its open state and the highlight are not copied: the copy starts closed and makes its
// own popup when first opened.
COptionMenu::COptionMenu(const COptionMenu& other)
    : CParamDisplay(other), entries(other.entries), bgWhenClick(other.bgWhenClick),
      lastResult(other.lastResult), lastButton(other.lastButton) {
    if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
    if (popup) {
        // The frame may hold a reference that outlives this one, and the popup was built on a
        // reference to this menu, so it is detached before it is released.
        popup->detach();
        popup->forget();
    }
    if (bgWhenClick) bgWhenClick->forget();
}

// Five entries give the range 0 to 4; an empty list gives 0 to 0. The value is bounced last,
// against the new limits.
void COptionMenu::updateRange() {
    setMin(0.0f);
    setMax(entries.empty() ? 0.0f : static_cast<float>(entries.size() - 1));
    bounceValue();
}

bool COptionMenu::addEntry(const char* title, std::int32_t index, std::int32_t flags) {
    if (!title) return false;
    Entry entry;
    entry.title = title;
    if (entry.title.size() > kMaxEntryLength) entry.title.resize(kMaxEntryLength);
    entry.flags = flags;
    // An index equal to the count also appends. The current index is not shifted by an insertion.
    if (index < 0 || index >= getNbEntries())
        entries.push_back(std::move(entry));
    else
        entries.insert(entries.begin() + index, std::move(entry));
    updateRange();
    return true;
}

bool COptionMenu::removeEntry(std::int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    entries.erase(entries.begin() + index);
    updateRange();
    setDirty(true);
    return true;
}

bool COptionMenu::removeAllEntry() {
    entries.clear();
    highlighted = -1;
    updateRange();
    setDirty(true);
    return true;
}

// The pointer leads into the stored title and holds only until the list or that title changes.
const char* COptionMenu::getEntry(std::int32_t index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[static_cast<std::size_t>(index)].title.c_str();
}

bool COptionMenu::getEntry(std::int32_t index, char* out) const {
    if (!out) return false;
    const char* title = getEntry(index);
    if (!title) {
        out[0] = 0;
        return false;
    }
    // Titles are cut to 255 characters when stored, so a buffer of 256 bytes is enough for the
    // text and its terminator.
    std::memcpy(out, title, std::strlen(title) + 1);
    return true;
}

bool COptionMenu::setEntry(std::int32_t index, const char* title) {
    if (!title || index < 0 || index >= getNbEntries()) return false;
    std::string& slot = entries[static_cast<std::size_t>(index)].title;
    slot = title;
    if (slot.size() > kMaxEntryLength) slot.resize(kMaxEntryLength);
    setDirty(true);
    return true;
}

// The match is exact, including case.
std::int32_t COptionMenu::getIndex(const char* title) const {
    if (!title) return -1;
    for (std::int32_t i = 0; i < getNbEntries(); ++i)
        if (entries[static_cast<std::size_t>(i)].title == title) return i;
    return -1;
}

bool COptionMenu::isSeparator(std::int32_t index) const {
    const char* title = getEntry(index);
    return title && std::strcmp(title, "-") == 0;
}

bool COptionMenu::checkEntry(std::int32_t index, bool state) {
    if (index < 0 || index >= getNbEntries()) return false;
    entries[static_cast<std::size_t>(index)].checked = state;
    return true;
}

bool COptionMenu::checkEntryAlone(std::int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    for (std::int32_t i = 0; i < getNbEntries(); ++i)
        entries[static_cast<std::size_t>(i)].checked = i == index;
    return true;
}

bool COptionMenu::isCheckEntry(std::int32_t index) const {
    return index >= 0 && index < getNbEntries() && entries[static_cast<std::size_t>(index)].checked;
}

bool COptionMenu::showsTick(std::int32_t index) const {
    if (index < 0 || index >= getNbEntries() || isSeparator(index)) return false;
    // The multiple style (1025) contains the bit of kCheckStyle (1024), so it is tested first and
    // for all its bits: a style of 1024 alone fails here and falls through to the current entry's
    // tick.
    if ((style & kMultipleCheckStyle) == kMultipleCheckStyle) return isCheckEntry(index);
    if (style & kCheckStyle) return index == getCurrent();
    return false;
}

std::int32_t COptionMenu::getCurrent() const {
    if (entries.empty()) return -1;
    // Rounds to the nearest index: 1.6 gives 2.
    return static_cast<std::int32_t>(std::floor(value + 0.5f));
}

bool COptionMenu::setCurrent(std::int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    setValue(static_cast<float>(index));
    return true;
}

void COptionMenu::draw(CDrawContext* context) {
    const char* title = getEntry(getCurrent());
    if (popupOpen && bgWhenClick) {
        // The clicked bitmap stands in for the background during this one call and is then swapped
        // back, so no reference counts change.
        CBitmap* shown = pBackground;
        pBackground = bgWhenClick;
        drawText(context, title);
        pBackground = shown;
    } else {
        drawText(context, title);
    }
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
    // Recorded before the button test, so a press the menu does not handle is remembered too.
    lastButton = buttons;
    if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
    if (popupOpen) {
        // A second press on the menu folds the list away without a choice.
        closePopup(-1);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Must come before takeFocus, which ends the edit at once when there is no frame to show the
    // list in.
    beginEdit();
    if (bgWhenClick) invalid();
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CRect COptionMenu::getPopupRect() const {
    return popupOpen && popup ? popup->getViewSize() : CRect();
}

void COptionMenu::takeFocus() {
    if (popupOpen) return;
    if (!parentFrame || !attachedFlag) {
        // Nowhere to show the list: the press ends as a menu closed without a choice.
        closeOpenEdits();
        return;
    }
    // Made on the first opening and kept for later ones.
    if (!popup) popup = new COptionMenuPopup(*this);
    if (!popup->isAttached()) {
        popup->remember(); // the frame's reference; the menu keeps its own
        parentFrame->addView(popup);
    }
    // The popup is a child of the frame, so the menu's rectangle is converted before the layout.
    CRect menuRect = size;
    localToFrame(menuRect);
    popup->layout(menuRect, parentFrame->getViewSize());
    popup->setVisible(true);
    popup->setDirty(true);
    // Set before setFocusView, so that a takeFocus arriving in turn returns at once.
    popupOpen = true;
    // Starts one before the current entry so that the entry itself is tried first; if it is a
    // separator, the next selectable one is taken.
    highlighted = nextSelectable(getCurrent() - 1, 1);
    setDirty(true);
    parentFrame->setFocusView(this);
}

void COptionMenu::looseFocus() {
    if (!popupOpen) return;
    // While the menu is still the focus view it only gives the focus up; the steps below serve a
    // call made after the focus has moved.
    if (parentFrame && parentFrame->getFocusView() == this) {
        parentFrame->setFocusView(nullptr);
        return;
    }
    // A press on the popup takes the focus away before it reaches the popup; the popup then
    // decides between a choice and staying open.
    if (parentFrame && popup &&
        (parentFrame->getCurrentMouseButtons() & (kLButton | kMButton | kRButton)) &&
        popup->getViewSize().pointInside(parentFrame->getCurrentMouseLocation()))
        return;
    closePopup(-1);
}

void COptionMenu::closePopup(std::int32_t choice) {
    if (!popupOpen) return;
    // The listener may take the menu out of the tree (a page switch) while it hears the choice.
    KeepReference keep(this);
    // Cleared first, so a call that comes back through the listener or the focus change finds the
    // popup closed and does nothing.
    popupOpen = false;
    highlighted = -1;
    if (popup) popup->setVisible(false);
    if (choice >= 0) {
        // The value and lastResult are both set before the listener runs, so it can read either.
        // It is told even when the chosen entry was already current.
        setValue(static_cast<float>(choice));
        lastResult = choice;
        if (listener) listener->valueChanged(this);
    }
    // The frame is looked up again here because the listener may have taken the menu out of it.
    if (parentFrame && parentFrame->getFocusView() == this) parentFrame->setFocusView(nullptr);
    closeOpenEdits();
    setDirty(true);
}

// Searches from the entry after `from` in the direction of `step`, which must not be 0. With the
// titles A, - and B, starting at 0 with step 1 gives 2; running off either end gives -1.
std::int32_t COptionMenu::nextSelectable(std::int32_t from, std::int32_t step) const {
    for (std::int32_t i = from + step; i >= 0 && i < getNbEntries(); i += step)
        if (!isSeparator(i)) return i;
    return -1;
}

void COptionMenu::popupPressed(std::int32_t index) {
    if (!popupOpen) return;
    if (index < 0 || isSeparator(index)) {
        // A separator or the border: the list stays open and takes the focus back.
        if (parentFrame && parentFrame->getFocusView() != this) parentFrame->setFocusView(this);
        return;
    }
    closePopup(index);
}

void COptionMenu::popupHovered(std::int32_t index) {
    // Over a separator the old highlight stays, while a negative index clears it. An unchanged
    // index causes no redraw.
    if (!popupOpen || index == highlighted || (index >= 0 && isSeparator(index))) return;
    highlighted = index;
    if (popup) popup->setDirty(true);
}

void COptionMenu::popupRemoved() {
    closePopup(-1);
}

std::int32_t COptionMenu::onKeyDown(VstKeyCode& keyCode) {
    if (!popupOpen) return -1;
    switch (keyCode.virt) {
    case VKEY_UP:
    case VKEY_DOWN: {
        const std::int32_t step = keyCode.virt == VKEY_UP ? -1 : 1;
        // With nothing highlighted, Down starts before the first entry and Up after the last, so
        // they reach the first and last selectable entries.
        const std::int32_t start =
            highlighted >= 0 ? highlighted : (step > 0 ? -1 : getNbEntries());
        const std::int32_t next = nextSelectable(start, step);
        // At either end the highlight stays where it is and does not wrap round.
        if (next >= 0) highlighted = next;
        if (popup) popup->setDirty(true);
        return 1;
    }
    case VKEY_RETURN:
    case VKEY_ENTER:
        // Without a highlight the key is still used up, but the list stays open.
        if (highlighted >= 0) closePopup(highlighted);
        return 1;
    case VKEY_ESCAPE:
        closePopup(-1);
        return 1;
    default:
        return -1;
    }
}

bool COptionMenu::removed(CView* parent) {
    if (!attachedFlag) return false;
    // Closing the popup and taking it out of the frame both use parentFrame, so they come before
    // the base class's removal. The menu keeps its own reference, and takeFocus can add the popup
    // again later.
    closePopup(-1);
    if (popup && popup->isAttached() && parentFrame) parentFrame->removeView(popup);
    return CParamDisplay::removed(parent);
}

bool COptionMenu::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "COptionMenu") == 0 || CParamDisplay::isTypeOf(type));
}
