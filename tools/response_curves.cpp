// Writes the bank's digital and analogue magnitude and phase curves for a setting as data and
// renders them to a PNG with gnuplot, so a reader can see that the two lie on each other.
//
//   response_curves [--rate HZ] [--setting typical|busy] [--row R,TYPE,FREQ,GAIN,Q,ORDER]...
//                   [--out DIR]
//
// Writes DIR/curves.dat, DIR/curves.gp and DIR/curves.png (DIR defaults to the current folder).
#include "EQBank.h"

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

extern char** environ;

namespace {

constexpr double kPi = 3.14159265358979323846;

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

bool parseRow(const char* text, RowSetting& out) {
    return std::sscanf(text, "%d,%d,%f,%f,%f,%d", &out.row, &out.type, &out.freqHz, &out.gainDb,
                       &out.q, &out.order) == 6 &&
           out.row >= 0 && out.row < EQBank::kRows && out.type >= 0 && out.type <= 8 &&
           out.order >= 1 && out.order <= 8 && out.q > 0 && out.freqHz > 0;
}

// Complex response of a designed cascade at w radians per sample.
std::complex<double> digitalResponse(EQ& f, double w) {
    double coeffs[kMaxSections * kDigitalSectionSize];
    f.getCoefficients(coeffs);
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    std::complex<double> h = 1.0;
    for (int k = 0; k < sectionsForOrder(f.getOrder()); ++k) {
        const double* c = coeffs + k * kDigitalSectionSize;
        h *= (c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2);
    }
    return h;
}

double wrapDegrees(double radians) { return std::remainder(radians, 2.0 * kPi) * 180.0 / kPi; }

int runGnuplot(const std::string& script) {
    pid_t pid;
    const char* argv[] = {"gnuplot", script.c_str(), nullptr};
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "gnuplot could not be started; the data is in place\n");
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    float rateHz = 48000.0f;
    std::string outDir = ".";
    std::vector<RowSetting> rows = kTypical;
    bool ownRows = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--rate") && hasValue) {
            rateHz = std::strtof(argv[++i], nullptr);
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
            if (!ownRows) rows.clear();
            ownRows = true;
            rows.push_back(r);
        } else {
            std::fprintf(stderr, "usage: %s [--rate HZ] [--setting typical|busy] "
                                 "[--row R,TYPE,FREQ,GAIN,Q,ORDER]... [--out DIR]\n", argv[0]);
            return 2;
        }
    }
    if (!(rateHz >= 8000.0f && rateHz <= 384000.0f)) {
        std::fprintf(stderr, "the rate must lie in 8000..384000 Hz\n");
        return 2;
    }

    EQBank bank;
    bank.setSampleRate(rateHz);
    for (const RowSetting& r : rows) {
        bank.setBypass(0, r.row, 0);
        bank.setType(r.type, r.row, 0);
        bank.setFrequency(r.freqHz, r.row, 0);
        bank.setGain(r.gainDb, r.row, 0);
        bank.setQ(r.q, r.row, 0);
        bank.setOrder(r.order, r.row, 0);
        bank.getFilter(r.row, 0)->update(true);
    }

    const std::string data = outDir + "/curves.dat", script = outDir + "/curves.gp";
    std::ofstream out(data);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", data.c_str());
        return 1;
    }
    out << "# freq_hz digital_db analogue_db digital_phase_deg analogue_phase_deg\n";
    const int points = 600;
    const double lo = std::log(10.0), hi = std::log(0.499 * rateHz);
    for (int i = 0; i < points; ++i) {
        const double f = std::exp(lo + (hi - lo) * i / (points - 1));
        std::complex<double> digital = 1.0;
        double analogMag = 1.0, analogPh = 0.0;
        for (int row = 0; row < EQBank::kRows; ++row) {
            EQ& filter = *bank.getFilter(row, 0);
            if (filter.getBypass() == 0 && filter.getType() != kTypeFlat)
                digital *= digitalResponse(filter, 2.0 * kPi * f / rateHz);
            analogMag *= filter.getAnalogMagnitude(static_cast<float>(f), false);
            analogPh += filter.getAnalogPhase(static_cast<float>(f));
        }
        out << f << ' ' << 20.0 * std::log10(std::abs(digital)) << ' '
            << 20.0 * std::log10(analogMag) << ' ' << wrapDegrees(std::arg(digital)) << ' '
            << wrapDegrees(analogPh) << '\n';
    }
    out.close();

    std::ofstream gp(script);
    gp << "set terminal pngcairo size 1200,800\n"
       << "set output '" << outDir << "/curves.png'\n"
       << "set multiplot layout 2,1\n"
       << "set logscale x\nset grid\nset key left bottom\n"
       << "set title 'Magnitude at " << rateHz << " Hz'\nset ylabel 'dB'\n"
       << "plot '" << data << "' using 1:3 with lines lw 4 lc rgb '#a0c0ff' title 'analogue', "
       << "'' using 1:2 with lines lw 1 lc rgb '#c00000' title 'digital'\n"
       << "set title 'Phase'\nset ylabel 'degrees'\nset xlabel 'Hz'\n"
       << "plot '" << data << "' using 1:5 with lines lw 4 lc rgb '#a0c0ff' title 'analogue', "
       << "'' using 1:4 with lines lw 1 lc rgb '#c00000' title 'digital'\n"
       << "unset multiplot\n";
    gp.close();
    return runGnuplot(script);
}
