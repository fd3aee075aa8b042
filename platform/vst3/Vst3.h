#pragma once

// Everything of the VST3 binary interface at once: types, ids, records and interfaces.
#include "Vst3Base.h"
#include "Vst3Component.h"
#include "Vst3Controller.h"
#include "Vst3Factory.h"
#include "Vst3Processor.h"
#include "Vst3Types.h"
#include "Vst3View.h"
