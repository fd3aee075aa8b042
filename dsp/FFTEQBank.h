#pragma once

#include "EQBank.h"
#include "PartitionedConvolver.h"
#include "TripleBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Processing modes, the value of the mode parameter.
enum EngineMode : int {
    kModeDigital = 0,        // "Digital": the biquad cascades
    kModeDigitalPlus = 1,    // "Digital+": the cascades, then a 64-tap correction FIR
    kModeMinimumPhase = 2,   // "Minimum Phase": one long minimum-phase FIR
    kModeAnaloguePhase = 3,  // "Analogue Phase": the prototypes' magnitude and phase, centred
    kModeLinearPhase = 4,    // "Linear Phase": zero phase, centred
};

// The engine the plug-in owns: the filter bank with its five processing modes. In the recursive
// modes the cascades run (in "Digital+" followed by the small convolver); in the FIR modes one
// long kernel designed from all rows' analogue prototypes runs in the large convolver instead.
//
// Threads. setMode, update, setIRLength, setSampleRate, the setters and the queries belong to the
// control side. processFloat/processDouble belong to the audio thread. What a block runs (mode,
// FIR stage, which large convolver) is published as one route through a lock-free hand-over
// after the design it needs is installed, so the old path keeps running until the new one is
// ready. A replaced large convolver is freed on the control side once the audio thread has
// taken a route without it.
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

private:
    struct Route {
        int mode = kModeDigital;
        bool fir = false;
        PartitionedConvolver* large = nullptr;
        uint32_t serial = 0;
        uint32_t resetSerial = 0;  // changes when the convolvers' signal state must be cleared
    };

    void publishRoute();
    void freeRetired();
    template <class Sample>
    void process(Sample** buffers, int numFrames, int numChannels);
    template <class Sample>
    void processCascades(Sample** buffers, int numFrames, int numChannels);

    // Control side.
    std::unique_ptr<PartitionedConvolver> large_;
    std::unique_ptr<PartitionedConvolver> small_;
    struct Retired {
        std::unique_ptr<PartitionedConvolver> convolver;
        uint32_t replacedAt;  // the first route serial without it
    };
    std::vector<Retired> retired_;
    bool firEnabled_ = false;
    int mode_ = kModeDigital;
    int irLength_ = kDefaultIRLength;
    uint32_t routeSerial_ = 0;
    uint32_t resetSerial_ = 0;

    TripleBuffer<Route> routes_;
    std::atomic<uint32_t> takenRouteSerial_{0};

    // Audio side.
    Route route_;
    bool cascadesRan_ = false;
    PartitionedConvolver* convolverRan_ = nullptr;
};
