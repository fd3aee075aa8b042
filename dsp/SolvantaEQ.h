#pragma once

#include "dsp/DF1Cascade.h"
#include "dsp/SolvantaCoeffs.h"

// The complete filter: the product's designer over the section cascade. It adds nothing; the
// virtual bases share one EQ part.
class SolvantaEQ : public virtual SolvantaCoeffs, public virtual DF1Cascade {
public:
    SolvantaEQ() = default;
    ~SolvantaEQ() override = default;
};
