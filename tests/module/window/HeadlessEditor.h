#pragma once

#include "platform/kit/CPoint.h"
#include "platform/kit/PngCodec.h"

#include <memory>

class CFrame;
class Plug;
class PlugEd;

// The product's editor built in the test program itself on a real Plug, as the reference for
// what the loaded module shows in a real window: the same layouts, preferences (the program's
// throw-away home), default program and sample rate (the graph's axis depends on it). Opened
// headless, it is driven through the frame's own event entry points and read from its back buffer;
// openGeneric shows the fallback window of the same Plug, headless or in a host's window.
//
// Threads: the test's thread (the UI thread).
class HeadlessEditor {
public:
    // The Plug set up as the module's hosted instance is (48 kHz, blocks of up to 512).
    explicit HeadlessEditor(float sampleRate = 48000.0f, int maxBlock = 512);
    ~HeadlessEditor();
    HeadlessEditor(const HeadlessEditor&) = delete;
    HeadlessEditor& operator=(const HeadlessEditor&) = delete;

    bool ok() const { return editor_ != nullptr; }
    // The editor's own open, headless (no system window).
    bool open();
    // The fallback window in `parent` (null: headless), with the kit's glyph strip.
    bool openGeneric(void* parent);
    void close();

    // A left click at `where` (frame coordinates), then settle().
    void click(const CPoint& where);
    // The pointer left the window.
    void leave();
    // Rounds of the editor's idle and the frame's repaint until a page rebuild has been drawn.
    void settle();

    CFrame* frame() const;
    PlugEd* editor() const { return editor_; }
    // The back buffer as it stands.
    PngCodec::Image pixels() const;

private:
    std::unique_ptr<Plug> plug_;
    PlugEd* editor_ = nullptr;
};
