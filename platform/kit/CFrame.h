#pragma once

#include "platform/kit/CViewContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class FrameWindow;
class VSTGUIEditorInterface;

// The top view of an editor: owns the view tree, one 32-bit back buffer of its size (the
// surface layout of CDIB: bytes blue, green, red, alpha, rows top-down, stride 4 * width), the
// focus view, and the mouse dispatch: the view that took a press gets the moves and the release,
// also outside the window; enter and exit go to the view under the pointer outside a drag;
// every press is offered to the control's listener's controlModifierClicked first; a second
// press within 400 ms and 4 pixels carries kDoubleClick; kApple is never set. Drawing happens
// only in idle: invalidations collect dirty rectangles, and the next idle repaints them into
// the back buffer and asks the window to blit them.
//
// A frame with a window gets it from the window factory the platform layer installs; without a
// system window (or without a factory) the frame is headless and is driven through the same
// dispatch entry points the window backends call.
//
// Threads: the UI thread only.
class CFrame : public CViewContainer {
public:
    // Makes the window for a frame on a host's system window; null for none (headless).
    using WindowFactory = FrameWindow* (*)(CFrame& frame, void* systemWindow);
    static void setWindowFactory(WindowFactory factory);

    // The frame's rectangle is (0, 0, width, height) of `size`.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    // Clears focus, hover and capture first (the captured view gets its release), then
    // releases every view.
    ~CFrame() override;
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // Resizes the frame, its back buffer and its window; everything is redrawn at the next idle.
    // False for a size <= 0.
    virtual bool setSize(CCoord width, CCoord height);
    // Redraws everything at the next idle.
    void invalid() override;
    // Redraws `rect` (frame coordinates) at the next idle.
    void invalidRect(const CRect& rect) override;
    // Repaints what is dirty into the back buffer and blits it; does nothing when called from
    // inside itself.
    virtual void idle();
    bool isInsideIdle() const { return insideIdle; }

    // The focus view; a change calls the old view's looseFocus after the new one is set, so a
    // looseFocus that asks the frame again sees the new state.
    virtual void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // The view the pointer is over (outside a drag), or null.
    CView* getHoverView() const { return hoverView; }

    // The edit brackets of a parameter, passed to the editor.
    void beginEdit(std::int32_t index);
    void endEdit(std::int32_t index);
    VSTGUIEditorInterface* getEditor() const { return editor; }
    void* getSystemWindow() const { return systemWindow; }
    FrameWindow* getWindow() const { return window.get(); }

    // Event entry points of the window backends (and of headless tests). Points are in frame
    // coordinates; moves and the release may lie outside the frame while a press is captured.
    // The press and the release carry the button pressed or let go and the modifiers held; a
    // move carries every button and modifier held. A press while another is captured goes
    // nowhere, and so does the release of any button but the captured press's.
    void dispatchMouseDown(const CPoint& where, CButtonState buttons);
    void dispatchMouseMoved(const CPoint& where, CButtonState buttons);
    void dispatchMouseUp(const CPoint& where, CButtonState buttons);
    // The pointer left the window (outside a drag: the hover view gets its exit).
    void dispatchMouseLeft();
    bool dispatchWheel(const CPoint& where, CMouseWheelAxis axis, float distance,
                       CButtonState buttons);
    std::int32_t dispatchKeyDown(VstKeyCode& keyCode);
    std::int32_t dispatchKeyUp(VstKeyCode& keyCode);
    // The window needs `rect` shown again: blits it from the back buffer (painting first when
    // the buffer was never painted).
    void dispatchExpose(const CRect& rect);

    // Keys go to the focus view; -1 when none takes them.
    std::int32_t onKeyDown(VstKeyCode& keyCode) override;
    std::int32_t onKeyUp(VstKeyCode& keyCode) override;

    // Last pointer position and buttons seen (frame coordinates).
    const CPoint& getCurrentMouseLocation() const { return mouseLocation; }
    CButtonState getCurrentMouseButtons() const { return mouseButtons; }
    // A press is captured (moves and the release go to the view that took it).
    bool isMouseCaptured() const { return captured; }
    // Ends a captured press: the captured view gets a release at the last pointer position
    // (buttons 0), and every container forgets it.
    void cancelMouseCapture();
    // Called by containers before a view leaves the tree: clears focus, hover and capture when
    // they are that view or lie inside it (capture with a release).
    void viewWillBeRemoved(CView* view);
    // Installs the window the frame shows in (owned; null for none, headless); the platform's
    // factory does this at construction, tests install a recording window.
    void setWindow(FrameWindow* newWindow);

    // The back buffer (never null while the frame has a size > 0).
    std::uint8_t* getBackBuffer() const { return backBuffer.get(); }
    std::int32_t getBackBufferStride() const { return 4 * size.width(); }
    // Writes the back buffer as an RGB PNG file; false when it cannot be written.
    bool writeBackBufferPng(const char* path) const;

    void drawBackgroundRect(CDrawContext* context, const CRect& updateRect) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

protected:
    // The rectangles waiting for the next idle (frame coordinates), merged where they overlap.
    const std::vector<CRect>& pendingRects() const { return dirtyRects; }

private:
    void addDirtyRect(CRect rect);
    void collectDirtyViews(CViewContainer& container, CPoint origin);
    void updateHover(const CPoint& where, CButtonState buttons);
    CView* mouseViewAt(const CPoint& where) const;
    static bool isInside(const CView* view, const CView* ancestor);

    void* systemWindow;
    VSTGUIEditorInterface* editor;
    std::unique_ptr<FrameWindow> window;
    std::unique_ptr<std::uint8_t[]> backBuffer;
    std::vector<CRect> dirtyRects;
    CView* focusView = nullptr;
    CView* hoverView = nullptr;
    CPoint mouseLocation;
    CButtonState mouseButtons = 0;
    CPoint lastPressWhere;
    std::int64_t lastPressMs = 0;
    CButtonState lastPressButton = 0;
    CButtonState captureButton = 0;
    bool lastPressValid = false;
    bool captured = false;
    bool insideIdle = false;
    bool painted = false;
};
