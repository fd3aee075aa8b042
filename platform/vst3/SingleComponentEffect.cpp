#include "platform/vst3/SingleComponentEffect.h"

using namespace vst3;

SingleComponentEffect::~SingleComponentEffect() {
    // A host that releases without terminate() still gets its objects back.
    if (componentHandler_ != nullptr) componentHandler_->release();
    // terminate() nulls both pointers, so after a regular shutdown the destructor finds nothing
    // left to release.
    if (hostContext_ != nullptr) hostContext_->release();
}

// ---- FUnknown

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    // FUnknown and IPluginBase are bases of both IComponent and IEditController, so a direct cast
    // to either would be ambiguous. Both ids take the IComponent path, which also gives every
    // FUnknown query the same address, as COM identity demands. The casts matter: each interface
    // has its own vtable pointer inside the object, and the void* must hold the one that was asked
    // for.
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, IPluginBase::iid) ||
        uidEqual(iidWanted, IComponent::iid)) {
        found = static_cast<IComponent*>(this);
    } else if (uidEqual(iidWanted, IAudioProcessor::iid)) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (uidEqual(iidWanted, IEditController::iid)) {
        found = static_cast<IEditController*>(this);
    }
    *obj = found;
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API SingleComponentEffect::addRef() {
    // Relaxed order is enough, because a new reference is made from one the caller already holds.
    // fetch_add returns the old count, so the first addRef() on a fresh object answers 1 + 1 = 2.
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API SingleComponentEffect::release() {
    // acq_rel: the thread that deletes sees every write made before other threads' releases.
    const uint32 left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    // The count was copied to a local because refCount_ is gone once the object has deleted
    // itself.
    return left;
}

// ---- IPluginBase

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context) {
    // A refused second call takes no further reference on its context, so one terminate() balances
    // any number of initialize() calls.
    if (initialized_) return kResultFalse;
    initialized_ = true;
    hostContext_ = context;
    if (hostContext_ != nullptr) hostContext_->addRef();
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::terminate() {
    parameters_.removeAll();
    removeAudioBusses();
    // The qualified name skips any derived override. Passing null releases the stored handler and
    // clears the field, so a repeated terminate() does nothing here.
    SingleComponentEffect::setComponentHandler(nullptr);
    if (hostContext_ != nullptr) hostContext_->release();
    hostContext_ = nullptr;
    initialized_ = false;
    return kResultOk;
}

// ---- IComponent

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID) {
    return kNotImplemented;
}
tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode) {
    return kNotImplemented;
}

// Shared lookup of the bus methods. Null stands for a media type or direction without a list, and
// each caller turns it into a count of 0 or kInvalidArgument.
BusList* SingleComponentEffect::busList(MediaType type, BusDirection dir) {
    if (type != kAudio) return nullptr; // no event busses
    if (dir == kInput) return &audioInputs_;
    if (dir == kOutput) return &audioOutputs_;
    return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir) {
    const BusList* list = busList(type, dir);
    return list != nullptr ? list->count() : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                                     BusInfo& bus) {
    const BusList* list = busList(type, dir);
    // The && binds tighter than the ?:, so a null list gives kInvalidArgument without getInfo()
    // being called.
    return list != nullptr && list->getInfo(index, bus) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index,
                                                      TBool state) {
    BusList* list = busList(type, dir);
    return list != nullptr && list->setActive(index, state != 0) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool) {
    return kResultOk;
}
tresult PLUGIN_API SingleComponentEffect::setState(IBStream*) {
    return kNotImplemented;
}
tresult PLUGIN_API SingleComponentEffect::getState(IBStream*) {
    return kNotImplemented;
}

// ---- IAudioProcessor

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs,
                                                             int32 numIns,
                                                             SpeakerArrangement* outputs,
                                                             int32 numOuts) {
    // A null array is accepted as long as its count is 0, as for an instrument without inputs.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    // The base takes any arrangement for the busses it has, as long as the counts match.
    if (numIns != audioInputs_.count() || numOuts != audioOutputs_.count()) return kResultFalse;
    // Both counts were compared before the first write, so a refusal leaves every bus as it was.
    // With one input and one output bus, a request for 2 inputs and 1 output ends in kResultFalse
    // and changes neither list.
    for (int32 i = 0; i < numIns; ++i) audioInputs_.setArrangement(i, inputs[i]);
    for (int32 i = 0; i < numOuts; ++i) audioOutputs_.setArrangement(i, outputs[i]);
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arr) {
    const BusList* list = busList(kAudio, dir);
    return list != nullptr && list->getArrangement(index, arr) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples() {
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
    // Stored by value, so the host's record need not outlive the call.
    processSetup_ = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool) {
    return kResultOk;
}
tresult PLUGIN_API SingleComponentEffect::process(ProcessData&) {
    return kNotImplemented;
}
uint32 PLUGIN_API SingleComponentEffect::getTailSamples() {
    return 0;
}

// ---- IEditController

tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream*) {
    return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getParameterCount() {
    return parameters_.count();
}

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    return parameters_.getInfo(paramIndex, info) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID, ParamValue, String128) {
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID, TChar*, ParamValue&) {
    return kNotImplemented;
}

// The container's parameters are plain normalised values.
ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID,
                                                                    ParamValue valueNormalized) {
    return valueNormalized;
}

ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID,
                                                                    ParamValue plainValue) {
    return plainValue;
}

ParamValue PLUGIN_API SingleComponentEffect::getParamNormalized(ParamID id) {
    // The method has no error code to return, so 0.0 is the answer whenever the container leaves
    // value unwritten.
    ParamValue value = 0.0;
    parameters_.getNormalized(id, value);
    return value;
}

tresult PLUGIN_API SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value) {
    // Changes the container only and does not call the component handler, so a value set by the
    // host is not echoed back to it as an edit.
    return parameters_.setNormalized(id, value) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setComponentHandler(IComponentHandler* handler) {
    // Setting the same handler again must not add a second reference, since only one is ever
    // released.
    if (handler == componentHandler_) return kResultOk;
    if (handler != nullptr) handler->addRef();
    IComponentHandler* old = componentHandler_;
    componentHandler_ = handler;
    // Released last, when the field already holds the new handler, so code that runs during this
    // release never meets the old pointer.
    if (old != nullptr) old->release();
    return kResultOk;
}

IPlugView* PLUGIN_API SingleComponentEffect::createView(FIDString) {
    return nullptr;
}

// ---- edits towards the host

tresult SingleComponentEffect::beginEdit(ParamID id) {
    return componentHandler_ != nullptr ? componentHandler_->beginEdit(id) : kResultFalse;
}

// Tells the host about the new value but leaves parameters_ alone; the stored value changes
// through setParamNormalized(). VST3 hosts expect the order beginEdit, performEdit, endEdit for
// each gesture.
tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized) {
    return componentHandler_ != nullptr ? componentHandler_->performEdit(id, valueNormalized)
                                        : kResultFalse;
}

tresult SingleComponentEffect::endEdit(ParamID id) {
    return componentHandler_ != nullptr ? componentHandler_->endEdit(id) : kResultFalse;
}

// ---- busses

bool SingleComponentEffect::addAudioInput(const char16* name, SpeakerArrangement arrangement,
                                          BusType busType, uint32 flags) {
    return audioInputs_.add(name, arrangement, busType, flags);
}

bool SingleComponentEffect::addAudioOutput(const char16* name, SpeakerArrangement arrangement,
                                           BusType busType, uint32 flags) {
    return audioOutputs_.add(name, arrangement, busType, flags);
}

// terminate() runs this too, so busses have to be added again after a later initialize().
void SingleComponentEffect::removeAudioBusses() {
    audioInputs_.removeAll();
    audioOutputs_.removeAll();
}
