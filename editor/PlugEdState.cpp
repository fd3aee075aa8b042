// Preferences, editor state and bank files: being written.
#include "editor/PlugEd.h"

void PlugEd::saveEditorState(cJSON* /*root*/, bool /*isPreset*/) {}

void PlugEd::loadEditorState(cJSON* /*root*/, bool /*isPreset*/) {}

void PlugEd::applyPreferences() {}
