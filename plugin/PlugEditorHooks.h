#pragma once

#include <cstdint>

class Plug;
struct cJSON;

// What the plug-in object calls on its editor beyond the VST 2.4 editor base: the editor library
// implements it, so the plug-in never depends on the editor. Every call is guarded by the
// editor's existence; a plug-in built without an editor (the plug-in's own tests) has none.
//
// Threads: control side only, under the instance's control mutex.
class PlugEditorHooks {
public:
    // Appends the editor's "settings" object to the chunk root.
    virtual void saveEditorState(cJSON* root, bool isPreset) = 0;
    // Reads the "settings" object of a parsed chunk (called with the plug-in's applying flag
    // set).
    virtual void loadEditorState(cJSON* root, bool isPreset) = 0;
    // Re-reads the editor's preferences from the process-wide store.
    virtual void applyPreferences() = 0;
    // The preset menu shows the program.
    virtual void showPreset(std::int32_t program) = 0;
    // The host view's parameter finder: the tag of the control at the frame point, written to
    // `tag` and returned; `tag` stays untouched where there is no control.
    virtual std::int32_t getTagAt(int x, int y, std::int32_t& tag) = 0;

protected:
    ~PlugEditorHooks() = default;
};

// Creates the editor of a new plug-in object (the editor registers itself as the effect's editor,
// which then owns it) and answers its hooks, or null when it cannot be created.
using PlugEditorFactory = PlugEditorHooks* (*)(Plug& plug);
