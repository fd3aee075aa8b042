// The view around the product's editor, installed as the module installs it: the page's size,
// the parameter finder over the pages' controls, a page switch resizing the host, and graph
// hovering that stays inside the plug-in.
#include "editor/EQGraph.h"
#include "editor/PlugEd.h"
#include "plugin/ParamIds.h"
#include "tests/plugin/vst3/view/EditorViewFixture.h"

#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"

#include <cjson/cJSON.h>

#include <string>

using namespace vst3;

namespace {

bool sameSize(const ViewRect& rect, int width, int height) {
    return rect.left == 0 && rect.top == 0 && rect.right == width && rect.bottom == height;
}

} // namespace

class PlugEdView : public EditorViewFixture {
protected:
    PlugEdView() { realEditor = true; }

    void SetUp() override {
        EditorViewFixture::SetUp();
        if (HasFatalFailure()) return;
        plugEd = dynamic_cast<PlugEd*>(wrap->getEffect()->getEditor());
        ASSERT_NE(plugEd, nullptr) << "the module's editor";
        view = createView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(attach(view, plugFrame), kResultOk);
    }
    void TearDown() override {
        if (view != nullptr) {
            view->removed();
            view->release();
        }
        EditorViewFixture::TearDown();
    }
    // The centre of the first control with `tag`, in frame coordinates.
    bool centreOf(std::int32_t tag, CPoint& centre) {
        VST3Wrap::ControlScope scope(*wrap);
        const int index = plugEd->findControlWithTag(tag, -1);
        if (index < 0) return false;
        CRect rect = plugEd->getControl(index)->getViewSize();
        plugEd->getControl(index)->localToFrame(rect); // rect is in its parent's coordinates
        centre = CPoint(rect.left + rect.width() / 2, rect.top + rect.height() / 2);
        return true;
    }
    tresult find(const CPoint& where, ParamID& tag) {
        void* obj = nullptr;
        if (view->queryInterface(IParameterFinder::iid, &obj) != kResultOk) return kInternalError;
        auto* finder = static_cast<IParameterFinder*>(obj);
        const tresult result = finder->findParameter(where.x, where.y, tag);
        finder->release();
        return result;
    }

    PlugEd* plugEd = nullptr;
    IPlugView* view = nullptr;
};

TEST_F(PlugEdView, OpensAtThePagesSize) {
    ASSERT_FALSE(plugFrame.resizes().empty());
    EXPECT_TRUE(sameSize(plugFrame.resizes()[0].rect, PlugEd::kWidth, PlugEd::kPageHeights[0]));
    ViewRect size{};
    view->getSize(&size);
    EXPECT_TRUE(sameSize(size, 760, 630));
    EXPECT_TRUE(tick());
    EXPECT_EQ(plugFrame.resizes().size(), 1u) << "nothing changed size";
}

// A band's gain knob and frequency field, the gain and gain-scale sliders give their
// parameters; band 3's type button its band's bypass (26); a page tab (a GUI tag) and a point
// outside answer kResultFalse with the tag untouched.
TEST_F(PlugEdView, FindParameterOverTheControlsOfAPage) {
    const struct {
        std::int32_t control;
        tresult answer;
        ParamID tag;
    } cases[] = {
        {kBand1Gain, kResultOk, static_cast<ParamID>(kBand1Gain)},
        {kBand4Frequency, kResultOk, static_cast<ParamID>(kBand4Frequency)},
        {kGain, kResultOk, static_cast<ParamID>(kGain)},
        {kScale, kResultOk, static_cast<ParamID>(kScale)},
        {kBypass, kResultOk, static_cast<ParamID>(kBypass)},
        {kBand3Type, kResultOk, 26},
        {kGUIPageChange, kResultFalse, 777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        CPoint where;
        ASSERT_TRUE(centreOf(c.control, where));
        ParamID tag = 777;
        EXPECT_EQ(find(where, tag), c.answer);
        EXPECT_EQ(tag, c.tag);
    }
    ParamID tag = 777;
    EXPECT_EQ(find(CPoint(-5, -5), tag), kResultFalse) << "outside the frame";
    EXPECT_EQ(tag, 777u);
}

// The page tab asks for page 1 ("uigraph", 472 high): the next tick rebuilds it in the idle and
// resizes the host to 760 x 472.
TEST_F(PlugEdView, APageSwitchResizesTheHostWithinOneTick) {
    {
        VST3Wrap::ControlScope scope(*wrap);
        const int index = plugEd->findControlWithTag(kGUIPageChange, -1);
        ASSERT_GE(index, 0);
        CControl* tab = plugEd->getControl(index);
        tab->setValue(1.0f);
        plugEd->valueChanged(tab);
    }
    const std::size_t before = plugFrame.resizes().size();
    ASSERT_TRUE(tick());
    ASSERT_EQ(plugFrame.resizes().size(), before + 1);
    EXPECT_TRUE(sameSize(plugFrame.resizes().back().rect, 760, 472));
    EXPECT_EQ(plugEd->getBuiltPage(), 1);
}

// Hovering the graph lights bands through the editor's own tag 508: not one host edit.
TEST_F(PlugEdView, HoveringTheGraphSendsTheHostNothing) {
    EQGraph* graph = plugEd->getGraph();
    ASSERT_NE(graph, nullptr);
    CRect area = graph->getViewSize();
    graph->localToFrame(area);
    bool hovered = false;
    for (CCoord y = area.top + 2; y < area.bottom; y += 6)
        for (CCoord x = area.left + 2; x < area.right; x += 6) {
            VST3Wrap::ControlScope scope(*wrap);
            graph->getFrame()->dispatchMouseMoved(CPoint(x, y), 0);
            hovered = hovered || graph->getSelectedBand() >= 0;
        }
    {
        VST3Wrap::ControlScope scope(*wrap);
        graph->getFrame()->dispatchMouseLeft();
    }
    EXPECT_TRUE(tick());
    EXPECT_TRUE(hovered) << "the sweep passed over a band handle";
    EXPECT_TRUE(handler.calls().empty());
}

// The editor stays with the plug-in: a second view after the first closed opens the same one,
// on the page the first left.
TEST_F(PlugEdView, ASecondViewReopensTheSameEditorOnItsPage) {
    {
        VST3Wrap::ControlScope scope(*wrap);
        const int index = plugEd->findControlWithTag(kGUIPageChange, -1);
        ASSERT_GE(index, 0);
        CControl* tab = plugEd->getControl(index);
        tab->setValue(1.0f); // page 1, "uigraph"
        plugEd->valueChanged(tab);
    }
    ASSERT_TRUE(tick());
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
    view = createView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(asView(view)->getEditor(), plugEd);
    plugFrame.clearResizes();
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    ASSERT_EQ(plugFrame.resizes().size(), 1u);
    EXPECT_TRUE(sameSize(plugFrame.resizes()[0].rect, 760, PlugEd::kPageHeights[1]));
    EXPECT_EQ(plugEd->getBuiltPage(), 1);
}

// A host restores its saved state before it asks for the editor: the view is sized for the page
// the state names before it is attached, so the host's window opens at that size.
class PlugEdViewAfterState : public EditorViewFixture {
protected:
    PlugEdViewAfterState() { realEditor = true; }
};

TEST_F(PlugEdViewAfterState, AStateWithPage1SizesTheViewBeforeItOpens) {
    testhost::MemoryStream saved;
    ASSERT_EQ(wrap->getState(&saved), kResultOk);
    std::string text = saved.data;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    cJSON* root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr);
    cJSON* settings = cJSON_GetObjectItemCaseSensitive(root, "settings");
    ASSERT_NE(settings, nullptr) << "the editor's settings travel in the state";
    cJSON_ReplaceItemInObjectCaseSensitive(settings, "currentPage", cJSON_CreateNumber(1));
    char* printed = cJSON_PrintUnformatted(root);
    cJSON_Delete(root);
    ASSERT_NE(printed, nullptr);
    testhost::MemoryStream state(std::string(printed) + '\0');
    cJSON_free(printed);
    ASSERT_EQ(wrap->setState(&state), kResultOk);

    IPlugView* view = createView();
    ASSERT_NE(view, nullptr);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_TRUE(sameSize(size, 760, 472));
    ASSERT_EQ(attach(view, plugFrame), kResultOk);
    ASSERT_FALSE(plugFrame.resizes().empty());
    EXPECT_TRUE(sameSize(plugFrame.resizes()[0].rect, 760, 472));
    auto* plugEd = dynamic_cast<PlugEd*>(wrap->getEffect()->getEditor());
    ASSERT_NE(plugEd, nullptr);
    EXPECT_EQ(plugEd->getBuiltPage(), 1);
    view->removed();
    view->release();
}
