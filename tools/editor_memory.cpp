// The editor's heap: what one open editor of the real Plug takes beyond its instance, what the
// bitmaps that every editor of the process shares take, and what is left behind by open and
// close cycles. Heap in use from the allocator's own figures (small chunks and mapped blocks);
// tools/memory.sh also runs it under heaptrack for the peak and what is never freed.
//
// The editors open headless: a window's pixels (shared-memory segment, server side) are not heap.
// Usage: editor_memory [open/close cycles, default 100]
// Run it with HOME and the XDG folders pointed at a throw-away folder: the Plug stores its
// preferences.
#include "editor/PlugEd.h"
#include "platform/kit/CFrame.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/Plug.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

double mb(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

std::unique_ptr<Plug> editorPlug() {
    Plug::setEditorFactory(&PlugEd::create);
    auto plug = std::make_unique<Plug>(nullptr);
    Plug::setEditorFactory(nullptr);
    return plug;
}

// Opens the instance's editor and lets it build and paint its page.
bool open(Plug& plug) {
    auto* editor = dynamic_cast<PlugEd*>(plug.getEditor());
    if (editor == nullptr || !editor->open(nullptr)) return false;
    for (int i = 0; i < 3; ++i) {
        editor->idle();
        if (editor->getFrame() != nullptr) editor->getFrame()->idle();
    }
    return editor->getFrame() != nullptr;
}

void close(Plug& plug) {
    if (AEffEditor* editor = plug.getEditor()) editor->close();
}

} // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 100;
    globalPrefs().load();
    // What the first instance of a process builds for every later one (the preferences, the
    // parameter tables) is left out, as in instance_memory.
    editorPlug().reset();

    std::unique_ptr<Plug> first = editorPlug();
    const double firstClosed = heapInUse();
    if (!open(*first)) {
        std::fprintf(stderr, "the editor does not open\n");
        return 1;
    }
    const double firstOpen = heapInUse();

    std::unique_ptr<Plug> second = editorPlug();
    const double secondClosed = heapInUse();
    if (!open(*second)) return 1;
    const double secondOpen = heapInUse();
    close(*second);
    second.reset();

    // One cycle first: whatever an editor makes once and keeps (cached bitmaps, the kit's
    // statics) is made by then.
    close(*first);
    open(*first);
    close(*first);
    const double afterOne = heapInUse();
    for (int i = 0; i < cycles; ++i) {
        open(*first);
        close(*first);
    }
    const double afterCycles = heapInUse();

    const double perEditor = secondOpen - secondClosed;
    const double shared = (firstOpen - firstClosed) - perEditor;
    std::printf("one open editor (a second instance's, the bitmaps already shared): %.2f MB\n",
                mb(perEditor));
    std::printf("shared by every editor of the process (decoded bitmaps): %.2f MB\n", mb(shared));
    std::printf("the first editor of the process, open: %.2f MB\n", mb(firstOpen - firstClosed));
    std::printf("after %d more open/close cycles: %+.0f bytes\n", cycles, afterCycles - afterOne);
    first.reset();
    return 0;
}
