#pragma once

#include "gui/CGViewContainer.h"

class CDIB;

// A container whose background is a snapshot of what lies beneath it: a surface of its own size
// in the background slot, filled by captureBackground when it is attached (before its children
// are attached, so they capture the snapshot in turn). The surface is the container's own; the
// background slot is cleared before the kit's destructor runs.
//
// Threads: the UI thread only.
class nCGViewContainer : public CGViewContainer {
public:
    nCGViewContainer(const CRect& size, CFrame* frame, bool hidden = false);
    ~nCGViewContainer() override;
    nCGViewContainer(const nCGViewContainer&) = delete;
    nCGViewContainer& operator=(const nCGViewContainer&) = delete;

    bool attached(CView* parent) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

    CDIB* getSurface() const { return surface; }

private:
    CDIB* surface;
};
