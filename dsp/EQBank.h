#pragma once

#include "dsp/SolvantaEQ.h"

#include <cstdint>

// The equaliser's filters: nine rows for each of two channels, each cell a SolvantaEQ. Runs each
// channel's block through the rows in row order, forwards parameter changes to one channel
// (0 or 1) or to both (-1), and answers the effective Q of a band.
//
// Rows: 0 high-pass, 1..6 bands 1..6, 7 low-pass, 8 second high-pass.
// Threads: processFloat/processDouble on the audio thread; setters, update and getTrueQ on the
// control side; getFilter hands out the cells for control-side queries.
class EQBank {
public:
    static constexpr int kRows = 9;
    static constexpr int kChannels = 2;

    EQBank();
    virtual ~EQBank() = default;
    EQBank(const EQBank&) = delete;
    EQBank& operator=(const EQBank&) = delete;

    virtual EQ* getFilter(int row, int channel);
    virtual void processDouble(double** buffers, int numFrames, int numChannels);
    virtual void processFloat(float** buffers, int numFrames, int numChannels);
    virtual void setSampleRate(float rateHz);
    virtual void setBypass(int value, int row, int channel);
    virtual void setType(int value, int row, int channel);
    virtual void setFrequency(float value, int row, int channel);
    virtual void setOrder(int value, int row, int channel);
    virtual void setGain(float value, int row, int channel);
    virtual void setQ(float value, int row, int channel);
    virtual void setShift(float value, int row, int channel);
    virtual void setInteraction(float value, int row, int channel);
    virtual void update(bool force);
    virtual double getTrueQ(double q, int row);

    float getSampleRate() const { return sampleRate_; }

protected:
    SolvantaEQ& cell(int row, int channel) { return cells_[row * kChannels + channel]; }

private:
    template <class Fn>
    void forChannels(int row, int channel, Fn&& fn);
    template <class Sample>
    void processRows(Sample** buffers, int numFrames, int numChannels);

    static constexpr int kMaxSlots = kRows * kMaxSections;
    struct LaneRef {
        SolvantaEQ* cell;
        int section;
    };

    SolvantaEQ cells_[kRows * kChannels];
    // What a lane held at the end of the last block it ran: its section and that cell's
    // laneEdits then. A settled section found there again is not copied in again.
    struct Resident {
        const SolvantaEQ* cell;
        int section;
        uint32_t edits;
    };

    // Audio side: the sections that run in the current block (slot s of channel c in lane
    // 2s + c), and their working copies, kept between blocks.
    LaneRef laneRefs_[kChannels][kMaxSlots];
    Resident residents_[kChannels][kMaxSlots];
    int residentCount_[kChannels] = {};
    sectionrunner::LaneSet<kMaxSlots> lanes_;
    float sampleRate_ = 44100.0f;
};
