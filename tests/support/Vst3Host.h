#pragma once

#include "tests/support/Vst3HostObjects.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A small VST3 host for the tests: one plug-in instance created from a loaded module's factory
// and driven in the order real hosts use, and the audio buffers of one block.
namespace testhost {

// Buffers for one main input bus and one main output bus of `channels` channels, and the
// ProcessData that points at them.
template <class Sample> class AudioBlock {
public:
    AudioBlock(int channels, int frames) : in(channels), out(channels) {
        for (int c = 0; c < channels; ++c) {
            in[c].assign(static_cast<std::size_t>(frames), Sample(0));
            out[c].assign(static_cast<std::size_t>(frames), Sample(0));
            inPtrs[c] = in[c].data();
            outPtrs[c] = out[c].data();
        }
        inBus.numChannels = channels;
        outBus.numChannels = channels;
        setChannels(inBus, inPtrs);
        setChannels(outBus, outPtrs);
        data.processMode = 0;
        data.symbolicSampleSize =
            sizeof(Sample) == sizeof(float) ? vst3::kSample32 : vst3::kSample64;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    AudioBlock(const AudioBlock&) = delete;
    AudioBlock& operator=(const AudioBlock&) = delete;

    // Copies samples into an input channel (the buffers keep their addresses).
    void setInput(int channel, const std::vector<Sample>& samples) {
        std::vector<Sample>& dst = in[static_cast<std::size_t>(channel)];
        std::copy_n(samples.begin(), std::min(samples.size(), dst.size()), dst.begin());
    }
    // Every output sample set to v, so a test sees whether the plug-in wrote them.
    void fillOutput(Sample v) {
        for (auto& channel : out) std::fill(channel.begin(), channel.end(), v);
    }

    std::vector<std::vector<Sample>> in, out;
    // Room for a bus that claims more channels than it has: the extra pointers are null.
    Sample* inPtrs[4] = {};
    Sample* outPtrs[4] = {};
    vst3::AudioBusBuffers inBus{};
    vst3::AudioBusBuffers outBus{};
    vst3::ProcessData data{};

private:
    static void setChannels(vst3::AudioBusBuffers& bus, float** p) { bus.channelBuffers32 = p; }
    static void setChannels(vst3::AudioBusBuffers& bus, double** p) { bus.channelBuffers64 = p; }
};

// One instance of the module's first class, with the host objects it is given.
class HostedPlugin {
public:
    // Creates the instance through the factory's IComponent; check ok() afterwards.
    explicit HostedPlugin(vst3::IPluginFactory* factory);
    // Tears down whatever is still up and releases every interface.
    ~HostedPlugin();
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    bool ok() const { return component && processor && controller; }

    // initialize, setComponentHandler, setupProcessing, setActive(1), setProcessing(1); false at
    // the first call that does not answer kResultOk.
    bool setUp(double sampleRate = 48000.0, int maxBlock = 512,
               vst3::int32 sampleSize = vst3::kSample32);
    // setProcessing(0), setActive(0), terminate; safe to call twice.
    void tearDown();

    template <class Sample>
    vst3::tresult process(AudioBlock<Sample>& block, ParameterChanges* changes = nullptr) {
        block.data.inputParameterChanges = changes;
        return processor->process(block.data);
    }

    std::string getState();
    vst3::tresult setState(const std::string& bytes);

    // Polls until done() holds or timeout passes (the plug-in's instance timer stores values
    // that came through process()); the last answer of done(). Runs the UI thread's message
    // loop meanwhile: on Windows the instance timer is a thread timer of the calling (UI)
    // thread and ticks only while its messages are dispatched, as in a real host.
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Lets duration pass with the message loop running (a plain sleep on Linux, where the
    // timer has a thread of its own).
    static void idle(std::chrono::milliseconds duration);
    // Dispatches the messages waiting for this thread (nothing on Linux).
    static void runUiLoop();

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    HostApplication host;
    ComponentHandler handler;

private:
    bool initialized_ = false;
    bool active_ = false;
};

} // namespace testhost
