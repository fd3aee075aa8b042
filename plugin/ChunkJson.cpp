#include "plugin/ChunkJson.h"

#include "plugin/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace ChunkJson {

const cJSON* member(const cJSON* object, const char* name) {
    if (!cJSON_IsObject(object)) return nullptr;
    return cJSON_GetObjectItem(object, name);
}

const cJSON* arrayMember(const cJSON* object, const char* name) {
    const cJSON* item = member(object, name);
    return cJSON_IsArray(item) ? item : nullptr;
}

const cJSON* objectMember(const cJSON* object, const char* name) {
    const cJSON* item = member(object, name);
    return cJSON_IsObject(item) ? item : nullptr;
}

std::optional<double> readNormalized(const cJSON* item) {
    // NaN is refused first because clamp would let it through; infinities end at 0 or 1.
    if (!cJSON_IsNumber(item) || std::isnan(item->valuedouble)) return std::nullopt;
    return std::clamp(item->valuedouble, 0.0, 1.0);
}

std::optional<int> readIndex(const cJSON* item, int count) {
    if (!cJSON_IsNumber(item)) return std::nullopt;
    const double index = std::trunc(item->valuedouble);
    // Tested before the cast, which is undefined for values an int cannot hold; the negated form
    // also refuses NaN. With count 4, 3.9 gives 3 and 4.0 gives no value.
    if (!(index >= 0.0 && index < static_cast<double>(count))) return std::nullopt;
    return static_cast<int>(index);
}

bool isBankChunk(const cJSON* root) {
    return member(root, "presets") != nullptr || member(root, "ab") != nullptr;
}

cJSON* appendObject(cJSON* array) {
    cJSON* item = cJSON_CreateObject();
    if (!item) return nullptr;
    if (!cJSON_AddItemToArray(array, item)) {
        // A failed add leaves the item without an owner, so it is freed here.
        cJSON_Delete(item);
        return nullptr;
    }
    return item;
}

cJSON* settingsObject(cJSON* root) {
    cJSON* settings = cJSON_GetObjectItem(root, "settings");
    if (cJSON_IsObject(settings)) return settings;
    return cJSON_AddObjectToObject(root, "settings");
}

void markHas48(cJSON* root) {
    cJSON_AddStringToObject(root, "has48", "yes");
}

bool hasHas48(const cJSON* root) {
    return member(root, "has48") != nullptr;
}

float convertOrderWithoutHas48(int id, double value) {
    // A stored 0.8 becomes 0.6 for these three orders; other ids keep their value.
    if (id == kHPF2Order || id == kHPFOrder || id == kLPFOrder) value *= 0.75;
    return static_cast<float>(value);
}

} // namespace ChunkJson
