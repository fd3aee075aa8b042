// A host program that drives a built module through one fixed script and writes every output
// sample to a file, so that the Linux module and the Windows module (run under Wine) can be
// shown to give the same output for the same input and state:
//
//   solvanta_scripthost render <bundle> <output file> <defaults.json>
//   solvanta_scripthost compare <output file> <output file>
//   solvanta_scripthost leak <bundle>
//
// render starts from a user without preferences (a throw-away home on Linux; on Windows the
// product's key under HKEY_CURRENT_USER is deleted first), loads the module through its entry
// points, and checks on the way that the first construction stored all preferences with their
// defaults, that state survives a round trip into a second instance and that the script's
// parameter changes arrive. It answers 1 when a check fails. compare answers 1 when two
// outputs differ by more than the tolerance below. leak is a host that forgets to release an
// instance: it creates and runs one, leaks it, leaves and unloads the module, then lives on for
// a few seconds; a thread the module left running would then run in unmapped code and crash it.

#include "tests/support/StoredPreferences.h"
#include "tests/support/Vst3Host.h"
#include "tests/support/Vst3Module.h"

#include "plugin/ParamIds.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace vst3;
using testhost::AudioBlock;
using testhost::HostedPlugin;
using testhost::ParameterChanges;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kMaxBlock = 512;
// Odd sizes as hosts use them, one frame included; each segment runs this cycle three times.
constexpr int kBlockSizes[] = {512, 100, 37, 256, 1, 480};
constexpr int kBlocksPerSegment = 3 * static_cast<int>(std::size(kBlockSizes));
// Both modules compute in double precision with the same code; only the C libraries' last-bit
// differences in sin, cos, exp and pow reach the coefficients. Their effect on samples below 2
// stays far under the float host tests' 1e-6, which is also what a 32-bit host can resolve.
constexpr double kTolerance = 1e-6;
constexpr const char* kFileTag = "solvanta-scripthost 1\n";

int failures = 0;

void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
}

struct Change {
    ParamID id;
    ParamValue value;
};

// One step of the script: the changes go in the queues of the segment's first block; the
// segment's remaining blocks run once the instance has stored them.
struct Segment {
    std::vector<Change> changes;
};

// Bands, filters, output gain and the Mid mode for the 32-bit instance.
const std::vector<Segment> kFirstScript = {
    {{{kBand1Gain, 0.75},
      {kBand1Frequency, 0.25},
      {kBand3Gain, 0.3},
      {kBand3Q, 0.6},
      {kHPFBypass, 0.0},
      {kHPFFrequency, 0.15},
      {kGain, 0.55}}},
    {{{kBand5Gain, 0.9},
      {kBand5Frequency, 0.8},
      {kLPFBypass, 0.0},
      {kLPFFrequency, 0.7},
      {kStereoMode, 0.25}}},
    {{{kStereoMode, 0.0}, {kBand1Gain, 0.4}, {kBand6Gain, 0.65}, {kBand6Q, 0.3}}},
};
// The 64-bit instance starts from the first one's state, then switches to a linear-phase FIR.
const std::vector<Segment> kSecondScript = {
    {{}},
    {{{kMode, 1.0}, {kBand2Gain, 0.2}}},
};

// Waits until every change of the segment reads back and any redesign the rate limit deferred
// has run (the limit allows at least ten redesigns a second, the timer ticks every 10 ms).
bool applyChanges(HostedPlugin& plugin, const std::vector<Change>& changes) {
    const bool stored = HostedPlugin::waitFor([&] {
        return std::all_of(changes.begin(), changes.end(), [&](const Change& c) {
            // Stored values are floats inside the plug-in.
            return std::abs(plugin.controller->getParamNormalized(c.id) - c.value) < 1e-6;
        });
    });
    HostedPlugin::idle(std::chrono::milliseconds(250));
    return stored;
}

template <class Sample>
void runScript(HostedPlugin& plugin, const std::vector<Segment>& script, std::uint32_t seed,
               std::vector<double>& output) {
    AudioBlock<Sample> block(2, kMaxBlock);
    ParameterChanges changes;
    for (const Segment& segment : script) {
        for (int b = 0; b < kBlocksPerSegment; ++b) {
            const int frames = kBlockSizes[static_cast<std::size_t>(b) % std::size(kBlockSizes)];
            block.data.numSamples = frames;
            for (int c = 0; c < 2; ++c)
                block.setInput(c, testsignals::noise<Sample>(frames, seed++));
            changes.clear();
            if (b == 0)
                for (const Change& c : segment.changes) changes.add(c.id, c.value, frames / 2);
            check(plugin.process(block, &changes) == kResultOk, "process answers kResultOk");
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c)
                    output.push_back(
                        static_cast<double>(block.out[c][static_cast<std::size_t>(i)]));
            if (b == 0 && !segment.changes.empty())
                check(applyChanges(plugin, segment.changes), "queued parameter changes arrive");
        }
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeOutput(const std::string& path, const std::vector<double>& samples) {
    std::ofstream out(path, std::ios::binary);
    out << kFileTag;
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(double)));
    return static_cast<bool>(out);
}

bool readOutput(const std::string& path, std::vector<double>& samples) {
    const std::string bytes = readFile(path);
    const std::string tag = kFileTag;
    if (bytes.compare(0, tag.size(), tag) != 0 || (bytes.size() - tag.size()) % sizeof(double))
        return false;
    samples.resize((bytes.size() - tag.size()) / sizeof(double));
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(tag.size()), bytes.end(),
              reinterpret_cast<char*>(samples.data()));
    return true;
}

int render(const std::string& bundle, const std::string& outputPath,
           const std::string& defaultsPath) {
    FreshUser user;
    Vst3Module module;
    if (!module.load(bundle)) {
        std::fprintf(stderr, "cannot load %s: %s\n", bundle.c_str(), module.error().c_str());
        return 1;
    }
    IPluginFactory* factory = module.getPluginFactory();
    std::vector<double> output;
    {
        HostedPlugin first(factory);
        check(first.ok() && first.setUp(kSampleRate, kMaxBlock, kSample32),
              "the 32-bit instance is created and set up");
        const std::string why = checkStoredPreferences(readFile(defaultsPath));
        check(why.empty(), "the first construction stores every preference: " + why);
        if (failures == 0) runScript<float>(first, kFirstScript, 1, output);
        const std::string state = first.getState();

        HostedPlugin second(factory);
        check(second.ok() && second.setUp(kSampleRate, kMaxBlock, kSample64),
              "the 64-bit instance is created and set up");
        check(second.setState(state) == kResultOk, "the state is accepted");
        check(second.getState() == state, "the state reads back unchanged");
        for (ParamID id = 0; id < static_cast<ParamID>(kNumParams); ++id)
            check(second.controller->getParamNormalized(id) ==
                      first.controller->getParamNormalized(id),
                  "parameter " + std::to_string(id) + " survives the state round trip");
        if (failures == 0) runScript<double>(second, kSecondScript, 1000, output);
        check(second.processor->getLatencySamples() > 0, "the linear-phase mode reports latency");
    }
    factory->release();
    module.unload();
    check(writeOutput(outputPath, output), "the output is written to " + outputPath);
    return failures == 0 ? 0 : 1;
}

// Whether the library is still mapped into the process after its unloading (a library the loader
// keeps would make the leak check show nothing).
bool libraryStillMapped(const std::string& bundle) {
    const std::string library = Vst3Module::libraryPath(bundle);
#if defined(_WIN32)
    std::wstring wide(library.begin(), library.end());
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    const std::size_t slash = wide.find_last_of(L'\\');
    return GetModuleHandleW(wide.substr(slash + 1).c_str()) != nullptr;
#else
    const std::string name = library.substr(library.find_last_of('/') + 1);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    return false;
#endif
}

int leak(const std::string& bundle) {
    auto user = std::make_unique<FreshUser>();
    Vst3Module module;
    if (!module.load(bundle)) {
        std::fprintf(stderr, "cannot load %s: %s\n", bundle.c_str(), module.error().c_str());
        return 1;
    }
    IPluginFactory* factory = module.getPluginFactory();
    // Never deleted: the host forgets it, interfaces, host objects and all.
    auto* leaked = new HostedPlugin(factory);
    check(leaked->ok() && leaked->setUp(kSampleRate, kMaxBlock, kSample32),
          "the instance is created and set up");
    if (failures == 0) {
        // A FIR mode: the design worker has designed, and its idle trim falls due a second on.
        check(leaked->controller->setParamNormalized(kMode, 1.0) == kResultOk, "the mode is set");
        AudioBlock<float> block(2, kMaxBlock);
        for (int b = 0; b < 20; ++b) {
            for (int c = 0; c < 2; ++c)
                block.setInput(c, testsignals::noise<float>(kMaxBlock, 7u + b));
            check(leaked->process(block) == kResultOk, "process answers kResultOk");
        }
    }
    factory->release();
    module.unload();
    check(!libraryStillMapped(bundle), "the library is unmapped after unloading");
    // Long enough for the timer, the worker's retries and its idle trim to come due.
    HostedPlugin::idle(std::chrono::milliseconds(3000));
    user.reset();
    std::printf("%s\n", failures == 0 ? "the leaked instance stayed inert" : "failed");
    std::fflush(stdout);
    // Straight out: the leaked instance is left as a host would leave it (a leak checker at exit
    // would report what this host leaks on purpose).
    std::_Exit(failures == 0 ? 0 : 1);
}

int compare(const std::string& pathA, const std::string& pathB) {
    std::vector<double> a, b;
    if (!readOutput(pathA, a) || !readOutput(pathB, b)) {
        std::fprintf(stderr, "cannot read %s or %s\n", pathA.c_str(), pathB.c_str());
        return 1;
    }
    if (a.size() != b.size() || a.empty()) {
        std::fprintf(stderr, "%zu samples against %zu\n", a.size(), b.size());
        return 1;
    }
    double maxDiff = 0.0, peak = 0.0;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double diff = std::abs(a[i] - b[i]);
        if (!(diff <= maxDiff)) { // NaN counts as the worst
            maxDiff = std::isnan(diff) ? HUGE_VAL : diff;
            worst = i;
        }
        peak = std::max(peak, std::abs(a[i]));
    }
    std::printf("%zu samples, peak %.3f, largest difference %.3g at %zu (tolerance %.0e)\n",
                a.size(), peak, maxDiff, worst, kTolerance);
    // A silent script would agree trivially.
    return maxDiff <= kTolerance && peak > 0.1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "render") return render(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "compare") return compare(args[1], args[2]);
    if (args.size() == 2 && args[0] == "leak") return leak(args[1]);
    std::fprintf(stderr, "usage: solvanta_scripthost render <bundle> <output> <defaults.json>\n"
                         "       solvanta_scripthost compare <output> <output>\n"
                         "       solvanta_scripthost leak <bundle>\n");
    return 2;
}
