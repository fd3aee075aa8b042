#include "EQBank.h"

#include "Analog.h"

#include <cmath>

EQBank::EQBank() { EQBank::setSampleRate(44100.0f); }

EQ* EQBank::getFilter(int row, int channel) {
    if (row < 0 || row >= kRows || channel < 0 || channel >= kChannels) return nullptr;
    return &cell(row, channel);
}

template <class Fn>
void EQBank::forChannels(int row, int channel, Fn&& fn) {
    if (channel == -1) {
        for (int c = 0; c < kChannels; ++c) fn(cell(row, c));
    } else {
        fn(cell(row, channel));
    }
    update(false);
}

void EQBank::processDouble(double** buffers, int numFrames, int numChannels) {
    const int n = numChannels < kChannels ? numChannels : kChannels;
    for (int c = 0; c < n; ++c) {
        if (buffers[c] == nullptr) continue;
        for (int row = 0; row < kRows; ++row) cell(row, c).processDouble(buffers[c], numFrames);
    }
}

void EQBank::processFloat(float** buffers, int numFrames, int numChannels) {
    const int n = numChannels < kChannels ? numChannels : kChannels;
    for (int c = 0; c < n; ++c) {
        if (buffers[c] == nullptr) continue;
        for (int row = 0; row < kRows; ++row) cell(row, c).processFloat(buffers[c], numFrames);
    }
}

void EQBank::setSampleRate(float rateHz) {
    sampleRate_ = rateHz;
    for (SolvantaEQ& f : cells_) {
        f.setSampleRate(rateHz);
        f.reset();
    }
}

void EQBank::setBypass(int value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setBypass(value); });
}
void EQBank::setType(int value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setType(value); });
}
void EQBank::setFrequency(float value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setFrequency(value); });
}
void EQBank::setOrder(int value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setOrder(value); });
}
void EQBank::setGain(float value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setGain(value); });
}
void EQBank::setQ(float value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setQ(value); });
}
void EQBank::setShift(float value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setShift(value); });
}
void EQBank::setInteraction(float value, int row, int channel) {
    forChannels(row, channel, [value](EQ& f) { f.setInteraction(value); });
}

void EQBank::update(bool) {}

double EQBank::getTrueQ(double q, int row) {
    EQ& f = cell(row, 0);
    const int type = f.getType();
    if (type != kTypeBell && type != kTypeBandPass) return q;
    return interactionQ(std::pow(10.0, f.getGain() / 40.0), q,
                        std::pow(10.0, f.getInteraction() / -20.0));
}
