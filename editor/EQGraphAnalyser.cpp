// The spectrum analyser of the response graph: the newest 8192 samples of each analyser ring,
// Kaiser-windowed and transformed, turned into one decaying, smoothed level per pixel column,
// and drawn under the curves with its own level scale on the left.

#include "editor/EQGraph.h"

#include "dsp/KaiserWindow.h"
#include "dsp/SplitRadixFFT.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "plugin/NumberText.h"
#include "plugin/Plug.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kKaiserBeta = 12.0;
// Bins below -200 dB all look alike at any depth; the floor keeps the logarithm finite.
constexpr double kBinFloor = 1e-10;
constexpr std::uint32_t kScaleColour = 0x5785A6; // (87, 133, 166) as a native word
constexpr int kMaxSmoothing = 8;

constexpr double kDepths[4] = {96.0, 80.0, 64.0, 48.0};
constexpr double kTilts[4] = {0.0, 3.0, 4.5, 6.0};
constexpr float kOpacities[4] = {1.0f, 0.5f, 0.25f, 0.15f};
constexpr int kSmoothing[4] = {1, 2, 4, 8};

double clampUnit(double v) {
    if (!(v > 0.0)) return 0.0; // NaN included
    return v < 1.0 ? v : 1.0;
}

// A bin position limited to 0 .. lastBin (NaN to 0).
double clampBin(double u, int lastBin) {
    if (!(u > 0.0)) return 0.0;
    return u < lastBin ? u : lastBin;
}

// Level of each bin below 0 dB in units of the depth, after the tilt about 1 kHz, clamped to
// 0 .. 1. The last entry, at half the sample rate, holds the Nyquist term, so that a column
// at the right end interpolates between two real bins.
void binLevels(const double* spectrum, double* levels, const double* octaves, double depthDb,
               double tiltDb) {
    const int half = SplitRadixFFT::kRealSize / 2;
    const double tilt = tiltDb / depthDb;
    for (int k = 0; k <= half; ++k) {
        double m;
        if (k < half)
            m = std::sqrt(spectrum[2 * k] * spectrum[2 * k] +
                          spectrum[2 * k + 1] * spectrum[2 * k + 1]) /
                SplitRadixFFT::kRealSize;
        else
            m = std::fabs(spectrum[1]) / SplitRadixFFT::kRealSize;
        if (!(m > kBinFloor)) m = kBinFloor;
        const double v = -20.0 * std::log10(m) / depthDb - octaves[k] * tilt;
        levels[k] = clampUnit(v);
    }
}

// Each bin's octaves about 1 kHz, log2(f_k / 1000), for bins binHz apart.
void binOctavesFor(float nyquistHz, double* octaves) {
    const int half = SplitRadixFFT::kRealSize / 2;
    const float binHz = 2.0f * (1.0f / SplitRadixFFT::kRealSize) * nyquistHz;
    for (int k = 0; k <= half; ++k) {
        // Bin 0 has no octave about 1 kHz; it takes bin 1's, which only matters where the axis
        // starts below one bin (sample rates above about 164 kHz).
        const float fk = static_cast<float>(k > 0 ? k : 1) * binHz;
        octaves[k] = std::log2(fk / 1000.0);
    }
}

// Each column becomes the mean of the unsmoothed columns x - s + 1 .. x + s - 1 that exist,
// always divided by 2s - 1, computed in place left to right.
void smooth(double* level, int count, int s) {
    if (s <= 1 || count <= 0) return;
    double ring[kMaxSmoothing] = {};
    const double divisor = 2.0 * s - 1.0;
    double sum = 0.0;
    for (int j = 0; j < s - 1 && j < count; ++j) sum += level[j];
    for (int x = 0; x < count; ++x) {
        const double own = level[x];
        ring[x % s] = own;
        if (x + s - 1 < count) sum += level[x + s - 1];
        level[x] = clampUnit(sum / divisor);
        if (x - s + 1 >= 0) sum -= ring[(x + 1) % s];
    }
}

} // namespace

void EQGraph::drawAnalyser(CDIB& surface) {
    depth = kDepths[(displayFlags >> 9) & 3];
    const int n = dbLineCount;
    if (textFont && n >= 2) {
        char text[32];
        for (int i = 0; i <= n - 2; ++i) {
            char digits[16];
            // The top value is -0, printed with its sign as the scale has always read.
            TextWriter(digits, sizeof digits).fixed(-(i * depth / (n - 1)), 0);
            TextWriter out(text, sizeof text);
            for (std::size_t k = std::strlen(digits); k < 2; ++k) out.character(' ');
            out.text(digits).text("dB");
            int y = i * (height - 1) / (n - 1) - 4;
            if (y < 2) y = 2;
            if (y + 9 >= height) y = height - 9;
            int x = 4;
            for (const char* c = text; *c; ++c)
                x += textFont->drawChar(surface, x, y, *c, kScaleColour);
        }
    }

    updateAnalyser();

    const float o = kOpacities[(displayFlags >> 7) & 3];
    const bool red = (displayFlags >> 17) & 1;
    const int r2 = red ? 255 : 26;
    const int g2 = red ? 0 : 85;
    const int b2 = red ? 0 : 129;
    const int display = (displayFlags >> 21) & 3;
    const float h = static_cast<float>(height);
    const int columns = width < static_cast<int>(analyserLevelL.size())
                            ? width
                            : static_cast<int>(analyserLevelL.size());
    const double* levels[2] = {analyserLevelL.data(), analyserLevelR.data()};
    const int colours[2][3] = {{255, 255, 255}, {r2, g2, b2}};
    if (display == 0 || display == 2) {
        // Each bar is one column from its level down to the bottom; the left channel's pass
        // ends before the right one's starts, so the right bars blend over the left ones.
        constexpr int kRun = 64;
        float tops[kRun];
        for (int c = 0; c < 2; ++c)
            for (int x0 = 0; x0 < columns; x0 += kRun) {
                const int count = columns - x0 < kRun ? columns - x0 : kRun;
                for (int i = 0; i < count; ++i)
                    tops[i] = static_cast<float>(1.0 - levels[c][x0 + i]) * h;
                surface.drawColumnBars(x0, count, tops, h, colours[c][0], colours[c][1],
                                       colours[c][2], o);
            }
    }
    if (display == 1 || display == 2) {
        for (int c = 0; c < 2; ++c)
            for (int x = 1; x < columns; ++x) {
                const float cx = static_cast<float>(x);
                surface.drawThickLine(cx - 0.5f, static_cast<float>(1.0 - levels[c][x - 1]) * h,
                                      cx + 0.5f, static_cast<float>(1.0 - levels[c][x]) * h, 1.0f,
                                      colours[c][0], colours[c][1], colours[c][2], 1.0f);
            }
    }
}

void EQGraph::updateAnalyser() {
    if (!effect || !(nyquist > 0.0f)) return;
    const std::size_t fftSize = static_cast<std::size_t>(kFftSize);
    const std::size_t bins = static_cast<std::size_t>(kBinCount);
    if (sampleBufferL.size() < fftSize || sampleBufferR.size() < fftSize ||
        binLevelL.size() < bins || binLevelR.size() < bins || binOctaves.size() < bins ||
        fftWork.size() < 8194 || fftTable.size() < 4096)
        return;

    depth = kDepths[(displayFlags >> 9) & 3];
    const double tilt = kTilts[(displayFlags >> 13) & 3];
    double* samples[2] = {sampleBufferL.data(), sampleBufferR.data()};
    double* bin[2] = {binLevelL.data(), binLevelR.data()};
    // The tilt's octaves and the columns' bin positions change only with the rate and the
    // zoom: they are kept between frames (the comparisons fail for a NaN, which recomputes).
    if (!(binOctavesNyquist == nyquist)) {
        binOctavesFor(nyquist, binOctaves.data());
        binOctavesNyquist = nyquist;
    }
    effect->copyAnalyserHistory(samples[0], samples[1], kFftSize);
    for (int c = 0; c < 2; ++c) {
        KaiserWindow::apply(samples[c], kFftSize, kKaiserBeta);
        SplitRadixFFT::realTransform(kFftSize, 1, samples[c], fftWork.data(), fftTable.data());
        binLevels(samples[c], bin[c], binOctaves.data(), depth, tilt);
    }

    // Bins per column: u = f / binHz. A window reaching past half the sample rate (a sample
    // rate just lowered, before the zoom limits apply again) reads the last bin there.
    // Where a column spans more than one bin (the upper octaves: at 44.1 kHz a column near
    // 15 kHz covers some 37 bins), the loudest bin within its half-column either side counts as
    // well: the interpolation alone samples the spectrum between tones there, and a full-scale
    // 15 kHz sine would show nothing.
    const int lastBin = kBinCount - 1;
    const int columnsKept = static_cast<int>(columnBins.size());
    if (!(columnBinsKey[0] == minFrequency && columnBinsKey[1] == maxFrequency &&
          columnBinsKey[2] == nyquist)) {
        const double span = std::log(maxFrequency / minFrequency);
        const double binsPerHz = static_cast<double>(kFftSize) / (2.0 * nyquist);
        const double halfColumn = std::exp(span * 0.5 / width);
        for (int x = 0; x < columnsKept && x < width; ++x) {
            const double f = minFrequency * std::exp(span * x / width);
            const double u = clampBin(f * binsPerHz, lastBin);
            columnBins[static_cast<std::size_t>(x)] = {u, clampBin(u / halfColumn, lastBin),
                                                       clampBin(u * halfColumn, lastBin)};
        }
        columnBinsKey[0] = minFrequency;
        columnBinsKey[1] = maxFrequency;
        columnBinsKey[2] = nyquist;
    }
    std::vector<double>* columns[2] = {&analyserLevelL, &analyserLevelR};
    for (int c = 0; c < 2; ++c) {
        std::vector<double>& level = *columns[c];
        int count = width < static_cast<int>(level.size()) ? width : static_cast<int>(level.size());
        if (count > columnsKept) count = columnsKept;
        const double* v = bin[c];
        for (int x = 0; x < count; ++x) {
            const ColumnBins& b = columnBins[static_cast<std::size_t>(x)];
            const double u = b.u;
            int i = static_cast<int>(u);
            if (i >= lastBin) i = lastBin - 1;
            const double t = u - i;
            double a = (1.0 - t) * v[i] + t * v[i + 1];
            const double low = b.low;
            const double high = b.high;
            if (high - low > 1.0)
                for (int k = static_cast<int>(std::ceil(low)); k <= static_cast<int>(high); ++k)
                    a = v[k] < a ? v[k] : a;
            double& l = level[static_cast<std::size_t>(x)];
            l = clampUnit(l * decay);
            if (1.0 - a > l) l = 1.0 - a;
        }
        smooth(level.data(), count, kSmoothing[(displayFlags >> 15) & 3]);
    }
}
