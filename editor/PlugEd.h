#pragma once

#include "gui/VGEditor.h"
#include "plugin/PlugEditorHooks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class COptionMenu;
class CTextEdit;
class CTextLabel;
struct VstFileType;
namespace os {
enum class FileDialogOutcome;
}
class EQGraph;
class nVU;
class Plug;

// The equaliser's editor: three XML page layouts ("ui", "uigraph", "uiknobs"), the factory of the
// product's layout elements, the binding of its special controls after every build, parameter
// linking, the GUI tags' actions, the idle pass (page rebuilds, graph, meter, clip light), the
// editor preferences, the "settings" object of the state chunk and the bank files.
//
// The plug-in object creates one at construction (through the editor factory the module
// installs) and keeps it for its life; the host's view opens and closes it.
//
// The code is split by concern: PlugEd.cpp construction, layouts, factory and binding;
// PlugEdValues.cpp value handling and idle; PlugEdState.cpp preferences, editor state and banks.
//
// Threads: control side only (the host's UI thread, or the instance timer while no view is
// attached), under the instance's control mutex.
class PlugEd : public VGEditor, public PlugEditorHooks {
public:
    static constexpr int kNumPages = 3;
    static constexpr int kWidth = 760;
    static constexpr int kPageHeights[kNumPages] = {630, 472, 329};
    static constexpr const char* kPageResources[kNumPages] = {"ui", "uigraph", "uiknobs"};

    explicit PlugEd(Plug* plug);
    ~PlugEd() override;

    // The module's editor factory: a new editor for the plug-in object (registered as its
    // editor), or null when it cannot be created.
    static PlugEditorHooks* create(Plug& plug);

    bool open(void* parent) override;
    void close() override;
    void idle() override;
    void setParameter(std::int32_t index, float value) override;
    std::int32_t getTagAt(int x, int y, std::int32_t& tag) override;
    void getParameterDisplay(std::int32_t tag, char* text, bool alternative) override;
    void textToParameter(std::int32_t tag, const char* text, bool asNote) override;
    CView* createCustomControl(const char* elementName, const CRect& rect,
                               CControlListener* listener, std::int32_t tag, CFrame* frame,
                               const CPoint& offset, const CPoint& handleOffset,
                               char** attributes) override;

    // PlugEditorHooks
    void saveEditorState(cJSON* root, bool isPreset) override;
    void loadEditorState(cJSON* root, bool isPreset) override;
    void applyPreferences() override;
    void showPreset(std::int32_t program) override;

    // CControlListener
    void valueChanged(CControl* control) override;
    std::int32_t controlModifierClicked(CControl* control, CButtonState buttons) override;

    // Finds the special controls of a fresh build and hands them the editor's state.
    virtual void bindControls();
    // The preloaded text of a page (null for a page outside 0..2 or a missing layout) and its
    // length in bytes.
    const char* getPageXML(int page, int& length) const;
    // One entry per piece of `text` between the two-character separators backslash and "n".
    static void addMenuEntries(COptionMenu* menu, const char* text);
    // The menu's entries become "001 - name" .. for every program of the effect.
    static void fillPresetMenu(Plug* plug, COptionMenu* menu);

    // PlugEdState.cpp. The bank dialogs' path buffer; the largest bank file read, as the host
    // state limit (a bank of 20 programs and 8 slots is about 50 kB).
    static constexpr std::int32_t kBankPathBytes = 1024;
    static constexpr std::size_t kMaxBankFileBytes = std::size_t{16} << 20;
    // The colour word (hsvToColour) of a band's knob and light: hue band * 30 degrees,
    // saturation 1 - row * 0.25, value 1.
    static unsigned bandColour(int band, int row);
    // One file dialog owned by the frame's window (none without a frame): load or save, the
    // chosen path in returnPath (returnSize bytes). Non-zero when a file was chosen; how the
    // dialog ended goes to outcome when given.
    static std::int32_t runFileSelector(CFrame* frame, bool isLoad, const char* title,
                                        const char* initialPath, char* returnPath,
                                        std::int32_t returnSize, const VstFileType& fileType,
                                        os::FileDialogOutcome* outcome = nullptr);
    // The same with the bank file type ("slb").
    static std::int32_t runBankFileSelector(CFrame* frame, bool isLoad, const char* title,
                                            const char* initialPath, char* returnPath,
                                            std::int32_t returnSize,
                                            os::FileDialogOutcome* outcome = nullptr);

    Plug* getPlug() const { return plug; }
    int getBuiltPage() const { return builtPage; }
    int getRequestedPage() const { return requestedPage; }
    bool isAnalyserOn() const { return analyserOn; }
    bool isMeterPre() const { return meterPre; }
    bool isSetupShown() const { return setupShown; }
    bool isShowTrueQ() const { return showTrueQ; }
    std::int32_t getDisplayFlags() const { return displayFlags; }
    double getAnalyserDecay() const { return analyserDecay; }
    std::int32_t getMeterFlags() const { return meterFlags; }
    const std::vector<int>& getLinkListA() const { return linkListA; }
    const std::vector<int>& getLinkListB() const { return linkListB; }
    EQGraph* getGraph() const { return graph; }
    nVU* getMeter() const { return meter; }
    COptionMenu* getPresetMenu() const { return presetMenu; }
    COptionMenu* getStereoMenu() const { return stereoMenu; }
    CTextEdit* getMeterReadout() const { return meterReadout; }

protected:
    char* pageText[kNumPages] = {nullptr, nullptr, nullptr};
    int pageTextLength[kNumPages] = {0, 0, 0};
    std::vector<int> linkListA;
    std::vector<int> linkListB;
    EQGraph* graph = nullptr;
    COptionMenu* presetMenu = nullptr;
    COptionMenu* stereoMenu = nullptr;
    CTextEdit* meterReadout = nullptr;
    bool graphDirty = true;
    bool analyserOn = false;
    bool meterPre = false;
    nVU* meter = nullptr;
    bool setupShown = false;
    bool showTrueQ = false;
    int lastTick = 0;
    int builtPage = 0;
    int requestedPage = 0;
    std::int32_t displayFlags = 0;
    double analyserDecay = 0.0;
    std::int32_t meterFlags = 0;

private:
    // PlugEd.cpp
    void loadPageTexts();
    // The page itself for 0..2, else page 0 (as the idle rebuild does).
    static int validPage(int page);
    void bindSize();
    void bindSpecialControls();
    void bindValues();
    // The first registered control with the tag, or null.
    CControl* firstControlWithTag(std::int32_t tag);
    // The meter word's scale, read-out offset and hold mode into the meter, when there is one.
    void applyMeterFlags();
    // The special controls' pointers go before their views do: a view reporting while it is
    // removed (a hover ending) must not reach a graph or menu already freed.
    void forgetSpecialControls();
    // PlugEdValues.cpp
    // Milliseconds of the steady clock, whose 10 ms ticks pace idle; tests step their own.
    virtual std::int64_t idleMilliseconds();
    void applyLinks(std::int32_t tag, float value);
    void runTagAction(CControl* control, std::int32_t tag, float value);
    void chooseStereoEntry(float value);
    void stepProgram(int step);
    void flattenBandGains();
    bool isAltDragSlider(CControl* control) const;
    void scaleBandsRelative(float value);
    void shiftBandsRelative(float value);
    std::int32_t toggleLink(std::int32_t tag, bool listB);
    void rebuildPage();
    void feedDisplays();
    // PlugEdState.cpp
    // The actions of the bank save (509) and load (510) buttons.
    void saveBank();
    void loadBank();
    // A one-line message over the bottom of the open page, until the next build or a bank
    // action that succeeds; null takes it away. Nothing while closed.
    void showNotice(const char* text);
    CTextLabel* findNotice() const;
    // The path from a bank dialog; false (and a notice when no dialog could run) otherwise.
    bool chooseBankFile(bool isLoad, char* path, std::int32_t size);

    Plug* plug;
};
