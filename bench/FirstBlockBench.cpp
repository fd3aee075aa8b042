// The first blocks after activation against the blocks that follow them. A host activates the
// plug-in (setActive) and from the very first block on each block must be done within its
// budget: 64 frames at 48 kHz leave 1.33 ms. Through the real adapter, 48 kHz stereo 32-bit
// blocks of 64 frames, the linear-phase mode with the typical setting, kernels of 8192 and
// 131072 taps. Each trial deactivates and activates again, then times every block on its own:
// the worst of the first 10, and the worst of the 2048 blocks after them (a whole cycle of the
// long convolver's schedule at 131072 taps), each as a share of the budget. The figures are the
// medians over the trials, and the largest first-block share of any trial.
#include "bench/BenchSettings.h"
#include "bench/ScratchHome.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/vst3/VST3Wrap.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace vst3;

constexpr double kRateHz = 48000.0;
constexpr int kBlockFrames = 64;
constexpr double kBudgetNs = 1e9 * kBlockFrames / kRateHz;
constexpr int kFirstBlocks = 10;
constexpr int kSteadyBlocks = 2048;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One adapter, driven through its interfaces as a host drives it.
class Instance {
public:
    Instance() {
        unknown_ = VST3Wrap::createInstance(nullptr);
        if (unknown_ == nullptr) return;
        unknown_->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component));
        unknown_->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
        unknown_->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    }
    ~Instance() {
        if (component != nullptr) component->setActive(0);
        for (FUnknown* i : {static_cast<FUnknown*>(component), static_cast<FUnknown*>(processor),
                            static_cast<FUnknown*>(controller), unknown_})
            if (i != nullptr) i->release();
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool ok() const { return component && processor && controller; }
    void set(int id, double plain) {
        const auto pid = static_cast<ParamID>(id);
        controller->setParamNormalized(pid, controller->plainParamToNormalized(pid, plain));
    }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;

private:
    FUnknown* unknown_ = nullptr;
};

void typicalSetting(Instance& plug) {
    using benchsettings::kTypical;
    plug.set(kHPFBypass, 0);
    plug.set(kHPFFrequency, 30);
    const int gains[6] = {kBand1Gain, kBand2Gain, kBand3Gain, kBand4Gain, kBand5Gain, kBand6Gain};
    for (int band = 0; band < 6; ++band) {
        const benchsettings::Row& r = kTypical[band + 1];
        plug.set(gains[band], r.gainDb);
        plug.set(gains[band] + 1, r.freqHz);
        plug.set(gains[band] + 2, r.q);
    }
    plug.set(kLPFBypass, 0);
    plug.set(kLPFFrequency, 18000);
    plug.set(kMode, 4); // "Linear Phase"
}

// One 64-frame stereo block through process(), timed on its own.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

class Block {
public:
    Block()
        : inL_(benchsettings::noiseBlock(kBlockFrames, 1)),
          inR_(benchsettings::noiseBlock(kBlockFrames, 2)), outL_(kBlockFrames),
          outR_(kBlockFrames) {
        ins_[0] = inL_.data();
        ins_[1] = inR_.data();
        outs_[0] = outL_.data();
        outs_[1] = outR_.data();
        inBus_.numChannels = outBus_.numChannels = 2;
        inBus_.channelBuffers32 = ins_;
        outBus_.channelBuffers32 = outs_;
        data_.symbolicSampleSize = kSample32;
        data_.numSamples = kBlockFrames;
        data_.numInputs = data_.numOutputs = 1;
        data_.inputs = &inBus_;
        data_.outputs = &outBus_;
    }
    // The block's time; faults counts the page faults the block took.
    double run(IAudioProcessor& processor, long& faults) {
        const long before = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        processor.process(data_);
        const auto end = std::chrono::steady_clock::now();
        faults += minorFaults() - before;
        benchmark::DoNotOptimize(outL_.data());
        return std::chrono::duration<double, std::nano>(end - start).count();
    }

private:
    std::vector<float> inL_, inR_, outL_, outR_;
    float* ins_[2];
    float* outs_[2];
    AudioBusBuffers inBus_{}, outBus_{};
    ProcessData data_{};
};

enum Start : int {
    kReactivation = 0, // setActive(0), setActive(1) on a running instance
    kNewInstance = 1,  // a new instance's first activation
    kModeHandOver = 2, // "Digital" to "Linear Phase" while active: the route with the new kernel
};

std::unique_ptr<Instance> newInstance() {
    auto plug = std::make_unique<Instance>();
    if (!plug->ok()) return nullptr;
    ProcessSetup setup{0, kSample32, kBlockFrames, kRateHz};
    plug->processor->setupProcessing(setup);
    typicalSetting(*plug);
    return plug;
}

// Range 0: the taps; range 1: the Start. For the mode hand-over the first blocks are those of
// the first 150 ms after the mode change (the new route arrives within them, whenever the design
// ends) and the steady ones follow.
void BM_FirstBlocksAfterActivation(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    const auto start = static_cast<Start>(state.range(1));
    benchsettings::useScratchHome();
    globalPrefs().set("FFT IR Len", taps == 8192 ? 1 : 3); // "8k" or "128k"
    std::unique_ptr<Instance> plug = newInstance();
    if (!plug) {
        state.SkipWithError("no instance");
        return;
    }
    Block block;
    std::vector<double> first, steady;
    double firstFaults = 0.0;
    for (auto _ : state) {
        double firstWorst = 0.0, steadyWorst = 0.0;
        long faults = 0, steadyFaults = 0;
        if (start == kModeHandOver) {
            plug->set(kMode, 0);
            plug->component->setActive(1);
            for (int b = 0; b < 100; ++b) block.run(*plug->processor, steadyFaults);
            plug->set(kMode, 4);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
            while (std::chrono::steady_clock::now() < end)
                firstWorst = std::max(firstWorst, block.run(*plug->processor, faults));
        } else {
            if (start == kNewInstance) {
                state.PauseTiming();
                plug.reset();
                plug = newInstance();
                state.ResumeTiming();
            } else {
                plug->component->setActive(0);
            }
            plug->component->setActive(1);
            for (int b = 0; b < kFirstBlocks; ++b)
                firstWorst = std::max(firstWorst, block.run(*plug->processor, faults));
        }
        for (int b = 0; b < kSteadyBlocks; ++b)
            steadyWorst = std::max(steadyWorst, block.run(*plug->processor, steadyFaults));
        firstFaults += static_cast<double>(faults);
        first.push_back(firstWorst);
        steady.push_back(steadyWorst);
    }
    state.counters["first10_worst_x_budget"] = median(first) / kBudgetNs;
    state.counters["steady_worst_x_budget"] = median(steady) / kBudgetNs;
    state.counters["first10_page_faults"] = firstFaults / static_cast<double>(first.size());
    state.counters["first10_max_x_budget"] =
        *std::max_element(first.begin(), first.end()) / kBudgetNs;
}

} // namespace

BENCHMARK(BM_FirstBlocksAfterActivation)
    ->ArgsProduct({{8192, 131072}, {kReactivation, kNewInstance, kModeHandOver}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
