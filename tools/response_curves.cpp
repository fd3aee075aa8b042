// Writes the engine's measured magnitude and phase and the analogue prototype's for a setting as
// data and renders them to a PNG with gnuplot, so a reader can see that the two lie on each
// other. The measured curves come from the engine's impulse response in the chosen mode (the
// biquads in "Digital", the kernels in the FIR modes), with the mode's latency taken out.
//
//   response_curves [--rate HZ] [--mode 0..4|all] [--length N] [--setting typical|busy]
//                   [--row R,TYPE,FREQ,GAIN,Q,ORDER]... [--out DIR]
//
// Writes DIR/curves-modeM.dat, .gp and .png (DIR defaults to the current folder).
#include "dsp/FFTEQBank.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// posix_spawnp takes the child's environment as an argument, and POSIX leaves the declaration of
// this variable to the program.
extern char** environ;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One filter row of the engine. The tables below fill it by position, so the order of the fields
// must not change without them.
struct RowSetting {
    int row, type;
    float freqHz, gainDb, q;
    int order;
};

const std::vector<RowSetting> kTypical = {
    {0, kTypeHPF, 30, 0, 0.707f, 2},        {1, kTypeLowShelf, 120, 3, 0.707f, 2},
    {2, kTypeBell, 400, -2.5f, 1.2f, 2},    {3, kTypeBell, 1200, 1.5f, 0.9f, 2},
    {4, kTypeBell, 3500, -3, 2.5f, 2},      {5, kTypeBell, 7000, 2, 1, 2},
    {6, kTypeHighShelf, 10000, 2.5f, 0.707f, 2}, {7, kTypeLPF, 18000, 0, 0.707f, 2},
};

const std::vector<RowSetting> kBusy = {
    {0, kTypeHPF, 40, 0, 1.5f, 5},          {1, kTypeLowShelf, 90, 8, 1.2f, 2},
    {2, kTypeBell, 250, -9, 4, 2},          {3, kTypeNotch, 1000, 0, 8, 2},
    {4, kTypeBell, 3000, 10, 0.6f, 2},      {5, kTypeBell, 9000, -6, 2, 2},
    {6, kTypeHighShelf, 14000, -8, 0.9f, 2}, {7, kTypeLPF, 19000, 0, 2, 7},
    {8, kTypeHPF, 20, 0, 0.707f, 2},
};

// Accepts a row only when all six numbers convert; the && chain then checks ranges on values that
// were really read. "2,2,400,-2.5,1.2,2" passes, while a row with five numbers stops at the count.
// A refused row may leave out partly filled, so the caller must drop it.
bool parseRow(const char* text, RowSetting& out) {
    return std::sscanf(text, "%d,%d,%f,%f,%f,%d", &out.row, &out.type, &out.freqHz, &out.gainDb,
                       &out.q, &out.order) == 6 &&
           out.row >= 0 && out.row < EQBank::kRows && out.type >= 0 && out.type <= 8 &&
           out.order >= 1 && out.order <= 8 && out.q > 0 && out.freqHz > 0;
}

// Indexed directly by the mode number, so the order is that of modes 0..4.
const char* const kModeNames[] = {"Digital", "Digital+", "Minimum Phase", "Analogue Phase",
                                  "Linear Phase"};

// Impulse response of the engine on channel 0, long enough for the kernel and the IIR tails.
std::vector<double> impulseResponse(FFTEQBank& eq, int length) {
    // The settings have just been made: an impulse sent while coefficients still move would not
    // give the response of one fixed filter.
    std::vector<double> silence(8192, 0.0);
    double* sb[1] = {silence.data()};
    eq.processDouble(sb, 8192, 1);  // past the coefficient ramps
    std::vector<double> h(static_cast<size_t>(length), 0.0);
    h[0] = 1.0;
    // The buffer is filtered in place: each block goes in as the impulse or zeros and comes out as
    // response, with the engine's state carrying the tail into the next block. The last block is
    // cut short if length is no multiple of 1024.
    for (int i = 0; i < length; i += 1024) {
        double* b[1] = {h.data() + i};
        eq.processDouble(b, std::min(1024, length - i), 1);
    }
    return h;
}

// Evaluates the sum of h[n]·e^(-jwn) at a single frequency, which need not fall on an FFT bin, so
// the caller can space its points logarithmically. Turning z by a fixed step saves a sine and
// cosine per tap; each call still walks the whole response.
std::complex<double> responseAt(const std::vector<double>& h, double w) {
    std::complex<double> sum = 0.0;
    const std::complex<double> step = std::polar(1.0, -w);
    std::complex<double> z = 1.0;
    for (double tap : h) {
        sum += tap * z;
        z *= step;
    }
    return sum;
}

// The remainder is taken to the nearest whole turn, so the result lies in -180..180: 3.5 pi
// becomes -0.5 pi, or -90 degrees. Both phase curves pass through here and so wrap alike.
double wrapDegrees(double radians) { return std::remainder(radians, 2.0 * kPi) * 180.0 / kPi; }

int runGnuplot(const std::string& script) {
    pid_t pid;
    const char* argv[] = {"gnuplot", script.c_str(), nullptr};
    // No shell is involved, so a script path with spaces stays one argument.
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "gnuplot could not be started; the data is in place\n");
        return 1;
    }
    int status = 0;
    // Waits until gnuplot has ended, so its exit status is known; an end by signal counts as
    // failure.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

// Builds a fresh engine for each call, so no filter state passes from one mode to the next.
// Returns false if the data file cannot be opened or gnuplot fails.
bool writeCurves(const std::vector<RowSetting>& rows, float rateHz, int mode, int irLength,
                 const std::string& outDir) {
    FFTEQBank eq;
    eq.setSampleRate(rateHz);
    eq.setIRLength(irLength);
    for (const RowSetting& r : rows) {
        eq.setBypass(0, r.row, -1);
        eq.setType(r.type, r.row, -1);
        eq.setFrequency(r.freqHz, r.row, -1);
        eq.setGain(r.gainDb, r.row, -1);
        eq.setQ(r.q, r.row, -1);
        eq.setOrder(r.order, r.row, -1);
    }
    eq.setMode(mode);
    // Twice the FIR length, but at least 65536 samples: 8192 taps give 65536, 131072 taps give
    // 262144.
    const auto h = impulseResponse(eq, std::max(2 * irLength, 65536));
    const double latency = eq.getLatency();

    const std::string base = outDir + "/curves-mode" + std::to_string(mode);
    const std::string data = base + ".dat", script = base + ".gp";
    std::ofstream out(data);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", data.c_str());
        return false;
    }
    out << "# freq_hz measured_db analogue_db measured_phase_deg analogue_phase_deg\n";
    const int points = 400;
    // Stops just short of half the sample rate: 23952 Hz at 48000. Dividing by points - 1 below
    // puts the last point exactly on this end.
    const double lo = std::log(10.0), hi = std::log(0.499 * rateHz);
    for (int i = 0; i < points; ++i) {
        const double f = std::exp(lo + (hi - lo) * i / (points - 1));
        const double w = 2.0 * kPi * f / rateHz;
        // A delay of L samples multiplies the response by e^(-jwL); the opposite rotation cancels
        // it and leaves the magnitude alone. With L = 4096, 1000 Hz at 48000 would otherwise be
        // turned by 85.3 full circles.
        const std::complex<double> measured = responseAt(h, w) * std::polar(1.0, w * latency);
        out << f << ' ' << 20.0 * std::log10(std::abs(measured)) << ' '
            << 20.0 * std::log10(eq.getAnalogMagnitude(static_cast<float>(f))) << ' '
            << wrapDegrees(std::arg(measured)) << ' '
            << wrapDegrees(eq.getAnalogPhase(static_cast<float>(f))) << '\n';
    }
    // Closed here because gnuplot reads the file by name while this function is still running;
    // buffered rows would be missing from the plot.
    out.close();

    std::ofstream gp(script);
    // The wide pale analogue line is drawn first and the thin measured one over it, so agreement
    // shows as a red line inside a blue band. The column numbers after "using" follow the order
    // written above, and '' repeats the last data file.
    gp << "set terminal pngcairo size 1200,800\n"
       << "set output '" << base << ".png'\n"
       << "set multiplot layout 2,1\n"
       << "set logscale x\nset grid\nset key left bottom\n"
       << "set title '" << kModeNames[mode] << ": magnitude at " << rateHz << " Hz"
       << (mode >= 2 ? ", " + std::to_string(irLength) + " taps" : std::string()) << "'\n"
       << "set ylabel 'dB'\n"
       << "plot '" << data << "' using 1:3 with lines lw 4 lc rgb '#a0c0ff' title 'analogue', "
       << "'' using 1:2 with lines lw 1 lc rgb '#c00000' title 'measured'\n"
       << "set title 'Phase (latency of " << latency << " samples removed)'\n"
       << "set ylabel 'degrees'\nset xlabel 'Hz'\n"
       << "plot '" << data << "' using 1:5 with lines lw 4 lc rgb '#a0c0ff' title 'analogue', "
       << "'' using 1:4 with lines lw 1 lc rgb '#c00000' title 'measured'\n"
       << "unset multiplot\n";
    gp.close();
    return runGnuplot(script) == 0;
}

int main(int argc, char** argv) {
    float rateHz = 48000.0f;
    std::string outDir = ".";
    std::vector<RowSetting> rows = kTypical;
    bool ownRows = false, allModes = false;
    int onlyMode = kModeDigital, irLength = 8192;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value matches no branch and ends in the usage message.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--rate") && hasValue) {
            rateHz = std::strtof(argv[++i], nullptr);
        } else if (!std::strcmp(argv[i], "--mode") && hasValue) {
            ++i;
            // "all" reads as 0 through atoi, so allModes has to be set first to decide whether the
            // number counts.
            allModes = !std::strcmp(argv[i], "all");
            onlyMode = std::atoi(argv[i]);
            if (!allModes && (onlyMode < 0 || onlyMode > 4)) {
                std::fprintf(stderr, "--mode takes 0..4 or all\n");
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--length") && hasValue) {
            irLength = std::atoi(argv[++i]);
            // A power of two shares no bit with the number below it: 8192 & 8191 is 0, but 12288 &
            // 12287 is 8192.
            if (irLength < 2048 || irLength > 131072 || (irLength & (irLength - 1)) != 0) {
                std::fprintf(stderr, "--length takes a power of two from 2048 to 131072\n");
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--out") && hasValue) {
            outDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--setting") && hasValue) {
            rows = std::strcmp(argv[++i], "busy") ? kTypical : kBusy;
        } else if (!std::strcmp(argv[i], "--row") && hasValue) {
            RowSetting r{};
            if (!parseRow(argv[++i], r)) {
                std::fprintf(stderr, "bad --row '%s' (want R,TYPE,FREQ,GAIN,Q,ORDER)\n", argv[i]);
                return 2;
            }
            // The first --row discards the preset; later ones add to the list.
            if (!ownRows) rows.clear();
            ownRows = true;
            rows.push_back(r);
        } else {
            std::fprintf(stderr, "usage: %s [--rate HZ] [--mode 0..4|all] [--length N] "
                                 "[--setting typical|busy] [--row R,TYPE,FREQ,GAIN,Q,ORDER]... "
                                 "[--out DIR]\n", argv[0]);
            return 2;
        }
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(rateHz >= 8000.0f && rateHz <= 384000.0f)) {
        std::fprintf(stderr, "the rate must lie in 8000..384000 Hz\n");
        return 2;
    }

    bool ok = true;
    // writeCurves stands before "&& ok", so a mode that fails does not keep the remaining ones
    // from being drawn, yet the failure still reaches the exit code.
    for (int mode = 0; mode <= 4; ++mode)
        if (allModes || mode == onlyMode) ok = writeCurves(rows, rateHz, mode, irLength, outDir) && ok;
    return ok ? 0 : 1;
}
