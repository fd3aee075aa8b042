#pragma once

#include "dsp/DesignWorker.h"
#include "dsp/EQBank.h"
#include "dsp/FIRDesign.h"
#include "dsp/KernelDesigner.h"
#include "dsp/PartitionedConvolver.h"
#include "dsp/TripleBuffer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Processing modes, the value of the mode parameter.
enum EngineMode : int {
    kModeDigital = 0,       // "Digital": the biquad cascades
    kModeDigitalPlus = 1,   // "Digital+": the cascades, then a 64-tap correction FIR
    kModeMinimumPhase = 2,  // "Minimum Phase": one long minimum-phase FIR
    kModeAnaloguePhase = 3, // "Analogue Phase": the prototypes' magnitude and phase, centred
    kModeLinearPhase = 4,   // "Linear Phase": zero phase, centred
};

// The engine the plug-in owns: the filter bank with its five processing modes. In the recursive
// modes the cascades run (in "Digital+" followed by the small convolver); in the FIR modes one
// long kernel designed from all rows' analogue prototypes runs in the large convolver instead.
//
// Threads. setMode, update, setIRLength, setSampleRate, the setters, the queries,
// startDesignWorker and waitForDesigns belong to the control side (one thread at a time).
// processFloat/processDouble belong to the audio thread. What a block runs (mode, FIR stage,
// which large convolver) is published as one route through a lock-free hand-over after the
// design it needs is installed, so the old path keeps running until the new one is ready.
//
// Designs. The control side designs the biquads itself (cheap) and then asks for the FIR side
// of the change with a design request: the mode, the lengths, the rate and a snapshot of the
// rows' prototypes, put in a one-request slot (the latest wins). The design side takes the
// request, designs the kernel without touching the rows, installs it (it is the only caller of
// setKernel), owns the large convolver (made when a FIR mode needs it, retired when no mode in
// use does, freed once the audio thread has taken a route without it) and publishes the route.
// Without a worker the design side runs inside the control call, as a plain synchronous
// redesign; with startDesignWorker it runs on a thread of its own, so a control call never
// waits for a kernel design. The audio thread never waits for either.
class FFTEQBank : public EQBank {
public:
    static constexpr int kDefaultIRLength = 8192;
    static constexpr int kCorrectionLength = 64;

    FFTEQBank();
    ~FFTEQBank() override;

    void processDouble(double** buffers, int numFrames, int numChannels) override;
    void processFloat(float** buffers, int numFrames, int numChannels) override;
    void setSampleRate(float rateHz) override;
    void update(bool force) override;

    // Stores the mode and redesigns, also when the mode is unchanged.
    virtual void setMode(int mode);
    virtual int getLatency();
    virtual float getAnalogMagnitude(float freqHz);
    virtual float getAnalogPhase(float freqHz);
    virtual float getMagnitude(float freqHz);
    virtual float getAnalogToDigitalRatio(float freqHz);

    // A new FIR length (a power of two, 2048 to 131072 in the product) replaces the large
    // convolver and redesigns; the current length or an unusable one changes nothing.
    void setIRLength(int length);

    int getMode() const { return mode_; }
    int getIRLength() const { return irLength_; }
    bool isFIREnabled() const { return firEnabled_; }

    // From now on the FIR designs run on a worker thread (false when none could be started: they
    // stay synchronous). Stopped and joined by the destructor, before anything it uses goes.
    bool startDesignWorker();
    // Returns once every design asked for before the call is installed and its route published
    // (at once without a worker). For tests, and for callers that need the new path in place
    // before audio starts.
    void waitForDesigns();

    // Control side, while no audio thread runs (the caller stopped it and starts it again only
    // after the call): waits for the designs, then does here what the next block would do
    // first (takes the latest route, clears the signal state it asks to be cleared) and touches
    // the memory the route's blocks run on, so that the first block after a start costs no more
    // than any other.
    void prepareForAudio();

    // Instrumentation: the doubles of convolver state the audio thread cleared since
    // construction. Read it while no audio runs.
    std::uint64_t audioClearedDoubles() const { return audioCleared_; }

    // Bytes the engine holds for its FIR stage: the large convolver (also one retired and not yet
    // freed), the design workspace. Design side: only while no design runs (waitForDesigns); the
    // worker's idle trim may run meanwhile, and is kept apart by a lock of the control side.
    std::size_t firStageBytes() const;

private:
    struct Route {
        int mode = kModeDigital;
        bool fir = false;
        PartitionedConvolver* large = nullptr;
        uint32_t serial = 0;
        uint32_t resetSerial = 0; // changes when the convolvers' signal state must be cleared
    };

    // What the design side needs of one change, snapshot on the control side.
    struct DesignRequest {
        int mode = kModeDigital;
        bool fir = false;
        bool design = false; // redesign the kernels; else only publish (a signal state reset)
        int irLength = kDefaultIRLength;
        float sampleRateHz = 44100.0f;
        uint32_t resetSerial = 0;
        RowPrototype rows[kRows];
        double correction[kCorrectionLength / 2 + 1]; // the correction kernel's spectrum
    };

    void postDesign(bool design);
    // Design side.
    bool runDesignJob();
    void applyRequest(const DesignRequest& request);
    bool ensureLargeConvolver(int length);
    void retireLarge();
    void publishRoute(const DesignRequest& request);
    void freeRetired();
    // Audio side (or prepareForAudio): the published route, if any; the doubles cleared.
    std::size_t takeRoute();
    void enterCascades(bool cascades);
    PartitionedConvolver* routeConvolver() const;
    template <class Sample> void process(Sample** buffers, int numFrames, int numChannels);
    template <class Sample> void processCascades(Sample** buffers, int numFrames, int numChannels);

    // Control side.
    bool firEnabled_ = false;
    int mode_ = kModeDigital;
    int irLength_ = kDefaultIRLength;
    uint32_t resetSerial_ = 0;

    // The request slot, shared by the control and the design side.
    std::mutex requestMutex_;
    DesignRequest request_;
    bool requestFresh_ = false;

    // Design side (the worker thread, or the control call without one).
    DesignRequest job_;
    KernelDesigner designer_;
    std::unique_ptr<PartitionedConvolver> large_; // null while no FIR mode needs it
    std::unique_ptr<PartitionedConvolver> small_; // kernels set by the design side, run by audio
    struct Retired {
        std::unique_ptr<PartitionedConvolver> convolver;
        uint32_t replacedAt; // the first route serial without it
    };
    std::vector<Retired> retired_;
    uint32_t routeSerial_ = 0;
    TripleBuffer<Route> routes_;
    std::atomic<uint32_t> takenRouteSerial_{0};

    // Audio side.
    Route route_;
    bool cascadesRan_ = false;
    PartitionedConvolver* convolverRan_ = nullptr;
    std::uint64_t audioCleared_ = 0;

    // Between the worker's idle trim and firStageBytes (control side only, never the audio).
    mutable std::mutex trimMutex_;
    // Last, so that it is stopped and joined before anything its job uses is destroyed.
    std::unique_ptr<DesignWorker> worker_;
};
