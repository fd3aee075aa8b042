#pragma once

#include "platform/vst3/Vst3Factory.h"

// The module's one plug-in factory: vendor "Quembrix", one class "Solvanta" ("Fx|EQ") whose
// instances are VST3Wrap adapters.
//
// Threads: hosts call it from one thread (their UI thread); a lock keeps two callers apart all
// the same.

// The process-wide factory with one more reference for the caller: the first call creates it,
// later ones hand out the same one while the host holds it, and once the host has released it
// completely the next call creates a new one. Null only when memory runs out.
vst3::IPluginFactory* getPluginFactory();

// The class description, formed once per process.
const vst3::PClassInfo2& solvantaClassInfo();
