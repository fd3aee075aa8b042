// Feeds any bytes to the chunk reader of the product's plug-in object with its editor attached
// and open (headless), in both forms, so that the editor's "settings" reader runs on them.
// Besides what the sanitizers catch (crash, out-of-bounds access, undefined behaviour, leak), it
// checks that
// - the editor's page is one of the three and its size the page's size;
// - the current program and slot exist;
// - a refused chunk changes nothing: the chunk written afterwards is the one before;
// - the chunk written after a load is a fixed point: a second instance loads it and writes the
//   same bytes, with the same page, analyser and meter source in its editor.
// Both instances are made once and brought back to the fresh state before each input.

#include "editor/PlugEd.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/Plug.h"
#include "tests/fuzz/FuzzScratchHome.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "editor chunk fuzzer: %s\n", what);
    std::abort();
}

struct Instance {
    Instance() {
        Plug::setEditorFactory(&PlugEd::create);
        plug = std::make_unique<Plug>(nullptr);
        Plug::setEditorFactory(nullptr);
        editor = dynamic_cast<PlugEd*>(plug->getEditor());
        if (!editor || !editor->open(nullptr)) fail("no open editor");
    }
    std::string chunk(bool isPreset) {
        void* data = nullptr;
        const std::int32_t size = plug->getChunk(&data, isPreset);
        if (size <= 0 || !data) fail("no chunk written");
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    void load(const std::string& bytes, bool isPreset) {
        std::string copy = bytes;
        plug->setChunk(copy.empty() ? nullptr : &copy[0], static_cast<std::int32_t>(copy.size()),
                       isPreset);
    }
    void check() {
        const int page = editor->getRequestedPage();
        if (page < 0 || page >= PlugEd::kNumPages) fail("page out of range");
        ERect* rect = nullptr;
        editor->getRect(&rect);
        if (!rect || rect->bottom - rect->top != PlugEd::kPageHeights[page])
            fail("the editor's size is not its page's");
        if (plug->getProgram() < 0 || plug->getProgram() >= kNumPrograms)
            fail("current program out of range");
        if (plug->getCompareSlot() < 0 || plug->getCompareSlot() >= kNumCompareSlots)
            fail("current slot out of range");
    }
    bool sameEditorState(const Instance& other) const {
        return editor->getRequestedPage() == other.editor->getRequestedPage() &&
               editor->isAnalyserOn() == other.editor->isAnalyserOn() &&
               editor->isMeterPre() == other.editor->isMeterPre();
    }

    std::unique_ptr<Plug> plug;
    PlugEd* editor = nullptr;
};

struct Fixture {
    Instance first, second;
    std::string fresh;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->fresh = made->first.chunk(false);
        made->first.load(made->fresh, false);
        if (made->first.chunk(false) != made->fresh) fail("the fresh bank is no fixed point");
        return made;
    }();
    return *f;
}

} // namespace

// The instances read and write their preferences and banks: in a folder of the run's own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzhome::useScratchHome("/tmp/solvanta-editor-fuzz-XXXXXX")) fail("mkdtemp failed");
    globalPrefs().load();
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    Fixture& f = fixture();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool isPreset : {false, true}) {
        f.first.load(f.fresh, false);
        const std::string before = f.first.chunk(isPreset);
        f.first.load(bytes, isPreset);
        f.first.check();
        const std::string written = f.first.chunk(isPreset);
        if (written == before) continue; // refused, or a no-op

        f.second.load(f.fresh, false);
        f.second.load(written, isPreset);
        f.second.check();
        if (f.second.chunk(isPreset) != written) fail("a written chunk is no fixed point");
        if (!f.first.sameEditorState(f.second)) fail("the editor's state did not travel");
    }
    return 0;
}
