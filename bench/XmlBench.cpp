// The layout parser on a 120-element layout-like text (a top bar and nine band sheets of knobs
// and value texts, unquoted values, CRLF line ends, as the editor's pages are written), against
// a reference in the same loop: copying the same bytes and counting its '<' and '=' — the least
// any parser that keeps its own copy of the text has to do. Each iteration times one batch of
// each; x_reference is the ratio of their sums.
#include "gui/xml/XmlParser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the text and counts its elements in step: 3 opening tags, 12 buttons, 1 container and 9
// sheets of 1 + 4 * 2 = 9 make 97, then 23 menus fill up to 120. The benchmark holds the parser to
// this count, so a tag added here needs its increment.
std::string layoutText(int& elements) {
    std::string text = "<ui>\r\n<nPage x=0 y=0 width=760 height=630 background=201>\r\n"
                       "\t<nCGViewContainer x=0 y=0 width=760 height=25>\r\n";
    elements = 3;
    for (int i = 0; i < 12; ++i, ++elements)
        text += "\t\t<CKickButton2 x=" + std::to_string(413 + i) +
                " y=0 width=40 height=25 tag=kGUIFlat background=805 heightofoneimage=25 />\r\n";
    text += "\t</nCGViewContainer>\r\n\t<CGViewContainer x=61 y=365 width=522 height=265>\r\n";
    ++elements;
    const char* params[] = {"Gain", "Frequency", "Q", "Shift"};
    for (int sheet = 0; sheet < 9 && elements < 120; ++sheet) {
        text += "\t\t<nHighlightSheet x=" + std::to_string(58 * sheet) +
                " y=0 width=58 height=265 tag=kGUISelectedBand num=" + std::to_string(sheet) +
                " band=" + std::to_string(sheet) + " highlight=300>\r\n";
        ++elements;
        // A row adds two elements, so the bound is 119 to keep the total from passing 120.
        for (int row = 0; row < 4 && elements < 119; ++row) {
            // Nine sheets share six band numbers: sheet 7, row 1 gives kBand2Frequency.
            const std::string tag = "kBand" + std::to_string(sheet % 6 + 1) + params[row];
            const std::string y = std::to_string(8 + 63 * row);
            text += "\t\t\t<CEQKnob x=15 y=" + y +
                    " width=30 height=30 band=" + std::to_string(sheet) + " tag=" + tag + "/>\r\n";
            text += "\t\t\t<CEQText x=8 y=" + y +
                    " width=44 height=13 band=" + std::to_string(sheet) + " tag=" + tag + "/>\r\n";
            elements += 2;
        }
        text += "\t\t</nHighlightSheet>\r\n";
    }
    text += "\t</CGViewContainer>\r\n";
    while (elements < 120) {
        // The doubled backslash puts a backslash and an n into the text, not a line break.
        text += "\t<SOptionMenu x=453 y=0 width=35 height=25 background=806 "
                "tag=kGUIStereoMode txt=\"Stereo\\nMid\\nSide\\nLeft\\nRight\\n-\\nSolo\" />\r\n";
        ++elements;
    }
    return text + "</nPage>\r\n</ui>\r\n";
}

double nsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

// Checks once, untimed, that the text parses as counted; then each iteration times a batch of the
// reference and a batch of parses back to back, so a change in machine speed touches both sums.
void BM_XmlParseVsCopyScan(benchmark::State& state) {
    int elements = 0;
    const std::string text = layoutText(elements);
    {
        XmlDocument* document = XmlParser::parse(text.data(), text.size());
        int parsed = 0;
        // The walk keeps its own stack and counts the document node too, so the check passes only
        // with 119 nodes below it. Nodes come off in another order than the text's, which does not
        // matter to a count.
        std::vector<const XmlNode*> pending{document};
        while (!pending.empty()) {
            const XmlNode* node = pending.back();
            pending.pop_back();
            ++parsed;
            for (const XmlNode* child = node->firstChild; child; child = child->nextInOrder)
                pending.push_back(child);
        }
        // Read before freeTree, as the document is gone afterwards.
        const bool good = !document->failed() && parsed == elements;
        XmlParser::freeTree(document);
        if (!good) {
            state.SkipWithError("the layout text does not parse into its elements");
            return;
        }
    }
    // Allocated outside the loop, so the reference pays for the copy and the scan alone.
    std::vector<char> copy(text.size());
    constexpr int kBatch = 20;
    double parseNs = 0, referenceNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            std::memcpy(copy.data(), text.data(), text.size());
            benchmark::ClobberMemory();
            int marks = 0;
            for (const char c : copy) marks += (c == '<') + (c == '=');
            benchmark::DoNotOptimize(marks);
        }
        referenceNs += nsSince(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            XmlDocument* document = XmlParser::parse(text.data(), text.size());
            benchmark::DoNotOptimize(document->firstChild);
            // Freeing the tree is inside the timed span, so parse_ns covers a tree's whole life.
            XmlParser::freeTree(document);
        }
        parseNs += nsSince(start);
    }
    const double runs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["elements"] = elements;
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["parse_ns"] = parseNs / runs;
    state.counters["reference_ns"] = referenceNs / runs;
    // Equal batch counts cancel out: sums of 600 and 200 ns give 3.
    state.counters["x_reference"] = parseNs / referenceNs;
}
BENCHMARK(BM_XmlParseVsCopyScan);

} // namespace
