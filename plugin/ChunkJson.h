#pragma once

#include <cjson/cJSON.h>

#include <memory>
#include <optional>

// The JSON pieces of the state chunk shared by the plug-in base, the product and the editor:
// an owning tree pointer, member lookup, and the readers that turn untrusted members into
// checked values. Member names match in any letter case and the first match counts.
struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

namespace ChunkJson {

// First member of object named name in any letter case; null when object is no JSON object.
const cJSON* member(const cJSON* object, const char* name);
// The same, null unless the member is an array / an object.
const cJSON* arrayMember(const cJSON* object, const char* name);
const cJSON* objectMember(const cJSON* object, const char* name);

// A normalised value: a number clamped to 0..1. No value for a missing item, a NaN or anything
// that is not a number.
std::optional<double> readNormalized(const cJSON* item);
// An index read as an integer (truncated toward zero): no value unless it is a number that
// lands in 0..count-1.
std::optional<int> readIndex(const cJSON* item, int count);

// Whether root is a bank chunk: an object holding the programs or the compare slots ("presets"
// or "ab", in any letter case and of any type); older banks may lack one of them. Anything else,
// a preset-form chunk included (its "settings" and "has48" are a bank's too), is no bank and
// must not be read as one, which would overwrite the compare slots with the live values.
bool isBankChunk(const cJSON* root);

// Appends a new object to an array; null (and nothing appended) when that fails.
cJSON* appendObject(cJSON* array);
// The root's "settings" object, appended when there is none yet. The plug-in base keeps the
// current program and compare slot in it; the editor adds its own members.
cJSON* settingsObject(cJSON* root);

// The "has48" member that this product writes into every chunk. Chunks of older builds lack
// it; their filter orders were stored on a shorter scale and load times 0.75.
void markHas48(cJSON* root);
bool hasHas48(const cJSON* root);
float convertOrderWithoutHas48(int id, double value);

} // namespace ChunkJson
