#pragma once

#include "platform/vst2/AudioEffectX.h"
#include "plugin/AuWrappableInterface.h"
#include "plugin/PlugEditorHooks.h"
#include "plugin/ParamDesc.h"
#include "plugin/ProgramEntry.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

// The effect base that owns everything a parameter edit touches: the live copy of the 53
// descriptors, 20 named programs, eight compare slots A..H, and the undo and redo stacks of
// edit gestures. Every accepted value lands in three places at once: the live descriptor, the
// current program and the current compare slot. Programs, slots and undo apply their values
// through setParameterAutomated, so the host hears of every applied value.
//
// The compare-slot selector parameter (compareSlotParam) is the instance's state, not a
// program value: it always reports the current slot, is never stored into a program or slot,
// and a host that sends its reported value back switches nothing.
//
// Threads: the process wrappers (processReplacing, processDoubleReplacing, process) run on the
// audio thread; they only call processFloat/processDouble and add to sampleCounter (atomic).
// Everything else is control side: the host's UI thread or our instance timer thread,
// serialised by the instance's control mutex that the VST3 adapter, the view and the timer take
// around each call; nothing here takes it. The audio path must not read the descriptors
// directly: the product publishes what it needs through atomics in parametersChanged.
class PlugBase : public AudioEffectX, public AuWrappableInterface {
public:
    static constexpr int kUndoLimit = 1000; // gestures kept; far more than anyone steps back

    PlugBase(audioMasterCallback host, std::int32_t uniqueId, const ParamDesc* table);

    // VST 2.4 methods.
    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    void setProgram(std::int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override; // name holds ProgramEntry::kNameSize bytes
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) override;
    void getParameterName(std::int32_t index, char* text) override;  // text holds 32 bytes
    void getParameterLabel(std::int32_t index, char* text) override; // text holds 32 bytes
    void getParameterDisplay(std::int32_t index, char* text) override;
    bool beginEdit(std::int32_t index) override;
    bool endEdit(std::int32_t index) override;
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t numFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, std::int32_t numFrames) override;
    void process(float** inputs, float** outputs, std::int32_t numFrames) override;
    bool getOutputProperties(std::int32_t index, VstPinProperties* properties) override;
    bool getInputProperties(std::int32_t index, VstPinProperties* properties) override;
    bool getVendorString(char* text) override;
    std::int32_t vendorSpecific(std::int32_t code, std::int32_t selector, void* ptr,
                                float amount) override;

    float getParameterDefault(int index) override;

    // Parameter model. Texts take kParamTextSize bytes (ParamText.h).
    virtual float plainToNormalized(int id, float plain);
    virtual float normalizedToPlain(int id, float normalized);
    virtual float getPlainValue(int id);
    virtual void getDisplayText(int id, char* text, bool asNote);
    virtual void formatValue(int id, float normalized, char* text, bool asNote);
    virtual int getStepCount(int id);
    virtual int getStepSize(int id);
    virtual bool isSwitch(int /*id*/) { return false; }

    // Compare slots and programs.
    virtual void recallCompareSlot(int slot);
    virtual void storeCompareSlot(int slot);
    virtual int getCompareSlot() { return currentCompareSlot; }
    // Sets the current program number only, applying nothing; ignored outside 0..19.
    virtual void setCurrentProgramIndex(int program);
    virtual void setCompareSlotParameter(int id) { compareSlotParam = id; }

    virtual void onTimer() {}

    // The editor's own operations; null without an editor.
    PlugEditorHooks* getEditorHooks() const { return editorHooks; }
    // Stored values are being applied (a program, a compare slot, a chunk): automation made
    // meanwhile is the plug-in's, not the user's.
    bool isApplying() const { return applying; }

    virtual void undo();
    virtual void redo();
    virtual void clearUndoHistory();
    int getUndoCount() const { return static_cast<int>(undoStack.size()); }
    int getRedoCount() const { return static_cast<int>(redoStack.size()); }

    virtual float getMeterLevel(int /*channel*/) { return -1.0f; }
    virtual float getAuxMeterLevel(int /*channel*/) { return -1.0f; }
    virtual bool getClipFlag() { return false; }
    virtual void setClipFlag(bool /*on*/) {}
    // Map all parameters to the engine; force skips the redesign rate limit.
    virtual void parametersChanged(bool /*force*/) {}
    // Audio thread. accumulate is 1 for the accumulating VST 2.4 process form, else 0.
    virtual void processDouble(double** inputs, double** outputs, int numFrames,
                               float accumulate) = 0;
    virtual void processFloat(float** inputs, float** outputs, int numFrames, float accumulate) = 0;

protected:
    static bool isParamId(int id) { return id >= 0 && id < kNumParams; }
    // Normalised value of the selector that names slot.
    float selectorValue(int slot);
    // The live values into a program or slot, the selector excepted.
    void copyLiveInto(ProgramEntry& entry) const;

    std::vector<ProgramEntry> programs;
    std::vector<ParamDesc> params; // live descriptors
    std::vector<ProgramEntry> compareSlots;
    int currentCompareSlot = 0;
    const int numCompareSlots = kNumCompareSlots;
    const ParamDesc* paramTable;
    // Read and written only by the parameter mapping. 64-bit: the slot is the elapsed time times
    // the redesign rate, which a 32-bit product would overflow within a day of running.
    std::int64_t redesignTimeSlot = 0;
    bool applying = false;     // stored values are being applied (program, slot, chunk)
    PlugEditorHooks* editorHooks = nullptr; // the editor's, set with the editor; not owned
    int compareSlotParam = -1; // id of the compare-slot selector; -1 for none
    std::atomic<std::uint32_t> sampleCounter{0}; // frames processed, wrapping at 32 bits
    std::deque<UndoEntry> undoStack;
    std::deque<UndoEntry> redoStack;

private:
    void storeLive(int id, float normalized);
    int selectorSlot(float normalized);
    void step(std::deque<UndoEntry>& from, std::deque<UndoEntry>& to);
    void fillPinProperties(std::int32_t index, const char* prefix, std::int32_t arrangement,
                           VstPinProperties* properties);
};
