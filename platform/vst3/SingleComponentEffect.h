#pragma once

#include "platform/vst3/BusList.h"
#include "platform/vst3/ParameterContainer.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Processor.h"

#include <atomic>

// One object that is at once a plug-in's audio component, audio processor and edit controller,
// with one reference count. It keeps the host context, the component handler, the audio busses,
// the process setup and a parameter container, and answers every interface method with a sound
// default, so a derived adapter overrides only what it maps. The component and the controller
// share initialize/terminate and setState/getState: one override serves both interfaces.
//
// Life: created with one reference (the creator's); deletes itself when release() reaches zero.
// initialize() refuses a second call while initialised, and terminate() may be called any number
// of times, so a host that initialises and terminates through both interfaces does no harm.
//
// Threads:
// - addRef/release/queryInterface: any thread (the count is atomic).
// - process(): the audio thread; the base's version touches no member.
// - setProcessing(): whichever thread the host uses; the base's version touches no member.
// - everything else, including the host context, the component handler, beginEdit/performEdit/
//   endEdit, busses, setup and parameters: the control side (the host's UI thread, or our own
//   threads holding the instance mutex). Nothing here locks: callers serialise.
class SingleComponentEffect : public vst3::IComponent,
                              public vst3::IAudioProcessor,
                              public vst3::IEditController {
public:
    SingleComponentEffect() = default;
    virtual ~SingleComponentEffect();
    SingleComponentEffect(const SingleComponentEffect&) = delete;
    SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

    // FUnknown: FUnknown, IPluginBase, IComponent, IAudioProcessor and IEditController.
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    // IPluginBase. initialize keeps the context (one reference) and answers kResultFalse while
    // the object is initialised; terminate clears parameters and busses and releases the
    // handler and the context.
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override;
    vst3::tresult PLUGIN_API terminate() override;

    // IComponent
    vst3::tresult PLUGIN_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult PLUGIN_API setIoMode(vst3::IoMode mode) override;
    vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir,
                                        vst3::int32 index, vst3::BusInfo& bus) override;
    vst3::tresult PLUGIN_API getRoutingInfo(vst3::RoutingInfo& inInfo,
                                            vst3::RoutingInfo& outInfo) override;
    vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir,
                                         vst3::int32 index, vst3::TBool state) override;
    vst3::tresult PLUGIN_API setActive(vst3::TBool state) override;
    // Component and controller state (both interfaces): kNotImplemented here.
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

    // IEditController (initialize, terminate, setState, getState: see above)
    vst3::tresult PLUGIN_API setComponentState(vst3::IBStream* state) override;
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
    vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) override;

    // Edits towards the host: passed to the component handler, kResultFalse without one.
    // Control side (the host expects them on its UI thread).
    vst3::tresult beginEdit(vst3::ParamID id);
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized);
    vst3::tresult endEdit(vst3::ParamID id);

    // Audio busses. Control side. False when memory runs out.
    bool addAudioInput(const vst3::char16* name, vst3::SpeakerArrangement arrangement,
                       vst3::BusType busType = vst3::kMain,
                       vst3::uint32 flags = vst3::BusInfo::kDefaultActive);
    bool addAudioOutput(const vst3::char16* name, vst3::SpeakerArrangement arrangement,
                        vst3::BusType busType = vst3::kMain,
                        vst3::uint32 flags = vst3::BusInfo::kDefaultActive);
    void removeAudioBusses();
    const BusList& audioInputs() const { return audioInputs_; }
    const BusList& audioOutputs() const { return audioOutputs_; }

    // Control side.
    bool isInitialized() const { return initialized_; }
    vst3::FUnknown* getHostContext() const { return hostContext_; }
    vst3::IComponentHandler* getComponentHandler() const { return componentHandler_; }
    const vst3::ProcessSetup& getProcessSetup() const { return processSetup_; }
    ParameterContainer& parameters() { return parameters_; }

private:
    BusList* busList(vst3::MediaType type, vst3::BusDirection dir);

    std::atomic<vst3::uint32> refCount_{1};
    bool initialized_ = false;
    vst3::FUnknown* hostContext_ = nullptr;
    vst3::IComponentHandler* componentHandler_ = nullptr;
    BusList audioInputs_{vst3::kInput};
    BusList audioOutputs_{vst3::kOutput};
    vst3::ProcessSetup processSetup_{0, vst3::kSample32, 1024, 44100.0};
    ParameterContainer parameters_;
};
