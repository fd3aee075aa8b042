// Writes the fuzzers' seed corpus into the directory given: valid chunks with their zero byte,
// as bank files hold them, and hostile shapes (texts that hold no chunk, names cut inside a
// character). With --limit instead two banks at the state fuzzer's size limit (the largest state
// the adapter takes): valid chunks padded with an unknown member to the limit and just under it.
//   chunk_seeds [--limit] <directory>

#include "plugin/vst3/VST3Wrap.h"
#include "tests/support/TestPlug.h"

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as a failure, since
    // buffered bytes may be written out only there.
    return std::fclose(file) == 0 && ok;
}

// Moves a plug away from its fresh state: every third program and every second compare slot get
// values from 0 up to 1, from a fixed seed so that the corpus repeats. The names carry a
// backslash, a quote, a tab and a two-byte UTF-8 letter, to put escapes and non-ASCII text into
// the JSON.
void work(TestPlug& plug) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int p = 0; p < kNumPrograms; p += 3) {
        for (float& v : plug.editProgram(p).values) v = value(random);
        plug.editProgram(p).setName(("Take " + std::to_string(p) + " \\ \"\t\xc3\xa9").c_str());
    }
    for (int k = 0; k < kNumCompareSlots; k += 2)
        for (float& v : plug.editSlot(k).values) v = value(random);
    plug.setProgram(4);
    plug.recallCompareSlot(6);
}

// Parsing stops at the chunk's zero byte, so the printed text lacks it and one is put back at the
// end.
std::string unformatted(const std::string& chunk) {
    const JsonPtr root(cJSON_Parse(chunk.c_str()));
    char* text = cJSON_PrintUnformatted(root.get());
    std::string bytes(text);
    cJSON_free(text);
    return bytes + '\0';
}

// The chunk (with its zero byte) grown to total bytes by an unknown member before its end.
std::string padded(const std::string& chunk, std::size_t total) {
    std::string text = chunk.substr(0, chunk.find('\0'));
    const std::size_t close = text.rfind('}');
    const std::string head = text.substr(0, close) + ",\"padding\":\"";
    const std::string tail = "\"}" + std::string(1, '\0');
    const std::size_t fill = total - head.size() - tail.size();
    return head + std::string(fill, ' ') + tail;
}

// A bank of one program whose stored name ends where it stands in the text.
std::string bankNamed(const std::string& name) {
    return std::string(R"({"presets":[{"name":")") + name +
           R"(","parameters":{"kGain":0.25}}],"ab":[],"settings":{"currentPreset":0,"currentAB":0}})" +
           '\0';
}

} // namespace

int main(int argc, char** argv) {
    const bool limitOnly = argc == 3 && std::string(argv[1]) == "--limit";
    if (argc != 2 && !limitOnly) {
        std::fprintf(stderr, "usage: %s [--limit] <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[argc - 1];
    TestPlug fresh;
    TestPlug worked;
    work(worked);
    const std::string seeds[][2] = {
        {"fresh-bank", fresh.chunk(false)},
        {"fresh-preset", fresh.chunk(true)},
        {"worked-bank", worked.chunk(false)},
        {"worked-bank-compact", unformatted(worked.chunk(false))},
        {"worked-preset", worked.chunk(true)},
        {"older-build", std::string(R"({"presets":[{"parameters":{"kHPFOrder":0.4,"kGain":0.7},)"
                                    R"("name":"Old"}],"ab":[{"parameters":{"kLPFOrder":1}}],)"
                                    R"("settings":{"currentAB":0,"currentPreset":0}})") +
                            '\0'},
        {"small-bank", std::string(R"({"Presets":[{"NAME":"a","parameters":{"KGAIN":0.5}},)"
                                   R"({"name":"b"}],"ab":[],"settings":{"currentPreset":1,)"
                                   R"("currentAB":2},"has48":"yes"})") +
                           '\0'},
    };
    const std::string workedBank = worked.chunk(false);
    std::string longCharacters;
    // Two-byte characters past the name's room: a cut at the byte limit falls inside one.
    for (int i = 0; i < 13; ++i) longCharacters += "\xc3\xa9";
    const auto limit = static_cast<std::size_t>(VST3Wrap::kMaxStateBytes);
    std::vector<std::pair<std::string, std::string>> all;
    if (!limitOnly)
        for (const auto& seed : seeds) all.emplace_back(seed[0], seed[1]);
    const std::pair<std::string, std::string> hostile[] = {
        {"empty-object", std::string("{}") + '\0'},
        {"unknown-member", std::string(R"({"x":1})") + '\0'},
        {"empty-object-unterminated", "{}"},
        {"name-of-long-characters", bankNamed(longCharacters)},
        {"name-cut-inside-a-character", bankNamed("Take 12 \xe2\x82")},
    };
    if (!limitOnly)
        for (const auto& seed : hostile) all.push_back(seed);
    if (limitOnly) {
        all.emplace_back("bank-at-the-limit", padded(workedBank, limit));
        all.emplace_back("bank-near-the-limit", padded(workedBank, limit - 4096));
    }
    for (const auto& [name, bytes] : all) {
        if (!writeFile(dir + "/" + name, bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
