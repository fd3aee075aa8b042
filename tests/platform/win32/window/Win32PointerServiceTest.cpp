/*
 * Checks that Win32PointerService keeps its hides and shows balanced on the system's display
 * counter, puts the pointer where it is told, and serves the kit once installed. The counter is
 * compared with its value at the start of a test, as that value need not be the same everywhere.
 */
#include "platform/win32/Win32PointerService.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The thread's pointer display counter, read without changing it.
int displayCount() {
    // ShowCursor returns the counter after the change, so it is raised, read and lowered again: a
    // resting 0 gives 1 here and 0 as the result.
    const int count = ShowCursor(TRUE);
    ShowCursor(FALSE);
    return count - 1;
}

} // namespace

TEST(Win32PointerService, HidesAndShowsStayInBalance) {
    const int resting = displayCount();
    Win32PointerService service;
    service.showPointer(false);
    service.showPointer(false);
    // Hides add up: two of them need two shows.
    EXPECT_EQ(displayCount(), resting - 2);
    service.showPointer(true);
    service.showPointer(true);
    EXPECT_EQ(displayCount(), resting);
    // A show without a hide of its own leaves the counter where it rests.
    service.showPointer(true);
    EXPECT_EQ(displayCount(), resting);
    EXPECT_EQ(service.hiddenCount(), 0);
}

TEST(Win32PointerService, ThePointerHiddenAtTheEndIsShownAgain) {
    const int resting = displayCount();
    auto service = std::make_unique<Win32PointerService>();
    service->showPointer(false);
    service->showPointer(false);
    service->showPointer(true);
    EXPECT_EQ(service->hiddenCount(), 1);
    // One hide is still open, two less one, and the destructor has to give it back.
    service.reset();
    EXPECT_EQ(displayCount(), resting);
}

TEST(Win32PointerService, ThePointerGoesWhereItIsPut) {
    Win32PointerService service;
    // The targets differ, so a pointer that did not move fails. Windows keeps the pointer on the
    // screen, so y 951 needs a display at least 952 pixels high.
    const CPoint targets[] = {CPoint(300, 200), CPoint(17, 951), CPoint(0, 0)};
    for (const CPoint& target : targets) {
        service.setPosition(target);
        CPoint where;
        ASSERT_TRUE(service.getPosition(where));
        EXPECT_EQ(where, target);
    }
}

TEST(Win32PointerService, InstalledItIsTheKitsPointer) {
    Win32PointerService service;
    setPointerService(&service);
    pointerService().showPointer(false);
    EXPECT_EQ(service.hiddenCount(), 1);
    pointerService().showPointer(true);
    // The kit was given the address of a local object, so it is taken back before the object ends.
    setPointerService(nullptr);
    EXPECT_EQ(service.hiddenCount(), 0);
}
