#include "platform/vst3/ParameterContainer.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace vst3;

namespace {
// For example, -0.2 gives 0.0 and 1.5 gives 1.0. A NaN fails the comparison inside std::max and
// would come out as 0.0, so setNormalized rejects it beforehand.
ParamValue clampNormalized(ParamValue value) {
    return std::min(1.0, std::max(0.0, value));
}
} // namespace

bool ParameterContainer::add(const ParameterInfo& info) {
    if (indexOf(info.id) >= 0) return false;
    const ParamValue start = std::isnan(info.defaultNormalizedValue)
                                 ? 0.0
                                 : clampNormalized(info.defaultNormalizedValue);
    try {
        entries_.push_back(Entry{info, start});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int32 ParameterContainer::indexOf(ParamID id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].info.id == id) return static_cast<int32>(i);
    return -1;
}

bool ParameterContainer::getInfo(int32 index, ParameterInfo& info) const {
    if (index < 0 || index >= count()) return false;
    info = entries_[static_cast<std::size_t>(index)].info;
    return true;
}

bool ParameterContainer::getNormalized(ParamID id, ParamValue& value) const {
    const int32 index = indexOf(id);
    if (index < 0) return false;
    value = entries_[static_cast<std::size_t>(index)].value;
    return true;
}

bool ParameterContainer::setNormalized(ParamID id, ParamValue value) {
    const int32 index = indexOf(id);
    if (index < 0 || std::isnan(value)) return false;
    entries_[static_cast<std::size_t>(index)].value = clampNormalized(value);
    return true;
}
