#pragma once

// Everything of the VST3 binary interface at once: types, ids, records and interfaces.
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3Types.h"
#include "platform/vst3/Vst3View.h"
