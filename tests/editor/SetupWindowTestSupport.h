#pragma once

// Support for the preferences window's tests: a real Plug inside a throw-away home (so the
// process-wide preference store starts from the defaults), a window that records every drawing
// call a draw makes, a listener that reloads the Plug's preferences as the editor does for tag
// kGUIPrefsChange, and the preferences page's background (bitmap 210) in a headless frame with
// the window at its place in the page.

#include "editor/SetupWindow.h"
#include "gui/CDIB.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CFrame.h"
#include "platform/os/RegistryKey.h"
#include "platform/os/UserPaths.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace setuptest {

// One drawing call of the window, with what it was given.
struct DrawCall {
    enum Kind { kText, kCentred, kBox, kLine };
    Kind kind = kText;
    int x = 0, y = 0;   // the call's point (a line's start)
    int x1 = 0, y1 = 0; // a line's end
    std::string text;
    bool selected = false;  // boxes
    std::uint32_t word = 0; // centred texts
    float opacity = 0.0f;   // lines
};

class RecordingSetupWindow : public SetupWindow {
public:
    using SetupWindow::SetupWindow;

    void drawCentredText(CDrawContext* context, int centreX, int y, const char* text,
                         std::uint32_t rgbWord) override {
        DrawCall call;
        call.kind = DrawCall::kCentred;
        call.x = centreX;
        call.y = y;
        call.text = text ? text : "";
        call.word = rgbWord;
        calls.push_back(call);
        SetupWindow::drawCentredText(context, centreX, y, text, rgbWord);
    }
    void drawValueBox(CDrawContext* context, bool selected, int x, int y,
                      const char* text) override {
        DrawCall call;
        call.kind = DrawCall::kBox;
        call.x = x;
        call.y = y;
        call.text = text ? text : "";
        call.selected = selected;
        calls.push_back(call);
        SetupWindow::drawValueBox(context, selected, x, y, text);
    }
    void drawText(CDrawContext* context, int x, int y, const char* text) override {
        DrawCall call;
        call.kind = DrawCall::kText;
        call.x = x;
        call.y = y;
        call.text = text ? text : "";
        calls.push_back(call);
        SetupWindow::drawText(context, x, y, text);
    }
    void drawLine(CDrawContext* context, int x0, int y0, int x1, int y1, float opacity) override {
        DrawCall call;
        call.kind = DrawCall::kLine;
        call.x = x0;
        call.y = y0;
        call.x1 = x1;
        call.y1 = y1;
        call.opacity = opacity;
        calls.push_back(call);
        SetupWindow::drawLine(context, x0, y0, x1, y1, opacity);
    }

    std::vector<DrawCall> of(DrawCall::Kind kind) const {
        std::vector<DrawCall> found;
        for (const DrawCall& c : calls)
            if (c.kind == kind) found.push_back(c);
        return found;
    }

    std::vector<DrawCall> calls;
};

// Records what it hears; with reload set it reloads the Plug's preferences, as the editor's
// answer to tag kGUIPrefsChange does.
class PrefsListener : public CControlListener {
public:
    void valueChanged(CControl* control) override {
        tags.push_back(control->getTag());
        if (reload && plug) plug->loadPreferences();
    }
    std::int32_t controlModifierClicked(CControl*, CButtonState) override { return 0; }

    Plug* plug = nullptr;
    bool reload = false;
    std::vector<std::int32_t> tags;
};

// path, one separator and name.
inline std::string joined(const std::string& path, const std::string& name) {
    return path + os::kPathSeparator + name;
}

// Points the bank folder (the "Path" value) at folder, for the Plugs made after it.
inline void setBankFolder(const std::string& folder) {
    os::RegistryKey key;
    ASSERT_EQ(key.create(GlobalPrefs::kKeyPath), os::Status::ok);
    ASSERT_EQ(key.setValue("Path", folder.c_str()), os::Status::ok);
}

// A Plug whose default bank path a test may replace.
class BankPlug : public Plug {
public:
    BankPlug() : Plug(nullptr) {}
    const char* getDefaultBankPath() override {
        return replacedPath ? bankPath.c_str() : Plug::getDefaultBankPath();
    }
    using Plug::meterType;
    using Plug::numberFormatSimple;

    void replacePath(const std::string& path) {
        replacedPath = true;
        bankPath = path;
    }

private:
    bool replacedPath = false;
    std::string bankPath;
};

// The preferences page (620 x 307, bitmap 210) as a headless frame with the window at 9, 27
// (602 x 270), as every layout places it.
class SetupFixture : public ::testing::Test {
public:
    static constexpr int kPageWidth = 620;
    static constexpr int kPageHeight = 307;
    static constexpr int kLeft = 9;
    static constexpr int kTop = 27;
    static constexpr int kWidth = 602;
    static constexpr int kHeight = 270;
    static constexpr int kTabRow = kHeight / 8; // 33

protected:
    SetupFixture() {
        globalPrefs().load();
#if defined(_WIN32)
        // Without a "Path" value the Windows bank folder is under Program Files, outside the
        // throw-away home.
        setBankFolder(bankFolder());
#endif
        plug = std::make_unique<BankPlug>();
        listener.plug = plug.get();
        frame = std::make_unique<CFrame>(CRect(0, 0, kPageWidth, kPageHeight), nullptr, nullptr);
        page = new CDIB(210);
        frame->setBackground(page);
        window = new RecordingSetupWindow(CRect(kLeft, kTop, kLeft + kWidth, kTop + kHeight),
                                          &listener, plug.get());
        frame->addView(window);
    }
    ~SetupFixture() override {
        frame.reset();
        page->forget();
        plug.reset();
    }

    // The whole page drawn again into the frame's back buffer; the calls of that draw only.
    void paint() {
        window->calls.clear();
        frame->invalid();
        frame->idle();
    }
    // A press of buttons at a point of the window's own coordinates.
    CMouseEventResult press(int x, int y, CButtonState buttons = kLButton) {
        CPoint where(kLeft + x, kTop + y);
        return window->onMouseDown(where, buttons);
    }
    void selectTab(int tab) {
        ASSERT_EQ(press(tab * 120 + 60, kTabRow / 2), kMouseEventHandled);
        paint();
        ASSERT_EQ(window->getSelectedTab(), tab);
    }
    // The bank folder of a fresh user (not made yet).
    std::string bankFolder() const {
#if defined(_WIN32)
        return home.path("banks");
#else
        return home.path("data/Quembrix/Solvanta");
#endif
    }
    std::string defaultBankPath() const {
        return joined(bankFolder(), "Default Bank.slb");
    }

    TempHome home;
    CDIB* page = nullptr; // the preferences page's face
    std::unique_ptr<BankPlug> plug;
    PrefsListener listener;
    std::unique_ptr<CFrame> frame;
    RecordingSetupWindow* window = nullptr; // owned by the frame
};

} // namespace setuptest
