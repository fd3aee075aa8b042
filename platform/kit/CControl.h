#pragma once

#include "platform/kit/CControlListener.h"
#include "platform/kit/CView.h"

#include <cstdint>

// The base of every kit control: a tag (the parameter or GUI id it shows), a value in
// [min, max] (0 .. 1 unless changed), a default value, the wheel step, a listener and the edit
// brackets, which reach the editor through the frame. A control is dirty while its value
// differs from the value it was last drawn with, or when marked so.
//
// Threads: the UI thread only.
class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, std::int32_t tag = 0,
             CBitmap* background = nullptr);
    CControl(const CControl& other);

    // Stores the value limited to [min, max] (NaN reads as min).
    virtual void setValue(float newValue);
    virtual float getValue() const { return value; }
    virtual void setMin(float newMin) { vmin = newMin; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float newMax) { vmax = newMax; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float old) { oldValue = old; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setTag(std::int32_t newTag) { tag = newTag; }
    virtual std::int32_t getTag() const { return tag; }
    virtual void setWheelInc(float increment) { wheelInc = increment; }
    virtual float getWheelInc() const { return wheelInc; }
    virtual void setListener(CControlListener* newListener) { listener = newListener; }
    virtual CControlListener* getListener() const { return listener; }

    // Limits the value to [min, max] (NaN becomes min).
    virtual void bounceValue();
    // With buttons kControl | kLButton (34): the value goes to the default inside edit
    // brackets, the listener hears of it when it changed, and the answer is true.
    virtual bool checkDefaultValue(CButtonState buttons);

    bool isDirty() const override;
    void setDirty(bool state = true) override;

    // The edit brackets: the frame's (so the editor's) beginEdit with the tag, then the
    // listener's controlBeginEdit; endEdit likewise.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CControl(*this); }

protected:
    CControlListener* listener;
    std::int32_t tag;
    float value = 0.0f;
    float oldValue = 1.0f;
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
    std::int32_t editing = 0;
};
