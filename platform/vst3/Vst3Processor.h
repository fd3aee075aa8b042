#pragma once

#include "platform/vst3/Vst3Base.h"

#include <cstddef>

// The audio processor interface, the records of a processing call and the host's parameter
// change queues.

namespace vst3 {

// Symbolic sample sizes.
constexpr int32 kSample32 = 0;
constexpr int32 kSample64 = 1;

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24, "ProcessSetup layout");
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4, "ProcessSetup layout");
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8, "ProcessSetup layout");
static_assert(offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup layout");

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24, "AudioBusBuffers layout");
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8, "AudioBusBuffers layout");
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16, "AudioBusBuffers layout");
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16, "AudioBusBuffers layout");

// A host's queue of value changes for one parameter within a block. Implemented by the host;
// read on the audio thread inside process().
class IParamValueQueue : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

    virtual ParamID PLUGIN_API getParameterId() = 0;
    virtual int32 PLUGIN_API getPointCount() = 0;
    virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

// The set of parameter queues of one block. Implemented by the host.
class IParameterChanges : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
    virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;

protected:
    ~IParameterChanges() = default;
};

class IEventList;      // only passed through: the plug-in takes no events
struct ProcessContext; // only passed through: the plug-in reads no transport

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80, "ProcessData layout");
static_assert(offsetof(ProcessData, numSamples) == 8, "ProcessData layout");
static_assert(offsetof(ProcessData, numInputs) == 12, "ProcessData layout");
static_assert(offsetof(ProcessData, numOutputs) == 16, "ProcessData layout");
static_assert(offsetof(ProcessData, inputs) == 24, "ProcessData layout");
static_assert(offsetof(ProcessData, outputs) == 32, "ProcessData layout");
static_assert(offsetof(ProcessData, inputParameterChanges) == 40, "ProcessData layout");
static_assert(offsetof(ProcessData, outputParameterChanges) == 48, "ProcessData layout");
static_assert(offsetof(ProcessData, inputEvents) == 56, "ProcessData layout");
static_assert(offsetof(ProcessData, outputEvents) == 64, "ProcessData layout");
static_assert(offsetof(ProcessData, processContext) == 72, "ProcessData layout");

// The processing side of a plug-in. process() runs on the host's audio thread; the others are
// control-side calls made while processing is off (setProcessing may come from either thread).
class IAudioProcessor : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                                 SpeakerArrangement& arr) = 0;
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;
    virtual uint32 PLUGIN_API getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

} // namespace vst3
