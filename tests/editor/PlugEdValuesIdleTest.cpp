#include "tests/editor/PlugEdValuesTestSupport.h"

#include "editor/CEQKnob.h"
#include "editor/EQGraph.h"
#include "gui/nVU.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"
#include "platform/kit/KitKeyCodes.h"
#include "tests/support/RecordingPointerService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace edvalues;

namespace {

constexpr CRect kRect(0, 0, 20, 20);

// The graph, counting the editor's requests to recompute its grid.
class GridCountingGraph : public EQGraph {
public:
    explicit GridCountingGraph(ValuesFixture& f)
        : EQGraph(CRect(63, 40, 588, 289), kGUIEQGraph, f.ed, f.plug.get(), nullptr) {}
    void setGridDirty(bool state) override {
        requests += state ? 1 : 0;
        EQGraph::setGridDirty(state);
    }
    int requests = 0;
};

class IdlePass : public ValuesFixture {
protected:
    void SetUp() override {
        ASSERT_NE(ed, nullptr);
        emptyPage();
        ed->meter = place(new nVU(CRect(600, 40, 695, 285), ed, kGUIVU, nullptr));
        ed->meterReadout = place(new CTextEdit(CRect(600, 295, 695, 308), ed, kGUIMeterReadout));
        graph = place(new GridCountingGraph(*this));
        ed->graph = graph;
        clip = place(new CountingControl(kRect, ed, kGUIClip));
        ed->idle(); // the first tick
        plug->meterReads = 0;
        graph->requests = 0;
    }
    // The next 10 ms tick.
    void nextTick() { ed->nowMs += 10; }

    CountingControl* clip = nullptr;
    GridCountingGraph* graph = nullptr;
};

// However often the host calls idle, the work happens once per 10 ms tick.
TEST_F(IdlePass, WorksOncePerTick) {
    struct Step {
        std::int64_t advanceMs;
        int meterReads; // two per meter feed
    };
    const Step steps[] = {{0, 0}, {10, 2}, {0, 2}, {9, 2}, {1, 4}, {25, 6}, {4, 6}, {1, 8}};
    for (const Step& s : steps) {
        ed->nowMs += s.advanceMs;
        ed->idle();
        EXPECT_EQ(plug->meterReads, s.meterReads) << ed->nowMs;
    }
}

TEST_F(IdlePass, AsksTheGraphForItsGridOnceAfterAValue) {
    nextTick();
    ed->idle();
    ASSERT_FALSE(ed->graphDirty);
    plug->setParameter(kBand1Gain, 0.7f);
    EXPECT_TRUE(ed->graphDirty);
    ed->idle(); // the same tick: nothing yet
    EXPECT_TRUE(ed->graphDirty);
    EXPECT_EQ(graph->requests, 0);
    nextTick();
    ed->idle();
    EXPECT_FALSE(ed->graphDirty);
    EXPECT_EQ(graph->requests, 1);
    nextTick();
    ed->idle(); // no value since
    EXPECT_EQ(graph->requests, 1);
}

TEST_F(IdlePass, FeedsTheMeterAndItsReadout) {
    plug->levelLeft = 1.0f;
    plug->levelRight = 0.5f;
    nextTick();
    ed->idle();
    EXPECT_EQ(plug->meterReads, 2);
    const std::string readout = ed->meter->getReadoutText();
    EXPECT_EQ(ed->meterReadout->getText(), readout);
    EXPECT_NE(readout.find("0.0"), std::string::npos) << readout; // the left hold at full scale
}

TEST_F(IdlePass, FeedsNothingWhileThePreferencesPageShows) {
    ed->setupShown = true;
    plug->setParameter(kBand1Gain, 0.7f);
    plug->setClipFlag(true);
    for (int i = 0; i < 3; ++i) {
        nextTick();
        ed->idle();
    }
    EXPECT_EQ(plug->meterReads, 0);
    EXPECT_EQ(graph->requests, 0);
    EXPECT_TRUE(ed->graphDirty);
    EXPECT_EQ(clip->getValue(), 0.0f);
    ed->setupShown = false;
    nextTick();
    ed->idle();
    EXPECT_EQ(plug->meterReads, 2);
    EXPECT_EQ(graph->requests, 1);
    EXPECT_EQ(clip->getValue(), 1.0f);
}

// The light goes on with the plug-in's flag and off only by a click on it.
TEST_F(IdlePass, ClipLightFollowsTheFlagUntilClicked) {
    nextTick();
    ed->idle();
    EXPECT_EQ(clip->getValue(), 0.0f);
    plug->setClipFlag(true);
    nextTick();
    ed->idle();
    EXPECT_EQ(clip->getValue(), 1.0f);
    EXPECT_EQ(clip->sets, 1);
    nextTick();
    ed->idle(); // already lit: not set again
    EXPECT_EQ(clip->sets, 1);
    plug->setClipFlag(false);
    nextTick();
    ed->idle();
    EXPECT_EQ(clip->getValue(), 1.0f);
    change(*clip, 1.0f);
    EXPECT_EQ(clip->getValue(), 0.0f);
    EXPECT_FALSE(plug->getClipFlag());
    nextTick();
    ed->idle();
    EXPECT_EQ(clip->getValue(), 0.0f);
}

TEST_F(IdlePass, NothingWithoutAFrame) {
    ed->close();
    nextTick();
    ed->idle();
    EXPECT_EQ(plug->meterReads, 0);
    EXPECT_EQ(ed->getFrame(), nullptr);
}

// A page change asked for by a click is built by the next idle, whatever the tick; the special
// controls are those of the new page.
TEST_F(IdlePass, RebuildsTheRequestedPage) {
    ed->requestedPage = 2;
    ed->idle(); // the same tick
    EXPECT_EQ(ed->getBuiltPage(), 2);
    EXPECT_EQ(ed->graph, nullptr); // the knobs page has neither graph nor meter
    EXPECT_EQ(ed->meter, nullptr);
    EXPECT_EQ(ed->findControlWithTag(kGUIVU, -1), -1);
    EXPECT_GT(ed->getControlCount(), 0);
    ed->requestedPage = 1;
    ed->idle();
    EXPECT_EQ(ed->getBuiltPage(), 1);
    ASSERT_NE(ed->graph, nullptr);
    EXPECT_EQ(ed->getControl(ed->findControlWithTag(kGUIEQGraph, -1)), ed->graph);
    EXPECT_NE(ed->meter, nullptr);
}

// The analyser button of the knobs page, which has no graph, still switches the analyser.
TEST_F(ValuesFixture, AnalyserSwitchedOnAPageWithoutAGraphRunsOnTheNextPage) {
    ASSERT_NE(ed, nullptr);
    ed->requestedPage = 2;
    ed->idle();
    ASSERT_EQ(ed->graph, nullptr);
    const int index = ed->findControlWithTag(kGUIAnalyser, -1);
    ASSERT_GE(index, 0);
    change(*ed->getControl(index), 1.0f);
    EXPECT_TRUE(ed->isAnalyserOn());
    ed->requestedPage = 0;
    ed->idle();
    ASSERT_NE(ed->graph, nullptr);
    EXPECT_TRUE(ed->graph->isAnalyserOn());
    EXPECT_EQ(ed->getControlValue(kGUIAnalyser), 1.0f);
}

// A host's setState that switches the page while a gesture is under way: the gesture ends once,
// a hidden pointer shows again, nothing keeps the focus or the capture, and what is left of the
// gesture goes nowhere.
struct InterruptCase {
    const char* name;
    void (*start)(ValuesFixture& f);
    bool hidesPointer = false;
};

CPoint centre(CView& view) {
    CRect r = view.getViewSize();
    view.localToFrame(r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

const InterruptCase kInterrupts[] = {
    {"GraphDrag",
     [](ValuesFixture& f) {
         EQGraph& graph = *f.ed->graph;
         graph.setHideMouse(true);
         double x = 0.0;
         double y = 0.0;
         ASSERT_TRUE(graph.handlePosition(1, x, y));
         // The view's own rectangle is in its parent's coordinates.
         CPoint at(graph.getViewSize().left + static_cast<CCoord>(x),
                   graph.getViewSize().top + static_cast<CCoord>(y));
         graph.localToFrame(at);
         f.ed->getFrame()->dispatchMouseDown(at, kLButton);
         f.ed->getFrame()->dispatchMouseMoved(CPoint(at.x + 6, at.y - 6), kLButton);
         ASSERT_TRUE(graph.isDragging());
     },
     true},
    {"KnobDrag",
     [](ValuesFixture& f) {
         CEQKnob* knob = nullptr;
         for (int i = f.ed->findControlWithTag(kBand1Gain, -1); i >= 0 && !knob;
              i = f.ed->findControlWithTag(kBand1Gain, i))
             knob = dynamic_cast<CEQKnob*>(f.ed->getControl(i));
         ASSERT_NE(knob, nullptr);
         knob->setHideMouse(true);
         const CPoint at = centre(*knob);
         f.ed->getFrame()->dispatchMouseDown(at, kLButton);
         f.ed->getFrame()->dispatchMouseMoved(CPoint(at.x, at.y - 20), kLButton);
         ASSERT_TRUE(f.ed->getFrame()->isMouseCaptured());
     },
     true},
    {"OpenTextBox",
     [](ValuesFixture& f) {
         auto* field = f.place(new CTextEdit(CRect(300, 5, 340, 20), f.ed, kGain, "0"));
         f.ed->getFrame()->dispatchMouseDown(CPoint(310, 10), kLButton);
         f.ed->getFrame()->dispatchMouseUp(CPoint(310, 10), kLButton);
         VstKeyCode key{'5', 0, 0};
         f.ed->getFrame()->dispatchKeyDown(key);
         ASSERT_TRUE(field->isEntryOpen());
     }},
    {"OpenPopup",
     [](ValuesFixture& f) {
         COptionMenu& menu = *f.ed->stereoMenu;
         const CPoint at = centre(menu);
         f.ed->getFrame()->dispatchMouseDown(at, kLButton);
         f.ed->getFrame()->dispatchMouseUp(at, kLButton);
         ASSERT_TRUE(menu.isPopupOpen());
     }},
};

class PageSwitchBySetState : public ValuesFixture,
                             public ::testing::WithParamInterface<InterruptCase> {
protected:
    int beginCount() const {
        int n = 0;
        for (const HostLog::Call& c : host.calls) n += c.opcode == audioMasterBeginEdit;
        return n;
    }
};

TEST_P(PageSwitchBySetState, LeavesNothingDangling) {
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->graph, nullptr);
    ASSERT_NE(ed->stereoMenu, nullptr);
    RecordingPointerService pointer;
    // The host's saved state asks for the graph page.
    ed->requestedPage = 1;
    void* data = nullptr;
    const std::int32_t size = plug->getChunk(&data, false);
    ASSERT_GT(size, 0);
    std::string state(static_cast<const char*>(data), static_cast<std::size_t>(size));
    ed->requestedPage = 0;
    host.calls.clear();

    GetParam().start(*this);
    if (HasFatalFailure()) return;
    CFrame* frame = ed->getFrame();
    const CPoint last = frame->getCurrentMouseLocation();
    if (GetParam().hidesPointer) {
        EXPECT_EQ(pointer.hides, 1);
        EXPECT_EQ(pointer.shows, 0);
    }
    plug->setChunk(state.data(), size, false);
    EXPECT_EQ(ed->getRequestedPage(), 1);
    ed->nowMs += 10;
    ed->idle();
    EXPECT_EQ(ed->getBuiltPage(), 1);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_FALSE(frame->isMouseCaptured());
    EXPECT_EQ(frame->getHoverView(), nullptr);
    EXPECT_EQ(pointer.hides, pointer.shows);
    EXPECT_TRUE(bracketsBalanced());

    // The rest of the gesture finds nothing of the old page: no edit opens, no value goes in.
    const float gain = plug->getParameter(kGain);
    const float frequency = plug->getParameter(kBand1Frequency);
    const int begins = beginCount();
    frame->dispatchMouseMoved(CPoint(last.x + 3, last.y + 3), kLButton);
    frame->dispatchMouseUp(CPoint(last.x + 3, last.y + 3), kLButton);
    VstKeyCode key{'7', 0, 0};
    frame->dispatchKeyDown(key);
    VstKeyCode enter{0, VKEY_RETURN, 0};
    frame->dispatchKeyDown(enter);
    EXPECT_EQ(beginCount(), begins);
    EXPECT_EQ(plug->getParameter(kGain), gain);
    EXPECT_EQ(plug->getParameter(kBand1Frequency), frequency);
    EXPECT_TRUE(bracketsBalanced());
    ed->nowMs += 10;
    ed->idle();
}

std::string interruptName(const ::testing::TestParamInfo<InterruptCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Editor, PageSwitchBySetState, ::testing::ValuesIn(kInterrupts),
                         interruptName);

} // namespace
