#include "EQBank.h"

#include "Analog.h"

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

// Every active section of every row runs sample by sample. When both channels run the same
// sections at the same point of their ramps (always so when both are driven alike), they run
// together, one channel in each half of a vector.
template <class Sample>
void EQBank::processRows(Sample** buffers, int numFrames, int numChannels) {
    if (numFrames <= 0) return;
    const int n = numChannels < kChannels ? numChannels : kChannels;
    int counts[kChannels] = {};
    for (int c = 0; c < n; ++c) {
        if (buffers[c] == nullptr) continue;
        for (int row = 0; row < kRows; ++row) {
            SolvantaEQ& f = cell(row, c);
            const int sections = f.beginBlock(std::is_same_v<Sample, double>);
            for (int k = 0; k < sections; ++k) laneRefs_[c][counts[c]++] = {&f, k};
        }
    }
    bool paired = n == 2 && buffers[0] != nullptr && buffers[1] != nullptr &&
                  counts[0] == counts[1] && counts[0] > 0;
    for (int i = 0; paired && i < counts[0]; ++i) {
        const LaneRef &l = laneRefs_[0][i], &r = laneRefs_[1][i];
        paired = l.section == r.section && l.cell->rampRemaining() == r.cell->rampRemaining();
    }
    if (paired) {
        for (int i = 0; i < counts[0]; ++i) {
            laneRefs_[0][i].cell->copyToLane(laneRefs_[0][i].section, pairedLanes_[i], 0);
            laneRefs_[1][i].cell->copyToLane(laneRefs_[1][i].section, pairedLanes_[i], 1);
        }
        sectionrunner::run<2>(pairedLanes_, counts[0], buffers, numFrames);
        for (int i = 0; i < counts[0]; ++i) {
            laneRefs_[0][i].cell->copyFromLane(laneRefs_[0][i].section, pairedLanes_[i], 0,
                                                numFrames);
            laneRefs_[1][i].cell->copyFromLane(laneRefs_[1][i].section, pairedLanes_[i], 1,
                                                numFrames);
        }
    } else {
        for (int c = 0; c < n; ++c) {
            if (counts[c] == 0) continue;
            for (int i = 0; i < counts[c]; ++i)
                laneRefs_[c][i].cell->copyToLane(laneRefs_[c][i].section, lanes_[i], 0);
            sectionrunner::run<1>(lanes_, counts[c], &buffers[c], numFrames);
            for (int i = 0; i < counts[c]; ++i)
                laneRefs_[c][i].cell->copyFromLane(laneRefs_[c][i].section, lanes_[i], 0,
                                                    numFrames);
        }
    }
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < counts[c]; ++i)
            if (laneRefs_[c][i].section == 0) laneRefs_[c][i].cell->endBlock(numFrames);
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
