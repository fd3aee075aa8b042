/*
 * Stores one filter's parameters and answers analogue response queries straight from them, passing
 * the current fields to the prototype functions on each call. Parameter setters write their field
 * first and then call the virtual update(false), so an override sees the new value; the base
 * update does nothing.
 */
#include "dsp/EQ.h"

#include "dsp/Analog.h"

#include <algorithm>
#include <cstring>

void EQ::update(bool) {}

// Unlike the other setters, this ends in the virtual reset() and does not call update().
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

namespace {

// Comparing bits lets an unchanged NaN match itself, while 0.0f and -0.0f count as different.
std::uint32_t bitsOf(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

float EQ::getAnalogMagnitude(float freqHz, bool ignoreBypass) {
    const int queried = ignoreBypass ? 0 : bypass;
    // Must hold every argument given to analogPrototype below, or a change could return a stale
    // curve. With bypass 1, alternating ignoreBypass switches key[0] between 0 and 1 and rebuilds
    // each time.
    const std::uint32_t key[8] = {static_cast<std::uint32_t>(queried),
                                  static_cast<std::uint32_t>(type),
                                  static_cast<std::uint32_t>(order),
                                  bitsOf(frequency),
                                  bitsOf(gain),
                                  bitsOf(q),
                                  bitsOf(shift),
                                  bitsOf(interaction)};
    PrototypeCache& p = magnitudePrototype;
    if (!p.valid || !std::equal(key, key + 8, p.key)) {
        analogPrototype(p.sections, queried, type, frequency, gain, q, shift, interaction, order);
        p.numSections = prototypeSections(order);
        std::copy(key, key + 8, p.key);
        p.valid = true;
    }
    return analogSectionsMagnitude(p.sections, p.numSections, freqHz);
}

float EQ::getAnalogPhase(float freqHz) {
    return analogPhase(freqHz, bypass, type, frequency, gain, q, shift, interaction, order);
}

// Honours bypass; with the base getMagnitude, which returns 1, this equals the analogue magnitude.
float EQ::getAnalogToDigitalRatio(float freqHz) {
    return getAnalogMagnitude(freqHz, false) / getMagnitude(freqHz);
}
