#pragma once

#include "platform/os/InstanceTimer.h"
#include "platform/vst3/SingleComponentEffect.h"
#include "plugin/vst3/ParameterInbox.h"

#include "platform/vst2/AEffect.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class Plug;
class VST3WrapEditorView;

// The VST3 effect around one Plug: at once the audio component, the audio processor and the edit
// controller. Every VST3 call is mapped onto the Plug's VST 2.4 methods; the Plug's host callback
// (hostCallback) is answered here and turned into the host's component-handler calls.
//
// Threads.
// - process() runs on the host's audio thread. It takes no lock and allocates nothing: it reads
//   the host's parameter queues into the inbox (lock-free, the latest value of each), checks
//   the buffers and runs the Plug's block loop. setProcessing(), getLatencySamples(),
//   getTailSamples() and canProcessSampleSize() are as light, since hosts call them from
//   either thread.
// - Every other entry point, the instance timer's tick and the editor view (its calls, run-loop
//   callbacks and window procedure) hold the instance's control lock (ControlScope) for the
//   whole call, so the Plug's control side never runs on two threads at once. The lock is
//   recursive: the host may call back into the controller from inside a component-handler call.
// - Parameter values from process() are stored on the control side (by the next control call
//   or the timer's tick, within 10 ms), like values from setParamNormalized: as the host's own,
//   never echoed back to it as edits.
// - Restart requests (latency, parameter values) collected during a control call are sent to
//   the host once, after the lock is released.
// - While an editor view is attached and its run-loop timer runs (Linux), the view's tick is
//   the instance's tick: the instance timer skips this instance, so restarts and edits reach
//   the host on its UI thread only. The timer thread takes over again when the view goes.
// - Edits the Plug reports for ids outside 0..52 (the editor's own tags) never reach the host;
//   values are limited to 0..1 and NaN is dropped. Automation made while the Plug applies
//   stored values (a program, a compare slot, a bank) is not sent value by value: the host
//   hears one parameter-values restart.
// - No exception crosses an ABI entry point: each catches everything and answers a result code.
class VST3Wrap : public SingleComponentEffect, public InstanceTimerClient {
public:
    // Largest state the host may hand to setState; a bank chunk is some tens of kilobytes.
    static constexpr std::int64_t kMaxStateBytes = 16 * 1024 * 1024;

    // Holds the instance's control lock for one control-side call. The outermost scope first
    // stores the values the host sent in process() since; when it ends, the latency is read
    // afresh and the restarts collected meanwhile go to the host, after the lock is released.
    class ControlScope {
    public:
        explicit ControlScope(VST3Wrap& wrap);
        ~ControlScope();
        ControlScope(const ControlScope&) = delete;
        ControlScope& operator=(const ControlScope&) = delete;

        // The instance timer thread's scope: while a view ticks the instance it does nothing
        // at all (no stored values, no restarts from this thread) and skipped() holds.
        struct TimerTick {};
        ControlScope(VST3Wrap& wrap, TimerTick);
        bool skipped() const { return skipped_; }

    private:
        void enter();

        VST3Wrap& wrap_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool skipped_ = false;
    };

    // The factory's create function: a new adapter through its audio-processor interface, with
    // the creation reference; null when the Plug cannot be created.
    static vst3::FUnknown* createInstance(void* context);

    // The Plug's audioMaster. Finds the adapter through the record's user field (nothing
    // happens before it is set); always answers 0 and writes into no buffer.
    static std::intptr_t hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                      std::intptr_t value, void* ptr, float opt);

    // IPluginBase (component and controller)
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override;
    vst3::tresult PLUGIN_API terminate() override;

    // IComponent
    vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir,
                                        vst3::int32 index, vst3::BusInfo& bus) override;
    vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir,
                                         vst3::int32 index, vst3::TBool state) override;
    vst3::tresult PLUGIN_API setActive(vst3::TBool state) override;
    // Component and controller state are the same bank chunk.
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) override;
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult PLUGIN_API setBusArrangements(vst3::SpeakerArrangement* inputs,
                                                vst3::int32 numIns,
                                                vst3::SpeakerArrangement* outputs,
                                                vst3::int32 numOuts) override;
    vst3::tresult PLUGIN_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                               vst3::SpeakerArrangement& arr) override;
    vst3::tresult PLUGIN_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 PLUGIN_API getLatencySamples() override;
    vst3::tresult PLUGIN_API setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult PLUGIN_API setProcessing(vst3::TBool state) override;
    vst3::tresult PLUGIN_API process(vst3::ProcessData& data) override;
    vst3::uint32 PLUGIN_API getTailSamples() override;

    // IEditController
    vst3::int32 PLUGIN_API getParameterCount() override;
    vst3::tresult PLUGIN_API getParameterInfo(vst3::int32 paramIndex,
                                              vst3::ParameterInfo& info) override;
    vst3::tresult PLUGIN_API getParamStringByValue(vst3::ParamID id,
                                                   vst3::ParamValue valueNormalized,
                                                   vst3::String128 string) override;
    vst3::tresult PLUGIN_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                   vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue PLUGIN_API normalizedParamToPlain(vst3::ParamID id,
                                                       vst3::ParamValue valueNormalized) override;
    vst3::ParamValue PLUGIN_API plainParamToNormalized(vst3::ParamID id,
                                                       vst3::ParamValue plainValue) override;
    vst3::ParamValue PLUGIN_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API setComponentHandler(vst3::IComponentHandler* handler) override;
    // A new view around the Plug's editor for any name; null when the Plug has no editor (the
    // host then shows its generic controls).
    vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) override;

    // Passes the flags to the component handler; kResultFalse without one. Any thread that
    // holds no control lock of this instance's (ControlScope sends its restarts this way).
    virtual vst3::tresult restartComponent(vst3::int32 flags);

    // Timer thread: stores the parameter values that process() received, then the Plug's tick.
    void onInstanceTimer() override;

    // Control side.
    Plug* getEffect() const { return effect; }

    // The editor view's side, under the control lock (UI thread). One view at a time shows the
    // editor: attachView refuses a second while the first is attached.
    bool attachView(const VST3WrapEditorView* view);
    void detachView(const VST3WrapEditorView* view);
    const VST3WrapEditorView* getAttachedView() const { return attachedView_; }
    // While on, the attached view's tick is the instance's (tickFromView) and the instance
    // timer skips it.
    void setViewTicking(bool on);
    bool isViewTicking() const { return viewTicking_; }
    // The Plug's tick from the view's run-loop timer; nothing unless the view ticks.
    void tickFromView();

private:
    // Host-side application of values (setParamNormalized, setState, queued values): while one
    // is held, the Plug's automation and edit brackets are not sent to the host as edits of its
    // own; a value the Plug applies on top (a compare slot, a program, a bank) asks for one
    // parameter-values restart instead. Control side.
    class EditHold {
    public:
        explicit EditHold(VST3Wrap& wrap) : wrap_(wrap) { ++wrap_.editHolds_; }
        ~EditHold() { --wrap_.editHolds_; }
        EditHold(const EditHold&) = delete;
        EditHold& operator=(const EditHold&) = delete;

    private:
        VST3Wrap& wrap_;
    };

    VST3Wrap();
    ~VST3Wrap() override;

    std::intptr_t answerHost(std::int32_t opcode, std::int32_t index, float opt);
    void buildBusses(vst3::SpeakerArrangement arrangement);
    bool hasSidechain() const;
    void stopAudio();
    void refreshLatency();
    void storeIncoming(vst3::ParamID id, vst3::ParamValue value);
    void storeQueued();
    void readParameterChanges(vst3::IParameterChanges* changes) noexcept;
    template <class Sample> bool processBlock(vst3::ProcessData& data) noexcept;
    template <class Sample> static void silence(vst3::ProcessData& data) noexcept;
    vst3::IComponentHandler* takeHandler();

    Plug* effect = nullptr;
    std::int32_t numParams_ = 0; // the record's parameter count, fixed at construction
    std::int32_t effectFlags_ = 0;

    std::recursive_mutex control_;
    int controlDepth_ = 0;                             // nested ControlScopes; under control_
    int editHolds_ = 0;                                // nested EditHolds; under control_
    const VST3WrapEditorView* attachedView_ = nullptr; // under control_
    bool viewTicking_ = false;                         // under control_
    vst3::int32 pendingRestart_ = 0;                   // restart flags to send; under control_

    // Shared with the audio thread.
    ParameterInbox inbox_;
    std::atomic<bool> active_{false};
    std::atomic<int> audioCalls_{0}; // process() calls running now
    std::atomic<vst3::uint32> latency_{0};
    std::atomic<vst3::uint32> tailSamples_{0};
};
