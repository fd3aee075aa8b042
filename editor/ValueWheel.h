#pragma once

#include "platform/kit/CRect.h"
#include "platform/kit/CView.h"

// The wheel rule the value fields and knobs share: a turn counts only over the control, its
// edges included, and each step moves the value by a hundredth of the control's wheel increment
// (set from "MouseWheel Sensitivity": 4, 1 or 0.1), a tenth of that with Shift.
//
// Threads: the UI thread only.

// Whether `where` (the parent's coordinates, as the rectangle) lies in `rect`, all four edges
// included.
bool wheelReaches(const CRect& rect, const CPoint& where);

// The value after a turn of `distance` steps; not yet limited to the control's range.
float wheelStep(float value, float distance, float wheelIncrement, CButtonState buttons);
