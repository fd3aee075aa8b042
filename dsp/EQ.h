#pragma once

#include "dsp/FilterType.h"

#include <cstdint>

// The interface of one filter: parameters, design, processing and response queries.
//
// Threads: the parameter fields, the setters, update() and every query belong to the control
// side (the thread that applies parameter changes; the editor's queries are serialised with it
// by the owner). processFloat/processDouble belong to the audio thread; implementations hand
// designs across with lock-free hand-overs and never read the parameter fields while processing.
class EQ {
public:
    virtual ~EQ() = default;

    virtual void update(bool force);

    virtual void setSampleRate(float rateHz);
    virtual void setBypass(int value);
    virtual void setType(int value);
    virtual void setFrequency(float freqHz);
    virtual void setOrder(int value);
    virtual void setGain(float gainDb);
    virtual void setQ(float value);
    virtual void setShift(float percent);
    virtual void setInteraction(float amountDb);

    virtual int getBypass() { return bypass; }
    virtual int getType() { return type; }
    virtual float getFrequency() { return frequency; }
    virtual int getOrder() { return order; }
    virtual float getGain() { return gain; }
    virtual float getQ() { return q; }
    virtual float getShift() { return shift; }
    virtual float getInteraction() { return interaction; }
    virtual int isInactive() { return inactive; }
    virtual void setInactive(int value) { inactive = value; }

    virtual void reset() {}
    virtual void setFlat(bool /*immediate*/) {}
    virtual void processDouble(double* /*buffer*/, int /*numFrames*/) {}
    virtual void processFloat(float* /*buffer*/, int /*numFrames*/) {}
    virtual void getCoefficients(double* /*out*/) {}
    virtual float getMagnitude(float /*freqHz*/) { return 1.0f; }

    // Analogue responses of the current parameters; independent of the coefficients and the ramp.
    virtual void getAnalogSections(double* out);
    virtual float getAnalogMagnitude(float freqHz, bool ignoreBypass);
    virtual float getAnalogPhase(float freqHz);
    virtual float getAnalogToDigitalRatio(float freqHz);

    virtual void setTargetCoefficients(const double* /*in*/) {}

    float getSampleRate() const { return sampleRate; }

protected:
    // Initialised here, not by the complete filter's constructor, so that a designer that copies
    // them while the object is still being built reads defined values.
    int type = kTypeFlat;
    int order = 2;
    int bypass = 1;
    int inactive = 0;
    float frequency = 1000.0f;
    float gain = 0.0f;
    float q = 0.707f;
    float shift = 0.5f;
    float interaction = 0.0f;
    float sampleRate = 44100.0f;

private:
    // The analogue prototype the last magnitude query built, and the bit patterns of the
    // parameters it was built from (bypass as queried): the graph asks for hundreds of
    // frequencies of the same parameters each frame, and the prototype is a pure function of
    // them, so reusing it gives the same bits. Written by the magnitude query, on the control
    // side like every query.
    struct PrototypeCache {
        bool valid = false;
        std::uint32_t key[8] = {};
        int numSections = 0;
        double sections[kMaxSections * kAnalogSectionSize] = {};
    };
    PrototypeCache magnitudePrototype;
};
