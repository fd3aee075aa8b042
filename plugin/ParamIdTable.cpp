/*
 * Turns the macro-built enumeration text into two parallel vectors and answers lookups in both
 * directions by linear scan. initParamIdTable parses the text into one shared table, which
 * paramIdValue and paramIdName then query. Until that parse has run the table is empty, so they
 * return -1 and null.
 */
#include "plugin/ParamIdTable.h"

#include "plugin/ParamIds.h"

#include <charconv>
#include <cstring>
#include <mutex>

namespace {

// An omitted start adds nothing: kBypass yields ", kBypass=0" and kGain yields ", kGain".
#define SOLVANTA_ID_TEXT(name, start) ", " #name #start
// Every entry is preceded by ", "; the text proper starts after the first one.
constexpr char kIdEnumText[] = SOLVANTA_PARAMETER_IDS(SOLVANTA_ID_TEXT)
    SOLVANTA_GUI_IDS(SOLVANTA_ID_TEXT) SOLVANTA_PROGRAM_IDS(SOLVANTA_ID_TEXT);
#undef SOLVANTA_ID_TEXT

constexpr std::size_t kMaxEntryLength = 255;

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

ParamIdTable& mutableTable() {
    static ParamIdTable table;
    return table;
}

// Reads a decimal integer as "%d" does: leading blanks, an optional sign, digits.
int readInt(const char* text, int fallback) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    // std::from_chars takes a minus sign but rejects a plus, so the plus is skipped first.
    if (*text == '+') ++text;
    int value = fallback;
    // Without digits, or on overflow, value is left untouched and the fallback is returned.
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

} // namespace

void ParamIdTable::parse(const char* text) {
    if (!text) return;
    int counter = 0;
    while (*text) {
        const char* comma = std::strchr(text, ',');
        const std::size_t length =
            comma ? static_cast<std::size_t>(comma - text) : std::strlen(text);
        std::string entry(text, length < kMaxEntryLength ? length : kMaxEntryLength);
        // Steps over the whole item, so the tail of an overlong one is dropped, not read as
        // another entry.
        text = comma ? comma + 1 : text + length;

        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            counter = readInt(entry.c_str() + equals + 1, counter);
            entry.resize(equals);
        }
        std::size_t begin = 0;
        while (begin < entry.size() && isBlank(entry[begin])) ++begin;
        std::size_t end = begin;
        while (end < entry.size() && !isBlank(entry[end])) ++end;
        names.emplace_back(entry, begin, end - begin);
        values.push_back(counter);
        ++counter;
    }
}

int ParamIdTable::valueOf(const char* name) const {
    if (!name) return -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return values[i];
    return -1;
}

const char* ParamIdTable::nameOf(int value) const {
    // Values can repeat: 20 is both kBand1Shift and kNumPrograms, and the parameter wins because
    // its list is parsed first.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return names[i].c_str();
    return nullptr;
}

const char* paramIdEnumText() {
    return kIdEnumText + 2;
}

const ParamIdTable& paramIdTable() {
    return mutableTable();
}

void initParamIdTable() {
    static std::once_flag once;
    std::call_once(once, [] { mutableTable().parse(paramIdEnumText()); });
}

int paramIdValue(const char* name) {
    return paramIdTable().valueOf(name);
}

const char* paramIdName(int id) {
    return paramIdTable().nameOf(id);
}
