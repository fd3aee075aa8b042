/*
 * Takes parameter edits through one gate, setParameter, and keeps the live values, programs and
 * compare slots in step with them. setProgram, recallCompareSlot and step replay stored values by
 * calling setParameterAutomated, which leads back to that gate. The applying flag marks such a
 * replay: while it is set, a selector value is reported but starts no recall, which ends the
 * recursion between setParameter and recallCompareSlot. Undo relies on edit brackets, where
 * beginEdit records the old value and endEdit decides whether the record stays.
 */
#include "plugin/PlugBase.h"

#include "platform/vst2/AEffEditor.h"
#include "plugin/NumberText.h"
#include "plugin/ParamText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// At the limit the oldest entry goes first, so pushing the 1001st gesture drops the first.
void pushLimited(std::deque<UndoEntry>& stack, UndoEntry entry) {
    if (stack.size() >= static_cast<std::size_t>(PlugBase::kUndoLimit)) stack.pop_front();
    stack.push_back(entry);
}

void copyText(char* out, const char* in) {
    std::strcpy(out, in);
}

} // namespace

// table must hold kNumParams rows and outlive the instance: edits change the copy in params, while
// paramTable keeps pointing at the caller's rows for defaults, ranges and names.
PlugBase::PlugBase(audioMasterCallback host, std::int32_t uniqueId, const ParamDesc* table)
    : AudioEffectX(host, kNumPrograms, kNumParams), programs(kNumPrograms),
      params(table, table + kNumParams), compareSlots(kNumCompareSlots), paramTable(table) {
    setUniqueID(uniqueId);
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing(true);
    canDoubleReplacing(true);
    for (std::vector<ProgramEntry>* entries : {&programs, &compareSlots})
        for (ProgramEntry& entry : *entries)
            for (int id = 0; id < kNumParams; ++id) entry.values[id] = table[id].normalized;
}

// Parameter store

void PlugBase::setParameter(std::int32_t index, float value) {
    if (isParamId(index)) {
        if (std::isnan(value)) return; // a NaN leaves the parameter as it is
        // The NaN test has to come first, as both comparisons in std::clamp are false for a NaN
        // and would let it through. Other values are pulled in: 1.7 becomes 1.
        value = std::clamp(value, 0.0f, 1.0f);
        if (index == compareSlotParam) {
            // Another slot is a request to switch. recallCompareSlot comes back here for every id,
            // the selector included, with applying set, so this outer call has nothing left to
            // store.
            if (!applying) {
                const int slot = selectorSlot(value);
                if (slot != currentCompareSlot) {
                    recallCompareSlot(slot);
                    return;
                }
            }
            // The selector reports the current slot, whatever was sent, and stays out of the
            // program and the slot: a host that sends it back switches nothing.
            value = selectorValue(currentCompareSlot);
            storeLive(index, value);
        } else {
            storeLive(index, value);
            programs[curProgram].values[index] = value;
            compareSlots[currentCompareSlot].values[index] = value;
        }
        parametersChanged(false);
    }
    // During a replay the selector is held back from the editor; setProgram sends it afterwards
    // with the other live values.
    if (editor && !(applying && index == compareSlotParam)) editor->setParameter(index, value);
}

float PlugBase::getParameter(std::int32_t index) {
    return isParamId(index) ? params[index].normalized : 0.0f;
}

// Both forms must change together: getParameter reads normalized, and getPlainValue reads value
// without converting.
void PlugBase::storeLive(int id, float normalized) {
    params[id].normalized = normalized;
    params[id].value = rowToPlain(params[id], normalized);
}

// The cast drops the fraction, so a plain value of 2.9 names slot 2; the clamp keeps the result a
// valid index into compareSlots.
int PlugBase::selectorSlot(float normalized) {
    const int slot = static_cast<int>(normalizedToPlain(compareSlotParam, normalized));
    return std::clamp(slot, 0, numCompareSlots - 1);
}

float PlugBase::selectorValue(int slot) {
    return plainToNormalized(compareSlotParam, static_cast<float>(slot));
}

void PlugBase::copyLiveInto(ProgramEntry& entry) const {
    for (int id = 0; id < kNumParams; ++id)
        if (id != compareSlotParam) entry.values[id] = params[id].normalized;
}

// Programs and compare slots

void PlugBase::setProgram(std::int32_t program) {
    if (program < 0 || program >= static_cast<std::int32_t>(programs.size())) return;
    const bool wasApplying = applying;
    applying = true;
    // Must precede the loop: setParameter writes into programs[curProgram], so the old program
    // would otherwise be overwritten with the new one's values. The current compare slot takes the
    // program's values by the same route.
    curProgram = program;
    for (int id = 0; id < kNumParams; ++id)
        setParameterAutomated(id, id == compareSlotParam ? selectorValue(currentCompareSlot)
                                                         : programs[program].values[id]);
    parametersChanged(true);
    if (editor)
        for (int id = 0; id < kNumParams; ++id) editor->setParameter(id, params[id].normalized);
    if (editorHooks) editorHooks->showPreset(program);
    applying = wasApplying;
}

void PlugBase::recallCompareSlot(int slot) {
    if (slot < 0 || slot >= numCompareSlots) return;
    const bool wasApplying = applying;
    applying = true;
    // Set before the loop so that the values go back into the slot they come from; with the old
    // index the slot being left would be lost. Going from slot 0 to slot 2 keeps slot 0 intact but
    // gives the current program slot 2's values.
    currentCompareSlot = slot;
    const ProgramEntry& entry = compareSlots[slot];
    for (int id = 0; id < kNumParams; ++id)
        setParameterAutomated(id, id == compareSlotParam ? selectorValue(slot) : entry.values[id]);
    parametersChanged(true);
    if (editor)
        for (int id = 0; id < kNumParams; ++id)
            if (id != compareSlotParam) editor->setParameter(id, entry.values[id]);
    applying = wasApplying;
}

void PlugBase::storeCompareSlot(int slot) {
    if (slot >= 0 && slot < numCompareSlots) copyLiveInto(compareSlots[slot]);
}

void PlugBase::setCurrentProgramIndex(int program) {
    if (program >= 0 && program < static_cast<int>(programs.size())) curProgram = program;
}

void PlugBase::setProgramName(const char* name) {
    programs[curProgram].setName(name);
}

void PlugBase::getProgramName(char* name) {
    copyText(name, programs[curProgram].name);
}

bool PlugBase::getProgramNameIndexed(std::int32_t /*category*/, std::int32_t index, char* text) {
    if (index < 0 || index >= static_cast<std::int32_t>(programs.size())) return false;
    copyText(text, programs[index].name);
    return true;
}

// Edit brackets, undo and redo

bool PlugBase::beginEdit(std::int32_t index) {
    // Records the value before the gesture. The redo stack waits for endEdit, which knows whether
    // anything changed.
    if (isParamId(index)) pushLimited(undoStack, {index, params[index].normalized});
    return AudioEffectX::beginEdit(index);
}

bool PlugBase::endEdit(std::int32_t index) {
    if (isParamId(index)) {
        // Searched from the newest end because gestures may overlap: with entries for 3 and then 5
        // on the stack, ending 3 skips 5 and finds its own.
        const auto newest = std::find_if(undoStack.rbegin(), undoStack.rend(),
                                         [index](const UndoEntry& e) { return e.index == index; });
        if (newest != undoStack.rend()) {
            // A parameter that began at 0.3 and ends at exactly 0.3 loses its entry and redo
            // survives; at 0.4 the entry stays and redo is emptied. base() of a reverse iterator
            // lies one element later, so the step by std::next makes it the found entry.
            if (newest->value == params[index].normalized)
                undoStack.erase(std::next(newest).base()); // a gesture that changed nothing
            else
                redoStack.clear(); // a new edit: what was undone before it cannot be redone
        }
    }
    parametersChanged(true);
    return AudioEffectX::endEdit(index);
}

void PlugBase::undo() {
    step(undoStack, redoStack);
}

void PlugBase::redo() {
    step(redoStack, undoStack);
}

void PlugBase::clearUndoHistory() {
    undoStack.clear();
    redoStack.clear();
}

// Moves the newest entry of one stack to the other, with the value it replaces, and applies it
// inside its own host edit bracket (not through beginEdit/endEdit, which would record it).
void PlugBase::step(std::deque<UndoEntry>& from, std::deque<UndoEntry>& to) {
    if (from.empty()) return;
    // Copied because pop_back destroys the original. The other stack is filled before the value is
    // applied, while params still holds the one being replaced: with 0.8 live and 0.3 recorded,
    // undo saves 0.8 for redo and sets 0.3.
    const UndoEntry entry = from.back();
    pushLimited(to, {entry.index, params[entry.index].normalized});
    from.pop_back();
    AudioEffectX::beginEdit(entry.index);
    setParameterAutomated(entry.index, entry.value);
    AudioEffectX::endEdit(entry.index);
}

// Parameter model

float PlugBase::plainToNormalized(int id, float plain) {
    return isParamId(id) ? rowToNormalized(paramTable[id], plain) : 0.0f;
}

float PlugBase::normalizedToPlain(int id, float normalized) {
    return isParamId(id) ? rowToPlain(paramTable[id], normalized) : 0.0f;
}

float PlugBase::getPlainValue(int id) {
    return isParamId(id) ? params[id].value : 0.0f;
}

void PlugBase::getDisplayText(int id, char* text, bool asNote) {
    // An unknown id leaves text as the caller passed it; not even an empty string is written.
    if (isParamId(id)) formatValue(id, params[id].normalized, text, asNote);
}

void PlugBase::formatValue(int id, float normalized, char* text, bool /*asNote*/) {
    if (isParamId(id)) formatBaseText(paramTable[id], normalizedToPlain(id, normalized), text);
}

int PlugBase::getStepCount(int id) {
    if (!isParamId(id)) return 0;
    const ParamDesc& row = paramTable[id];
    return curveStepCount(row.minValue, row.maxValue, row.curve);
}

int PlugBase::getStepSize(int id) {
    return isParamId(id) ? curveStepSize(paramTable[id].curve) : 1;
}

// Read from the table, which edits do not touch; params would give the current value.
float PlugBase::getParameterDefault(int index) {
    return isParamId(index) ? paramTable[index].normalized : 0.0f;
}

void PlugBase::getParameterName(std::int32_t index, char* text) {
    if (isParamId(index)) copyText(text, paramTable[index].name);
}

void PlugBase::getParameterLabel(std::int32_t index, char* text) {
    if (isParamId(index)) copyText(text, paramTable[index].label);
}

void PlugBase::getParameterDisplay(std::int32_t index, char* text) {
    getDisplayText(index, text, false);
}

// Host calls

void PlugBase::resume() {
    // Older VST 2 hosts send MIDI events only to a plug-in that has asked for them this way.
    callHost(audioMasterWantMidi, 0, 1);
    parametersChanged(true);
}

void PlugBase::setSampleRate(float rate) {
    // The negated comparison also catches a NaN, which leaves isfinite to stop infinity. A
    // rejected rate keeps the previous one.
    if (!(rate > 0.0f) || !std::isfinite(rate)) return; // a host value without a meaning
    sampleRate = rate;
    parametersChanged(false);
}

void PlugBase::processReplacing(float** inputs, float** outputs, std::int32_t numFrames) {
    processFloat(inputs, outputs, numFrames, 0.0f);
    // Relaxed order is enough for a plain count that publishes no other data. At 48000 frames per
    // second it wraps after about 24.9 hours, so elapsed frames come from unsigned subtraction of
    // two readings.
    sampleCounter.fetch_add(static_cast<std::uint32_t>(numFrames), std::memory_order_relaxed);
}

void PlugBase::processDoubleReplacing(double** inputs, double** outputs, std::int32_t numFrames) {
    processDouble(inputs, outputs, numFrames, 0.0f);
    sampleCounter.fetch_add(static_cast<std::uint32_t>(numFrames), std::memory_order_relaxed);
}

void PlugBase::process(float** inputs, float** outputs, std::int32_t numFrames) {
    processFloat(inputs, outputs, numFrames, 1.0f);
    sampleCounter.fetch_add(static_cast<std::uint32_t>(numFrames), std::memory_order_relaxed);
}

void PlugBase::fillPinProperties(std::int32_t index, const char* prefix, std::int32_t arrangement,
                                 VstPinProperties* properties) {
    // Fields not set below reach the host as zero instead of leftover memory.
    std::memset(properties, 0, sizeof *properties);
    TextWriter(properties->label, sizeof properties->label)
        .text(prefix)
        .character(' ')
        .integer(index + 1);
    properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
    if (cEffect.numOutputs == 2) properties->flags |= kVstPinIsStereo;
    properties->arrangementType = arrangement;
}

bool PlugBase::getOutputProperties(std::int32_t index, VstPinProperties* properties) {
    if (!properties || index < 0 || index >= cEffect.numOutputs) return false;
    fillPinProperties(index, "Output",
                      cEffect.numOutputs == 1 ? kSpeakerArrMono : kSpeakerArrStereo, properties);
    return true;
}

bool PlugBase::getInputProperties(std::int32_t index, VstPinProperties* properties) {
    if (!properties || index < 0 || index >= cEffect.numInputs) return false;
    static const std::int32_t kArrangements[] = {kSpeakerArrMono, kSpeakerArrStereo,
                                                 kSpeakerArr30Music, kSpeakerArr40Music};
    // Indexes the table as count - 1: two inputs take entry 1, stereo. Counts outside 1 to 4 fall
    // back to stereo, which keeps the index inside the table.
    const std::int32_t count = cEffect.numInputs;
    fillPinProperties(index, "Input",
                      count >= 1 && count <= 4 ? kArrangements[count - 1] : kSpeakerArrStereo,
                      properties);
    char vendor[kVstMaxLabelLen] = {};
    getHostVendorString(vendor);
    vendor[kVstMaxLabelLen - 1] = 0;
    // For this host the arrangement stays filled in, but without the flag that declares it valid.
    // This has to follow fillPinProperties, which assigns flags anew.
    if (std::strcmp(vendor, "Ableton") == 0) properties->flags &= ~kVstPinUseSpeaker;
    return true;
}

bool PlugBase::getVendorString(char* text) {
    copyText(text, "Quembrix");
    return true;
}

// Handles only mouse wheel messages, whose first code is accepted in two spellings. The result is
// 1 only when the editor used the movement, so 0 tells the host it was not handled.
std::int32_t PlugBase::vendorSpecific(std::int32_t code, std::int32_t selector, void* /*ptr*/,
                                      float amount) {
    const bool wheel = (code == fourCharCode("stCA") || code == fourCharCode("stCa")) &&
                       selector == fourCharCode("Whee");
    if (!editor || !wheel) return 0;
    return editor->onWheel(amount) ? 1 : 0;
}
