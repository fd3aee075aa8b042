#include "platform/win32/Win32PointerService.h"

#include <windows.h>

Win32PointerService::~Win32PointerService() {
    for (; hidden > 0; --hidden) ShowCursor(TRUE);
}

bool Win32PointerService::getPosition(CPoint& where) {
    POINT point;
    if (!GetCursorPos(&point)) return false;
    where = CPoint(point.x, point.y);
    return true;
}

void Win32PointerService::setPosition(const CPoint& where) {
    SetCursorPos(where.x, where.y);
}

void Win32PointerService::showPointer(bool show) {
    if (show) {
        if (hidden == 0) return;
        --hidden;
        ShowCursor(TRUE);
    } else {
        ++hidden;
        ShowCursor(FALSE);
    }
}
