// Value handling and idle: the listener callbacks with parameter linking and the GUI tags'
// actions, the derived displays of setParameter, text entry, the parameter finder and the idle
// pass (page rebuild, graph, meter, read-out and clip light).
#include "editor/PlugEd.h"

#include "editor/CEQSlider.h"
#include "editor/EQGraph.h"
#include "gui/nVU.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/CKickButton.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"
#include "platform/os/SteadyClock.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kStereoModeCount = 5; // Stereo, Mid, Side, Left, Right
constexpr int kStereoMenuSolo = 6;  // the menu's "Solo" entry
constexpr int kLastProgram = kNumPrograms - 1;
constexpr int kTextLimit = 31;         // characters of a typed value that are read
constexpr int kMaxDigitValue = 100000; // octave and cents digits stop growing here
constexpr int kLinkColourA = 2;        // green
constexpr int kLinkColourB = 0;        // red

bool contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void removeFrom(std::vector<int>& list, int id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

float clampUnit(float v) {
    return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The leading number of text as the C library's string-to-double reads it in the C locale
// (leading blanks, an optional sign, the longest number); false when there is none or it is not
// finite.
bool readLeadingNumber(const char* text, double& value) {
    const char* p = text;
    while (*p && isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '+' || *p == '-') return false;
    const char* end = p + std::strlen(p);
    double read = 0.0;
    const auto result = std::from_chars(p, end, read, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr == p || !std::isfinite(read)) return false;
    value = negative ? -read : read;
    return true;
}

// Decimal digits from p on, stopping at kMaxDigitValue so that no digit string overflows.
int readDigits(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < kMaxDigitValue) n = n * 10 + (*p - '0');
        ++p;
    }
    return n;
}

// A note name (letter, optional "#", optional "-" octave sign, octave digits, optional cents)
// as a frequency in Hz; false for an incomplete name or a frequency that is not finite.
bool readNoteFrequency(const char* p, double& frequency) {
    static constexpr int kSemitoneFromA[7] = {0, 2, 3, 5, 7, 8, 10}; // a .. g
    const int note = lower(*p) - 'a';
    int semitone = kSemitoneFromA[note];
    ++p;
    if (*p == '#') {
        ++semitone;
        ++p;
    }
    if (*p == '\0') return false;
    bool negativeOctave = false;
    if (*p == '-') {
        negativeOctave = true;
        ++p;
        if (*p == '\0') return false;
    }
    int octave = readDigits(p);
    if (negativeOctave) octave = -octave;
    bool negativeCents = false;
    if (*p == '-') {
        negativeCents = true;
        ++p;
    }
    if (*p == '+') ++p;
    int cents = readDigits(p);
    if (negativeCents) cents = -cents;
    if (note >= 2) --octave; // octaves begin at C, the semitone table at A
    frequency = 440.0 * std::pow(2.0, semitone / 12.0 + cents / 1200.0 + (octave - 4));
    return std::isfinite(frequency);
}

} // namespace

// Listener

void PlugEd::valueChanged(CControl* control) {
    if (!control || !plug) return;
    const std::int32_t tag = control->getTag();
    const float value = control->getValue();
    applyLinks(tag, value);
    runTagAction(control, tag, value);
}

void PlugEd::applyLinks(std::int32_t tag, float value) {
    const bool inA = contains(linkListA, tag);
    const bool inB = !inA && contains(linkListB, tag);
    if (!inA && !inB) return;
    float delta = value - plug->getParameter(tag);
    if (inB) delta = -delta;
    // Copies: an automated value reaches controls and listeners that may change the lists.
    const std::vector<int> listA = linkListA;
    const std::vector<int> listB = linkListB;
    for (const int id : listA)
        plug->setParameterAutomated(id,
                                    id == tag ? value : clampUnit(plug->getParameter(id) + delta));
    for (const int id : listB)
        plug->setParameterAutomated(id,
                                    id == tag ? value : clampUnit(plug->getParameter(id) - delta));
}

void PlugEd::runTagAction(CControl* control, std::int32_t tag, float value) {
    const bool on = value != 0.0f;
    switch (tag) {
    case kScale:
        if (isAltDragSlider(control))
            scaleBandsRelative(value);
        else
            plug->setParameterAutomated(kScale, value);
        break;
    case kFShift:
        if (isAltDragSlider(control))
            shiftBandsRelative(value);
        else
            plug->setParameterAutomated(kFShift, value);
        break;
    case kGUIPresetMenu:
        plug->setProgram(static_cast<std::int32_t>(value));
        break;
    case kGUIProcessMode:
        plug->setParameterAutomated(kMode, value / 5.0f);
        break;
    case kGUIStereoMode:
        chooseStereoEntry(value);
        break;
    case kGUIAnalyser:
        // Kept also without a graph, so the next page with one starts in step with the button.
        analyserOn = on;
        if (graph) {
            graph->setAnalyserOn(analyserOn);
            graph->setDirty(true);
        }
        break;
    case kGUISetup:
        if (dynamic_cast<CKickButton*>(control) && value != 1.0f) break;
        setupShown = !setupShown;
        setParameter(kGUISetup, setupShown ? 1.0f : 0.0f);
        if (frame) frame->invalid();
        break;
    case kGUIPageChange: {
        // Only a page that exists: idle indexes the page tables with it.
        const auto page = static_cast<int>(value);
        if (value >= 0.0f && page < kNumPages) requestedPage = page;
        break;
    }
    case kGUISelectedBand:
        if (graph) graph->selectBand(static_cast<int>(value));
        plug->setParameterAutomated(kGUISelectedBand, value);
        break;
    case kGUISave:
        if (value == 1.0f) saveBank();
        break;
    case kGUILoad:
        if (value == 1.0f) loadBank();
        break;
    case kGUIUndo:
        if (on) plug->undo();
        break;
    case kGUIRedo:
        if (on) plug->redo();
        break;
    case kGUIPresetPrev:
    case kGUIPresetNext:
        if (on) stepProgram(tag == kGUIPresetNext ? 1 : -1);
        break;
    case kGUIPresetName:
        if (auto* field = dynamic_cast<CTextEdit*>(control)) {
            plug->setProgramName(field->getText());
            fillPresetMenu(plug, presetMenu);
        }
        break;
    case kGUIABMenu:
        plug->setParameterAutomated(kABBank, value / 7.0f);
        break;
    case kGUICopyTo:
        plug->storeCompareSlot(static_cast<int>(value));
        break;
    case kGUIMeterPrePost:
        meterPre = on;
        setParameter(kGUIMeterPrePost, meterPre ? 1.0f : 0.0f);
        plug->setMeterPrePost(meterPre);
        break;
    case kGUIFlat:
        if (on) flattenBandGains();
        break;
    case kGUIPrefsChange:
        plug->loadPreferences();
        break;
    case kGUIClip:
        plug->setClipFlag(false);
        setParameter(kGUIClip, 0.0f);
        break;
    default:
        plug->setParameterAutomated(tag, value);
        break;
    }
}

// The menu's entries 0..4 are the modes, 5 the separator, 6 "Solo". Whatever the menu was left
// showing, it returns to the current mode.
void PlugEd::chooseStereoEntry(float value) {
    if (value >= 0.0f && value < static_cast<float>(kStereoModeCount)) {
        plug->setParameterAutomated(kStereoMode, value / static_cast<float>(kStereoModeCount));
        return;
    }
    if (value == static_cast<float>(kStereoMenuSolo))
        plug->setParameterAutomated(kSolo, 1.0f - plug->getParameter(kSolo));
    setParameter(kStereoMode, plug->getParameter(kStereoMode));
}

void PlugEd::stepProgram(int step) {
    const std::int32_t next = plug->getProgram() + step;
    if (next < 0 || next > kLastProgram) return;
    plug->setProgram(next);
    setParameter(kGUIPresetMenu, static_cast<float>(next));
}

void PlugEd::flattenBandGains() {
    for (const int id : kBandGainParams) {
        if (plug->getParameter(id) == 0.5f) continue;
        beginEdit(id);
        plug->setParameterAutomated(id, 0.5f); // 0 dB
        endEdit(id);
    }
}

bool PlugEd::isAltDragSlider(CControl* control) const {
    const auto* slider = dynamic_cast<CEQSlider*>(control);
    return slider && slider->isAltDrag();
}

// The scale moves while every band's base gain takes the inverse ratio, so the effective gains
// stay; refused when a base gain would leave -1 .. 1.
void PlugEd::scaleBandsRelative(float value) {
    const float oldScale = plug->getPlainValue(kScale);
    const float newScale = plug->normalizedToPlain(kScale, value);
    if (newScale == 0.0f) return;
    const float ratio = oldScale / newScale;
    for (const int id : kBandGainParams)
        if (std::fabs(plug->getPlainValue(id) * ratio) > 1.0f) return;
    for (const int id : kBandGainParams)
        plug->setParameterAutomated(
            id, plug->plainToNormalized(id, plug->getPlainValue(id) * ratio * oldScale));
    plug->setParameterAutomated(kScale, value);
}

// The same for the frequency shift: the band frequencies take the inverse ratio.
void PlugEd::shiftBandsRelative(float value) {
    const float oldShift = plug->getPlainValue(kFShift);
    const float newShift = plug->normalizedToPlain(kFShift, value);
    if (newShift == 0.0f) return;
    const double ratio = static_cast<double>(oldShift) / newShift;
    for (const int id : kBandFrequencyParams) {
        const double plain = plug->getPlainValue(id) * ratio * oldShift * 0.01;
        plug->setParameterAutomated(id, plug->plainToNormalized(id, static_cast<float>(plain)));
    }
    plug->setParameterAutomated(kFShift, value);
}

std::int32_t PlugEd::controlModifierClicked(CControl* control, CButtonState buttons) {
    if (!control || !plug) return 0;
    const std::int32_t tag = control->getTag();
    const bool shift = (buttons & kShift) != 0;
    const bool ctrl = (buttons & kControl) != 0;
    const bool alt = (buttons & kAlt) != 0;
    const bool apple = (buttons & kApple) != 0;
    if (tag == kGUIFlat && alt) {
        for (int id = kHPF2Bypass; id <= kLPFOrder; ++id) {
            const float standard = plug->getParameterDefault(id);
            if (plug->getParameter(id) == standard) continue;
            beginEdit(id);
            plug->setParameterAutomated(id, standard);
            endEdit(id);
        }
        return 1;
    }
    if (ctrl && shift && !alt && !apple && bandOf(kBandGainParams, tag)) {
        beginEdit(tag);
        plug->setParameterAutomated(tag, 1.0f - plug->getParameter(tag)); // mirrored about 0 dB
        endEdit(tag);
        return 1;
    }
    if (ctrl && alt && !apple) return toggleLink(tag, shift);
    return 0;
}

// Control+Alt puts a parameter into list A (with Shift list B), moves it over from the other
// list, or takes it out of the chosen one. Only parameter ids are linked: a control without a
// parameter (an untagged view, a GUI tag) is not.
std::int32_t PlugEd::toggleLink(std::int32_t tag, bool listB) {
    std::int32_t id = tag;
    if (tag == kGUIEQGraph) {
        const int band = graph ? graph->getSelectedBand() : -1;
        if (band < 1 || band > kNumBands) return 0;
        id = kBandGainParams[band - 1];
    }
    if (id < 0 || id >= kNumParams) return 0;
    std::vector<int>& chosen = listB ? linkListB : linkListA;
    std::vector<int>& other = listB ? linkListA : linkListB;
    const int colour = listB ? kLinkColourB : kLinkColourA;
    if (contains(chosen, id)) {
        removeFrom(chosen, id);
        setHighlight(id, false, colour);
        return 1;
    }
    removeFrom(other, id);
    chosen.push_back(id);
    setHighlight(id, true, colour);
    return 1;
}

// Values from the plug-in

void PlugEd::setParameter(std::int32_t index, float value) {
    VGEditor::setParameter(index, value);
    if (plug) {
        if (index == kMode) setParameter(kGUIProcessMode, plug->getPlainValue(kMode));
        if (index == kMusicality && showTrueQ)
            for (const int id : kBandQParams) setParameter(id, plug->getParameter(id));
        if (index == kStereoMode) {
            const float mode = plug->getPlainValue(kStereoMode);
            setParameter(kGUIStereoMode, mode);
            if (stereoMenu) stereoMenu->checkEntryAlone(static_cast<std::int32_t>(mode));
        }
        if ((index == kStereoMode || index == kSolo) && stereoMenu)
            stereoMenu->checkEntry(kStereoMenuSolo, plug->getParameter(kSolo) != 0.0f);
        if (const int band = bandOf(kBandGainParams, index); band && showTrueQ) {
            const int q = kBandQParams[band - 1];
            setParameter(q, plug->getParameter(q));
        }
    }
    graphDirty = true;
}

void PlugEd::showPreset(std::int32_t program) {
    setParameter(kGUIPresetMenu, static_cast<float>(program));
}

// Text entry. Numbers are read in the C locale whatever the host's; a lower-case "k" stands for
// the decimal point of a value in thousands. With note names on, a text that begins with a
// note letter is a note name, anything else a number.
void PlugEd::textToParameter(std::int32_t tag, const char* text, bool asNote) {
    if (!text || !plug) return;
    char taken[kTextLimit + 1] = {};
    std::strncpy(taken, text, kTextLimit);
    const char* first = taken;
    while (*first && isBlank(*first)) ++first;
    const char letter = lower(*first);
    double plain = 0.0;
    if (asNote && letter >= 'a' && letter <= 'g') {
        if (!readNoteFrequency(first, plain)) return;
    } else {
        char* k = std::strchr(taken, 'k');
        if (k) *k = '.';
        // A text without a number changes nothing rather than setting the parameter's 0.
        if (!readLeadingNumber(taken, plain)) return;
        if (k) plain *= 1000.0;
    }
    plug->setParameterAutomated(tag, plug->plainToNormalized(tag, static_cast<float>(plain)));
}

void PlugEd::getParameterDisplay(std::int32_t tag, char* text, bool alternative) {
    if (plug && text) plug->getDisplayText(tag, text, alternative);
}

// The type button of a band lies invisibly over its bypass button: the host learns the bypass.
std::int32_t PlugEd::getTagAt(int x, int y, std::int32_t& tag) {
    VGEditor::getTagAt(x, y, tag);
    if (const int band = bandOf(kBandTypeParams, tag)) tag = kBandBypassParams[band - 1];
    return tag;
}

// Idle

std::int64_t PlugEd::idleMilliseconds() {
    return os::steadyMilliseconds();
}

void PlugEd::idle() {
    if (!frame) return;
    if (requestedPage != builtPage) rebuildPage();
    const auto tick = static_cast<int>(idleMilliseconds() / 10);
    if (tick == lastTick) return;
    lastTick = tick;
    if (!setupShown) feedDisplays();
    VGEditor::idle();
}

// Removing the views ends whatever they had going (a drag's gesture and hidden pointer, an open
// text box or popup, the focus) before the new page is built into the same frame.
void PlugEd::rebuildPage() {
    forgetSpecialControls();
    removeAllViews();
    const int page = validPage(requestedPage);
    int length = 0;
    const char* text = getPageXML(page, length);
    if (text && length > 0) buildFromXML(text, static_cast<std::size_t>(length));
    bindControls();
    builtPage = page;
    requestedPage = page;
    if (frame) frame->invalid();
}

void PlugEd::feedDisplays() {
    if (graph && analyserOn) graph->setDirty(true);
    if (graph && graphDirty) {
        graph->setGridDirty(true);
        graphDirty = false;
    }
    if (meter) {
        meter->setLevels(plug->getMeterLevel(0), plug->getMeterLevel(1),
                         plug->getMeterChannelCount());
        if (meterReadout) {
            const char* readout = meter->getReadoutText();
            if (readout && std::strcmp(readout, meterReadout->getText()) != 0) {
                meterReadout->setText(readout);
                meterReadout->setDirty(true);
            }
        }
    }
    if (plug->getClipFlag() && getControlValue(kGUIClip) == 0.0f) setParameter(kGUIClip, 1.0f);
}
