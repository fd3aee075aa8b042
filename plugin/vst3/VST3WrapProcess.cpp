#include "plugin/vst3/VST3Wrap.h"

#include "plugin/Plug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace vst3;

// The audio thread's part of the adapter: no lock, no allocation, nothing thrown.

namespace {

// The output busses the plug-in declares (buildBusses): one, of at most two channels. A host's
// counts are believed only up to these: the arrays behind a larger count need not exist.
constexpr int32 kDeclaredOutputBusses = 1;
constexpr int32 kDeclaredChannels = 2;

template <class Sample> Sample** channelsOf(const AudioBusBuffers& bus) noexcept;
template <> float** channelsOf<float>(const AudioBusBuffers& bus) noexcept {
    return bus.channelBuffers32;
}
template <> double** channelsOf<double>(const AudioBusBuffers& bus) noexcept {
    return bus.channelBuffers64;
}

// The first count channel pointers of a bus into out, when the bus has exactly count channels
// and every one of them is there.
template <class Sample>
bool takeChannels(const AudioBusBuffers& bus, int32 count, Sample** out) noexcept {
    Sample** channels = channelsOf<Sample>(bus);
    if (bus.numChannels != count || channels == nullptr) return false;
    for (int32 c = 0; c < count; ++c) {
        if (channels[c] == nullptr) return false;
        out[c] = channels[c];
    }
    return true;
}

uint64 allChannels(int32 count) noexcept {
    return (uint64{1} << count) - 1;
}

} // namespace

tresult PLUGIN_API VST3Wrap::process(ProcessData& data) {
    // Counted before the flag is read: see stopAudio().
    audioCalls_.fetch_add(1);
    readParameterChanges(data.inputParameterChanges);
    bool done = false;
    if (active_.load()) {
        if (data.symbolicSampleSize == kSample32)
            done = processBlock<float>(data);
        else if (data.symbolicSampleSize == kSample64)
            done = processBlock<double>(data);
    }
    // A refused layout, a block before activation: silence rather than whatever the buffers
    // held. An unknown sample size leaves them alone, as their element size is unknown.
    if (!done) {
        if (data.symbolicSampleSize == kSample32)
            silence<float>(data);
        else if (data.symbolicSampleSize == kSample64)
            silence<double>(data);
    }
    audioCalls_.fetch_sub(1);
    return kResultOk;
}

// The last value of each of the host's queues goes to the inbox; the timer thread stores it.
void VST3Wrap::readParameterChanges(IParameterChanges* changes) noexcept {
    if (changes == nullptr) return;
    const int32 count = changes->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) continue;
        const ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        if (id >= static_cast<ParamID>(numParams_) || points <= 0) continue;
        int32 offset = 0;
        ParamValue value = 0.0;
        if (queue->getPoint(points - 1, offset, value) != kResultOk || !std::isfinite(value))
            continue;
        inbox_.post(id, std::clamp(value, 0.0, 1.0));
    }
}

// Checks, in order: one or two input busses and one output bus, all there; the main input and
// the output with the same count of one or two channels, every channel pointer set. A second
// input bus feeds the Plug's sidechain positions only when it is complete. False: nothing was
// processed.
template <class Sample> bool VST3Wrap::processBlock(ProcessData& data) noexcept {
    if (data.numSamples < 0 || data.numInputs < 1 || data.numInputs > 2 || data.numOutputs != 1 ||
        data.inputs == nullptr || data.outputs == nullptr)
        return false;
    const int32 channels = data.outputs[0].numChannels;
    if (channels < 1 || channels > 2) return false;
    Sample* in[4] = {};
    Sample* out[2] = {};
    if (!takeChannels(data.inputs[0], channels, in) ||
        !takeChannels(data.outputs[0], channels, out))
        return false;
    if (data.numInputs == 2) {
        const AudioBusBuffers& aux = data.inputs[1];
        const int32 auxChannels = std::min(aux.numChannels, 2);
        Sample* side[2] = {};
        if (auxChannels >= 1 && takeChannels(aux, auxChannels, side)) {
            in[channels] = side[0];
            if (auxChannels == 2) in[3] = side[1];
        }
    }
    if constexpr (sizeof(Sample) == sizeof(float))
        effect->processReplacing(in, out, data.numSamples);
    else
        effect->processDoubleReplacing(in, out, data.numSamples);
    data.outputs[0].silenceFlags = 0;
    return true;
}

template <class Sample> void VST3Wrap::silence(ProcessData& data) noexcept {
    if (data.numSamples <= 0 || data.outputs == nullptr) return;
    const int32 busses = std::min(data.numOutputs, kDeclaredOutputBusses);
    const auto frames = static_cast<std::size_t>(data.numSamples);
    for (int32 b = 0; b < busses; ++b) {
        AudioBusBuffers& bus = data.outputs[b];
        Sample** channels = channelsOf<Sample>(bus);
        if (channels == nullptr || bus.numChannels <= 0) continue;
        const int32 count = std::min(bus.numChannels, kDeclaredChannels);
        for (int32 c = 0; c < count; ++c)
            if (channels[c] != nullptr) std::memset(channels[c], 0, frames * sizeof(Sample));
        bus.silenceFlags = allChannels(count);
    }
}
