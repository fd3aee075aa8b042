#pragma once

#include "gui/nControl.h"

#include <cstdint>
#include <vector>

class Plug;

// The preferences window inside the draggable preferences page of every layout: the user
// preferences of the defaults resource as rows of option boxes grouped in tabs (one tab per
// preferences page, then the credits tab). A click on a box stores that option in the
// process-wide preference store and tells the listener (tag kGUIPrefsChange), whose editor then
// reloads the plug-in's preferences. The credits tab shows the product line, two credit lines
// and the "Save" box that writes the current bank as the default bank.
//
// Drawn with the kit's draw context and its text, transparent over the page's background. Clicks
// are read against what the last draw showed (rowPrefs, rowCount).
//
// Threads: the UI thread only (the preference store has its own lock).
class SetupWindow : public nControl {
public:
    static constexpr int kTabNameCount = 5;
    static constexpr const char* kTabNames[kTabNameCount] = {"Mouse & Meter", "Graph", "Analyser",
                                                             "Misc", "Credits"};
    static constexpr int kRowTop = 10;   // first row below the tab row
    static constexpr int kRowStep = 28;  // pixels from one row to the next
    static constexpr int kLabelX = 10;   // a row's name
    static constexpr int kBoxLeft = 150; // option box j at kBoxLeft + kBoxStep * j
    static constexpr int kBoxStep = 70;
    static constexpr int kBoxWidth = 60;
    static constexpr int kBoxTop = 2; // a box spans the row's y + 2 .. y + 20
    static constexpr int kBoxHeight = 18;
    static constexpr int kSaveBoxX = 180;
    static constexpr int kSaveRowY = 192; // below the tab row
    static constexpr const char* kSaveLabel = "Save current state as default";
    static constexpr const char* kSaveBoxText = "Save";
    static constexpr int kCreditLineCount = 3;
    static constexpr const char* kCreditLines[kCreditLineCount] = {
        "Quembrix Solvanta 1.0", "A nine-section parametric equaliser with five filter modes",
        "Designed and built by the Quembrix team"};

    // Colour words with red in the low byte.
    static constexpr std::uint32_t kBlackWord = 0x000000;
    static constexpr std::uint32_t kSelectedTextWord = 0x211A5D; // dark red (93, 26, 33)

    // Tag kGUIPrefsChange; the tab count from the preference store's pages (at most the four
    // named preference tabs: a preference of a higher page shows on none). plugEffect may be
    // null (the "Save" box then saves nothing).
    SetupWindow(const CRect& viewSize, CControlListener* controlListener, Plug* plugEffect);
    SetupWindow(const SetupWindow& other);
    SetupWindow& operator=(const SetupWindow&) = delete;
    ~SetupWindow() override;

    void draw(CDrawContext* context) override;
    // Left button only (else not handled); every left click inside is consumed.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    int getTabCount() const { return tabCount; }
    int getSelectedTab() const { return selectedTab; }
    int getRowCount() const { return rowCount; }
    bool isSaveDone() const { return saveDone; }
    const std::vector<int>& getRowPrefs() const { return rowPrefs; }
    // The tab row's height: an eighth of the view's height.
    int tabRowHeight() const { return height / 8; }
    bool isCreditsTab() const { return selectedTab == tabCount - 1; }

    // Drawing on a kit draw context, in the coordinates its offset gives; virtual so that a
    // test can record what a draw shows.
    // The text centred on centreX, drawn at y + 8, in an opaque colour word (red low byte).
    virtual void drawCentredText(CDrawContext* context, int centreX, int y, const char* text,
                                 std::uint32_t rgbWord);
    // An option box at x, spanning y + 2 .. y + 20, with its text centred on x + 30.
    virtual void drawValueBox(CDrawContext* context, bool selected, int x, int y, const char* text);
    // Black text at (x, y + 8).
    virtual void drawText(CDrawContext* context, int x, int y, const char* text);
    // A white line with alpha opacity * 255, without its end point.
    virtual void drawLine(CDrawContext* context, int x0, int y0, int x1, int y1, float opacity);

protected:
    // Writes the effect's bank-form chunk to its default bank path whole (folder created when
    // missing); true only when every byte landed.
    virtual bool saveDefaultBank();

    int tabCount = 1;
    int selectedTab = 0;
    int rowCount = 0;
    bool saveDone = false;
    Plug* effect = nullptr;
    std::vector<int> rowPrefs;

private:
    void drawTabs(CDrawContext* context, int tabRow);
    void drawPreferenceRows(CDrawContext* context, int tabRow);
    void drawCredits(CDrawContext* context, int tabRow);
    void clickPreference(int x, int y, int tabRow);
    const char* tabName(int tab) const;
};
