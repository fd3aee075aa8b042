#pragma once

#include "dsp/EQ.h"
#include "dsp/SectionRunner.h"
#include "dsp/TripleBuffer.h"

#include <cstdint>

// Up to four second-order sections in direct form I, run in place on float or double blocks.
// A new design never switches in at once: the cascade moves its coefficients linearly to each
// new target over kRampLength samples.
//
// Threads. The control side designs: setTargetCoefficients, setFlat, setOrder, reset and the
// queries work on its own copy of the target, which it publishes through a lock-free triple
// buffer. The audio thread takes the latest published target once, at the start of each block,
// so a target that arrives while a block runs is picked up by the next block and never lost.
// Whether the filter may stop processing (bypassed or inactive) travels with the target, so a
// bypass takes effect only through the ramp that leads to it.
class DF1Cascade : public virtual EQ {
public:
    static constexpr int kRampLength = 1000;
    static constexpr double kRampStep = 0.001;  // 1 / kRampLength

    DF1Cascade();
    ~DF1Cascade() override = default;

    void setOrder(int value) override;
    void reset() override;
    void setFlat(bool immediate) override;
    void processDouble(double* buffer, int numFrames) override;
    void processFloat(float* buffer, int numFrames) override;
    void getCoefficients(double* out) override;
    float getMagnitude(float freqHz) override;
    void setTargetCoefficients(const double* in) override;
    void setInactive(int value) override;

    // Audio thread: the block protocol by which an owner runs many cascades together (the bank
    // does). beginBlock takes the newest target and returns the number of sections to run, 0
    // when the filter is skipped; the owner copies those sections into lanes, runs them, copies
    // them back and calls endBlock. flushTinyState is the double path's guard. A settled
    // section copies neither its target nor its step, and gets back only its state.
    int beginBlock(bool flushTinyState);
    void endBlock(int numFrames);
    // Whether the coefficients move in this block (once beginBlock has run).
    bool ramping() const { return ramp_ >= 0; }
    void copyToLane(int k, const sectionrunner::LaneSpan& lanes, int lane) const;
    void copyFromLane(int k, const sectionrunner::LaneSpan& lanes, int lane, int numFrames);
    // Audio thread: changes whenever the cascade's coefficients or state change other than by
    // copyFromLane of a settled section. While it stays the same, a lane that got a settled
    // section by copyToLane and gave its state back by copyFromLane still holds exactly what
    // copyToLane would copy, so an owner that keeps its lanes between blocks may skip the copy.
    uint32_t laneEdits() const { return laneEdits_; }

    // Audio thread: forgets the signal history, for a cascade that runs again after its owner
    // stopped running it for a while.
    void clearHistory();

    // Audio thread (or when no audio runs): samples left in the ramp; <= 0 when none runs.
    int rampRemaining() const { return ramp_; }
    // Audio thread: the coefficients in use, 5 per section.
    const double* currentCoefficients() const { return &current_[0][0]; }
    // Audio thread: the recursion state {x1, x2, y1, y2} of each section.
    const double* sectionState() const { return &state_[0][0]; }

private:
    struct Target {
        double coeffs[kMaxSections][kDigitalSectionSize];
        int sections;
        bool skipWhenSettled;  // bypassed or inactive: nothing to do once the ramp has run out
        bool immediate;        // jump to the coefficients at once (setFlat(true))
        uint32_t targetSerial; // changes with every new target
        uint32_t resetSerial;  // changes with every reset request
    };

    void publish(bool newTarget);
    void takeTarget();
    template <class Sample>
    void process(Sample* buffer, int numFrames);

    // Control side.
    double target_[kMaxSections][kDigitalSectionSize];
    int sections_ = 1;
    int publishedSections_ = 1;
    uint32_t targetSerial_ = 0;
    uint32_t resetSerial_ = 0;
    bool immediate_ = false;  // whether the target of targetSerial_ is taken at once

    TripleBuffer<Target> handover_;

    // Audio side.
    double state_[kMaxSections][4];
    double current_[kMaxSections][kDigitalSectionSize];
    double runTarget_[kMaxSections][kDigitalSectionSize];
    double delta_[kMaxSections][kDigitalSectionSize];
    int runSections_ = 1;
    int ramp_ = 0;
    bool runSkip_ = true;
    bool skipping_ = true;
    uint32_t takenTargetSerial_ = 0;
    uint32_t takenResetSerial_ = 0;
    uint32_t laneEdits_ = 0;
};
