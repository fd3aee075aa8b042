#pragma once

#include "platform/kit/CView.h"

#include <cstdint>

class CControl;

// What a control tells its listener (the editor): a press is offered first to
// controlModifierClicked (non-zero consumes it), every change of value reaches valueChanged,
// and the edit brackets reach controlBeginEdit and controlEndEdit.
//
// Threads: the UI thread only.
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual std::int32_t controlModifierClicked(CControl* /*control*/, CButtonState /*buttons*/) {
        return 0;
    }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};
