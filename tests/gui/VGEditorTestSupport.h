#pragma once

// A recording effect, test views and an editor whose factory makes them, for the tests of the
// editor base, the view builder and the bitmap cache.

#include "gui/CGViewContainer.h"
#include "gui/CHighlightControl.h"
#include "gui/VGEditor.h"
#include "gui/XmlAttributes.h"
#include "gui/nPage.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/CViewContainer.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/AudioEffectX.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vgtest {

// Records every automated change and edit bracket, and reports changes back to its editor as a
// real effect does, so the fan-out runs.
class RecordingEffect : public AudioEffectX {
public:
    RecordingEffect() : AudioEffectX(nullptr, 1, 8) {}
    void setParameter(std::int32_t index, float value) override {
        if (index >= 0 && index < 8) values[static_cast<std::size_t>(index)] = value;
        if (AEffEditor* ed = getEditor()) ed->setParameter(index, value);
    }
    float getParameter(std::int32_t index) override {
        return (index >= 0 && index < 8) ? values[static_cast<std::size_t>(index)] : 0.0f;
    }
    void setParameterAutomated(std::int32_t index, float value) override {
        calls.push_back("automate " + std::to_string(index) + " " + std::to_string(value));
        AudioEffectX::setParameterAutomated(index, value);
    }
    bool beginEdit(std::int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        ++depth;
        return true;
    }
    bool endEdit(std::int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        --depth;
        return true;
    }
    void getParameterDisplay(std::int32_t index, char* text) override {
        std::strcpy(text, ("display " + std::to_string(index)).c_str());
    }
    void getParameterName(std::int32_t index, char* text) override {
        std::strcpy(text, ("name " + std::to_string(index)).c_str());
    }
    void getParameterLabel(std::int32_t index, char* text) override {
        std::strcpy(text, ("label " + std::to_string(index)).c_str());
    }
    std::vector<std::string> calls;
    float values[8] = {};
    int depth = 0;
};

// A control the editor can light; it opens an edit gesture on a press and closes it on the
// release, as the kit's controls do; it counts its live instances.
class LitControl : public CControl, public CHighlightControl {
public:
    LitControl(const CRect& rect, CControlListener* owner, std::int32_t controlTag)
        : CControl(rect, owner, controlTag) {
        ++live;
    }
    ~LitControl() override { --live; }
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
        beginEdit();
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
        setValue(1.0f);
        if (listener) listener->valueChanged(this);
        endEdit();
        return kMouseEventHandled;
    }
    std::int32_t onKeyDown(VstKeyCode& key) override {
        keys.push_back(key.virt);
        return 1;
    }
    std::int32_t onKeyUp(VstKeyCode&) override { return 1; }
    static inline int live = 0;
    std::vector<int> keys;
};

// A control that cannot be lit.
class PlainControl : public CControl {
public:
    using CControl::CControl;
};

// Factory of the test layouts: Box (a toolkit container), KitBox (a plain kit container), Page
// (an nPage, registered through a wrapper), Lit, Plain, View (a plain view), and
// Echo, which records the arguments it was given and makes nothing.
class TestEditor : public VGEditor {
public:
    explicit TestEditor(AudioEffect* owner) : VGEditor(owner) {}
    CView* createCustomControl(const char* name, const CRect& r, CControlListener* listener,
                               std::int32_t tag, CFrame* f, const CPoint& offset,
                               const CPoint& handleOffset, char** attributes) override {
        factoryNames.push_back(name);
        if (XmlAttributes::equalsIgnoringCase(name, "Box")) return new CGViewContainer(r, f);
        // A plain kit container: the registry walk does not go inside it.
        if (XmlAttributes::equalsIgnoringCase(name, "KitBox")) return new CViewContainer(r, f);
        if (XmlAttributes::equalsIgnoringCase(name, "Page"))
            return new nPage(r, f, tag, getIntAttribute(attributes, "pagenumber"), nullptr);
        if (XmlAttributes::equalsIgnoringCase(name, "Lit")) return new LitControl(r, listener, tag);
        if (XmlAttributes::equalsIgnoringCase(name, "Plain"))
            return new PlainControl(r, listener, tag);
        if (XmlAttributes::equalsIgnoringCase(name, "View")) return new CView(r);
        if (XmlAttributes::equalsIgnoringCase(name, "Echo")) {
            echo = {r, listener, tag, f, offset, handleOffset, attributes != nullptr};
            echoTxt = getStringAttribute(attributes, "txt") ? getStringAttribute(attributes, "txt")
                                                            : "(null)";
        }
        return nullptr;
    }
    void afterBuild() override { afterBuildCount += 1; }
    // Builds a layout text into the open frame.
    void build(const std::string& text) { buildFromXML(text.data(), text.size()); }
    struct Echo {
        CRect rect;
        CControlListener* listener = nullptr;
        std::int32_t tag = 0;
        CFrame* frame = nullptr;
        CPoint offset;
        CPoint handleOffset;
        bool hasAttributes = false;
    };
    Echo echo;
    std::string echoTxt;
    std::vector<std::string> factoryNames;
    int afterBuildCount = 0;
    using VGEditor::controls;
};

// An effect with a test editor, open over a headless frame with `layout` built into it.
struct OpenTestEditor {
    RecordingEffect effect;
    TestEditor* editor = new TestEditor(&effect); // owned by the effect
    explicit OpenTestEditor(const std::string& layout) {
        editor->openXML(nullptr, "none");
        editor->build(layout);
    }
};

} // namespace vgtest
