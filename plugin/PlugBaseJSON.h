#pragma once

#include "plugin/ChunkJson.h"
#include "plugin/PlugBase.h"

#include <memory>
#include <optional>
#include <vector>

// The plug-in base with its state as one JSON text chunk followed by one zero byte, in two
// forms: the preset form (the current program) and the bank form (all 20 programs, the eight
// compare slots, and in "settings" the current program and slot). A bank file holds exactly the
// bank-form bytes.
//
// A chunk from outside is untrusted: it must be valid JSON whose root is an object and end with
// its zero byte within the given size, and a bank must hold at least one member of a bank
// (ChunkJson::isBankChunk), or nothing changes. It is read into temporaries first
// (indices range-checked, values clamped to 0..1 where they enter; NaN and non-numbers leave
// the previous value) and applied only then.
//
// Threads: control side only, under the instance's control mutex (host state calls, default
// bank loading, the editor's bank files).
class PlugBaseJSON : public PlugBase {
public:
    explicit PlugBaseJSON(audioMasterCallback host);

    // Builds the text of the asked form and keeps it until the next getChunk, resume or
    // destruction; returns its length plus the zero byte, 0 (and *data null) on failure.
    std::int32_t getChunk(void** data, bool isPreset) override;
    // Reads and applies a text of the asked form, then parametersChanged (true) in any case;
    // returns the text's length without the zero byte, 0 when there is no zero byte.
    std::int32_t setChunk(void* data, std::int32_t byteSize, bool isPreset) override;
    // Releases the kept chunk text, then the base's resume.
    void resume() override;

    // The tree of either form; the product appends its members to it.
    virtual JsonPtr buildChunk(bool isPreset);
    // Parses a NUL-terminated text and applies it; returns the tree, or null when the text was
    // rejected and nothing changed.
    virtual JsonPtr parseChunk(const char* text, bool isPreset);
    // Reads the root's format flags before any value is read.
    virtual bool readChunkFlags(const cJSON* /*root*/) { return false; }
    // A loaded value (already clamped to 0..1) as it is stored; the result must stay in 0..1.
    virtual float convertLoadedValue(int /*id*/, double value) { return static_cast<float>(value); }

protected:
    // "parameters": one number per id, named by the id table, in id order.
    void writeParameterValues(cJSON* object, const ProgramEntry& entry) const;
    // Reads "parameters" of object into entry; absent members keep their value.
    void readParameterValues(const cJSON* object, ProgramEntry& entry);

private:
    struct TextDeleter {
        void operator()(char* text) const { cJSON_free(text); }
    };

    // A bank read from a chunk, before anything of it is applied.
    struct BankImage {
        std::vector<ProgramEntry> programs;
        std::vector<ProgramEntry> slots;
        bool hasPrograms = false;   // the chunk has "presets"
        bool hasSlots = false;      // the chunk has "ab"
        int slotCount = 0;          // slots read from "ab"
        std::optional<int> program; // "currentPreset", when valid
        std::optional<int> slot;    // "currentAB", when valid
    };

    void writeBank(cJSON* root) const;
    void applyPreset(const cJSON* root);
    BankImage readBank(const cJSON* root);
    void applyBank(BankImage bank);

    std::unique_ptr<char, TextDeleter> chunkText;
};
