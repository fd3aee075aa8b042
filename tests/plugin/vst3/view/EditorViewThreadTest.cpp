// Threads around an attached view (Linux, where the instance has a timer thread of its own):
// the host's calls arrive on its run-loop thread only, and host automation stored on the timer
// thread while the UI thread paints is race-free (run under ThreadSanitizer in CI).
#include "editor/PlugEd.h"
#include "plugin/ParamIds.h"
#include "tests/plugin/vst3/view/EditorViewFixture.h"
#include "tests/support/HostPlugFrame.h"
#include "tests/support/Vst3HostObjects.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#if !defined(_WIN32)

using namespace vst3;
using namespace std::chrono_literals;
using Call = testhost::ComponentHandler::Call;

namespace {

// The host's audio thread: blocks of silence whose parameter queues switch the engine between
// "Digital" and a FIR mode (a latency change each time) and move the output gain.
class AudioThread {
public:
    explicit AudioThread(IAudioProcessor& processor) : processor_(processor) {
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int blocks() const { return blocks_.load(); }

private:
    void run() {
        constexpr int kFrames = 256;
        std::vector<float> l(kFrames), r(kFrames);
        float* channels[2] = {l.data(), r.data()};
        AudioBusBuffers in{2, 0, {}}, out{2, 0, {}};
        in.channelBuffers32 = channels;
        out.channelBuffers32 = channels;
        testhost::ParameterChanges changes;
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = kFrames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &changes;
        for (int block = 0; !done_; ++block) {
            changes.clear();
            if (block % 8 == 0) changes.add(kMode, (block / 8) % 2 == 0 ? 0.75 : 0.0);
            changes.add(kGain, (block % 10) / 10.0);
            changes.add(kBand1Gain, (block % 7) / 7.0);
            processor_.process(data);
            ++blocks_;
            std::this_thread::sleep_for(1ms);
        }
    }

    IAudioProcessor& processor_;
    std::atomic<bool> done_{false};
    std::atomic<int> blocks_{0};
    std::thread thread_;
};

} // namespace

class EditorViewThreads : public EditorViewFixture {
protected:
    void SetUp() override {
        EditorViewFixture::SetUp();
        if (HasFatalFailure()) return;
        ProcessSetup setup{0, kSample32, 256, 48000.0};
        ASSERT_EQ(wrap->setupProcessing(setup), kResultOk);
        ASSERT_EQ(wrap->setActive(1), kResultOk);
        handler.clear();
    }
    void TearDown() override {
        if (wrap != nullptr) wrap->setActive(0);
        EditorViewFixture::TearDown();
    }
    // The host's UI thread of a host without a run loop: attaches a view to `frame`, ticks it
    // 40 times 5 ms apart as the host's own timer would (each tick paints), then runs
    // `beforeClose` and closes the view.
    std::thread paintFromUiThread(testhost::HostPlugFrame& frame,
                                  std::function<void()> beforeClose) {
        return std::thread([this, &frame, beforeClose] {
            IPlugView* view = createView();
            attachedOk = attach(view, frame) == kResultOk;
            const auto end = std::chrono::steady_clock::now() + 20s;
            while (uiTicks < 40 && std::chrono::steady_clock::now() < end) {
                asView(view)->notify(nullptr, VSTGUIEditor::kMsgTimerFired);
                ++uiTicks;
                std::this_thread::sleep_for(5ms);
            }
            if (beforeClose) beforeClose();
            view->removed();
            view->release();
        });
    }
    std::atomic<bool> attachedOk{false};
    std::atomic<int> uiTicks{0};

    // Every call from a thread other than `ui`.
    int callsNotFrom(std::thread::id ui) {
        int other = 0;
        for (const auto& call : handler.calls())
            if (call.thread != ui) ++other;
        return other;
    }
};

// While the view is attached its run-loop timer ticks the instance: the latency restarts that
// the mode changes cause and the edits the editor makes in its idle reach the host on the
// run-loop thread, never on the instance timer's.
TEST_F(EditorViewThreads, WithAViewAttachedEveryHostCallComesOnTheRunLoopThread) {
    int idles = 0;
    editor->onIdle = [&](FakeEditor& ed) {
        if (++idles % 5 != 0) return;
        Plug& plug = *wrap->getEffect();
        plug.beginEdit(kBand1Gain);
        plug.setParameterAutomated(kBand1Gain, static_cast<float>(idles % 7) / 7.0f);
        plug.endEdit(kBand1Gain);
        (void)ed;
    };
    std::thread::id ui;
    std::atomic<int> foreignLoopCalls{-1};
    AudioThread audio(*wrap);
    std::thread host([&] {
        ui = std::this_thread::get_id();
        testhost::HostPlugFrame frame; // its loop belongs to this thread
        IPlugView* view = createView();
        attachedOk = attach(view, frame) == kResultOk;
        // Enough ticks for several edits and mode changes, however slow the build runs.
        frame.runLoop.runUntil([&] { return frame.runLoop.ticks() >= 60; }, 20000);
        view->removed();
        view->release();
        foreignLoopCalls = frame.runLoop.foreignCalls();
    });
    host.join();
    audio.stop();
    ASSERT_TRUE(attachedOk.load());
    EXPECT_GT(audio.blocks(), 16);
    int latencyRestarts = 0;
    for (const auto& call : handler.calls())
        if (call.kind == Call::kRestart && (call.id & kLatencyChanged) != 0) ++latencyRestarts;
    EXPECT_GE(latencyRestarts, 2);
    EXPECT_GE(handler.count(Call::kPerform), 5);
    EXPECT_EQ(handler.count(Call::kBegin), handler.count(Call::kEnd));
    EXPECT_EQ(callsNotFrom(ui), 0);
    EXPECT_EQ(foreignLoopCalls.load(), 0) << "the run loop used from its own thread only";
}

// The same host without a view: the instance timer's own thread stores the host's values and
// reports the latency changes, so the restarts come from a thread of ours.
TEST_F(EditorViewThreads, WithoutAViewTheInstanceTimerThreadReportsLatency) {
    AudioThread audio(*wrap);
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (handler.count(Call::kRestart) < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    audio.stop();
    EXPECT_GE(handler.count(Call::kRestart), 2);
    EXPECT_EQ(callsNotFrom(std::this_thread::get_id()), handler.count(Call::kRestart));
}

// A host that gives the view no run loop and ticks it from its own UI thread: the instance
// timer thread stores the host's automation (each value fans out to the editor and invalidates
// the frame) while the UI thread repaints and blits the window. Everything on the control side
// holds the instance's lock; ThreadSanitizer finds nothing.
TEST_F(EditorViewThreads, HostAutomationOnTheTimerThreadWhileTheUIThreadPaints) {
    testhost::HostPlugFrame bare;
    bare.offerRunLoop = false;
    AudioThread audio(*wrap);
    std::thread ui = paintFromUiThread(bare, nullptr);
    // Host edits from its own thread as well, as hosts with a separate control thread do.
    for (int i = 0; i < 100; ++i) {
        wrap->setParamNormalized(kBand2Gain, (i % 10) / 10.0);
        std::this_thread::sleep_for(2ms);
    }
    ui.join();
    audio.stop();
    ASSERT_TRUE(attachedOk.load());
    EXPECT_FALSE(instancePaused());
    EXPECT_EQ(uiTicks.load(), 40);
    VST3Wrap::ControlScope scope(*wrap); // the timer thread still ticks the instance
    EXPECT_GE(editor->idles, 40);
    EXPECT_GT(editor->echoes.size(), 100u);
}

// The same with the product's editor: its pages, graph and meter paint on the UI thread while
// the timer thread stores the host's values and fans them out to the controls; afterwards the
// band's knob shows the value the plug-in holds.
class EditorViewThreadsOnThePage : public EditorViewThreads {
protected:
    EditorViewThreadsOnThePage() { realEditor = true; }
};

TEST_F(EditorViewThreadsOnThePage, HostAutomationOnTheTimerThreadWhileThePagePaints) {
    testhost::HostPlugFrame bare;
    bare.offerRunLoop = false;
    std::atomic<bool> painting{true};
    std::atomic<bool> audioStopped{false};
    float shown = -1.0f, held = -2.0f;
    AudioThread audio(*wrap);
    std::thread ui = paintFromUiThread(bare, [&] {
        painting = false;
        while (!audioStopped) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(60ms); // a timer tick stores what the last blocks queued
        VST3Wrap::ControlScope scope(*wrap);
        if (auto* plugEd = dynamic_cast<PlugEd*>(wrap->getEffect()->getEditor()))
            shown = plugEd->getControlValue(kBand1Gain);
        held = wrap->getEffect()->getParameter(kBand1Gain);
    });
    for (int i = 0; painting && i < 5000; ++i) {
        wrap->setParamNormalized(kBand2Frequency, (i % 10) / 10.0);
        std::this_thread::sleep_for(2ms);
    }
    audio.stop();
    audioStopped = true;
    ui.join();
    ASSERT_TRUE(attachedOk.load());
    EXPECT_EQ(uiTicks.load(), 40);
    EXPECT_FLOAT_EQ(shown, held) << "the band's knob shows the stored value";
}

#endif
