#pragma once

#include "platform/kit/CParamDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

class COptionMenuPopup;
struct VstKeyCode;

// A pop-up menu whose value is the index of its current entry. Shown, it draws its background
// (bgWhenClick while the popup is open, when given) and the current entry's title. A left or
// right press opens an edit gesture and the popup: a list drawn in the kit font over the frame,
// below the menu where it fits (else above it), with the menu as the frame's focus view while it
// is open. A press on an entry, or Return on the entry under the keyboard highlight (Up and
// Down move it), chooses it: the value becomes its index, the listener hears of it, the popup
// closes. An entry "-" is a separator and cannot be chosen. Escape, a press outside the popup,
// or the menu leaving the tree close it without a choice. However the popup closes, the edit
// gestures still open are ended, once. Ticks: with kCheckStyle (0x400) the current entry's,
// with kMultipleCheckStyle (1025) every entry marked by checkEntry.
//
// Threads: the UI thread only.
class COptionMenu : public CParamDisplay {
public:
    static constexpr std::size_t kMaxEntryLength = 255;

    COptionMenu(const CRect& size, CControlListener* listener, std::int32_t tag,
                CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr,
                std::int32_t style = 0);
    ~COptionMenu() override;
    COptionMenu(const COptionMenu& other);
    COptionMenu& operator=(const COptionMenu&) = delete;

    // Inserts the entry (title cut to kMaxEntryLength) before `index`, or appends it for -1 or an
    // index past the end. False for a null title.
    virtual bool addEntry(const char* title, std::int32_t index = -1, std::int32_t flags = 0);
    virtual bool removeEntry(std::int32_t index);
    virtual bool removeAllEntry();
    std::int32_t getNbEntries() const { return static_cast<std::int32_t>(entries.size()); }
    // The title of an entry, or null outside the list; the copying form writes at most
    // kMaxEntryLength + 1 bytes and gives an empty text for an index outside.
    const char* getEntry(std::int32_t index) const;
    bool getEntry(std::int32_t index, char* out) const;
    virtual bool setEntry(std::int32_t index, const char* title);
    // The first entry with that title, or -1.
    std::int32_t getIndex(const char* title) const;
    bool isSeparator(std::int32_t index) const;

    virtual bool checkEntry(std::int32_t index, bool state);
    // Checks `index` and unchecks every other entry.
    virtual bool checkEntryAlone(std::int32_t index);
    bool isCheckEntry(std::int32_t index) const;
    // Whether the popup draws a tick at the entry (by the style, see above).
    bool showsTick(std::int32_t index) const;

    // The current entry's index (the value), and setting it.
    std::int32_t getCurrent() const;
    virtual bool setCurrent(std::int32_t index);
    // The last chosen index, -1 before the first choice.
    std::int32_t getLastResult() const { return lastResult; }
    CButtonState getLastButton() const { return lastButton; }
    void setLastButton(CButtonState buttons) { lastButton = buttons; }
    CBitmap* getBgWhenClick() const { return bgWhenClick; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    std::int32_t onKeyDown(VstKeyCode& keyCode) override;
    // Opens the popup (with the frame's focus); a menu outside a frame cannot, and closes the
    // gesture at once.
    void takeFocus() override;
    void looseFocus() override;
    bool removed(CView* parent) override;

    bool isPopupOpen() const { return popupOpen; }
    // The entry the keyboard and the pointer highlight in the open popup, -1 for none.
    std::int32_t getHighlighted() const { return highlighted; }
    // The popup's rectangle in frame coordinates while open (empty otherwise).
    CRect getPopupRect() const;

    // The popup's hooks (frame coordinates are the popup's own).
    void popupPressed(std::int32_t index);
    void popupHovered(std::int32_t index);
    void popupRemoved();

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new COptionMenu(*this); }

protected:
    struct Entry {
        std::string title;
        std::int32_t flags = 0;
        bool checked = false;
    };

    // Closes the popup: with a choice (index >= 0) the value and the listener first; then the
    // gestures left open.
    void closePopup(std::int32_t choice);
    void updateRange();
    std::int32_t nextSelectable(std::int32_t from, std::int32_t step) const;

    std::vector<Entry> entries;
    CBitmap* bgWhenClick = nullptr;
    COptionMenuPopup* popup = nullptr;
    std::int32_t lastResult = -1;
    std::int32_t highlighted = -1;
    CButtonState lastButton = 0;
    bool popupOpen = false;
};
