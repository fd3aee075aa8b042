#include "plugin/Plug.h"

#include "platform/os/EmbeddedResources.h"
#include "platform/os/SteadyClock.h"
#include "platform/vst2/AEffEditor.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/MeterBallistics.h"
#include "plugin/ParamScaling.h"
#include "plugin/ParamText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// FIR lengths of "FFT IR Len": "2k", "8k", "32k", "128k".
constexpr int kIRLengths[4] = {2048, 8192, 32768, 131072};

std::atomic<PlugEditorFactory> editorFactory{nullptr};

} // namespace

Plug* createPlugInstance(audioMasterCallback audioMaster) {
    try {
        return new Plug(audioMaster);
    } catch (...) {
        return nullptr; // the standard library's allocation errors; the host sees no instance
    }
}

// Construction, resume, teardown

Plug::Plug(audioMasterCallback host) : PlugBaseJSON(host) {
    // Kernel designs from now on leave the control calls; without a thread they stay in them.
    engine.startDesignWorker();
    ensureWorkBuffers(kMaxChunkFrames);
    setCompareSlotParameter(kABBank);
    // Without an editor (none installed, or it could not be created) every editor call is
    // skipped.
    if (const PlugEditorFactory factory = editorFactory.load()) editorHooks = factory(*this);
    if (!getEditor()) editorHooks = nullptr;
    const os::EmbeddedResource* defaultsResource = os::findResource("defaults", "json");
    globalPrefs().init(defaultsResource ? reinterpret_cast<const char*>(defaultsResource->data)
                                        : nullptr);
    loadPreferences();
    globalPrefs().loadDefaultBank(*this, defaultBankPath, sizeof defaultBankPath);
    Plug::resume();
    redesignPending = false;
}

// The engine (which first stops and joins its design worker), the buffers and the delay lines go
// with their members; the base deletes the editor. The adapter has stopped processing and left
// the timer before it deletes the instance.
Plug::~Plug() {
    // The editor goes first, while the object it reports to is whole: closing an open frame may
    // end an edit gesture on the plug-in.
    editorHooks = nullptr;
    setEditor(nullptr);
}

void Plug::setEditorFactory(PlugEditorFactory factory) {
    editorFactory.store(factory);
}

void Plug::resume() {
    loadPreferences();
    autoListenBand = -1;
    engine.setSampleRate(sampleRate);
    meterAttack = meterCoefficient(meterType, true, sampleRate);
    meterRelease = meterCoefficient(meterType, false, sampleRate);
    // Meters, analyser and delay lines start from silence. What the audio thread holds itself
    // it clears when it takes the settings with the new serial; fresh lines replace the old ones.
    meterLevelL.store(0.0f, std::memory_order_relaxed);
    meterLevelR.store(0.0f, std::memory_order_relaxed);
    analyser.clear();
    installDelayLines(delayLength);
    ++settings.resetSerial;
    callHost(audioMasterWantMidi, 0, 1);
    parametersChanged(true);
    // Processing starts after resume: with the new design in place, not a few blocks later.
    engine.waitForDesigns();
}

void Plug::waitForDesigns() {
    engine.waitForDesigns();
}

void Plug::prepareForAudio() {
    engine.prepareForAudio();
    const auto n = static_cast<std::size_t>(workCapacity);
    for (std::unique_ptr<double[]>* buffer : {&workL, &workR, &shadowL, &shadowR})
        if (*buffer) std::fill(buffer->get(), buffer->get() + n, 0.0);
}

void Plug::ensureWorkBuffers(int frames) {
    if (workCapacity >= frames && frames != 0) return;
    for (std::unique_ptr<double[]>* buffer : {&workL, &workR, &shadowL, &shadowR}) buffer->reset();
    workCapacity = 0;
    if (frames <= 0) return;
    const auto n = static_cast<std::size_t>(frames);
    for (std::unique_ptr<double[]>* buffer : {&workL, &workR, &shadowL, &shadowR})
        buffer->reset(new (std::nothrow) double[n]());
    if (workL && workR && shadowL && shadowR) workCapacity = frames;
}

// Preferences and hand-overs

void Plug::loadPreferences() {
    GlobalPrefs& prefs = globalPrefs();
    numberFormatSimple = prefs.get("Number format") != 0;
    const int throttle = prefs.get("FFT Update throttle");
    redesignRate = throttle == 0 ? 10 : throttle == 1 ? 20 : 40;
    const int analyserSignal = prefs.get("Analyser Signal");
    analyserFollowsMeters = analyserSignal == 2;
    analyserPre = analyserFollowsMeters ? metersPre : analyserSignal == 0;
    clipThreshold = prefs.get("Clip threshold") == 0 ? 1.0 : std::pow(10.0, -0.1 / 20.0);
    meterType = prefs.get("Meter Type");
    meterAttack = meterCoefficient(meterType, true, sampleRate);
    meterRelease = meterCoefficient(meterType, false, sampleRate);
    autoListenGainMode = prefs.get("AutoListen Gain");
    autoListenQMode = prefs.get("AutoListen Q");
    autoListenIgnoresQ = prefs.get("AutoListen Ignores Q");
    soloMode = prefs.get("Solo Mode");
    soloMutes = soloMode == 1;
    soloSelects = soloMode != 1;
    showTrueQ = prefs.get("Show True Q") != 0;
    // Without any stored preferences (-1) this is the longest length.
    const int irLength = kIRLengths[prefs.get("FFT IR Len") & 3];
    delayLength = irLength / 2;
    if (delayLength != delayCapacity) installDelayLines(delayLength);
    engine.setIRLength(irLength);
    publishSettings();
    if (editorHooks) editorHooks->applyPreferences();
}

// New zero-filled lines for the audio thread, which adopts them at its next chunk; the lines it
// gives up come back and are freed here. Without memory for them the old lines stay.
void Plug::installDelayLines(int length) {
    std::unique_ptr<DelayLines> lines = DelayLines::create(length);
    if (!lines) return;
    delayLines.publish(std::move(lines));
    delayCapacity = length;
}

void Plug::publishSettings() {
    settings.stereoMode = stereoMode;
    settings.bypass = plainValue(kBypass) != 0.0f;
    settings.soloOn = soloOn;
    settings.auditioning = autoListenBand != -1;
    settings.soloMutes = soloMutes;
    settings.soloSelects = soloSelects;
    settings.metersPre = metersPre;
    settings.analyserPre = analyserPre;
    settings.latency = engine.getLatency() != 0;
    settings.outputGain = outputGain;
    settings.meterAttack = meterAttack;
    settings.meterRelease = meterRelease;
    settings.clipThreshold = clipThreshold;
    settingsHandOver.back() = settings;
    settingsHandOver.publish();
    delayLines.collect();
}

void Plug::setMeterPrePost(bool pre) {
    metersPre = pre;
    if (analyserFollowsMeters) analyserPre = pre;
    publishSettings();
}

const char* Plug::getDefaultBankPath() {
    return defaultBankPath;
}

bool Plug::loadBank(const char* bytes, std::size_t size) {
    if (!bytes || size == 0 || !std::memchr(bytes, 0, size)) return false;
    const JsonPtr root = parseChunk(bytes, false);
    parametersChanged(true);
    return root != nullptr;
}

// Timer, latency, meters

void Plug::onTimer() {
    delayLines.collect();
    updateLatency();
    if (redesignPending) parametersChanged(false);
}

void Plug::updateLatency() {
    const int latency = engine.getLatency();
    if (latency == cEffect.initialDelay) return;
    setInitialDelay(latency);
    ioChanged();
}

std::int64_t Plug::nowMilliseconds() {
    return os::steadyMilliseconds();
}

EQ* Plug::getFilter(int row, int channel) {
    return engine.getFilter(row, channel);
}

void Plug::copyAnalyserHistory(double* left, double* right, int frames) {
    analyser.copyHistory(left, right, frames);
}

int Plug::getMeterChannelCount() {
    return stereoMode == 0 ? 2 : 1;
}

float Plug::getMeterLevel(int channel) {
    return (channel != 0 ? meterLevelR : meterLevelL).load(std::memory_order_relaxed);
}

bool Plug::getClipFlag() {
    return clipFlag.load(std::memory_order_relaxed);
}

void Plug::setClipFlag(bool on) {
    clipFlag.store(on, std::memory_order_relaxed);
}

// Small effect methods

bool Plug::setBypass(bool on) {
    setParameter(kBypass, on ? 1.0f : 0.0f);
    return true;
}

std::int32_t Plug::processEvents(VstEvents* /*events*/) {
    return 0;
}

bool Plug::getProductString(char* text) {
    std::strcpy(text, "Solvanta");
    return true;
}

std::int32_t Plug::canDo(const char* text) {
    return text && std::strcmp(text, "bypass") == 0 ? 1 : 0;
}

// Parameter model

float Plug::normalizedToPlain(int id, float normalized) {
    return ParamScaling(params.data(), showTrueQ ? &engine : nullptr)
        .normalizedToPlain(id, normalized);
}

float Plug::plainToNormalized(int id, float plain) {
    return ParamScaling(params.data(), nullptr).plainToNormalized(id, plain);
}

void Plug::formatValue(int id, float normalized, char* text, bool asNote) {
    if (!isParamId(id)) return;
    formatProductText(id, paramTable[id], normalizedToPlain(id, normalized), asNote,
                      numberFormatSimple, text);
}

bool Plug::isSwitch(int id) {
    return isParamId(id) && paramTable[id].curve == kCurveSwitch;
}

// State chunk. The editor keeps its "settings" object in it.

JsonPtr Plug::buildChunk(bool isPreset) {
    JsonPtr root = PlugBaseJSON::buildChunk(isPreset);
    if (!root) return root;
    if (editorHooks) editorHooks->saveEditorState(root.get(), isPreset);
    ChunkJson::markHas48(root.get());
    return root;
}

JsonPtr Plug::parseChunk(const char* text, bool isPreset) {
    JsonPtr root = PlugBaseJSON::parseChunk(text, isPreset);
    if (root && editorHooks) {
        const bool wasApplying = applying;
        applying = true;
        editorHooks->loadEditorState(root.get(), isPreset);
        applying = wasApplying;
    }
    return root;
}

bool Plug::readChunkFlags(const cJSON* root) {
    chunkHas48 = ChunkJson::hasHas48(root);
    return chunkHas48;
}

float Plug::convertLoadedValue(int id, double value) {
    return chunkHas48 ? static_cast<float>(value) : ChunkJson::convertOrderWithoutHas48(id, value);
}
