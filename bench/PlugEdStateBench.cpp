// The editor's preference pass and its bank files, each beside a reference in the same loop.
// - applyPreferences on the open page 0 (every registered control's wheel step and pointer
//   mixin, the graph's display word, the meter, the value texts of ids 8..50 formatted again)
//   beside one fan-out (one parameter value set into every control showing it, with its text);
//   x_fanout is the ratio of their sums and prefs_ms the time of one pass.
// - A bank save and load through the buttons, with the file dialog answered at once (a bank file
//   in the run's scratch folder written beside the old one and renamed over it, then read back
//   and applied), beside the chunk alone written and applied in memory; x_memory is the ratio
//   and bank_ms the time of one save and load.
#include "bench/ScratchHome.h"
#include "editor/PlugEd.h"
#include "platform/kit/CControl.h"
#include "platform/os/FileDialog.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

double nsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

// A plug-in object with its editor, made in the run's scratch folder.
struct EditorInstance {
    EditorInstance() {
        benchsettings::useScratchHome();
        globalPrefs().load();
        Plug::setEditorFactory(&PlugEd::create);
        plug = std::make_unique<Plug>(nullptr);
        Plug::setEditorFactory(nullptr);
        editor = dynamic_cast<PlugEd*>(plug->getEditor());
    }
    std::unique_ptr<Plug> plug;
    PlugEd* editor = nullptr;
};

// Answers every dialog with one path at once.
class AnsweringDialog : public os::FileDialogService {
public:
    explicit AnsweringDialog(std::string answer) : path(std::move(answer)) {
        os::setFileDialogService(this);
    }
    ~AnsweringDialog() override { os::setFileDialogService(nullptr); }
    AnsweringDialog(const AnsweringDialog&) = delete;
    AnsweringDialog& operator=(const AnsweringDialog&) = delete;
    os::FileDialogOutcome show(const os::FileDialogRequest&, char* out,
                               std::size_t size) noexcept override {
        std::snprintf(out, size, "%s", path.c_str());
        return os::FileDialogOutcome::chosen;
    }

private:
    std::string path;
};

void press(PlugEd& editor, std::int32_t tag) {
    CControl button(CRect(0, 0, 1, 1), &editor, tag);
    button.setValue(1.0f);
    editor.valueChanged(&button);
}

void BM_PreferencesVsFanOut(benchmark::State& state) {
    EditorInstance instance;
    if (!instance.editor || !instance.editor->open(nullptr) || !instance.editor->getGraph()) {
        state.SkipWithError("no open page 0 with its graph");
        return;
    }
    PlugEd& editor = *instance.editor;
    constexpr int kBatch = 10;
    double prefsNs = 0, fanOutNs = 0;
    float value = 0.25f;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            value = value > 0.7f ? 0.25f : value + 0.01f;
            editor.setParameter(kBand3Gain, value);
        }
        fanOutNs += nsSince(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) editor.applyPreferences();
        prefsNs += nsSince(start);
        benchmark::DoNotOptimize(editor.getDisplayFlags());
    }
    const double runs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["controls"] = editor.getControlCount();
    state.counters["prefs_ms"] = prefsNs / runs / 1e6;
    state.counters["fanout_ms"] = fanOutNs / runs / 1e6;
    state.counters["x_fanout"] = prefsNs / fanOutNs;
    editor.close();
}
BENCHMARK(BM_PreferencesVsFanOut);

void BM_BankSaveLoadVsMemory(benchmark::State& state) {
    EditorInstance instance;
    if (!instance.editor) {
        state.SkipWithError("no editor");
        return;
    }
    const std::string path = benchsettings::scratchHome() + "/bench bank.slb";
    AnsweringDialog dialog(path);
    Plug& plug = *instance.plug;
    PlugEd& editor = *instance.editor;
    double bankNs = 0, memoryNs = 0;
    std::string copy;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        void* data = nullptr;
        const std::int32_t size = plug.getChunk(&data, false);
        copy.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        plug.setChunk(&copy[0], size, false);
        memoryNs += nsSince(start);
        start = std::chrono::steady_clock::now();
        press(editor, kGUISave);
        press(editor, kGUILoad);
        bankNs += nsSince(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(copy.size());
    state.counters["bank_ms"] = bankNs / runs / 1e6;
    state.counters["memory_ms"] = memoryNs / runs / 1e6;
    state.counters["x_memory"] = bankNs / memoryNs;
}
BENCHMARK(BM_BankSaveLoadVsMemory);

} // namespace
