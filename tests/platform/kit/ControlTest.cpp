/*
 * Checks the behaviour of the control base class: clamping to the range, the dirty flag, the
 * return to the default value and copying. For the default value, a recording editor and a
 * recording listener append to one shared log. That makes the order of calls between the two
 * visible, not just the order within each.
 */
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/VSTGUIEditorInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Keeps a reference to the log, not a copy, so the log has to be declared before the recorder and
// outlive it.
class RecordingEditor : public VSTGUIEditorInterface {
public:
    explicit RecordingEditor(Calls& log) : calls(log) {}
    void beginEdit(std::int32_t index) override {
        calls.push_back("editor begin " + std::to_string(index));
    }
    void endEdit(std::int32_t index) override {
        calls.push_back("editor end " + std::to_string(index));
    }
    Calls& calls;
};

class RecordingListener : public CControlListener {
public:
    explicit RecordingListener(Calls& log) : calls(log) {}
    void valueChanged(CControl* control) override {
        calls.push_back("valueChanged " + std::to_string(control->getValue()));
    }
    void controlBeginEdit(CControl*) override { calls.push_back("listener begin"); }
    void controlEndEdit(CControl*) override { calls.push_back("listener end"); }
    Calls& calls;
};

TEST(CControl, ValuesStayWithinTheRange) {
    CControl control(CRect(0, 0, 10, 10));
    // NAN has to come out as the minimum. A stored NAN would fail the comparison, since it equals
    // nothing, itself included.
    const float cases[][2] = {{-0.5f, 0.0f}, {1.5f, 1.0f},     {0.3f, 0.3f},
                              {NAN, 0.0f},   {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const auto& c : cases) {
        control.setValue(c[0]);
        EXPECT_EQ(control.getValue(), c[1]) << c[0];
    }
    control.setMin(0.2f);
    control.setMax(0.6f);
    control.setValue(0.9f);
    EXPECT_EQ(control.getValue(), 0.6f);
}

TEST(CControl, AValueChangeMakesItDirtyUntilDrawnOrCleaned) {
    CControl control(CRect(0, 0, 10, 10));
    EXPECT_FALSE(control.isDirty());
    control.setValue(0.4f);
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    EXPECT_FALSE(control.isDirty());
    // Setting the value it already has is no change, so the control stays clean and need not be
    // redrawn.
    control.setValue(0.4f);
    EXPECT_FALSE(control.isDirty());
    control.setDirty(true);
    EXPECT_TRUE(control.isDirty());
}

TEST(CControl, CheckDefaultValueWith34RestoresTheDefaultInsideEditBrackets) {
    Calls calls;
    RecordingEditor editor(calls);
    RecordingListener listener(calls);
    // The editor is given to the frame alone, so the control has to be added to the frame for its
    // edits to reach the editor.
    CFrame frame(CRect(0, 0, 40, 40), nullptr, &editor);
    auto* control = new CControl(CRect(0, 0, 10, 10), &listener, 17);
    frame.addView(control);
    control->setDefaultValue(0.25f);
    control->setValue(0.75f);
    control->setDirty(false);
    // Either flag by itself must return false and leave the log empty; only both together ask for
    // the default.
    EXPECT_FALSE(control->checkDefaultValue(kLButton));
    EXPECT_FALSE(control->checkDefaultValue(kControl));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(control->checkDefaultValue(kControl | kLButton));
    EXPECT_EQ(control->getValue(), 0.25f);
    // The editor hears each bracket before the listener, and the new value is reported while the
    // edit is still open.
    EXPECT_EQ(calls, (Calls{"editor begin 17", "listener begin", "valueChanged 0.250000",
                            "editor end 17", "listener end"}));
    calls.clear();
    control->setDirty(false);
    EXPECT_TRUE(control->checkDefaultValue(34));
    EXPECT_EQ(calls, (Calls{"editor begin 17", "listener begin", "editor end 17", "listener end"}))
        << "no notification when the value is the default already";
    EXPECT_FALSE(control->isEditing());
}

TEST(CControl, CopiesKeepTagValueAndListener) {
    Calls calls;
    RecordingListener listener(calls);
    CControl control(CRect(1, 2, 3, 4), &listener, 9);
    control.setValue(0.5f);
    control.setWheelInc(0.02f);
    CView* copy = control.newCopy();
    auto* copied = dynamic_cast<CControl*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getTag(), 9);
    EXPECT_EQ(copied->getValue(), 0.5f);
    EXPECT_EQ(copied->getWheelInc(), 0.02f);
    // The copy reports to the very same listener object, so that listener has to outlive both
    // controls.
    EXPECT_EQ(copied->getListener(), &listener);
    EXPECT_EQ(copied->getViewSize(), CRect(1, 2, 3, 4));
    EXPECT_TRUE(copied->isTypeOf("CControl"));
    EXPECT_TRUE(copied->isTypeOf("CView"));
    EXPECT_FALSE(copied->isTypeOf("CViewContainer"));
    copy->forget();
}

} // namespace
