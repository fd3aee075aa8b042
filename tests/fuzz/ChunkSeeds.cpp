// Writes the fuzzer's seed corpus into the directory given: valid chunks with their zero byte,
// as bank files hold them.

#include "tests/support/TestPlug.h"

#include <cstdio>
#include <random>
#include <string>

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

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

std::string unformatted(const std::string& chunk) {
    const JsonPtr root(cJSON_Parse(chunk.c_str()));
    char* text = cJSON_PrintUnformatted(root.get());
    std::string bytes(text);
    cJSON_free(text);
    return bytes + '\0';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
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
    for (const auto& seed : seeds) {
        if (!writeFile(dir + "/" + seed[0], seed[1])) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), seed[0].c_str());
            return 1;
        }
    }
    return 0;
}
