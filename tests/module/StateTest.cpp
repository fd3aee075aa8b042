/*
 * Saves and restores the plug-in's state through in-memory streams, by way of the component and
 * the controller. Most tests start from distinctiveState, which leaves a gain of 0.65 in the
 * current slot; they then overwrite the gain, apply the saved chunk and look for 0.65 again.
 * Refused input is judged the other way round: the whole state is saved before and after, and the
 * two must be identical, with no restart sent to the host.
 */
#include "tests/module/LoadedModule.h"

#include <functional>
#include <string>

using namespace vst3;
using testhost::ComponentHandler;
using testhost::HostedPlugin;
using testhost::MemoryStream;

// The adapter refuses states above 16 MiB; a bank chunk is some tens of kilobytes.
constexpr std::size_t kLargerThanAnyState = 16 * 1024 * 1024 + 1;

class State : public HostedPluginTest {
protected:
    // A state unlike the defaults: values in program 0 and slot A, then slot C with a value of
    // its own, left as the current slot.
    std::string distinctiveState() {
        IEditController* c = plugin.controller;
        c->setParamNormalized(kBand2Gain, 0.8);
        c->setParamNormalized(kBand5Frequency, 0.3);
        // Slots count from zero, so the plain value 2 selects slot C. The switch must stand
        // between the edits: the two band values stay behind in slot A, and the gain goes to C.
        c->setParamNormalized(kABBank, normalized(kABBank, 2.0));
        c->setParamNormalized(kGain, 0.65);
        return plugin.getState();
    }
    // Begins and ends count as well as performs, so zero also rules out a gesture that changed no
    // value.
    int edits() {
        return plugin.handler.count(ComponentHandler::Call::kPerform) +
               plugin.handler.count(ComponentHandler::Call::kBegin) +
               plugin.handler.count(ComponentHandler::Call::kEnd);
    }
};

TEST_F(State, RoundTripRestoresProgramsSlotsAndValues) {
    const std::string saved = distinctiveState();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(), '\0') << "the chunk carries its zero byte";

    // A second instance starts from the defaults, so whatever matches afterwards can only have
    // come from the chunk.
    HostedPlugin other(moduleFactory());
    ASSERT_TRUE(other.setUp());
    ASSERT_EQ(other.setState(saved), kResultOk);
    // Saving again must give the same bytes, so restoring loses nothing and writing is repeatable.
    EXPECT_EQ(other.getState(), saved);
    for (int id = 0; id < kNumParams; ++id) {
        SCOPED_TRACE(id);
        // Compared without a tolerance: the saved form has to bring back exactly the value the
        // first instance holds.
        EXPECT_EQ(other.controller->getParamNormalized(static_cast<ParamID>(id)), value(id));
    }
    // Slot A came back too, with its own values.
    other.controller->setParamNormalized(kABBank, normalized(kABBank, 0.0));
    EXPECT_NEAR(other.controller->getParamNormalized(kBand2Gain), 0.8, 1e-7);
}

TEST_F(State, ApplyingAStateSendsOneRestartAndNoEdits) {
    const std::string saved = distinctiveState();
    // Overwrites the 0.65 held in the current slot, so finding it again proves that the state was
    // applied. The record is cleared after this, leaving only the calls setState causes.
    plugin.controller->setParamNormalized(kGain, 0.1);
    plugin.handler.clear();
    ASSERT_EQ(plugin.setState(saved), kResultOk);
    EXPECT_EQ(edits(), 0);
    EXPECT_EQ(plugin.handler.restarts(kParamValuesChanged), 1);
    EXPECT_NEAR(value(kGain), 0.65, 1e-7);
}

// Streams as hosts hand them over: the state behind data of the host's own, delivered in small
// pieces, or without seeking.
TEST_F(State, ReadsFromWhereTheStreamStandsToItsEnd) {
    const std::string saved = distinctiveState();
    struct Case {
        const char* what;
        std::function<void(MemoryStream&)> prepare;
    };
    const Case cases[] = {
        {"host data in front",
         [&](MemoryStream& s) {
             s.data = "HOSTDATA" + saved;
             // Eight is the length of "HOSTDATA", so the stream stands on the first byte of the
             // chunk. Reading from the beginning instead would take in the host's bytes and fail.
             s.position = 8;
         }},
        {"seven bytes per read", [&](MemoryStream& s) { s.piece = 7; }},
        {"no seeking", [&](MemoryStream& s) { s.canSeek = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case; otherwise the 0.65 restored by one case would hide a failure in the
        // next.
        plugin.controller->setParamNormalized(kGain, 0.1);
        MemoryStream stream(saved);
        c.prepare(stream);
        EXPECT_EQ(plugin.component->setState(&stream), kResultOk);
        EXPECT_NEAR(value(kGain), 0.65, 1e-7);
    }
}

TEST_F(State, WritesTheWholeChunkThroughAStreamThatTakesLittlePieces) {
    const std::string saved = distinctiveState();
    MemoryStream stream;
    // Each write takes only part of what is offered, so getState has to go on with the rest until
    // the whole chunk is out.
    stream.piece = 5;
    ASSERT_EQ(plugin.component->getState(&stream), kResultOk);
    EXPECT_EQ(stream.data, saved);
    MemoryStream refusing;
    refusing.failWrites = true;
    // A failed write must reach the caller, or the host would keep an incomplete state as good;
    // which error code comes back is left open.
    EXPECT_NE(plugin.component->getState(&refusing), kResultOk);
}

// Anything short of a whole chunk changes nothing at all.
TEST_F(State, BadStreamsChangeNothing) {
    const std::string saved = distinctiveState();
    struct Case {
        const char* what;
        std::function<void(MemoryStream&)> prepare;
    };
    // The garbage and the array both end in a zero byte, so they are refused for their content and
    // not for a missing terminator: a length of 6 takes the five characters of "[1,2]" plus the
    // literal's own zero. The oversized case keeps the valid chunk in front and pads it with
    // spaces.
    const Case cases[] = {
        {"empty", [](MemoryStream& s) { s.data.clear(); }},
        {"garbage", [](MemoryStream& s) { s.data = std::string("\x89PNG\r\n\x1a\n", 8) + '\0'; }},
        {"text that is not an object", [](MemoryStream& s) { s.data = std::string("[1,2]", 6); }},
        {"cut off half-way", [&](MemoryStream& s) { s.data = saved.substr(0, saved.size() / 2); }},
        {"zero byte missing", [&](MemoryStream& s) { s.data = saved.substr(0, saved.size() - 1); }},
        {"read fails part-way", [&](MemoryStream& s) { s.failReadAt = 100; }},
        {"stream already at its end", [&](MemoryStream& s) { s.position = saved.size(); }},
        {"larger than any state",
         [&](MemoryStream& s) { s.data.resize(kLargerThanAnyState, ' '); }},
    };
    // Makes the current state differ from the saved one, so even a partly applied chunk would show
    // in the comparison with `before`.
    plugin.controller->setParamNormalized(kGain, 0.2);
    const std::string before = plugin.getState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plugin.handler.clear();
        MemoryStream stream(saved);
        c.prepare(stream);
        EXPECT_EQ(plugin.component->setState(&stream), kResultFalse);
        EXPECT_EQ(plugin.getState(), before);
        EXPECT_EQ(plugin.handler.restarts(kParamValuesChanged), 0);
    }
    // A null stream is told apart from bad data: kInvalidArgument instead of kResultFalse.
    EXPECT_EQ(plugin.component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(plugin.component->getState(nullptr), kInvalidArgument);
}

// JSON objects without any member of a bank, such as a preset-form chunk, are no state: they
// are refused and leave the compare slots as they were.
TEST_F(State, ObjectsThatAreNoBankAreRefused) {
    // Called for its effect alone: it puts values of their own into slots A and C, which a wrongly
    // accepted object could disturb.
    distinctiveState();
    const std::string before = plugin.getState();
    const std::string noBank[] = {
        "{}", R"({"x":1})",
        R"({"parameters": {"kGain": 0.3}, "name": "A preset", "settings": {}, "has48": "yes"})"};
    for (const std::string& text : noBank) {
        SCOPED_TRACE(text);
        plugin.handler.clear();
        // The zero byte is added so that the text is complete as a chunk and only its members can
        // be the reason for refusal.
        EXPECT_EQ(plugin.setState(text + '\0'), kResultFalse);
        EXPECT_EQ(plugin.getState(), before);
        EXPECT_EQ(plugin.handler.restarts(kParamValuesChanged), 0);
    }
}

TEST_F(State, ControllerStateIsTheComponentState) {
    const std::string saved = distinctiveState();
    MemoryStream stream;
    ASSERT_EQ(plugin.controller->getState(&stream), kResultOk);
    EXPECT_EQ(stream.data, saved);
    plugin.controller->setParamNormalized(kGain, 0.1);
    // setState reads from where the stream stands, so it is put back to the first byte getState
    // wrote.
    stream.position = 0;
    ASSERT_EQ(plugin.controller->setState(&stream), kResultOk);
    EXPECT_NEAR(value(kGain), 0.65, 1e-7);
}
