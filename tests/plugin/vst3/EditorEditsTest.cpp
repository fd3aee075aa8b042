// What the adapter sends the host for the edits its Plug reports: only the 53 parameters, values
// within 0..1, and no value-by-value flood when stored values are applied from the editor.
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "plugin/vst3/VST3Wrap.h"
#include "tests/support/TempHome.h"
#include "tests/support/Vst3HostObjects.h"

#include "platform/vst2/AEffEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace vst3;
using testhost::ComponentHandler;
using Call = ComponentHandler::Call;

namespace {

// An editor that only records the values the Plug fans out to it.
class EchoEditor : public AEffEditor, public PlugEditorHooks {
public:
    explicit EchoEditor(Plug& plug) : AEffEditor(&plug) { plug.setEditor(this); }
    static PlugEditorHooks* create(Plug& plug) { return new EchoEditor(plug); }

    void setParameter(std::int32_t index, float value) override {
        echoes.emplace_back(index, value);
    }
    void saveEditorState(cJSON*, bool) override {}
    void loadEditorState(cJSON*, bool) override {}
    void applyPreferences() override {}
    void showPreset(std::int32_t) override {}
    std::int32_t getTagAt(int, int, std::int32_t& tag) override { return tag; }

    std::vector<std::pair<std::int32_t, float>> echoes;
};

class EditorEdits : public ::testing::Test {
protected:
    void SetUp() override {
        Plug::setEditorFactory(&EchoEditor::create);
        unknown = VST3Wrap::createInstance(nullptr);
        Plug::setEditorFactory(nullptr);
        ASSERT_NE(unknown, nullptr);
        wrap = static_cast<VST3Wrap*>(static_cast<IAudioProcessor*>(unknown));
        ASSERT_EQ(wrap->initialize(&app), kResultOk);
        ASSERT_EQ(wrap->setComponentHandler(&handler), kResultOk);
        editor = dynamic_cast<EchoEditor*>(wrap->getEffect()->getEditor());
        ASSERT_NE(editor, nullptr);
        handler.clear();
    }
    void TearDown() override {
        if (wrap != nullptr) wrap->terminate();
        if (unknown != nullptr) unknown->release();
    }
    // One user edit from the editor, inside a control call as the view makes it.
    void automate(std::int32_t id, float value) {
        VST3Wrap::ControlScope scope(*wrap);
        wrap->getEffect()->setParameterAutomated(id, value);
    }
    bool echoed(std::int32_t id) const {
        for (const auto& echo : editor->echoes)
            if (echo.first == id) return true;
        return false;
    }

    TempHome home;
    testhost::HostApplication app;
    ComponentHandler handler;
    FUnknown* unknown = nullptr;
    VST3Wrap* wrap = nullptr;
    EchoEditor* editor = nullptr;
};

} // namespace

// The editor's own tags (the graph's hover report 508, page and menu tags) and ids no host
// knows stay inside: the editor still gets its echo.
TEST_F(EditorEdits, TheEditorsOwnTagsNeverReachTheHost) {
    for (const std::int32_t id : {508, 500, 53, -1, 1000000}) {
        SCOPED_TRACE(id);
        handler.clear();
        editor->echoes.clear();
        {
            VST3Wrap::ControlScope scope(*wrap);
            Plug& plug = *wrap->getEffect();
            plug.beginEdit(id);
            plug.setParameterAutomated(id, 0.25f);
            plug.endEdit(id);
        }
        EXPECT_TRUE(handler.calls().empty());
        EXPECT_TRUE(echoed(id));
    }
}

TEST_F(EditorEdits, AutomationReachesTheHostWithinZeroToOne) {
    const struct {
        std::int32_t id;
        float sent;
        double arrives;
    } cases[] = {
        {kBand1Gain, 0.25f, 0.25}, {16, 5.0f, 1.0}, {16, -3.0f, 0.0}, {0, 1.0f, 1.0},
        {52, 0.0f, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        handler.clear();
        automate(c.id, c.sent);
        const std::vector<Call> calls = handler.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, Call::kPerform);
        EXPECT_EQ(calls[0].id, static_cast<ParamID>(c.id));
        EXPECT_DOUBLE_EQ(calls[0].value, c.arrives);
    }
}

TEST_F(EditorEdits, NotANumberIsDropped) {
    const float before = wrap->getEffect()->getParameter(kGain);
    automate(kGain, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(handler.count(Call::kPerform), 0);
    EXPECT_EQ(wrap->getEffect()->getParameter(kGain), before);
}

// The edit brackets of a user gesture go through around its value.
TEST_F(EditorEdits, AGestureReachesTheHostInOrder) {
    {
        VST3Wrap::ControlScope scope(*wrap);
        Plug& plug = *wrap->getEffect();
        plug.beginEdit(kBand2Frequency);
        plug.setParameterAutomated(kBand2Frequency, 0.75f);
        plug.endEdit(kBand2Frequency);
    }
    const std::vector<Call> calls = handler.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Call::kBegin);
    EXPECT_EQ(calls[1].kind, Call::kPerform);
    EXPECT_EQ(calls[2].kind, Call::kEnd);
    for (const Call& call : calls) EXPECT_EQ(call.id, static_cast<ParamID>(kBand2Frequency));
}

// A program, a compare slot or a bank applied from the editor sets all 53 values through
// automation: the host hears one parameter-values restart instead of 53 edits.
TEST_F(EditorEdits, StoredValuesAppliedFromTheEditorSendOneRestart) {
    const struct {
        const char* what;
        void (*apply)(Plug&);
    } cases[] = {
        {"program", [](Plug& plug) { plug.setProgram(3); }},
        {"compare slot", [](Plug& plug) { plug.recallCompareSlot(2); }},
        {"bank",
         [](Plug& plug) {
             void* data = nullptr;
             const std::int32_t size = plug.getChunk(&data, false);
             const std::string bank(static_cast<const char*>(data), static_cast<std::size_t>(size));
             ASSERT_TRUE(plug.loadBank(bank.data(), bank.size()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handler.clear();
        {
            VST3Wrap::ControlScope scope(*wrap);
            c.apply(*wrap->getEffect());
        }
        EXPECT_EQ(handler.count(Call::kPerform), 0);
        EXPECT_EQ(handler.count(Call::kBegin), 0);
        EXPECT_EQ(handler.count(Call::kEnd), 0);
        EXPECT_EQ(handler.count(Call::kRestart), 1);
        EXPECT_EQ(handler.restarts(kParamValuesChanged), 1);
    }
    // Outside the application the user's edits go through again.
    handler.clear();
    automate(kGain, 0.5f);
    EXPECT_EQ(handler.count(Call::kPerform), 1);
    EXPECT_EQ(handler.count(Call::kRestart), 0);
}

// Without an editor the host shows its own controls; with one, any view name gets a view.
TEST(EditorViewCreation, NullWithoutAnEditor) {
    TempHome home;
    FUnknown* unknown = VST3Wrap::createInstance(nullptr);
    ASSERT_NE(unknown, nullptr);
    auto* wrap = static_cast<VST3Wrap*>(static_cast<IAudioProcessor*>(unknown));
    ASSERT_EQ(wrap->getEffect()->getEditor(), nullptr);
    EXPECT_EQ(wrap->createView("editor"), nullptr);
    EXPECT_EQ(wrap->createView(nullptr), nullptr);
    unknown->release();
}

TEST_F(EditorEdits, AnyViewNameGetsAViewOfTheEditor) {
    for (const char* name : {"editor", "other", static_cast<const char*>(nullptr)}) {
        IPlugView* view = wrap->createView(name);
        ASSERT_NE(view, nullptr);
        void* finder = nullptr;
        EXPECT_EQ(view->queryInterface(IParameterFinder::iid, &finder), kResultOk);
        ASSERT_NE(finder, nullptr);
        // One count serves both interfaces.
        EXPECT_EQ(static_cast<IParameterFinder*>(finder)->release(), 1u);
        EXPECT_EQ(view->release(), 0u);
    }
}
