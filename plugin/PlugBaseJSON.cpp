/*
 * Turns programs, compare slots and current indices into JSON text for the host and back. Writing
 * builds a tree, prints it and keeps the text alive for the caller. Reading first fills a copied
 * program or a BankImage, then applies it through setProgram and recallCompareSlot, so that the
 * live values, host and editor follow. As the copies start from the present state, members absent
 * from a chunk keep their old contents.
 */
#include "plugin/PlugBaseJSON.h"

#include "plugin/ParamIdTable.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace ChunkJson;

PlugBaseJSON::PlugBaseJSON(audioMasterCallback host)
    : PlugBase(host, fourCharCode("Solv"), ParamDescTable.data()) {
    // Makes the host save and restore state through getChunk and setChunk instead of parameter by
    // parameter.
    programsAreChunks(true);
    initParamIdTable(); // the chunk names every value by its id's name
}

std::int32_t PlugBaseJSON::getChunk(void** data, bool isPreset) {
    if (!data) return 0;
    *data = nullptr;
    const JsonPtr root = buildChunk(isPreset);
    char* text = root ? cJSON_Print(root.get()) : nullptr;
    if (!text) return 0;
    // Frees the previous call's text, so a pointer handed out then ends here. A failed call
    // returns earlier and keeps the old text.
    chunkText.reset(text);
    *data = text;
    return static_cast<std::int32_t>(std::strlen(text) + 1);
}

std::int32_t PlugBaseJSON::setChunk(void* data, std::int32_t byteSize, bool isPreset) {
    std::int32_t length = 0;
    const char* text = static_cast<const char*>(data);
    // The search stays within byteSize, and its hit is what allows strlen in parseChunk. With ten
    // bytes and the zero at offset 6, length is 6 and the last three bytes are ignored. A length
    // above zero does not mean the JSON was accepted.
    const void* zero =
        text && byteSize > 0 ? std::memchr(text, 0, static_cast<std::size_t>(byteSize)) : nullptr;
    // Without its zero byte the text was cut off somewhere: nothing of it is applied.
    if (zero) {
        length = static_cast<std::int32_t>(static_cast<const char*>(zero) - text);
        parseChunk(text, isPreset);
    }
    parametersChanged(true);
    return length;
}

void PlugBaseJSON::resume() {
    chunkText.reset();
    PlugBase::resume();
}

// Writing

JsonPtr PlugBaseJSON::buildChunk(bool isPreset) {
    JsonPtr root(cJSON_CreateObject());
    if (!root) return nullptr;
    if (isPreset) {
        writeParameterValues(root.get(), programs[curProgram]);
        cJSON_AddStringToObject(root.get(), "name", programs[curProgram].name);
    } else {
        writeBank(root.get());
    }
    return root;
}

void PlugBaseJSON::writeBank(cJSON* root) const {
    // Items carry no number: readBank goes by their position in the array, so the order must stay.
    cJSON* presets = cJSON_AddArrayToObject(root, "presets");
    for (const ProgramEntry& program : programs) {
        cJSON* item = appendObject(presets);
        writeParameterValues(item, program);
        cJSON_AddStringToObject(item, "name", program.name);
    }
    cJSON* slots = cJSON_AddArrayToObject(root, "ab");
    for (const ProgramEntry& slot : compareSlots) writeParameterValues(appendObject(slots), slot);
    cJSON* settings = settingsObject(root);
    cJSON_AddNumberToObject(settings, "currentAB", currentCompareSlot);
    cJSON_AddNumberToObject(settings, "currentPreset", curProgram);
}

void PlugBaseJSON::writeParameterValues(cJSON* object, const ProgramEntry& entry) const {
    cJSON* values = cJSON_AddObjectToObject(object, "parameters");
    for (int id = 0; id < kNumParams; ++id)
        if (const char* name = paramIdName(id))
            cJSON_AddNumberToObject(values, name, static_cast<double>(entry.values[id]));
}

// Reading

JsonPtr PlugBaseJSON::parseChunk(const char* text, bool isPreset) {
    if (!text) return nullptr;
    // The length includes the zero byte, so that text after the JSON value rejects the chunk.
    JsonPtr root(cJSON_ParseWithLengthOpts(text, std::strlen(text) + 1, nullptr, 1));
    if (!cJSON_IsObject(root.get())) return nullptr;
    if (!isPreset && !isBankChunk(root.get())) return nullptr;
    readChunkFlags(root.get());
    if (isPreset)
        applyPreset(root.get());
    else
        applyBank(readBank(root.get()));
    return root;
}

void PlugBaseJSON::readParameterValues(const cJSON* object, ProgramEntry& entry) {
    const cJSON* values = objectMember(object, "parameters");
    if (!values) return;
    for (int id = 0; id < kNumParams; ++id) {
        const char* name = paramIdName(id);
        // Tests the optional, not the number, so a stored 0 counts. A selector value read here
        // switches nothing, as setProgram and recallCompareSlot put selectorValue in its place.
        if (const std::optional<double> value = readNormalized(member(values, name)))
            entry.values[id] = convertLoadedValue(id, *value);
    }
}

void PlugBaseJSON::applyPreset(const cJSON* root) {
    ProgramEntry next = programs[curProgram];
    if (const cJSON* name = member(root, "name"); cJSON_IsString(name))
        next.setName(name->valuestring);
    readParameterValues(root, next);
    programs[curProgram] = next;
    setProgram(curProgram);
}

PlugBaseJSON::BankImage PlugBaseJSON::readBank(const cJSON* root) {
    BankImage bank;
    // Three presets replace programs 0 to 2 and leave 3 to 19 as they are; items past the
    // twentieth are not read.
    bank.programs = programs;
    bank.slots = compareSlots;
    const cJSON* presets = arrayMember(root, "presets");
    bank.hasPrograms = presets != nullptr;
    int count = 0;
    for (const cJSON* item = presets ? presets->child : nullptr;
         item && count < static_cast<int>(bank.programs.size()); item = item->next) {
        ProgramEntry& program = bank.programs[count++];
        if (const cJSON* name = member(item, "name"); cJSON_IsString(name))
            program.setName(name->valuestring);
        readParameterValues(item, program);
    }
    const cJSON* slots = arrayMember(root, "ab");
    // An empty array counts as present, so applyBank copies no slot; a missing one makes it fill
    // every slot with the live values.
    bank.hasSlots = slots != nullptr;
    for (const cJSON* item = slots ? slots->child : nullptr;
         item && bank.slotCount < numCompareSlots; item = item->next)
        readParameterValues(item, bank.slots[bank.slotCount++]);
    const cJSON* settings = objectMember(root, "settings");
    bank.program = readIndex(member(settings, "currentPreset"), static_cast<int>(programs.size()));
    bank.slot = readIndex(member(settings, "currentAB"), numCompareSlots);
    return bank;
}

// With currentPreset 4 and currentAB 2, setProgram makes program 4 live, then the recall puts slot
// 2's values into the live state and program 4. The nested calls restore applying to true, so it
// holds until the end.
void PlugBaseJSON::applyBank(BankImage bank) {
    const bool wasApplying = applying;
    applying = true;
    programs = std::move(bank.programs);
    if (bank.program) setCurrentProgramIndex(*bank.program);
    if (bank.hasPrograms || bank.program) setProgram(curProgram);
    // Has to follow setProgram, which writes the program's values into the current slot and would
    // overwrite a loaded one.
    if (bank.hasSlots) {
        for (int k = 0; k < bank.slotCount; ++k) compareSlots[k] = bank.slots[k];
    } else {
        for (ProgramEntry& entry : compareSlots) copyLiveInto(entry);
    }
    // Afterwards the live values, the current program and the current slot agree, whatever
    // the chunk held: a chunk that names its current slot has that slot recalled (into the
    // current program); otherwise the current slot takes the live values.
    if (bank.slot)
        recallCompareSlot(*bank.slot);
    else
        copyLiveInto(compareSlots[currentCompareSlot]);
    applying = wasApplying;
}
