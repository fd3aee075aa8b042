#pragma once

#include <cstdint>

// The VST 2.4 effect record and the host-callback conventions the plug-in object relies on.
// The module is a VST3 module: the record's dispatcher and function entries are never used, so
// only the fields that the plug-in and its VST3 adapter read or write are kept.

struct AEffect;

// Host callback: (effect, opcode, index, value, pointer, opt) -> integer.
using audioMasterCallback = std::intptr_t (*)(AEffect* effect, std::int32_t opcode,
                                              std::int32_t index, std::intptr_t value, void* ptr,
                                              float opt);

// A four-character code as a 32-bit integer whose bytes, most significant first, are the
// characters ('Solv', 'stCA', 'Whee').
constexpr std::int32_t fourCharCode(const char (&code)[5]) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

// Opcodes the plug-in sends to the host (VST 2.4 numbering).
enum AudioMasterOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterWantMidi = 6,
    audioMasterIOChanged = 13,
    audioMasterGetVendorString = 32,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// AEffect flags (VST 2.4 values).
enum AEffectFlag : std::int32_t {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 0x10,
    effFlagsProgramChunks = 0x20,
    effFlagsCanDoubleReplacing = 0x1000,
};

struct AEffect {
    std::int32_t numPrograms = 0;
    std::int32_t numParams = 0;
    std::int32_t numInputs = 0;
    std::int32_t numOutputs = 0;
    std::int32_t flags = 0;
    std::int32_t initialDelay =
        0; // latency in samples, written by the plug-in, read by the adapter
    std::int32_t uniqueID = 0;
    std::int32_t version = 0;
    void* object = nullptr; // the AudioEffect that owns the record
    void* user = nullptr;   // the host adapter's back pointer
};

// Input and output pin description.
enum VstPinPropertiesFlag : std::int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

enum VstSpeakerArrangementType : std::int32_t {
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArr30Music = 7,
    kSpeakerArr40Music = 11,
};

constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    std::int32_t flags;
    std::int32_t arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
};

// Key event handed to an editor.
struct VstKeyCode {
    std::int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

// MIDI and other events: the plug-in ignores them, so the type stays opaque.
struct VstEvents;
