#include "dsp/EQBank.h"

#include "dsp/Analog.h"

#include <cmath>
#include <type_traits>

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

// Every active section of every row of both channels runs in one pass of the section runner,
// which overlaps their recursions; per section and sample the arithmetic is that of the row's
// own loop. Settled sections copy only their state out, and in only when their lane no longer
// holds it (a change of layout, a reset, a non-finite or flushed state, a ramp).
template <class Sample>
void EQBank::processRows(Sample** buffers, int numFrames, int numChannels) {
    if (numFrames <= 0) return;
    const int n = numChannels < kChannels ? numChannels : kChannels;
    int counts[kChannels] = {};
    bool ramps = false;
    for (int c = 0; c < n; ++c) {
        if (buffers[c] == nullptr) continue;
        for (int row = 0; row < kRows; ++row) {
            SolvantaEQ& f = cell(row, c);
            const int sections = f.beginBlock(std::is_same_v<Sample, double>);
            if (sections > 0) ramps = ramps || f.ramping();
            for (int k = 0; k < sections; ++k) laneRefs_[c][counts[c]++] = {&f, k};
        }
    }
    if (counts[0] + counts[1] == 0) {
        residentCount_[0] = residentCount_[1] = 0;
        return;
    }
    const sectionrunner::LaneSpan lanes = lanes_.span(counts[0], counts[1], ramps);
    for (int c = 0; c < kChannels; ++c) {
        for (int s = 0; s < counts[c]; ++s) {
            const LaneRef& ref = laneRefs_[c][s];
            const Resident& held = residents_[c][s];
            const bool kept = s < residentCount_[c] && held.cell == ref.cell &&
                              held.section == ref.section && held.edits == ref.cell->laneEdits() &&
                              !ref.cell->ramping();
            if (!kept) ref.cell->copyToLane(ref.section, lanes, 2 * s + c);
        }
    }
    Sample* run[kChannels] = {counts[0] > 0 ? buffers[0] : nullptr,
                              counts[1] > 0 ? buffers[1] : nullptr};
    sectionrunner::run(lanes, run, numFrames);
    for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < counts[c]; ++s)
            laneRefs_[c][s].cell->copyFromLane(laneRefs_[c][s].section, lanes, 2 * s + c,
                                                numFrames);
    // Kept for the next block, with the cells' edits as they stand while lane and cell agree
    // (endBlock may yet change the state): the settled lanes of a block without ramps (a
    // ramping lane holds the coefficients of the block's start). A channel that did not run
    // keeps nothing: the kernels clear the state of the lanes they do not use.
    for (int c = 0; c < kChannels; ++c) {
        for (int s = 0; s < counts[c]; ++s) {
            const LaneRef& ref = laneRefs_[c][s];
            residents_[c][s] = {ref.cell, ref.section, ref.cell->laneEdits()};
        }
        residentCount_[c] = ramps ? 0 : counts[c];
    }
    // Only once all of a cell's sections are back: endBlock moves its ramp on.
    for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < counts[c]; ++s)
            if (laneRefs_[c][s].section == 0) laneRefs_[c][s].cell->endBlock(numFrames);
}

void EQBank::processDouble(double** buffers, int numFrames, int numChannels) {
    processRows(buffers, numFrames, numChannels);
}

void EQBank::processFloat(float** buffers, int numFrames, int numChannels) {
    processRows(buffers, numFrames, numChannels);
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
