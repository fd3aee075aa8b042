/*
 * Drives the plug's undo history through its public edit calls and compares parameter values and
 * stack depths with what each sequence should leave. Most cases are data: edit and join build a
 * flat list of steps, run plays it on a plug, and the first test checks the result for every
 * script. The later tests call the plug directly for what a script cannot express: the depth
 * limit, the calls sent to the host, the brackets' return values and the compare slot.
 */
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Op { Begin, Set, End, Undo, Redo };

// Undo and redo carry no parameter, so they are built from the op alone; id and value then keep
// their defaults, which run never reads for them.
struct Step {
    Op op;
    int id = kBand1Gain;
    float value = 0.0f;
};

Step begin(int id = kBand1Gain) {
    return {Op::Begin, id};
}
Step set(float value, int id = kBand1Gain) {
    return {Op::Set, id, value};
}
Step end(int id = kBand1Gain) {
    return {Op::End, id};
}
Step undo() {
    return {Op::Undo};
}
Step redo() {
    return {Op::Redo};
}

// A whole gesture: begin, one or more values as a drag sends them, end.
std::vector<Step> edit(std::vector<float> values, int id = kBand1Gain) {
    // edit({0.6f, 0.7f}) becomes Begin, Set 0.6, Set 0.7, End, all on one id. The scripts expect
    // that to make one history entry, not two.
    std::vector<Step> steps{begin(id)};
    for (float v : values) steps.push_back(set(v, id));
    steps.push_back(end(id));
    return steps;
}

// Flattens the parts in the order given, so a script can mix whole gestures with a braced
// {undo()}, which converts to a short step list of its own.
std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The answers of beginEdit and endEdit are dropped here, because a plug without a host answers
// false to both and the scripts must still play on.
void run(TestPlug& plug, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.op) {
        case Op::Begin:
            plug.beginEdit(s.id);
            break;
        case Op::Set:
            plug.setParameterAutomated(s.id, s.value);
            break;
        case Op::End:
            plug.endEdit(s.id);
            break;
        case Op::Undo:
            plug.undo();
            break;
        case Op::Redo:
            plug.redo();
            break;
        }
    }
}

// Only the parameters a script lists are compared; a change to another one goes unnoticed.
struct Expected {
    int id;
    float value;
};

struct Script {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expected> values;
    int undoCount, redoCount;
};

// Band 1 gain and band 2 Q start at their defaults (0.5 and the 0.707 Q's normalised value).
const float kGainStart = 0.5f;

} // namespace

TEST(UndoRedo, EditScriptsLeaveTheValuesAndStacksExpected) {
    // Read from the descriptor table so the expectation follows the default. The comparison below
    // is exact, so undo has to bring back the very same float.
    const float qStart = ParamDescTable[kBand2Q].normalized;
    // Two rows differ only in the second gesture. Gain goes to 0.7 and is undone, leaving one redo
    // entry. Setting Q to 0.3 discards that entry, so the final redo does nothing and gain stays
    // at 0.5. Moving Q to 0.4 and back to its start records nothing, so the redo survives and gain
    // returns to 0.7. In the overlapping row the undo takes back Q although gain's gesture ended
    // last: the order of the ends does not decide which gesture is newest.
    const std::vector<Script> scripts = {
        {"a gesture is one undo step", edit({0.6f, 0.7f}), {{kBand1Gain, 0.7f}}, 1, 0},
        {"undo restores the value before the gesture",
         join({edit({0.6f, 0.7f}), {undo()}}),
         {{kBand1Gain, kGainStart}},
         0,
         1},
        {"redo sets the value it had when undone",
         join({edit({0.6f, 0.7f}), {undo(), redo()}}),
         {{kBand1Gain, 0.7f}},
         1,
         0},
        {"a gesture that changes nothing leaves no entry",
         edit({0.7f, kGainStart}),
         {{kBand1Gain, kGainStart}},
         0,
         0},
        {"a click without a value leaves no entry",
         {begin(), end()},
         {{kBand1Gain, kGainStart}},
         0,
         0},
        {"undo on an empty stack does nothing", {undo(), redo()}, {{kBand1Gain, kGainStart}}, 0, 0},
        {"undo steps back through gestures newest first",
         join({edit({0.7f}), edit({0.3f}, kBand2Q), {undo()}}),
         {{kBand1Gain, 0.7f}, {kBand2Q, qStart}},
         1,
         1},
        {"two undos restore both parameters",
         join({edit({0.7f}), edit({0.3f}, kBand2Q), {undo(), undo()}}),
         {{kBand1Gain, kGainStart}, {kBand2Q, qStart}},
         0,
         2},
        {"a new edit truncates redo",
         join({edit({0.7f}), {undo()}, edit({0.3f}, kBand2Q), {redo()}}),
         {{kBand1Gain, kGainStart}, {kBand2Q, 0.3f}},
         1,
         0},
        {"a gesture that changes nothing keeps redo",
         join({edit({0.7f}), {undo()}, edit({0.4f, qStart}, kBand2Q), {redo()}}),
         {{kBand1Gain, 0.7f}, {kBand2Q, qStart}},
         1,
         0},
        {"overlapping gestures are undone separately",
         {begin(), begin(kBand2Q), set(0.9f), set(0.2f, kBand2Q), end(kBand2Q), end(), undo()},
         {{kBand1Gain, 0.9f}, {kBand2Q, qStart}},
         1,
         1},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // A new plug for each script, so values and both stacks start from the defaults the rows
        // assume.
        TestPlug plug;
        run(plug, script.steps);
        for (const Expected& e : script.values) EXPECT_EQ(plug.getParameter(e.id), e.value) << e.id;
        EXPECT_EQ(plug.getUndoCount(), script.undoCount);
        EXPECT_EQ(plug.getRedoCount(), script.redoCount);
    }
}

TEST(UndoRedo, TheStackKeepsTheNewestGesturesUpToItsLimit) {
    TestPlug plug;
    const int extra = 5;
    const int total = PlugBase::kUndoLimit + extra;
    // Each gesture gets a value different from the one before and strictly between 0 and 1. A
    // repeated value would change nothing, leave no entry and spoil the count.
    auto valueOf = [](int i) {
        return static_cast<float>(i + 1) / static_cast<float>(total + 1);
    };
    for (int i = 0; i < total; ++i) run(plug, edit({valueOf(i)}));
    EXPECT_EQ(plug.getUndoCount(), PlugBase::kUndoLimit);
    // Asks for five more undos than there are entries; the surplus calls must change neither the
    // value nor the redo count.
    for (int i = 0; i < total; ++i) plug.undo();
    EXPECT_EQ(plug.getUndoCount(), 0);
    EXPECT_EQ(plug.getRedoCount(), PlugBase::kUndoLimit);
    // The oldest gestures fell off: undo stops at the value the last dropped one left.
    EXPECT_EQ(plug.getParameter(kBand1Gain), valueOf(extra - 1));
    // Redo replays the kept gestures oldest first and ends on the last value set; again the five
    // surplus calls must do nothing.
    for (int i = 0; i < total; ++i) plug.redo();
    EXPECT_EQ(plug.getParameter(kBand1Gain), valueOf(total - 1));
}

TEST(UndoRedo, UndoBracketsItsChangeForTheHost) {
    HostLog host;
    TestPlug plug(&host);
    run(plug, edit({0.8f}));
    // Drops the calls made by the gesture itself, so the three checked below come from the undo
    // alone.
    host.calls.clear();
    plug.undo();
    // An ASSERT, because the lines below index the calls and would read past the end if there were
    // fewer.
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(host.calls[1].opt, kGainStart);
    EXPECT_EQ(host.calls[2].opcode, audioMasterEndEdit);
    for (const HostLog::Call& c : host.calls) EXPECT_EQ(c.index, kBand1Gain);
    host.calls.clear();
    plug.undo(); // empty: no host call
    EXPECT_TRUE(host.calls.empty());
}

TEST(UndoRedo, BracketsAnswerWhatTheHostAnswers) {
    HostLog host;
    TestPlug plug(&host);
    EXPECT_TRUE(plug.beginEdit(kBand1Gain));
    // From here the host answers 0, and endEdit must pass that on as false.
    host.answer = 0;
    EXPECT_FALSE(plug.endEdit(kBand1Gain));
    TestPlug alone;
    EXPECT_FALSE(alone.beginEdit(kBand1Gain));
    EXPECT_FALSE(alone.endEdit(kBand1Gain));
    // Taken after the bracket on gain, so that only the bracket on id 500 is measured. Begin and
    // end together raise the count by one, not by one each.
    const int forced = alone.forcedChanges;
    alone.beginEdit(500); // other ids: no stack entry, the host is still told
    alone.endEdit(500);
    EXPECT_EQ(alone.getUndoCount(), 0);
    EXPECT_EQ(alone.forcedChanges, forced + 1);
}

TEST(UndoRedo, UndoOfASlotSwitchGoesBackToTheSlot) {
    TestPlug plug;
    // Written straight into the stored slot, not through an edit, so the gain of 0.9 can only show
    // up once slot 2 is recalled.
    plug.editSlot(2).values[kBand1Gain] = 0.9f;
    // A value of 0.25 on kABBank selects slot 2; undoing it must return both the parameter and the
    // active slot to 0.
    run(plug, edit({0.25f}, kABBank));
    EXPECT_EQ(plug.getCompareSlot(), 2);
    EXPECT_EQ(plug.getParameter(kBand1Gain), 0.9f);
    plug.undo();
    EXPECT_EQ(plug.getCompareSlot(), 0);
    EXPECT_EQ(plug.getParameter(kABBank), 0.0f);
    // Clearing right after an undo covers the redo side too, which is where the undone switch has
    // gone.
    plug.clearUndoHistory();
    EXPECT_EQ(plug.getUndoCount() + plug.getRedoCount(), 0);
}
