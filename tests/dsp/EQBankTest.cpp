#include "dsp/EQBank.h"
#include "dsp/SectionRunner.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

constexpr int kBell = kTypeBell;

void designRow(EQBank& bank, int row, int channel, int type, float freqHz, float gainDb, float q) {
    bank.setBypass(0, row, channel);
    bank.setType(type, row, channel);
    bank.setFrequency(freqHz, row, channel);
    bank.setGain(gainDb, row, channel);
    bank.setQ(q, row, channel);
    const int first = channel == -1 ? 0 : channel, last = channel == -1 ? 1 : channel;
    for (int c = first; c <= last; ++c) bank.getFilter(row, c)->update(true);
}

} // namespace

TEST(EQBank, GetFilterReturnsNullOutsideTheGrid) {
    EQBank bank;
    EXPECT_EQ(nullptr, bank.getFilter(9, 0));
    EXPECT_EQ(nullptr, bank.getFilter(0, 2));
    EXPECT_EQ(nullptr, bank.getFilter(-1, 0));
    EXPECT_EQ(nullptr, bank.getFilter(0, -1));
    ASSERT_NE(nullptr, bank.getFilter(8, 1));
    EXPECT_NE(bank.getFilter(8, 0), bank.getFilter(8, 1));
    EXPECT_NE(bank.getFilter(7, 1), bank.getFilter(8, 1));
}

TEST(EQBank, NewBankPassesAudioUnchanged) {
    EQBank bank;
    auto left = testsignals::noise<float>(777, 1), right = testsignals::noise<float>(777, 2);
    auto l = left, r = right;
    float* bufs[2] = {l.data(), r.data()};
    bank.processFloat(bufs, 777, 2);
    EXPECT_EQ(0, std::memcmp(left.data(), l.data(), left.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(right.data(), r.data(), right.size() * sizeof(float)));
}

TEST(EQBank, SetterWithChannelMinusOneReachesBothChannelsOfOneRow) {
    EQBank bank;
    bank.setGain(3.0f, 2, -1);
    for (int row = 0; row < EQBank::kRows; ++row)
        for (int c = 0; c < EQBank::kChannels; ++c)
            EXPECT_EQ(row == 2 ? 3.0f : 0.0f, bank.getFilter(row, c)->getGain()) << row << c;
    bank.setFrequency(250.0f, 4, 1);
    EXPECT_EQ(250.0f, bank.getFilter(4, 1)->getFrequency());
    EXPECT_EQ(1000.0f, bank.getFilter(4, 0)->getFrequency());
}

TEST(EQBank, EachChannelRunsThroughItsOwnRows) {
    EQBank bank;
    designRow(bank, 3, 0, kBell, 1000.0f, 9.0f, 1.0f);
    designRow(bank, 7, 0, kTypeLPF, 5000.0f, 0.0f, 0.707f);
    const auto in = testsignals::noise<double>(4096, 3);
    auto l = in, r = in;
    double* bufs[2] = {l.data(), r.data()};
    bank.processDouble(bufs, 4096, 2);
    EXPECT_EQ(0, std::memcmp(in.data(), r.data(), in.size() * sizeof(double)))
        << "channel 1 has no active row";

    // Channel 0 equals the same two filters run one after another on their own.
    SolvantaEQ bell, lpf;
    for (SolvantaEQ* f : {&bell, &lpf}) f->setBypass(0);
    bell.setType(kBell), bell.setFrequency(1000.0f), bell.setGain(9.0f), bell.setQ(1.0f);
    lpf.setType(kTypeLPF), lpf.setFrequency(5000.0f);
    bell.update(true), lpf.update(true);
    auto ref = in;
    bell.processDouble(ref.data(), 4096);
    lpf.processDouble(ref.data(), 4096);
    EXPECT_EQ(0, std::memcmp(ref.data(), l.data(), in.size() * sizeof(double)));
}

TEST(EQBank, ProcessesAtMostTheChannelsItIsGivenAndSkipsNullBuffers) {
    EQBank bank;
    designRow(bank, 1, -1, kBell, 500.0f, -6.0f, 2.0f);
    const auto in = testsignals::noise<float>(512, 4);
    {
        auto l = in, r = in;
        float* bufs[2] = {l.data(), r.data()};
        bank.processFloat(bufs, 512, 1);
        EXPECT_NE(0, std::memcmp(in.data(), l.data(), in.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(in.data(), r.data(), in.size() * sizeof(float)));
    }
    {
        auto l = in;
        float* bufs[2] = {l.data(), nullptr};
        bank.processFloat(bufs, 512, 2); // must not touch the null channel
        EXPECT_NE(0, std::memcmp(in.data(), l.data(), in.size() * sizeof(float)));
    }
    {
        auto l = in, r = in, extra = in;
        float* bufs[3] = {l.data(), r.data(), extra.data()};
        bank.processFloat(bufs, 512, 3);
        EXPECT_EQ(0, std::memcmp(in.data(), extra.data(), in.size() * sizeof(float)));
    }
}

TEST(EQBank, SampleRateReachesEveryFilterAndClearsItsState) {
    EQBank bank;
    designRow(bank, 2, -1, kBell, 2000.0f, 12.0f, 4.0f);
    auto l = testsignals::noise<double>(256, 5), r = l;
    double* bufs[2] = {l.data(), r.data()};
    bank.processDouble(bufs, 256, 2);
    bank.setSampleRate(96000.0f);
    EXPECT_EQ(96000.0f, bank.getSampleRate());
    for (int row = 0; row < EQBank::kRows; ++row)
        for (int c = 0; c < EQBank::kChannels; ++c)
            EXPECT_EQ(96000.0f, bank.getFilter(row, c)->getSampleRate());
    // One zero sample through the (still designed) bell: with the history cleared the output
    // is exactly zero; with the old history it would ring.
    double z0 = 0.0, z1 = 0.0;
    double* zb[2] = {&z0, &z1};
    bank.processDouble(zb, 1, 2);
    EXPECT_EQ(0.0, z0);
    EXPECT_EQ(0.0, z1);
}

TEST(EQBank, TrueQFollowsTheInteractionOfBellsOnly) {
    EQBank bank;
    bank.setType(kBell, 3, -1);
    bank.setGain(6.0f, 3, -1);
    bank.setInteraction(6.0f, 3, -1);
    EXPECT_NEAR(1.727, bank.getTrueQ(1.0, 3), 0.001);
    bank.setType(kTypeNotch, 3, -1);
    EXPECT_EQ(1.0, bank.getTrueQ(1.0, 3));
}

// Parameters change and designs land from one thread while another processes: the audio ends
// on the last design, and ThreadSanitizer sees no race.
TEST(EQBank, DesignsFromAnotherThreadReachTheAudio) {
    EQBank bank;
    std::atomic<bool> designing{true};
    std::thread designer([&] {
        for (int i = 0; i < 400; ++i) {
            designRow(bank, 1 + i % 6, -1, kBell, 100.0f + 37.0f * static_cast<float>(i),
                      static_cast<float>(i % 25) - 12.0f, 1.0f);
            bank.setBypass(i % 3 == 0, 0, -1);
            bank.getFilter(0, 0)->update(true);
            bank.getFilter(0, 1)->update(true);
            bank.getFilter(2, 0)->getMagnitude(1000.0f);
        }
        designing.store(false, std::memory_order_release);
    });
    const auto in = testsignals::noise<float>(1024, 6);
    std::vector<float> l(1024), r(1024);
    float* bufs[2] = {l.data(), r.data()};
    while (designing.load(std::memory_order_acquire)) {
        std::copy(in.begin(), in.end(), l.begin());
        std::copy(in.begin(), in.end(), r.begin());
        bank.processFloat(bufs, 1024, 2);
        for (float s : l) ASSERT_TRUE(std::isfinite(s));
    }
    designer.join();
    for (int i = 0; i < 2; ++i) bank.processFloat(bufs, 1024, 2);
    for (int row = 1; row <= 6; ++row) {
        auto* f = dynamic_cast<DF1Cascade*>(bank.getFilter(row, 0));
        double target[20];
        f->getCoefficients(target);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(target[i], f->currentCoefficients()[i]) << row;
    }
}

// The two channels run together in one vector when they are driven alike; that path must give
// the same bits as each channel run on its own, ramps included.
TEST(EQBank, ChannelsRunTogetherGiveTheSameBitsAsEachAlone) {
    auto design = [](EQBank& bank) {
        designRow(bank, 0, -1, kTypeHPF, 60.0f, 0.0f, 0.9f);
        bank.setOrder(5, 0, -1);
        bank.getFilter(0, 0)->update(true), bank.getFilter(0, 1)->update(true);
        designRow(bank, 2, -1, kBell, 700.0f, -7.0f, 3.0f);
        designRow(bank, 6, -1, kTypeHighShelf, 9000.0f, 4.0f, 0.7f);
    };
    for (int blockSize : {1, 64, 1000}) {
        EQBank together, alone;
        design(together), design(alone);
        const auto inL = testsignals::noise<float>(3000, 11),
                   inR = testsignals::noise<float>(3000, 12);
        auto tl = inL, tr = inR, al = inL, ar = inR;
        for (int i = 0; i < 3000; i += blockSize) {
            const int n = std::min(blockSize, 3000 - i);
            float* both[2] = {tl.data() + i, tr.data() + i};
            together.processFloat(both, n, 2);
            float* left[2] = {al.data() + i, nullptr};
            alone.processFloat(left, n, 2);
            float* right[2] = {nullptr, ar.data() + i};
            alone.processFloat(right, n, 2);
        }
        EXPECT_EQ(0, std::memcmp(tl.data(), al.data(), tl.size() * sizeof(float))) << blockSize;
        EXPECT_EQ(0, std::memcmp(tr.data(), ar.data(), tr.size() * sizeof(float))) << blockSize;
    }
}

namespace {

// A script of settings and blocks through a bank: the typical mix setting, then every row at
// order 8 (the longest chains), a redesign while the ramps run, a row bypassed and brought
// back, the second channel driven differently from the first. Blocks of varying sizes.
template <class Sample> std::vector<Sample> runScript(const std::vector<int>& blockSizes) {
    EQBank bank;
    bank.setSampleRate(48000.0f);
    const int rowTypes[EQBank::kRows] = {kTypeHPF, kTypeLowShelf,  kBell,    kBell,   kBell,
                                         kBell,    kTypeHighShelf, kTypeLPF, kTypeHPF};
    const float freqs[EQBank::kRows] = {30, 120, 400, 1200, 3500, 7000, 10000, 18000, 20};
    for (int row = 0; row < 8; ++row)
        designRow(bank, row, -1, rowTypes[row], freqs[row], row % 2 ? 3.0f : -2.5f, 0.9f);
    const int total = 12000;
    auto left = testsignals::noise<Sample>(total, 31),
         right = testsignals::noise<Sample>(total, 32);
    int pos = 0, block = 0;
    auto advanceTo = [&](int until) {
        while (pos < until) {
            const int n =
                std::min(blockSizes[static_cast<size_t>(block++) % blockSizes.size()], until - pos);
            Sample* bufs[2] = {left.data() + pos, right.data() + pos};
            if constexpr (std::is_same_v<Sample, float>)
                bank.processFloat(bufs, n, 2);
            else
                bank.processDouble(bufs, n, 2);
            pos += n;
        }
    };
    advanceTo(1500); // through the first ramps, settled after
    for (int row = 0; row < EQBank::kRows; ++row) {
        designRow(bank, row, -1, rowTypes[row], freqs[row] * 1.1f, row % 2 ? -4.0f : 4.0f, 1.2f);
        bank.setOrder(8, row, -1);
        for (int c = 0; c < 2; ++c) bank.getFilter(row, c)->update(true);
    }
    advanceTo(2100);
    designRow(bank, 3, -1, kBell, 900.0f, 6.0f, 2.0f); // a new target mid-ramp
    advanceTo(4000);
    bank.setBypass(1, 4, -1); // ramps to unity, then skipped
    for (int c = 0; c < 2; ++c) bank.getFilter(4, c)->update(true);
    designRow(bank, 6, 1, kTypeHighShelf, 6000.0f, -6.0f, 0.7f); // the right channel alone
    advanceTo(7000);
    designRow(bank, 4, -1, kBell, 2400.0f, -3.0f, 1.0f); // back from the bypass
    advanceTo(total);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Skipping a bypassed row and flushing tiny double state happen at block starts, so the bits
// depend on the block sizes: each kernel is held against the plain one over the same blocks.
template <class Sample> void checkKernelsThroughTheBank() {
    const sectionrunner::Kernel saved = sectionrunner::activeKernel();
    const std::vector<std::vector<int>> blockings = {{1},    {7, 64, 1, 300}, {256},
                                                     {4096}, {33, 1024},      {12000}};
    for (const auto& sizes : blockings) {
        ASSERT_TRUE(sectionrunner::forceKernel(sectionrunner::Kernel::Plain));
        const auto plain = runScript<Sample>(sizes);
        ASSERT_TRUE(sectionrunner::forceKernel(sectionrunner::Kernel::PlainFused));
        const auto fused = runScript<Sample>(sizes);
        for (auto k : {sectionrunner::Kernel::Sse2, sectionrunner::Kernel::Avx2,
                       sectionrunner::Kernel::Avx512}) {
            if (!sectionrunner::forceKernel(k)) continue;
            const auto& reference =
                sectionrunner::plainOf(k) == sectionrunner::Kernel::Plain ? plain : fused;
            const auto out = runScript<Sample>(sizes);
            ASSERT_EQ(reference.size(), out.size());
            EXPECT_EQ(0, std::memcmp(reference.data(), out.data(), out.size() * sizeof(Sample)))
                << "kernel " << static_cast<int>(k) << ", first block size " << sizes[0];
        }
    }
    sectionrunner::forceKernel(saved);
}

} // namespace

// The plain kernel is the rows' own loop, section after section over the block; every faster
// kernel the processor has must give its bits through ramps, redesigns, bypass and return.
TEST(EQBank, EveryKernelGivesThePlainLoopsBitsThroughRampsBypassAndReturn) {
    checkKernelsThroughTheBank<float>();
    checkKernelsThroughTheBank<double>();
}

namespace {

// Blocks through a bank, which keeps its settled lanes between blocks, and the same blocks
// through each cell of a twin bank on its own (every block copied in and out), with what must
// make the bank copy again between them: mono blocks, a reset of one cell, a non-finite input,
// tiny double state, a bypass and its return, a redesign.
template <class Sample> void checkKeptLanesAgainstCellsAlone(int blockSize) {
    EQBank bank, twin;
    for (EQBank* b : {&bank, &twin}) {
        b->setSampleRate(48000.0f);
        designRow(*b, 0, -1, kTypeHPF, 40.0f, 0.0f, 0.8f);
        designRow(*b, 2, -1, kBell, 800.0f, 5.0f, 2.0f);
        designRow(*b, 5, -1, kBell, 4000.0f, -4.0f, 1.5f);
        designRow(*b, 7, -1, kTypeLPF, 16000.0f, 0.0f, 0.7f);
    }
    const int total = 16000;
    auto left = testsignals::noise<Sample>(total, 41),
         right = testsignals::noise<Sample>(total, 42);
    // Tiny samples: the double path flushes the state they leave (the float one takes zeros).
    for (int i = 9000; i < 9400; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = static_cast<Sample>(1e-300);
    auto twinL = left, twinR = right;
    auto event = [&](int at) {
        for (EQBank* b : {&bank, &twin}) {
            if (at == 4000) b->getFilter(2, 1)->reset();
            if (at == 6000) designRow(*b, 5, -1, kBell, 3000.0f, 6.0f, 1.0f);
            if (at == 8000) b->setBypass(1, 2, -1);
            if (at == 10000) b->setBypass(0, 2, -1);
            if (at == 8000 || at == 10000)
                for (int c = 0; c < 2; ++c) b->getFilter(2, c)->update(true);
        }
        if (at == 5000) left[5000] = twinL[5000] = std::numeric_limits<Sample>::quiet_NaN();
    };
    for (int pos = 0, block = 0; pos < total; ++block) {
        const int n = std::min(blockSize, total - pos);
        for (int at = pos; at < pos + n; ++at)
            if (at % 1000 == 0) event(at);
        // Every fifth block mono: the right channel's lanes are left to the left one's.
        const bool mono = block % 5 == 3;
        Sample* bufs[2] = {left.data() + pos, mono ? nullptr : right.data() + pos};
        Sample* twinBufs[2] = {twinL.data() + pos, mono ? nullptr : twinR.data() + pos};
        if constexpr (std::is_same_v<Sample, float>)
            bank.processFloat(bufs, n, 2);
        else
            bank.processDouble(bufs, n, 2);
        for (int c = 0; c < 2; ++c) {
            if (!twinBufs[c]) continue;
            for (int row = 0; row < EQBank::kRows; ++row) {
                EQ* cell = twin.getFilter(row, c);
                if constexpr (std::is_same_v<Sample, float>)
                    cell->processFloat(twinBufs[c], n);
                else
                    cell->processDouble(twinBufs[c], n);
            }
        }
        pos += n;
    }
    EXPECT_EQ(0, std::memcmp(left.data(), twinL.data(), left.size() * sizeof(Sample))) << blockSize;
    EXPECT_EQ(0, std::memcmp(right.data(), twinR.data(), right.size() * sizeof(Sample)))
        << blockSize;
}

} // namespace

// The bank copies a settled section into its lane only when the lane no longer holds it: the
// bits must be those of every cell run on its own, which copies every block.
TEST(EQBank, KeptLanesGiveTheBitsOfEveryCellRunAlone) {
    for (int blockSize : {1, 32, 64, 256, 1000}) {
        checkKeptLanesAgainstCellsAlone<float>(blockSize);
        checkKeptLanesAgainstCellsAlone<double>(blockSize);
    }
}
