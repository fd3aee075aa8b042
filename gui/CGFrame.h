#pragma once

#include "gui/iCGinterface.h"
#include "platform/kit/CFrame.h"

// The editor's frame: the kit frame, walkable by the editor through iCGinterface.
//
// Threads: the UI thread only.
class CGFrame : public CFrame, public iCGinterface {
public:
    CGFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    ~CGFrame() override;

    CCView* getChildList() override { return pFirstView; }
};
