#pragma once

#include "platform/vst3/Vst3Controller.h"

#include <vector>

// A controller's list of parameter descriptions with their current normalised values, in the
// order they were added (the host's parameter index). The edit controller base answers its
// parameter queries from it; terminate() empties it.
//
// Threads: control side only, serialised by the caller; adding allocates.
class ParameterContainer {
public:
    // Appends a parameter whose value starts at its default. False (nothing added) when the id
    // is already present or memory runs out.
    bool add(const vst3::ParameterInfo& info);
    void removeAll() { entries_.clear(); }

    vst3::int32 count() const { return static_cast<vst3::int32>(entries_.size()); }
    // Index of the parameter with this id, or -1.
    vst3::int32 indexOf(vst3::ParamID id) const;

    // False for an unknown index or id; the output is then left alone.
    bool getInfo(vst3::int32 index, vst3::ParameterInfo& info) const;
    bool getNormalized(vst3::ParamID id, vst3::ParamValue& value) const;
    // Stores the value clamped to 0..1; false for an unknown id or a NaN value.
    bool setNormalized(vst3::ParamID id, vst3::ParamValue value);

private:
    struct Entry {
        vst3::ParameterInfo info;
        vst3::ParamValue value;
    };

    std::vector<Entry> entries_;
};
