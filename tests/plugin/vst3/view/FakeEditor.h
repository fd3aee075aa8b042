#pragma once

#include "platform/kit/AEffGUIEditor.h"
#include "platform/kit/CRect.h"
#include "plugin/PlugEditorHooks.h"

#include <cstdint>
#include <functional>
#include <vector>

class Plug;

// An editor for the view tests in place of the product's: a plain frame of 760 x 630 on the
// host's window, controls only as zones that answer getTagAt, and a record of every call the
// view makes. The Plug owns it (its factory registers it as the effect's editor).
//
// Threads: the control side, like any editor.
class FakeEditor : public AEffGUIEditor, public PlugEditorHooks {
public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 630;

    struct Zone {
        CRect rect;
        std::int32_t tag;
    };

    explicit FakeEditor(Plug& plug);

    // The editor factory of the tests; lastCreated() is the editor it made last.
    static PlugEditorHooks* create(Plug& plug);
    static FakeEditor* lastCreated();

    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onWheel(float distance) override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    void setParameter(std::int32_t index, float value) override;

    void saveEditorState(cJSON*, bool) override {}
    void loadEditorState(cJSON*, bool) override {}
    void applyPreferences() override {}
    void showPreset(std::int32_t) override {}
    // The tag of the first zone holding the point, written only when there is one.
    std::int32_t getTagAt(int x, int y, std::int32_t& tag) override;

    // A layout of another height, as a page switch makes it: the frame takes the new size.
    void switchHeight(int height);

    bool openAnswer = true;
    bool wheelHandled = false;
    bool keyHandled = false;
    std::vector<Zone> zones;
    std::function<void(FakeEditor&)> onIdle;
    std::function<void()> onClose; // called first thing in close()

    int opens = 0;
    int closes = 0;
    int idles = 0;
    std::vector<float> wheels;
    std::vector<VstKeyCode> keysDown;
    std::vector<VstKeyCode> keysUp;
    std::vector<std::int32_t> echoes;
};
