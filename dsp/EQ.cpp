#include "dsp/EQ.h"

#include "dsp/Analog.h"

void EQ::update(bool) {}

void EQ::setSampleRate(float rateHz) {
    sampleRate = rateHz;
    reset();
}

void EQ::setBypass(int value) {
    bypass = value;
    update(false);
}

void EQ::setType(int value) {
    type = value;
    update(false);
}

void EQ::setFrequency(float freqHz) {
    frequency = freqHz;
    update(false);
}

void EQ::setOrder(int value) {
    order = value;
    update(false);
}

void EQ::setGain(float gainDb) {
    gain = gainDb;
    update(false);
}

void EQ::setQ(float value) {
    q = value;
    update(false);
}

void EQ::setShift(float percent) {
    shift = percent;
    update(false);
}

void EQ::setInteraction(float amountDb) {
    interaction = amountDb;
    update(false);
}

void EQ::getAnalogSections(double* out) {
    analogPrototype(out, bypass, type, frequency, gain, q, shift, interaction, order);
}

float EQ::getAnalogMagnitude(float freqHz, bool ignoreBypass) {
    return analogMagnitude(freqHz, ignoreBypass ? 0 : bypass, type, frequency, gain, q, shift,
                           interaction, order);
}

float EQ::getAnalogPhase(float freqHz) {
    return analogPhase(freqHz, bypass, type, frequency, gain, q, shift, interaction, order);
}

float EQ::getAnalogToDigitalRatio(float freqHz) {
    return getAnalogMagnitude(freqHz, false) / getMagnitude(freqHz);
}
