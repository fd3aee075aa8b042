// Preferences, the editor's "settings" in the state chunk, bank files and the colour functions.
#include "editor/PlugEd.h"

#include "editor/CEQSlider.h"
#include "editor/EQGraph.h"
#include "gui/HsvColour.h"
#include "gui/iControl.h"
#include "gui/iControlWrapper.h"
#include "gui/nControlMouse.h"
#include "gui/nVU.h"
#include "platform/kit/CFileSelector.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/CSlider.h"
#include "platform/kit/CTextLabel.h"
#include "platform/os/FileAccess.h"
#include "platform/os/FileDialog.h"
#include "plugin/ChunkJson.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// A preference's option index packed into the display word.
struct DisplayField {
    // Key under which globalPrefs() stores the option index.
    const char* name;
    // Lowest bit of the field in the display word.
    int shift;
    // Number of bits in the field: one bit holds options 0 and 1, two bits hold 0 to 3.
    int width;
};

// The fields lie side by side without overlap and fill bits 0 to 22. A new entry has to start at
// bit 23 or later, and an option index too large for its width loses its high bits in
// packDisplayFlags().
constexpr DisplayField kDisplayFields[] = {
    {"Analyser Hides EQ", 0, 1}, {"Graph Display", 1, 2},       {"Graph Filled Bands", 3, 1},
    {"Graph Handles", 4, 1},     {"Graph Readout", 5, 2},       {"Analyser Opacity", 7, 2},
    {"Analyser Depth", 9, 2},    {"Frequency Labels", 11, 1},   {"Inverted Q", 12, 1},
    {"Analyser Tilt", 13, 2},    {"Analyser Smoothing", 15, 2}, {"Analyser Colour", 17, 1},
    {"Graph Background", 18, 2}, {"Graph Scrollbar", 20, 1},    {"Analyser Display", 21, 2},
};

constexpr double kAnalyserDecays[] = {0.0, 0.9, 0.99, 0.999}; // Instant, Fast, Med, Slow
// First and last parameter id, both included, whose value texts applyPreferences() refreshes.
constexpr int kFirstFormattedParam = 8;
constexpr int kLastFormattedParam = 50;

constexpr const char* kSaveTitle = "Choose destination filename";
constexpr const char* kSavePath = "~/Desktop/Solvanta bank.slb";
constexpr const char* kLoadTitle = "Select preset file";
constexpr const char* kLoadPath = "~/Desktop";
constexpr const char* kNoDialogNotice = "No file dialog: install zenity or kdialog";

// The notice label's tag, which no layout uses, so it is found again among the frame's views.
constexpr std::int32_t kNoticeTag = -5300;
constexpr CCoord kNoticeHeight = 18;

// The message about a missing dialog program goes to standard error once per process.
std::atomic<bool> noDialogReported{false};

// Builds the word that the graph takes through setDisplayFlags(). For example, Graph Display at
// option 2 adds 2 << 1 = 4 and Graph Handles at option 1 adds 1 << 4 = 16, so these two alone give
// 20.
std::int32_t packDisplayFlags() {
    std::int32_t flags = 0;
    for (const DisplayField& field : kDisplayFields) {
        const int mask = (1 << field.width) - 1;
        // Masking comes before the shift, so that an oversized or negative index cannot spill into
        // the neighbouring fields. An answer of -1 in a two-bit field becomes 3.
        flags |= (globalPrefs().get(field.name) & mask) << field.shift;
    }
    return flags;
}

// Stored indices are limited by the store; a store without values answers -1, read as the last
// entry, as the bit fields read all ones.
double analyserDecayFor(int index) {
    // Taken from the table's size, so an entry added at the end becomes the fallback by itself.
    constexpr int last = static_cast<int>(sizeof kAnalyserDecays / sizeof kAnalyserDecays[0]) - 1;
    return kAnalyserDecays[index < 0 || index > last ? last : index];
}

float wheelSensitivityFor(int index) {
    if (index == 0) return 4.0f; // Broad
    if (index == 1) return 1.0f; // Med
    return 0.1f;                 // Fine, and anything else
}

// Finds the mouse behaviour of a control, which either has nControlMouse among its own bases or is
// an iControlWrapper around a control that has it. The result is null for other controls, and
// callers must check for that.
nControlMouse* mouseMixinOf(CControl* control) {
    if (auto* mixin = dynamic_cast<nControlMouse*>(control)) return mixin;
    if (auto* wrapper = dynamic_cast<iControlWrapper*>(control))
        return dynamic_cast<nControlMouse*>(wrapper->getWrapped());
    return nullptr;
}

VstFileType bankFileType() {
    // Value-initialised, so the fields not written below stay zero.
    VstFileType type{};
    std::strcpy(type.macType, "slb");
    std::strcpy(type.dosType, "slb");
    std::strcpy(type.unixType, "slb");
    std::strcpy(type.mimeType1, "slb");
    return type;
}

} // namespace

// Preferences

void PlugEd::applyPreferences() {
    // Carries the stored preferences into the editor's members, the graph, the controls and the
    // meter. The members are set even when no graph exists, so they hold the current choice
    // whatever the page contains.
    GlobalPrefs& prefs = globalPrefs();
    analyserDecay = analyserDecayFor(prefs.get("Analyser Decay"));
    if (graph) graph->setAnalyserDecay(analyserDecay);
    showTrueQ = prefs.get("Show True Q") != 0;
    displayFlags = packDisplayFlags();
    if (graph) {
        graph->setDisplayFlags(displayFlags);
        graph->setGridDirty(true);
    }

    const int labelMode = prefs.get("Slider Labels");
    const float wheel = wheelSensitivityFor(prefs.get("MouseWheel Sensitivity"));
    const bool hideMouse = prefs.get("Hide Mouse") != 0;
    const int count = getControlCount();
    for (int i = 0; i < count; ++i) {
        CControl* control = getControl(i);
        if (!control) continue;
        if (auto* slider = dynamic_cast<CEQSlider*>(control)) slider->setLabelMode(labelMode);
        // Sliders get a hundredth of the step that other controls get: with Broad, a slider is
        // given 0.04 and another control 4.0.
        control->setWheelInc(dynamic_cast<CSlider*>(control) ? wheel * 0.01f : wheel);
        if (nControlMouse* mixin = mouseMixinOf(control)) mixin->setHideMouse(hideMouse);
    }

    // Bits 0 and 1 hold the scale, bits 2 and 3 the peak/hold choice. Peak/hold 2 with scale 1
    // gives 2 * 4 + 1 = 9.
    meterFlags = (prefs.get("Meter Peak/Hold") & 3) * 4 + (prefs.get("Meter Scale") & 3);
    applyMeterFlags();

    // Value texts depend on the number format and on true Q.
    for (int id = kFirstFormattedParam; id <= kLastFormattedParam; ++id)
        setParameter(id, plug->getParameter(id));
    if (frame) frame->invalid();
}

// Editor state in the chunk

void PlugEd::saveEditorState(cJSON* root, bool /*isPreset*/) {
    // In the bank form the plug-in base has put the current program and slot into "settings"
    // already; the preset form carries neither.
    cJSON* settings = root ? ChunkJson::settingsObject(root) : nullptr;
    // Without a root or a settings object there is nowhere to write, and the chunk goes without
    // editor state.
    if (!settings) return;
    // The requested page is stored rather than the built one, so a page change that idle() has yet
    // to carry out is not lost.
    cJSON_AddNumberToObject(settings, "currentPage", requestedPage);
    cJSON_AddBoolToObject(settings, "analyserState", analyserOn);
    cJSON_AddBoolToObject(settings, "prePost", meterPre);
}

void PlugEd::loadEditorState(cJSON* root, bool isPreset) {
    using ChunkJson::member;
    // Each member is optional: one that is absent leaves the matching editor state as it was, so a
    // chunk with only some of them still loads.
    const cJSON* settings = ChunkJson::objectMember(root, "settings");
    if (!settings) return;
    if (!isPreset) {
        // The plug-in base has already made a valid current program and slot current (and
        // ignored any other value); the menus follow it here.
        if (ChunkJson::readIndex(member(settings, "currentPreset"), kNumPrograms))
            setParameter(kGUIPresetMenu, static_cast<float>(plug->getProgram()));
        if (ChunkJson::readIndex(member(settings, "currentAB"), kNumCompareSlots))
            setParameter(kGUIABMenu, static_cast<float>(plug->getCompareSlot()));
    }
    // The bound matters because the index goes straight into kPageHeights below. When readIndex()
    // gives no value, both page and height stay unchanged.
    if (const std::optional<int> page =
            ChunkJson::readIndex(member(settings, "currentPage"), kNumPages)) {
        // This is only a request. The views are replaced when idle() next finds that requestedPage
        // differs from builtPage.
        requestedPage = *page;
        // The height is set at once, ahead of the rebuild, so the editor's rectangle already fits
        // the requested page.
        rect.bottom = static_cast<std::int16_t>(rect.top + kPageHeights[*page]);
    }
    if (const cJSON* state = member(settings, "analyserState")) {
        // Only a JSON false turns the analyser off. Any other value that is present, even the
        // number 0, counts as on.
        analyserOn = !cJSON_IsFalse(state);
        // setParameter() has no case for the analyser tag, so the graph is told directly, as
        // runTagAction() does for a click.
        if (graph) graph->setAnalyserOn(analyserOn);
        setParameter(kGUIAnalyser, analyserOn ? 1.0f : 0.0f);
    }
    if (const cJSON* prePost = member(settings, "prePost")) {
        meterPre = !cJSON_IsFalse(prePost);
        setParameter(kGUIMeterPrePost, meterPre ? 1.0f : 0.0f);
        // The plug-in is told here as well, since setting the GUI tag does not pass the choice on
        // to it. The button's action in runTagAction() takes the same steps.
        plug->setMeterPrePost(meterPre);
    }
}

// Bank files

void PlugEd::saveBank() {
    // The path is chosen before the state is fetched, so a cancelled dialog costs nothing and
    // leaves an earlier notice standing.
    char path[kBankPathBytes] = "";
    if (!chooseBankFile(false, path, kBankPathBytes)) return;
    void* data = nullptr;
    const std::int32_t size = plug->getChunk(&data, false);
    // An empty state must not reach the write below, which would replace a good bank with an empty
    // file.
    if (size <= 0 || !data) {
        showNotice("Bank not saved: no state to save");
        return;
    }
    // Written beside the old file and renamed over it: a failed save leaves the old bank whole.
    const os::Status status = os::writeFileAtomically(path, data, static_cast<std::size_t>(size));
    if (status != os::Status::ok) {
        char text[96];
        std::snprintf(text, sizeof text, "Bank not saved: %s", os::statusName(status));
        showNotice(text);
        return;
    }
    // A save that worked takes down the notice of an earlier failure.
    showNotice(nullptr);
}

void PlugEd::loadBank() {
    char path[kBankPathBytes] = "";
    if (!chooseBankFile(true, path, kBankPathBytes)) return;
    os::FileBytes bytes;
    // The size limit goes to the reader, so a huge file chosen by mistake ends as a failed status
    // and a notice.
    const os::Status status = os::readWholeFile(path, kMaxBankFileBytes, bytes);
    // An empty file reads with status ok, so it needs its own test and its own wording in the
    // notice.
    if (status != os::Status::ok || bytes.size == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "Bank not loaded: %s",
                      status == os::Status::ok ? "empty file" : os::statusName(status));
        showNotice(text);
        return;
    }
    // The bank's own zero byte ends its text; the one readWholeFile adds covers a file saved
    // without it. Nothing changes unless the whole text is a bank.
    if (!plug->loadBank(bytes.data.get(), bytes.size + 1)) {
        showNotice("Bank not loaded: not a bank file");
        return;
    }
    showNotice(nullptr);
    // The bank may bring other program names, so the menu is filled again, as it is after a
    // program is renamed.
    if (presetMenu) fillPresetMenu(plug, presetMenu);
}

// Returns true when the dialog delivered a path. A cancelled dialog returns false without a
// notice, while a missing dialog program or a failed dialog tells the user why nothing happened.
bool PlugEd::chooseBankFile(bool isLoad, char* path, std::int32_t size) {
    // Starts as cancelled, the silent case, so an outcome that is never filled in raises no
    // notice.
    os::FileDialogOutcome outcome = os::FileDialogOutcome::cancelled;
    const std::int32_t chosen =
        runBankFileSelector(frame, isLoad, isLoad ? kLoadTitle : kSaveTitle,
                            isLoad ? kLoadPath : kSavePath, path, size, &outcome);
    if (chosen) return true;
    if (outcome == os::FileDialogOutcome::noProgram) {
        // exchange() sets the flag and returns its old value in one step, so of several editors or
        // threads arriving together just one prints. The notice in the window still appears each
        // time.
        if (!noDialogReported.exchange(true))
            std::fprintf(stderr, "Solvanta: no file dialog program (zenity or kdialog) found on "
                                 "PATH; bank files cannot be chosen\n");
        showNotice(kNoDialogNotice);
    } else if (outcome == os::FileDialogOutcome::failed) {
        showNotice("The file dialog failed");
    }
    return false;
}

std::int32_t PlugEd::runFileSelector(CFrame* frame, bool isLoad, const char* title,
                                     const char* initialPath, char* returnPath,
                                     std::int32_t returnSize, const VstFileType& fileType,
                                     os::FileDialogOutcome* outcome) {
    // Zeroed first, so that request fields not set below hold no stray values.
    VstFileSelect request{};
    request.command = isLoad ? kVstFileLoad : kVstFileSave;
    request.type = kVstFileType;
    request.nbFileTypes = 1;
    // The request points at this copy and at the start buffer below. Both are locals that must
    // stay alive until run() has returned.
    VstFileType type = fileType;
    request.fileTypes = &type;
    // snprintf cuts a title that is too long and still ends it with a zero byte.
    if (title) std::snprintf(request.title, sizeof request.title, "%s", title);
    char start[kBankPathBytes] = "";
    if (initialPath) std::snprintf(start, sizeof start, "%s", initialPath);
    request.initialPath = start;
    request.returnPath = returnPath;
    request.sizeReturnPath = returnSize;
    CFileSelector selector(frame ? frame->getSystemWindow() : nullptr);
    const std::int32_t result = selector.run(&request);
    // Read after run(), which decides it. Callers that do not need the reason may pass null.
    if (outcome) *outcome = selector.getOutcome();
    return result;
}

std::int32_t PlugEd::runBankFileSelector(CFrame* frame, bool isLoad, const char* title,
                                         const char* initialPath, char* returnPath,
                                         std::int32_t returnSize, os::FileDialogOutcome* outcome) {
    return runFileSelector(frame, isLoad, title, initialPath, returnPath, returnSize,
                           bankFileType(), outcome);
}

// Notices

CTextLabel* PlugEd::findNotice() const {
    // The label is looked up whenever it is needed instead of being kept in a member, because
    // rebuildPage() removes the views and a kept pointer could outlive the label.
    if (!frame) return nullptr;
    for (int i = frame->getNbViews() - 1; i >= 0; --i) {
        auto* label = dynamic_cast<CTextLabel*>(frame->getView(i));
        if (label && label->getTag() == kNoticeTag) return label;
    }
    return nullptr;
}

// Shows text in a strip along the bottom of the frame, or removes the strip when text is null. An
// existing label is reused, so repeated failures replace the message instead of stacking labels.
void PlugEd::showNotice(const char* text) {
    if (!frame) return;
    CTextLabel* label = findNotice();
    if (!text) {
        if (label && frame->removeView(label)) frame->invalid();
        return;
    }
    if (!label) {
        // In a frame that reaches from 0 to 400 vertically, the strip covers 382 to 400 at full
        // width.
        const CRect& size = frame->getViewSize();
        label = new CTextLabel(
            CRect(size.left, size.bottom - kNoticeHeight, size.right, size.bottom), text);
        label->setTag(kNoticeTag);
        label->setBackColor(CColor{255, 236, 160, 255});
        label->setFontColor(CColor{0, 0, 0, 255});
        if (!frame->addView(label)) {
            // The frame did not take the label, so the reference from new is still held here and
            // has to be given up, or the label would leak.
            label->forget();
            return;
        }
    }
    label->setText(text);
    label->setDirty(true);
    frame->invalid();
}

// Colours

unsigned PlugEd::bandColour(int band, int row) {
    // Twelve bands go once round the hue circle in steps of 30 degrees, and each row takes a
    // quarter off the saturation. Band 4 in row 2 has hue 120 and saturation 0.5; row 4 would be
    // white for every band.
    return hsvToColour(static_cast<float>(band) * 360.0f / 12.0f,
                       1.0f - static_cast<float>(row) * 0.25f, 1.0f);
}
