#pragma once

#include "platform/vst2/AudioEffect.h"

// Stand-in for the VST 2.4 extended effect base: edit brackets, I/O change, host vendor, pin
// properties and the small queries the plug-in object answers.
//
// Threads: as AudioEffect (control side, under the instance's control mutex).
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    // audioMasterBeginEdit / audioMasterEndEdit (index); true when the host answered non-zero,
    // false without a callback.
    virtual bool beginEdit(std::int32_t index);
    virtual bool endEdit(std::int32_t index);
    // audioMasterIOChanged; true when the host answered non-zero.
    virtual bool ioChanged();
    // Empties text, then audioMasterGetVendorString into it (at least kVstMaxLabelLen bytes);
    // the callers compare the text themselves.
    virtual bool getHostVendorString(char* text);

    virtual bool getProgramNameIndexed(std::int32_t /*category*/, std::int32_t /*index*/,
                                       char* /*text*/) {
        return false;
    }
    virtual bool getInputProperties(std::int32_t /*index*/, VstPinProperties* /*properties*/) {
        return false;
    }
    virtual bool getOutputProperties(std::int32_t /*index*/, VstPinProperties* /*properties*/) {
        return false;
    }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual std::int32_t canDo(const char* /*text*/) { return 0; }
    virtual std::int32_t vendorSpecific(std::int32_t /*code*/, std::int32_t /*selector*/,
                                        void* /*ptr*/, float /*amount*/) {
        return 0;
    }
    virtual bool setBypass(bool /*on*/) { return false; }
    virtual std::int32_t processEvents(VstEvents* /*events*/) { return 0; }
    virtual std::int32_t getGetTailSize() { return 0; }
};
