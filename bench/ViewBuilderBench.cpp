// The editor's page build on a 120-control layout of kit elements (a top bar of kick buttons and
// nine band sheets of knobs and text boxes, each in a toolkit container; unquoted values, tags by
// name, bitmaps from the cache), as a page switch runs it: parse, build into the same headless
// frame, rescan the registry with a highlight to re-apply, then remove the views. The reference in
// the same loop is the parse of the same text alone. Each iteration times one batch of each;
// x_parse is the ratio of their sums and build_ms the time of one whole build.
#include "gui/VGEditor.h"
#include "gui/xml/XmlParser.h"
#include "platform/kit/CFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// The kit elements alone: the factory is never asked.
class BenchEditor : public VGEditor {
public:
    BenchEditor() : VGEditor(nullptr) {}
};

std::string layoutText() {
    std::string text = "<ui>\r\n\t<CGViewContainer x=0 y=0 width=760 height=25>\r\n";
    for (int i = 0; i < 12; ++i)
        text += "\t\t<CKickButton2 x=" + std::to_string(40 * i) +
                " y=0 width=40 height=25 tag=kGUIFlat background=805 heightofoneimage=25 />\r\n";
    text += "\t</CGViewContainer>\r\n";
    const char* params[] = {"Gain", "Frequency", "Q", "Type", "Bypass", "Gain"};
    for (int sheet = 0; sheet < 9; ++sheet) {
        text += "\t<CGViewContainer x=" + std::to_string(58 * sheet) +
                " y=30 width=58 height=265 tag=kGUISelectedBand num=" + std::to_string(sheet) +
                " band=" + std::to_string(sheet) + " background=300>\r\n";
        for (int row = 0; row < 6; ++row) {
            const std::string tag = "kBand" + std::to_string(sheet % 6 + 1) + params[row];
            const std::string y = std::to_string(8 + 42 * row);
            text += "\t\t<CKnob x=15 y=" + y + " width=30 height=30 band=" + std::to_string(sheet) +
                    " tag=" + tag + " background=700 handle=701 />\r\n";
            text += "\t\t<CTextEdit x=8 y=" + y +
                    " width=44 height=13 band=" + std::to_string(sheet) + " tag=" + tag +
                    " txt=\"0.0 dB\" />\r\n";
        }
        text += "\t</CGViewContainer>\r\n";
    }
    return text + "</ui>\r\n";
}

double nsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ViewBuildVsParse(benchmark::State& state) {
    const std::string text = layoutText();
    BenchEditor editor;
    editor.openXML(nullptr, "no layout resource");
    editor.setHighlight(16, true, 2);
    editor.buildFromXML(text.data(), text.size());
    const int controls = editor.getControlCount();
    editor.removeAllViews();
    if (controls != 120) {
        state.SkipWithError("the layout does not build 120 controls");
        return;
    }
    constexpr int kBatch = 10;
    double buildNs = 0, parseNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            XmlDocument* document = XmlParser::parse(text.data(), text.size());
            benchmark::DoNotOptimize(document->firstChild);
            XmlParser::freeTree(document);
        }
        parseNs += nsSince(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            editor.buildFromXML(text.data(), text.size());
            benchmark::DoNotOptimize(editor.getControl(119));
            editor.removeAllViews();
        }
        buildNs += nsSince(start);
    }
    const double runs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["controls"] = controls;
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["build_ms"] = buildNs / runs / 1e6;
    state.counters["parse_ms"] = parseNs / runs / 1e6;
    state.counters["x_parse"] = buildNs / parseNs;
}
BENCHMARK(BM_ViewBuildVsParse);

} // namespace
