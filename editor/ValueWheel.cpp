#include "editor/ValueWheel.h"

namespace {
// A wheel step is a hundredth of the increment: Broad (4) moves 0.04 a step.
constexpr float kStepPerIncrement = 0.01f;
constexpr float kFineFactor = 0.1f;
} // namespace

bool wheelReaches(const CRect& rect, const CPoint& where) {
    return where.x >= rect.left && where.x <= rect.right && where.y >= rect.top &&
           where.y <= rect.bottom;
}

float wheelStep(float value, float distance, float wheelIncrement, CButtonState buttons) {
    const float factor = (buttons & kShift) ? kFineFactor : 1.0f;
    return value + factor * distance * wheelIncrement * kStepPerIncrement;
}
