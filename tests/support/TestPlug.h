/*
 * Stands in for the real plug-in and its host, so that tests can drive parameters, chunks and
 * audio and then look at what happened. TestPlug hands its HostLog to the effect's user field,
 * where the static callback finds it again. Parameter and chunk overrides delegate to the
 * product's helpers, steered by the public switches, while change notices and audio calls are
 * merely counted or noted. PlugState snapshots taken around a load show whether it altered
 * anything.
 */
#pragma once

// A small concrete plug-in on the plug-in base for tests and the fuzzer: the product's
// parameter and chunk overrides made as the Plug object makes them (band scaling, true Q,
// number format, "has48"), a host callback that records what it is sent, and an editor that
// records the values it is given.

#include "dsp/EQBank.h"
#include "platform/vst2/AEffEditor.h"
#include "plugin/ChunkJson.h"
#include "plugin/ParamScaling.h"
#include "plugin/ParamText.h"
#include "plugin/PlugBaseJSON.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct HostLog {
    struct Call {
        std::int32_t opcode;
        std::int32_t index;
        float opt;
    };
    std::vector<Call> calls;
    // Returned for each recorded opcode, whatever it asks; a test sets it to play a host that
    // answers differently.
    std::intptr_t answer = 1;
    std::string vendor;

    static std::intptr_t callback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t /*value*/, void* ptr, float opt) {
        // The callback is static, so the log comes from the effect itself. A null user records
        // nothing and answers 0.
        auto* log = static_cast<HostLog*>(effect->user);
        if (!log) return 0;
        log->calls.push_back({opcode, index, opt});
        if (opcode == audioMasterGetVendorString && ptr)
            std::strcpy(static_cast<char*>(ptr), log->vendor.c_str());
        return log->answer;
    }
    int count(std::int32_t opcode) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Call& c : calls) n += c.opcode == opcode;
        return n;
    }
};

class RecordingEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    void setParameter(std::int32_t index, float value) override {
        values.emplace_back(index, value);
    }
    // Keeps only the latest distance; wheelHandled lets a test choose whether the editor claims
    // the event.
    bool onWheel(float distance) override {
        wheel = distance;
        return wheelHandled;
    }
    int count(std::int32_t index) const {
        int n = 0;
        for (const auto& v : values) n += v.first == index;
        return n;
    }
    // The last value sent for index; NaN when none was.
    float last(std::int32_t index) const {
        // Searches from the newest entry: after (3, 0.2) and (3, 0.7), last(3) gives 0.7.
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->first == index) return it->second;
        // NaN compares unequal to every number, so an equality check on a value that was not sent
        // fails.
        return std::nanf("");
    }

    std::vector<std::pair<std::int32_t, float>> values;
    float wheel = 0.0f;
    bool wheelHandled = true;
};

// Everything a chunk load may change, for before/after comparisons.
struct PlugState {
    std::vector<ProgramEntry> programs;
    std::vector<ProgramEntry> slots;
    std::vector<float> live;
    int program;
    int slot;
};

// Names are compared up to their NUL, so leftover bytes behind it do not count. The vector
// comparisons for PlugState below rely on this operator.
inline bool operator==(const ProgramEntry& a, const ProgramEntry& b) {
    return std::strcmp(a.name, b.name) == 0 && a.values == b.values;
}
inline bool operator==(const PlugState& a, const PlugState& b) {
    return a.programs == b.programs && a.slots == b.slots && a.live == b.live &&
           a.program == b.program && a.slot == b.slot;
}

class TestPlug : public PlugBaseJSON {
public:
    // Without a log the base gets no callback at all. The log is stored by pointer and must
    // outlive the callbacks made through it.
    explicit TestPlug(HostLog* log = nullptr) : PlugBaseJSON(log ? &HostLog::callback : nullptr) {
        cEffect.user = log;
        setCompareSlotParameter(kABBank);
    }

    RecordingEditor* attachEditor() {
        auto* ed = new RecordingEditor(this);
        setEditor(ed);
        return ed;
    }

    // The product's parameter overrides.
    float normalizedToPlain(int id, float n) override {
        // The bank takes part only in this direction and only while showTrueQ is on;
        // plainToNormalized passes null.
        return ParamScaling(params.data(), showTrueQ ? &bank : nullptr).normalizedToPlain(id, n);
    }
    float plainToNormalized(int id, float p) override {
        return ParamScaling(params.data(), nullptr).plainToNormalized(id, p);
    }
    void formatValue(int id, float n, char* text, bool asNote) override {
        // An unknown id leaves text untouched, so the caller should have filled it beforehand.
        if (!isParamId(id)) return;
        formatProductText(id, paramTable[id], normalizedToPlain(id, n), asNote, numberFormatSimple,
                          text);
    }
    // The id is checked first because it indexes paramTable.
    bool isSwitch(int id) override { return isParamId(id) && paramTable[id].curve == kCurveSwitch; }

    // The product's chunk overrides.
    JsonPtr buildChunk(bool isPreset) override {
        // The base builds the whole tree and the mark is added afterwards; a null tree is passed
        // on as it is.
        JsonPtr root = PlugBaseJSON::buildChunk(isPreset);
        if (root) ChunkJson::markHas48(root.get());
        return root;
    }
    // Keeps the answer in chunkHas48, which convertLoadedValue consults. The flags must therefore
    // be read before the values of the same chunk are converted, or the previous chunk's answer
    // decides.
    bool readChunkFlags(const cJSON* root) override {
        chunkHas48 = ChunkJson::hasHas48(root);
        return chunkHas48;
    }
    // A marked chunk's value is only narrowed to float; an unmarked one goes through the order
    // conversion for its id.
    float convertLoadedValue(int id, double value) override {
        return chunkHas48 ? static_cast<float>(value)
                          : ChunkJson::convertOrderWithoutHas48(id, value);
    }

    // The conditional yields one of the two counters itself, so the increment lands in the chosen
    // member.
    void parametersChanged(bool force) override { ++(force ? forcedChanges : plainChanges); }
    // Copies channel 0 only and leaves other outputs as they were. The accumulate argument is
    // noted but not applied: the output is overwritten, not added to.
    void processDouble(double** in, double** out, int frames, float accumulate) override {
        lastAccumulate = accumulate;
        for (int i = 0; i < frames; ++i) out[0][i] = in[0][i];
    }
    void processFloat(float** in, float** out, int frames, float accumulate) override {
        lastAccumulate = accumulate;
        for (int i = 0; i < frames; ++i) out[0][i] = in[0][i];
    }

    // Inspection.
    const ProgramEntry& program(int p) const { return programs[p]; }
    const ProgramEntry& slot(int k) const { return compareSlots[k]; }
    ProgramEntry& editProgram(int p) { return programs[p]; }
    ProgramEntry& editSlot(int k) { return compareSlots[k]; }
    int currentProgram() const { return curProgram; }
    std::uint32_t samplesCounted() const { return sampleCounter.load(); }
    PlugState state() const {
        // The initializers follow the member order of PlugState. The live list starts empty and is
        // filled from the normalized parameter values below.
        PlugState s{programs, compareSlots, {}, curProgram, currentCompareSlot};
        for (const ParamDesc& d : params) s.live.push_back(d.normalized);
        return s;
    }
    // Copies the bytes out, so the result does not depend on the plug-in's buffer afterwards. A
    // size of zero or less gives an empty string.
    std::string chunk(bool isPreset) {
        void* data = nullptr;
        const std::int32_t size = getChunk(&data, isPreset);
        return size > 0
                   ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                   : std::string();
    }
    // Loads text with its zero byte.
    std::int32_t load(const std::string& text, bool isPreset) {
        // setChunk takes a writable pointer, hence the copy. The size includes the terminator that
        // std::string keeps: "{}" is passed as 3 bytes.
        std::string bytes = text;
        return setChunk(&bytes[0], static_cast<std::int32_t>(bytes.size() + 1), isPreset);
    }

    EQBank bank;
    bool showTrueQ = false;
    bool numberFormatSimple = false;
    bool chunkHas48 = false;
    int forcedChanges = 0;
    int plainChanges = 0;
    // Stays at -1 until a process call stores its argument.
    float lastAccumulate = -1.0f;
};
