/*
 * Draws the preferences as a row of tabs above rows of option boxes and turns clicks into changed
 * preferences. Each draw rebuilds rowPrefs, the preference index behind each visible row, and a
 * click is looked up in that list, so it refers to the rows last drawn. A choice is stored in the
 * global preferences first and then announced to the listener. The last tab shows the credits and
 * a box that writes the current state to the default bank file. Drawing and mouse handling both
 * work in coordinates relative to the control's top left corner.
 */
#include "editor/SetupWindow.h"

#include "platform/kit/CControlListener.h"
#include "platform/kit/CDrawContext.h"
#include "platform/os/FileAccess.h"
#include "platform/os/UserPaths.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kTextDrop = 8; // drawString's point sits 8 px below the given y
// Drawing adds kTextDrop again, so a tab's text point ends up 3 px below the middle of the tab
// row.
constexpr int kTabTextRaise = 5;
constexpr CColor kTabLineColour = MakeCColor(255, 255, 255, 255);
constexpr CColor kSelectedFill = MakeCColor(255, 255, 255, 255);
constexpr CColor kUnselectedFill = MakeCColor(128, 128, 128, 128);
constexpr CColor kOutline = MakeCColor(0, 0, 0, 255);
// Every preferences page of the defaults resource below this one has a tab of its own; one
// more tab (the credits) completes the tab names.
constexpr int kPreferenceTabs = SetupWindow::kTabNameCount - 1;

// Red sits in the lowest byte of the word and blue in the third, the reverse of the usual web
// notation: 0x204080 gives red 0x80, green 0x40 and blue 0x20. The top byte is ignored and the
// colour is opaque.
CColor colourFromWord(std::uint32_t rgbWord) {
    return MakeCColor(static_cast<std::uint8_t>(rgbWord & 0xFF),
                      static_cast<std::uint8_t>((rgbWord >> 8) & 0xFF),
                      static_cast<std::uint8_t>((rgbWord >> 16) & 0xFF), 255);
}

// One tab per page up to the highest page any preference names (at most the named preference
// tabs), then the credits tab.
int countTabs() {
    GlobalPrefs& prefs = globalPrefs();
    // Starting at -1 makes an empty store give one tab, the credits. The result is therefore at
    // least 1, which the divisions by tabCount rely on. With 2 as the highest page there are four
    // tabs: pages 0 to 2 and the credits.
    int highest = -1;
    const int n = prefs.count();
    for (int i = 0; i < n; ++i)
        highest = std::max(highest, std::min(prefs.pageAt(i), kPreferenceTabs - 1));
    return highest + 2;
}

// The folder part of path ("" when it has none) into out.
void parentFolder(const char* path, char* out, std::size_t size) {
    // Cleared first, so each early return below leaves an empty string. The buffer must hold at
    // least one byte.
    out[0] = 0;
    const char* cut = std::strrchr(path, '/');
#if defined(_WIN32)
    const char* back = std::strrchr(path, '\\');
    // Windows paths may mix both separators, so the one further right ends the folder part.
    if (back && (!cut || back > cut)) cut = back;
#endif
    // A file directly under the root also gives an empty result, as there is no folder to create
    // for it.
    if (!cut || cut == path) return;
    const std::size_t length = static_cast<std::size_t>(cut - path);
    // A folder that does not fit with its zero byte is dropped rather than cut short, since a
    // shortened path would name a different folder.
    if (length >= size) return;
    std::memcpy(out, path, length);
    out[length] = 0;
}

} // namespace

SetupWindow::SetupWindow(const CRect& viewSize, CControlListener* controlListener, Plug* plugEffect)
    : nControl(viewSize, controlListener, kGUIPrefsChange), tabCount(countTabs()),
      effect(plugEffect) {
    // draw() paints lines, boxes and texts but no background of its own.
    setTransparency(true);
}

// The copy takes over the row list as well, so its clicks find their rows before its first draw.
// Both objects point to the same plug-in.
SetupWindow::SetupWindow(const SetupWindow& other)
    : nControl(other), tabCount(other.tabCount), selectedTab(other.selectedTab),
      rowCount(other.rowCount), saveDone(other.saveDone), effect(other.effect),
      rowPrefs(other.rowPrefs) {}

SetupWindow::~SetupWindow() = default;

bool SetupWindow::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "SetupWindow") == 0 || nControl::isTypeOf(type));
}

CView* SetupWindow::newCopy() const {
    return new SetupWindow(*this);
}

const char* SetupWindow::tabName(int tab) const {
    // Tested before the plain lookup, because there may be fewer tabs than names: with three tabs,
    // index 2 must give the credits name and not the third page's name.
    if (tab == tabCount - 1) return kTabNames[kTabNameCount - 1];
    return tab >= 0 && tab < kPreferenceTabs ? kTabNames[tab] : "";
}

// Drawing

void SetupWindow::drawCentredText(CDrawContext* context, int centreX, int y, const char* text,
                                  std::uint32_t rgbWord) {
    if (!context || !text) return;
    context->setFontColor(colourFromWord(rgbWord));
    // The width depends on the context's current font, so the font has to be set before this call,
    // as draw() does. A text 30 px wide centred on 100 starts at 85.
    const CCoord textWidth = context->getStringWidth(text);
    context->drawString(text, CPoint(centreX - textWidth / 2, y + kTextDrop));
}

void SetupWindow::drawValueBox(CDrawContext* context, bool selected, int x, int y,
                               const char* text) {
    if (!context) return;
    context->setFillColor(selected ? kSelectedFill : kUnselectedFill);
    context->setFrameColor(kOutline);
    context->drawRect(CRect(x, y + kBoxTop, x + kBoxWidth, y + kBoxTop + kBoxHeight),
                      kDrawFilledAndStroked);
    // One kTextDrop is added here and another inside drawCentredText(), so the text point lies 16
    // px below the row's y. drawPreferenceRows() does the same for the preference's name.
    drawCentredText(context, x + kBoxWidth / 2, y + kTextDrop, text,
                    selected ? kSelectedTextWord : kBlackWord);
}

void SetupWindow::drawText(CDrawContext* context, int x, int y, const char* text) {
    if (!context || !text) return;
    context->setFontColor(kBlackCColor);
    context->drawString(text, CPoint(x, y + kTextDrop));
}

void SetupWindow::drawLine(CDrawContext* context, int x0, int y0, int x1, int y1, float opacity) {
    if (!context) return;
    CColor colour = kTabLineColour;
    // Clamped before the conversion, since a value outside 0 to 255 would wrap in the 8-bit alpha.
    // An opacity of 0.5 gives 128.
    colour.alpha = static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    context->setFrameColor(colour);
    context->moveTo(CPoint(x0, y0));
    context->lineTo(CPoint(x1, y1));
}

void SetupWindow::draw(CDrawContext* context) {
    if (!context) return;
    // The context is shared with other views, so everything changed below is saved here and put
    // back at the end.
    const CPoint savedOffset = context->getOffset();
    const CFont savedFont = context->getFont();
    const CCoord savedFontSize = context->getFontSize();
    const CColor savedFontColour = context->getFontColor();
    const CColor savedFrameColour = context->getFrameColor();
    const CColor savedFillColour = context->getFillColor();
    context->setOffset(CPoint(savedOffset.x + size.left, savedOffset.y + size.top));
    context->setFont(kNormalFontSmall);

    const int tabRow = tabRowHeight();
    drawTabs(context, tabRow);
    // Emptied before the branch, so the credits tab leaves no rows of the previous page behind for
    // a click to hit.
    rowPrefs.clear();
    rowCount = 0;
    if (isCreditsTab())
        drawCredits(context, tabRow);
    else
        drawPreferenceRows(context, tabRow);

    context->setFillColor(savedFillColour);
    context->setFrameColor(savedFrameColour);
    context->setFontColor(savedFontColour);
    context->setFont(savedFont, savedFontSize);
    context->setOffset(savedOffset);
    setDirty(false);
}

void SetupWindow::drawTabs(CDrawContext* context, int tabRow) {
    // The whole-number division comes before the cast, to agree with onMouseDown(). A width of 400
    // with three tabs gives 133 px each and leaves one pixel over at the right.
    const float tabWidth = static_cast<float>(width / tabCount);
    const auto edge = [tabWidth](int i) {
        return static_cast<int>(static_cast<float>(i) * tabWidth);
    };
    for (int i = 1; i < tabCount; ++i) drawLine(context, edge(i), 0, edge(i), tabRow, 1.0f);
    // The selected tab gets no line below it, so it looks joined to its page.
    for (int i = 0; i < tabCount; ++i)
        if (i != selectedTab) drawLine(context, edge(i), tabRow, edge(i + 1), tabRow, 1.0f);
    for (int i = 0; i < tabCount; ++i)
        drawCentredText(context,
                        static_cast<int>(static_cast<float>(i) * tabWidth + tabWidth * 0.5f),
                        tabRow / 2 - kTabTextRaise, tabName(i), kBlackWord);
}

void SetupWindow::drawPreferenceRows(CDrawContext* context, int tabRow) {
    GlobalPrefs& prefs = globalPrefs();
    int y = tabRow + kRowTop;
    const int n = prefs.count();
    for (int i = 0; i < n; ++i) {
        if (prefs.pageAt(i) != selectedTab) continue;
        const char* name = prefs.nameAt(i);
        // The name's text sits on the same line as the boxes' texts.
        drawText(context, kLabelX, y + kTextDrop, name);
        // A preference without a name gets -1, which equals no option, so none of its boxes is
        // drawn as selected.
        const int stored = name ? prefs.get(name) : -1;
        const int options = prefs.optionCount(i);
        for (int j = 0; j < options; ++j) {
            const char* label = prefs.optionLabel(i, j);
            drawValueBox(context, stored == j, kBoxLeft + kBoxStep * j, y, label ? label : "");
        }
        // Added in drawing order, one entry for each step of y, so that a row number computed from
        // a click is also the index into this list.
        rowPrefs.push_back(i);
        y += kRowStep;
    }
    rowCount = static_cast<int>(rowPrefs.size());
}

void SetupWindow::drawCredits(CDrawContext* context, int tabRow) {
    for (int line = 0; line < kCreditLineCount; ++line)
        drawText(context, kLabelX, tabRow + kRowTop + kRowStep * line + kTextDrop,
                 kCreditLines[line]);
    const int saveRow = tabRow + kSaveRowY;
    drawText(context, kLabelX, saveRow + kTextDrop, kSaveLabel);
    // saveDone holds the result of the last click on the box, so after a successful save the box
    // stays lit, even when the user changes tabs and returns.
    drawValueBox(context, saveDone, kSaveBoxX, saveRow, kSaveBoxText);
}

// Mouse

CMouseEventResult SetupWindow::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    const int x = where.x - size.left;
    const int y = where.y - size.top;
    const int tabRow = tabRowHeight();
    if (y > 0 && y < tabRow) {
        // By the drawn tabs' width, so that a press selects the tab drawn under it (x * count /
        // width would give the 1 or 2 pixels right of a separator to the tab before it); the
        // pixels right of the last tab belong to it.
        const int tabWidth = width / tabCount;
        // The test for zero covers a window with fewer pixels than tabs, where the division above
        // gives 0.
        const int tab = tabWidth > 0 ? std::max(x, 0) / tabWidth : 0;
        // With 133 px tabs in a width of 400, x = 399 gives 3, which is brought back to the last
        // tab, 2.
        selectedTab = std::min(tab, tabCount - 1);
        setDirty(true);
        return kMouseEventHandled;
    }
    if (isCreditsTab()) {
        // Has to match the rectangle that drawCredits() draws through drawValueBox(), which adds
        // kBoxTop to the row's y.
        const int saveRow = tabRow + kSaveRowY + kBoxTop;
        if (x >= kSaveBoxX && x < kSaveBoxX + kBoxWidth && y >= saveRow &&
            y < saveRow + kBoxHeight) {
            saveDone = saveDefaultBank();
            setDirty(true);
        }
        return kMouseEventHandled;
    }
    clickPreference(x, y, tabRow);
    return kMouseEventHandled;
}

void SetupWindow::clickPreference(int x, int y, int tabRow) {
    // Both divisions truncate towards zero: a click left of the first box, or between the tab
    // row and the first row, still picks option 0 or row 0.
    const int row = (y - tabRow - kRowTop) / kRowStep;
    // Divided by the step and not by the box width, so a click in a gap between boxes counts for
    // the box on its left.
    const int option = (x - kBoxLeft) / kBoxStep;
    if (row < 0 || row >= rowCount || row >= static_cast<int>(rowPrefs.size())) return;
    GlobalPrefs& prefs = globalPrefs();
    const int pref = rowPrefs[static_cast<std::size_t>(row)];
    const char* name = prefs.nameAt(pref);
    if (!name || option < 0 || option >= prefs.optionCount(pref)) return;
    // Stored before the listener is called, because its handler makes the plug-in load the
    // preferences again and would otherwise still find the old value.
    prefs.set(name, option);
    if (listener) listener->valueChanged(this);
    setDirty(true);
}

// Writes the plug-in's state to the default bank path and returns true only when the write
// succeeded. A missing plug-in, path or state gives false, which leaves the box unlit.
bool SetupWindow::saveDefaultBank() {
    if (!effect) return false;
    const char* path = effect->getDefaultBankPath();
    if (!path || !path[0]) return false;
    void* data = nullptr;
    const std::int32_t length = effect->getChunk(&data, false);
    if (length <= 0 || !data) return false;
    char folder[os::kMaxPathBytes];
    parentFolder(path, folder, sizeof folder);
    // A fresh user has no bank folder yet; the bank must still land. Whether it can is the
    // write's answer (a folder that cannot be made fails it too).
    if (folder[0]) os::createDirectories(folder, 0755);
    return os::writeFileAtomically(path, data, static_cast<std::size_t>(length)) == os::Status::ok;
}
