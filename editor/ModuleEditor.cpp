// The module's editor: the plug-in object learns of the editor only through this factory.
#include "plugin/vst3/ModuleEditor.h"

#include "editor/PlugEd.h"
#include "plugin/Plug.h"

void installModuleEditor() {
    Plug::setEditorFactory(&PlugEd::create);
}
