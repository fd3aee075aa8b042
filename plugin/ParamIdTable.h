#pragma once

#include <string>
#include <vector>

// Name-to-id and id-to-name lookups over the enumeration text of all parameter ids, the GUI
// tags and the program count. The state chunk keys parameter values by these names and the
// editor layouts name their controls with them.
//
// Threads: the process-wide table is filled once (initParamIdTable, safe to call from any
// thread and any number of times) and only read afterwards, so lookups need no lock.
class ParamIdTable {
public:
    // Appends one (name, value) entry per comma-separated item: an item "name=N" restarts the
    // count at N, any other item takes the previous value plus one.
    void parse(const char* text);
    // Value of the first entry named exactly name (case-sensitive, whole name); -1 when there is
    // none or name is null.
    int valueOf(const char* name) const;
    // Name of the first entry with this value; null when there is none.
    const char* nameOf(int value) const;
    int size() const { return static_cast<int>(values.size()); }

private:
    std::vector<std::string> names;
    std::vector<int> values;
};

// The enumeration text held in the module ("kBypass=0, kGain, ..., kNumPrograms=20").
const char* paramIdEnumText();

// The process-wide table, created empty on first use.
const ParamIdTable& paramIdTable();
// Parses the enumeration text into the process-wide table, once per process.
void initParamIdTable();
int paramIdValue(const char* name);
const char* paramIdName(int id);
