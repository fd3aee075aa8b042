/*
 * Passes construction straight to the kit frame and adds no state.
 */
#include "gui/CGFrame.h"

CGFrame::CGFrame(const CRect& rect, void* parentWindow, VSTGUIEditorInterface* frameEditor)
    : CFrame(rect, parentWindow, frameEditor) {}

CGFrame::~CGFrame() = default;
