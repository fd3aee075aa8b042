#pragma once

// Makes every Plug created from now on build the product's editor (Plug::setEditorFactory with
// the editor library's factory). The module calls it before it hands out its factory, so every
// instance a host creates has its editor; the plug-in's own tests never call it and build
// instances without one. Defined by the editor library (editor/ModuleEditor.cpp), which plugin/
// never includes.
//
// Threads: any; the factory is stored atomically.
void installModuleEditor();
