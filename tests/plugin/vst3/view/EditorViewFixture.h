#pragma once

#include "platform/os/InstanceTimer.h"
#include "plugin/Plug.h"
#include "plugin/vst3/ModuleEditor.h"
#include "plugin/vst3/VST3Wrap.h"
#include "plugin/vst3/VST3WrapEditorView.h"
#include "tests/plugin/vst3/view/FakeEditor.h"
#include "tests/plugin/vst3/view/ViewTestHost.h"
#include "tests/support/HostPlugFrame.h"
#include "tests/support/TempHome.h"
#include "tests/support/Vst3HostObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// One adapter whose Plug has the fake editor (or, with realEditor set before SetUp, the product's
// editor as the module installs it), the host's window and plug frame (with its poll loop on
// Linux; Windows hosts offer none), and a handler that notes every host call's thread.
class EditorViewFixture : public ::testing::Test {
protected:
#if defined(_WIN32)
    static constexpr bool kRunLoop = false;
#else
    static constexpr bool kRunLoop = true;
#endif

    void SetUp() override {
        viewtest::useTestDisplay();
        ASSERT_TRUE(parent.ok()) << parent.error();
        plugFrame.offerRunLoop = kRunLoop;
        if (realEditor)
            installModuleEditor();
        else
            Plug::setEditorFactory(&FakeEditor::create);
        unknown = VST3Wrap::createInstance(nullptr);
        Plug::setEditorFactory(nullptr);
        ASSERT_NE(unknown, nullptr);
        wrap = static_cast<VST3Wrap*>(static_cast<vst3::IAudioProcessor*>(unknown));
        ASSERT_EQ(wrap->initialize(&app), vst3::kResultOk);
        ASSERT_EQ(wrap->setComponentHandler(&handler), vst3::kResultOk);
        ASSERT_NE(wrap->getEffect()->getEditor(), nullptr);
        editor = dynamic_cast<FakeEditor*>(wrap->getEffect()->getEditor());
        ASSERT_TRUE(realEditor || editor != nullptr);
        handler.clear();
    }

    void TearDown() override {
        if (wrap != nullptr) wrap->terminate();
        if (unknown != nullptr) unknown->release();
    }

    vst3::IPlugView* createView() {
        return wrap->createView("editor");
    }
    static VST3WrapEditorView* asView(vst3::IPlugView* view) {
        return static_cast<VST3WrapEditorView*>(view);
    }

    vst3::tresult attach(vst3::IPlugView* view, testhost::HostPlugFrame& frame) {
        view->setFrame(&frame);
        return view->attached(parent.handle(), viewtest::ParentWindow::platformType());
    }

    // One tick of the view's timer as the host's loop gives it: the run loop's timer on Linux,
    // the window's WM_TIMER on Windows (for the product's editor, whose idles are not counted,
    // 50 ms of the window's messages). False when none came within two seconds.
    bool tick() {
#if defined(_WIN32)
        const int before = editor != nullptr ? editor->idles : 0;
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(editor != nullptr ? 2000 : 50);
        while ((editor == nullptr || editor->idles == before) &&
               std::chrono::steady_clock::now() < end) {
            viewtest::ParentWindow::dispatchMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return editor == nullptr || editor->idles > before;
#else
        const int before = plugFrame.runLoop.ticks();
        return plugFrame.runLoop.runUntil([&] { return plugFrame.runLoop.ticks() > before; }, 2000);
#endif
    }

    // What the plug-in left registered on a frame's run loop (none on Windows).
    static std::size_t timersOf(testhost::HostPlugFrame& frame) {
#if defined(_WIN32)
        (void)frame;
        return 0;
#else
        return frame.runLoop.timerCount();
#endif
    }
    static std::size_t handlersOf(testhost::HostPlugFrame& frame) {
#if defined(_WIN32)
        (void)frame;
        return 0;
#else
        return frame.runLoop.eventHandlerCount();
#endif
    }
    static vst3::uint64 intervalOf(testhost::HostPlugFrame& frame) {
#if defined(_WIN32)
        (void)frame;
        return 0;
#else
        return frame.runLoop.timerInterval();
#endif
    }

    bool instancePaused() {
        return InstanceTimer::instance().isPaused(wrap);
    }

    bool realEditor = false;
    TempHome home;
    viewtest::ParentWindow parent;
    testhost::HostPlugFrame plugFrame;
    testhost::HostApplication app;
    testhost::ComponentHandler handler;
    vst3::FUnknown* unknown = nullptr;
    VST3Wrap* wrap = nullptr;
    FakeEditor* editor = nullptr;
};
