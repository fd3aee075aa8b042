#pragma once

#include "platform/kit/PointerService.h"

// The mouse pointer on Windows: GetCursorPos, SetCursorPos and ShowCursor. ShowCursor keeps a
// display counter of the thread's; the service keeps its own hides in balance with it: a show
// without an earlier hide of its own does nothing (it would push the counter above its resting
// value and leave the pointer shown through a later hide elsewhere), and the destructor shows
// the pointer again as often as it is still hidden.
//
// Threads: the UI thread only (the thread whose counter it moves).
class Win32PointerService final : public PointerService {
public:
    Win32PointerService() = default;
    ~Win32PointerService() override;
    Win32PointerService(const Win32PointerService&) = delete;
    Win32PointerService& operator=(const Win32PointerService&) = delete;

    bool getPosition(CPoint& where) override;
    void setPosition(const CPoint& where) override;
    void showPointer(bool show) override;

    // Hides of this service not yet shown again.
    int hiddenCount() const { return hidden; }

private:
    int hidden = 0;
};
