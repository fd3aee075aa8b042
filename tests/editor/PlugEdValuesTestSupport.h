#pragma once

// Support for the tests of the editor's value handling: the real Plug in a throw-away home with
// a recording host callback, its PlugEd made through the editor factory with a hand-stepped
// idle clock and its special-control pointers reachable, opened headless; the built page can be
// cleared so a test places exactly the controls it needs.

#include "editor/CEQSlider.h"
#include "editor/PlugEd.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace edvalues {

// The Plug with fixed meter levels that counts how often they are read, and counts preference
// loads.
class ValuesPlug : public Plug {
public:
    ValuesPlug() : Plug(&HostLog::callback) {}
    void attachHost(HostLog* log) { cEffect.user = log; }
    float getMeterLevel(int channel) override {
        ++meterReads;
        return channel == 0 ? levelLeft : levelRight;
    }
    void loadPreferences() override {
        ++preferenceLoads;
        Plug::loadPreferences();
    }
    // The displayed (effective) value of a parameter: band gains in dB, frequencies shifted.
    float shown(int id) { return normalizedToPlain(id, getParameter(id)); }
    using Plug::metersPre;

    int meterReads = 0;
    int preferenceLoads = 0;
    float levelLeft = 0.5f;
    float levelRight = 0.25f;
};

class ValuesEd : public PlugEd {
public:
    using PlugEd::PlugEd;
    static PlugEditorHooks* create(Plug& owner) { return new (std::nothrow) ValuesEd(&owner); }

    using PlugEd::analyserOn;
    using PlugEd::builtPage;
    using PlugEd::graph;
    using PlugEd::graphDirty;
    using PlugEd::linkListA;
    using PlugEd::linkListB;
    using PlugEd::meter;
    using PlugEd::meterReadout;
    using PlugEd::presetMenu;
    using PlugEd::requestedPage;
    using PlugEd::setupShown;
    using PlugEd::showTrueQ;
    using PlugEd::stereoMenu;

    // Removes the built page and forgets its special controls.
    void clearPage() {
        removeAllViews();
        graph = nullptr;
        meter = nullptr;
        meterReadout = nullptr;
        presetMenu = nullptr;
        stereoMenu = nullptr;
    }

    std::int64_t nowMs = 100000;

private:
    std::int64_t idleMilliseconds() override { return nowMs; }
};

// A scale or shift slider whose Alt bit the test sets.
class AltSlider : public CEQSlider {
public:
    AltSlider(std::int32_t sliderTag, CControlListener* owner)
        : CEQSlider(CRect(0, 0, 19, 256), owner, sliderTag, CPoint(0, 0), 256, nullptr, nullptr,
                    nullptr, nullptr) {}
    void setAlt(bool on) { altDrag = on ? 1 : 0; }
};

// A plain control that counts the values it is given; it holds any value (menu indexes,
// bands).
class CountingControl : public CControl {
public:
    CountingControl(const CRect& rect, CControlListener* owner, std::int32_t controlTag)
        : CControl(rect, owner, controlTag) {
        setMin(-1000.0f);
        setMax(1000.0f);
    }
    void setValue(float newValue) override {
        ++sets;
        CControl::setValue(newValue);
    }
    void draw(CDrawContext*) override {}
    int sets = 0;
};

// Public, so the cases of table tests reach it.
class ValuesFixture : public ::testing::Test {
public:
    ValuesFixture() {
        globalPrefs().load();
        Plug::setEditorFactory(&ValuesEd::create);
        plug = std::make_unique<ValuesPlug>();
        Plug::setEditorFactory(nullptr);
        plug->attachHost(&host);
        ed = dynamic_cast<ValuesEd*>(plug->getEditor());
        if (ed) ed->open(nullptr);
    }
    ~ValuesFixture() override { plug.reset(); }

    // The editor open on an empty frame.
    void emptyPage() { ed->clearPage(); }
    // A view placed on the frame and registered (the frame owns it).
    template <class View> View* place(View* view) {
        ed->getFrame()->addView(view);
        ed->rescanControls();
        return view;
    }
    // The values the host was sent for id, in order.
    std::vector<float> automated(std::int32_t id) const {
        std::vector<float> found;
        for (const HostLog::Call& c : host.calls)
            if (c.opcode == audioMasterAutomate && c.index == id) found.push_back(c.opt);
        return found;
    }
    int calls(std::int32_t opcode, std::int32_t id) const {
        int n = 0;
        for (const HostLog::Call& c : host.calls) n += c.opcode == opcode && c.index == id;
        return n;
    }
    // Every id's begins and ends alternate, starting with a begin and ending closed.
    bool bracketsBalanced() const {
        std::vector<int> open(1024, 0);
        for (const HostLog::Call& c : host.calls) {
            if (c.opcode != audioMasterBeginEdit && c.opcode != audioMasterEndEdit) continue;
            if (c.index < 0 || c.index >= 1024) return false;
            int& n = open[static_cast<std::size_t>(c.index)];
            n += c.opcode == audioMasterBeginEdit ? 1 : -1;
            if (n < 0 || n > 1) return false;
        }
        for (const int n : open)
            if (n != 0) return false;
        return true;
    }
    // A control with the tag, alone, valued and reported to the editor as a control would.
    void change(CControl& control, float value) {
        control.setValue(value);
        ed->valueChanged(&control);
    }

    TempHome home;
    HostLog host;
    std::unique_ptr<ValuesPlug> plug;
    ValuesEd* ed = nullptr;
};

} // namespace edvalues
