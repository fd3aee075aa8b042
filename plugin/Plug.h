#pragma once

#include "dsp/FFTEQBank.h"
#include "dsp/TripleBuffer.h"
#include "plugin/AnalyserRing.h"
#include "plugin/DelayLines.h"
#include "plugin/ObjectHandOver.h"
#include "plugin/PlugBaseJSON.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// What the audio path needs of the parameters and preferences, published by the control side as
// one snapshot and taken by the audio thread at the start of every chunk: a chunk never sees half
// of a change (a stereo mode that encodes Mid/Side but does not decode, a bypass that starts in
// the middle of the delay lines).
struct AudioSettings {
    int stereoMode = 0;       // kStereoMode: 0 Stereo, 1 Mid, 2 Side, 3 L, 4 R
    bool bypass = false;      // kBypass
    bool soloOn = false;      // kSolo
    bool auditioning = false; // a band is auditioned: solo is active as with kSolo
    bool soloMutes = false;   // "Solo Mode" Mute
    bool soloSelects = true;  // "Solo Mode" Select
    bool metersPre = false;
    bool analyserPre = false;
    bool latency = false; // the engine's mode delays the signal: the delay lines are in the path
    double outputGain = 1.0;
    double meterAttack = 1.0;
    double meterRelease = 1.0;
    double clipThreshold = 1.0;
    std::uint32_t resetSerial = 0; // changes when resume clears meters and analyser
};

// The equaliser plug-in object: the plug-in base with the engine, the audio path (Mid/Side,
// single-channel processing, bypass with latency compensation, output gain, solo, meters,
// analyser capture, clip detection), the mapping of the 53 parameters onto the engine's rows with
// a rate-limited redesign and the band audition ("AutoListen"), and the preferences it applies.
// Construction loads the preferences and the default bank and resumes, so an instance is ready
// for blocks as soon as it exists.
//
// The code is split by concern: Plug.cpp construction, resume, teardown and preferences;
// PlugMapping.cpp parameters to engine and audition; PlugProcess.cpp the audio path.
//
// Threads. processFloat/processDouble (through processReplacing/processDoubleReplacing) run on
// the audio thread: noexcept, no allocation, no lock, no I/O, flush-to-zero. They read nothing
// the control side writes except through hand-overs: the AudioSettings snapshot (triple buffer),
// the delay lines (ObjectHandOver, old lines freed on the control side), the engine's own
// hand-overs; and they publish meters, the clip flag and the analyser rings through atomics.
// Everything else is control side (host UI thread, instance timer thread, editor), serialised by
// the instance's control mutex that the adapter, the view and the timer take around each call.
// The engine's FIR kernel designs run on its own design worker, outside that mutex: a parameter
// change only snapshots the rows and posts a request.
class Plug : public PlugBaseJSON {
public:
    static constexpr int kMaxChunkFrames = 1024; // frames the audio path works on at once
    static constexpr int kBankPathBytes = 2048;

    explicit Plug(audioMasterCallback audioMaster);
    ~Plug() override;

    // The editor every later instance creates at construction; null (the default) for none.
    // The module installs it before any instance exists.
    static void setEditorFactory(PlugEditorFactory factory);

    // AudioEffect / AudioEffectX (control side).
    void resume() override;
    void setParameter(std::int32_t index, float value) override;
    bool beginEdit(std::int32_t index) override;
    bool endEdit(std::int32_t index) override;
    bool setBypass(bool on) override;
    std::int32_t processEvents(VstEvents* events) override;
    bool getProductString(char* text) override;
    std::int32_t canDo(const char* text) override;

    // Parameter model (control side).
    float plainToNormalized(int id, float plain) override;
    float normalizedToPlain(int id, float normalized) override;
    void formatValue(int id, float normalized, char* text, bool asNote) override;
    bool isSwitch(int id) override;

    // The instance timer's tick, every 10 ms: reports a latency change and finishes a redesign
    // the rate limit deferred.
    void onTimer() override;
    float getMeterLevel(int channel) override;
    bool getClipFlag() override;
    void setClipFlag(bool on) override;
    void parametersChanged(bool force) override;

    // Audio thread. accumulate is ignored: the output is always replaced. inputs and outputs
    // hold two channel pointers each, null for a missing channel (mono: the second); a missing
    // input reads as silence, and inputs may be the outputs.
    void processDouble(double** inputs, double** outputs, int numFrames, float accumulate) override;
    void processFloat(float** inputs, float** outputs, int numFrames, float accumulate) override;

    // State chunk (control side).
    JsonPtr buildChunk(bool isPreset) override;
    JsonPtr parseChunk(const char* text, bool isPreset) override;
    bool readChunkFlags(const cJSON* root) override;
    float convertLoadedValue(int id, double value) override;

    // Control side.
    // The engine's filter of a row (0..8) and channel (0..1) for the graph's queries; null
    // outside.
    virtual EQ* getFilter(int row, int channel);
    // The analyser history, oldest first (AnalyserRing::copyHistory).
    virtual void copyAnalyserHistory(double* left, double* right, int frames);
    // 2 in Stereo mode, else 1.
    virtual int getMeterChannelCount();
    // Applies the preferences the audio path and the parameter display read.
    virtual void loadPreferences();
    virtual void setMeterPrePost(bool pre);
    // Where the preferences window saves the default bank; "" when the bank folder has no room
    // for one.
    virtual const char* getDefaultBankPath();
    // Work buffers of frames (at least one chunk); 0 frees them. Only while no block runs: the
    // audio path processes in chunks of kMaxChunkFrames and never needs more.
    virtual void ensureWorkBuffers(int frames);
    // Reports a changed engine latency to the host (ioChanged).
    virtual void updateLatency();
    // Returns once the FIR designs asked for so far are installed: the engine designs its kernels
    // on a worker thread, so the audio switches to a new mode or setting a few milliseconds after
    // the call that changed it (the old path runs until then). Tests, and resume before audio
    // starts, wait here; nothing on the audio thread ever does.
    void waitForDesigns();
    // After resume, while no block runs (the adapter's activation): the engine takes its route
    // and clears its state here (FFTEQBank::prepareForAudio), and the work buffers are touched,
    // so that the first block after a start does no work the others do not.
    void prepareForAudio();
    // Instrumentation, while no block runs: FFTEQBank::audioClearedDoubles of the engine.
    std::uint64_t audioClearedDoubles() const { return engine.audioClearedDoubles(); }

    // Applies size bytes of a bank file (the bank form of the chunk, ending with its zero byte);
    // false, with nothing changed, when they are not a bank.
    bool loadBank(const char* bytes, std::size_t size);

protected:
    // Milliseconds of a steady clock; the redesign rate limit's time. Tests replace it.
    virtual std::int64_t nowMilliseconds();

    // The audio thread's own state between blocks.
    struct AudioState {
        AudioSettings settings;
        double meterEnvL = 0.0;
        double meterEnvR = 0.0;
        int analyserWritePos = 0;
    };
    // The channels of one chunk as the audio path sees them.
    struct ChunkBuffers {
        double* left;
        double* right; // null without a right output
        double* processed[2];
        int processedCount;
        double* unprocessed; // modes 1..4 with a right channel; else null
    };

    // Mapping (PlugMapping.cpp).
    void mapBypassAndTypes();
    void mapAuditionBypassAndTypes();
    void mapFilterRows();
    void mapBands();
    void applyModeWithRateLimit(bool force);
    float bandGainDb(int band);
    float bandFrequencyHz(int band);
    float plainValue(int id) const { return params[id].value; }

    // Preferences and hand-overs (Plug.cpp).
    void installDelayLines(int length);
    void publishSettings();

    // Audio path (PlugProcess.cpp).
    template <class Sample>
    void processBlock(Sample** inputs, Sample** outputs, int numFrames) noexcept;
    void beginChunk() noexcept;
    template <class Sample> void processChunk(Sample* outL, Sample* outR, int count) noexcept;
    template <class Sample>
    void finishMerged(ChunkBuffers& b, Sample* outL, Sample* outR, int count) noexcept;
    void runEngine(ChunkBuffers& b, DelayLines* lines, int count) noexcept;
    void runBypassed(ChunkBuffers& b, DelayLines* lines, int count) noexcept;
    void finishChunk(ChunkBuffers& b, int count) noexcept;
    void updateMeters(const ChunkBuffers& b, int count) noexcept;
    void captureAnalyser(const ChunkBuffers& b, int count) noexcept;
    void detectClip(const ChunkBuffers& b, int count) noexcept;

    FFTEQBank engine;
    AnalyserRing analyser;
    ObjectHandOver<DelayLines> delayLines;
    int delayLength = 0;   // half the FIR length of "FFT IR Len"
    int delayCapacity = 0; // length of the lines last handed to the audio path; 0: none
    std::unique_ptr<double[]> workL, workR;
    // Copies the engine keeps running on while bypassed, so that its state stays current.
    std::unique_ptr<double[]> shadowL, shadowR;
    int workCapacity = 0;

    // Parameter and preference mirrors (control side).
    int stereoMode = 0;
    double outputGain = 1.0;
    bool soloMutes = false;
    bool soloSelects = true;
    bool soloOn = false;
    int soloMode = 0;
    double meterAttack = 1.0;
    double meterRelease = 1.0;
    double clipThreshold = 1.0;
    int autoListenBand = -1; // band 1..6 being auditioned; -1: none
    bool analyserPre = false;
    bool metersPre = false;
    bool analyserFollowsMeters = false;
    bool numberFormatSimple = false;
    bool showTrueQ = false;
    int redesignRate = 10; // redesigns per second in the FIR modes
    int meterType = 0;
    int autoListenGainMode = 0;
    int autoListenIgnoresQ = 0;
    int autoListenQMode = 0;
    bool redesignPending = false;
    bool chunkHas48 = false;
    char defaultBankPath[kBankPathBytes] = {};

    // Hand-over of the settings to the audio thread.
    AudioSettings settings;
    TripleBuffer<AudioSettings> settingsHandOver;

    // Audio side, and what it publishes.
    AudioState audio;
    std::atomic<float> meterLevelL{0.0f};
    std::atomic<float> meterLevelR{0.0f};
    std::atomic<bool> clipFlag{false};
};

// A new instance on the adapter's host callback; null when it cannot be created.
Plug* createPlugInstance(audioMasterCallback audioMaster);
