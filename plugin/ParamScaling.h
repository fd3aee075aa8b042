#pragma once

#include "plugin/ParamDesc.h"

class EQBank;

// The product's view of a parameter value: band gains in dB (the -1..1 value times kScale),
// band frequencies shifted by kFShift, and optionally a band's effective ("true") Q as the
// filter bank computes it after the gain/Q interaction. The base curves stay the one mapping;
// this adds only the three product factors on top, read from the instance's live descriptors.
//
// Threads: control side (reads the live descriptors and the bank's filter settings).
class ParamScaling {
public:
    // live: the instance's 53 live descriptors. trueQBank: the bank whose rows give the
    // effective Q of a band; null shows the nominal Q.
    ParamScaling(const ParamDesc* live, EQBank* trueQBank) : params(live), bank(trueQBank) {}

    float normalizedToPlain(int id, float n) const;
    // Inverse of the scaling of gains and frequencies; a Q is always taken as the nominal Q.
    float plainToNormalized(int id, float p) const;

private:
    const ParamDesc* params;
    EQBank* bank;
};
