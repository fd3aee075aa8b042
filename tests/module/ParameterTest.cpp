/*
 * Asks the loaded module's edit controller to describe, format, parse and store parameters, as a
 * host does through the VST 3 interfaces. Values go in by two routes: setParamNormalized, whose
 * effect is checked straight after the call, and the parameter queues of a processed block, whose
 * effect is awaited with waitFor because it comes later. Results are read back from the
 * controller, while the handler's record of calls shows what the plug-in told the host. That
 * record accumulates, so a test clears it before counting if its own earlier steps may have added
 * to it.
 */
#include "tests/module/LoadedModule.h"

#include "tests/support/Signals.h"

#include <cmath>
#include <limits>
#include <string>

using namespace vst3;
using testhost::AudioBlock;
using testhost::ComponentHandler;
using testhost::HostedPlugin;
using testhost::ParameterChanges;

namespace {

// Keeps the low byte of each UTF-16 unit, so it suits ASCII text only: U+2013 would come out as
// the byte 0x13. The input must end in a zero unit.
std::string narrow(const char16* text) {
    std::string out;
    for (; *text != 0; ++text) out += static_cast<char>(*text);
    return out;
}

// Again for ASCII only, one unit per character. The string's own terminator makes &result[0]
// usable as a zero-terminated buffer.
std::u16string widen(const char* text) {
    std::u16string out;
    for (; *text != 0; ++text) out += static_cast<char16_t>(*text);
    return out;
}

} // namespace

class Parameters : public HostedPluginTest {
protected:
    std::string text(int id, double normalizedValue) {
        // Zeroed first, so a call that fails without writing yields an empty string instead of
        // stray memory. The check is an EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        String128 s = {};
        EXPECT_EQ(
            plugin.controller->getParamStringByValue(static_cast<ParamID>(id), normalizedValue, s),
            kResultOk);
        return narrow(s);
    }
    // Sends the values in one block's queues, as hosts send automation and generic controls.
    void sendInQueues(ParameterChanges& changes) {
        AudioBlock<float> block(2, 64);
        plugin.process(block, &changes);
    }
    // Restarts are left out of the sum, so a test can demand no edits and one restart at the same
    // time.
    int edits() {
        return plugin.handler.count(ComponentHandler::Call::kPerform) +
               plugin.handler.count(ComponentHandler::Call::kBegin) +
               plugin.handler.count(ComponentHandler::Call::kEnd);
    }
};

TEST_F(Parameters, DescribeBypassFirstAndSoloLast) {
    ParameterInfo info{};
    ASSERT_EQ(plugin.controller->getParameterInfo(0, info), kResultOk);
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(narrow(info.title), "Bypass");
    EXPECT_EQ(narrow(info.shortTitle), "Bypass");
    EXPECT_EQ(narrow(info.units), "On/Off");
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    EXPECT_EQ(info.unitId, kRootUnitId);

    ASSERT_EQ(plugin.controller->getParameterInfo(kSolo, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(kSolo));
    EXPECT_EQ(narrow(info.title), "Solo");
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);

    // The marker id shows that a refused index leaves the caller's struct alone; kNumParams is one
    // past the last valid index and -1 one before the first.
    ParameterInfo untouched{};
    untouched.id = 12345;
    EXPECT_EQ(plugin.controller->getParameterInfo(kNumParams, untouched), kResultFalse);
    EXPECT_EQ(plugin.controller->getParameterInfo(-1, untouched), kResultFalse);
    EXPECT_EQ(untouched.id, 12345u);
}

TEST_F(Parameters, EveryParameterStartsAtItsDefaultAndHasAText) {
    for (int id = 0; id < kNumParams; ++id) {
        SCOPED_TRACE(id);
        ParameterInfo info{};
        ASSERT_EQ(plugin.controller->getParameterInfo(id, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(id));
        EXPECT_GE(info.defaultNormalizedValue, 0.0);
        EXPECT_LE(info.defaultNormalizedValue, 1.0);
        EXPECT_FALSE(narrow(info.title).empty());
        EXPECT_FALSE(text(id, info.defaultNormalizedValue).empty());
    }
    EXPECT_EQ(text(kGain, normalized(kGain, 0.0)), "0.00 dB");
}

// Typed values read thousands from a 'k' and go through the Plug's own conversion.
TEST_F(Parameters, TypedValuesAreReadAsTheirPlainValues) {
    // The 'k' doubles as the decimal point: "1k2" is 1 thousand and 2 tenths of a thousand, 1200.
    // Text without a number still answers kResultOk and counts as 0.
    const struct {
        const char* typed;
        double plain;
    } cases[] = {{"1k2", 1200.0}, {"2k5", 2500.0}, {"1.5k", 1500.0}, {"450", 450.0}, {"abc", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::u16string typed = widen(c.typed);
        // Lies outside the normalized range of 0 to 1, so a call that reports success without
        // writing a value is caught.
        ParamValue v = -1.0;
        ASSERT_EQ(plugin.controller->getParamValueByString(kBand1Frequency, &typed[0], v),
                  kResultOk);
        EXPECT_DOUBLE_EQ(v, normalized(kBand1Frequency, c.plain));
    }
}

TEST_F(Parameters, HostValuesAreStoredAndNotEchoed) {
    ASSERT_EQ(plugin.controller->setParamNormalized(kBand2Gain, 0.8), kResultOk);
    // Stored as float: 1e-7.
    EXPECT_NEAR(value(kBand2Gain), 0.8, 1e-7);
    // The host already knows a value it set itself; reporting it back would look like a user's
    // edit.
    EXPECT_EQ(edits(), 0);
}

TEST_F(Parameters, QueuedValuesAreStoredAndNotEchoed) {
    ParameterChanges changes;
    changes.add(kBand4Gain, 0.1, 0);
    changes.add(kBand4Gain, 0.3, 20);
    changes.add(kBand4Gain, 0.7, 40); // the last point of a block is the one that counts
    changes.add(kBand4Frequency, 0.25, 0);
    // The null queue, the unknown id and the NaN must be passed over without disturbing the two
    // good parameters.
    changes.addNullQueue();
    changes.add(999, 0.5, 0); // no such parameter
    changes.add(kBand4Q, std::numeric_limits<double>::quiet_NaN(), 0);
    const double qBefore = value(kBand4Q);
    sendInQueues(changes);
    // The wait also gives the Q check below its meaning: read straight after the block, Q would be
    // unchanged simply because nothing had been stored yet.
    EXPECT_TRUE(HostedPlugin::waitFor([&] {
        return std::abs(value(kBand4Gain) - 0.7) < 1e-7 &&
               std::abs(value(kBand4Frequency) - 0.25) < 1e-7;
    }));
    EXPECT_EQ(value(kBand4Q), qBefore);
    EXPECT_EQ(edits(), 0);
}

// A compare-slot switch applies a whole slot: the host hears one parameter-values restart for
// it, not 53 edits, whichever way the value came.
TEST_F(Parameters, CompareSlotSwitchSendsOneRestartInsteadOfEdits) {
    plugin.controller->setParamNormalized(kGain, 0.9);
    const double slotB = normalized(kABBank, 1.0);
    plugin.handler.clear();
    ASSERT_EQ(plugin.controller->setParamNormalized(kABBank, slotB), kResultOk);
    // Compared with 0.9f because values are stored as float: a gain wrongly carried over into slot
    // B would differ from the double 0.9 by rounding alone, and the check would pass regardless.
    EXPECT_NE(value(kGain), 0.9f) << "slot B keeps its own gain";
    EXPECT_EQ(edits(), 0);
    EXPECT_EQ(plugin.handler.restarts(kParamValuesChanged), 1);

    plugin.handler.clear();
    ParameterChanges changes;
    changes.add(kABBank, normalized(kABBank, 0.0));
    sendInQueues(changes);
    EXPECT_TRUE(
        HostedPlugin::waitFor([&] { return plugin.handler.restarts(kParamValuesChanged) == 1; }));
    EXPECT_NEAR(value(kGain), 0.9, 1e-7) << "back in slot A";
    EXPECT_EQ(edits(), 0);
}

// The module installs its editor: every instance offers a view, which also finds parameters.
TEST_F(Parameters, TheModuleOffersAnEditorView) {
    IPlugView* view = plugin.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    void* finder = nullptr;
    EXPECT_EQ(view->queryInterface(IParameterFinder::iid, &finder), kResultOk);
    ASSERT_NE(finder, nullptr);
    static_cast<IParameterFinder*>(finder)->release();
    // The caller owns the reference from createView, and queryInterface added one that was given
    // back above. A count of 0 here shows that nothing else still holds the view.
    EXPECT_EQ(view->release(), 0u);
}
