#include "plugin/vst3/VST3Wrap.h"

#include "platform/vst3/Vst3String.h"
#include "plugin/NumberText.h"
#include "plugin/ParamText.h"
#include "plugin/Plug.h"
#include "plugin/vst3/AbiGuard.h"
#include "plugin/vst3/StateStream.h"
#include "plugin/vst3/VST3WrapEditorView.h"

#include "platform/vst2/AEffEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using namespace vst3;

namespace {

// A host's normalised value as the Plug takes it: clamped to 0..1 where it enters.
float toNormalized(ParamValue value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace

// ---- parameters

int32 PLUGIN_API VST3Wrap::getParameterCount() {
    return numParams_;
}

tresult PLUGIN_API VST3Wrap::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    return guarded(kInternalError, [&] {
        if (paramIndex < 0 || paramIndex >= numParams_) return kResultFalse;
        ControlScope scope(*this);
        ParameterInfo out{};
        out.id = static_cast<ParamID>(paramIndex);
        char name[kParamTextSize] = {};
        char label[kParamTextSize] = {};
        effect->getParameterName(paramIndex, name);
        effect->getParameterLabel(paramIndex, label);
        copyUtf8ToString16(out.title, name);
        copyUtf8ToString16(out.shortTitle, name);
        copyUtf8ToString16(out.units, label); // list parameters: their option list
        out.stepCount = effect->getStepCount(paramIndex);
        out.defaultNormalizedValue =
            static_cast<ParamValue>(effect->getParameterDefault(paramIndex));
        out.unitId = kRootUnitId;
        out.flags = ParameterInfo::kCanAutomate;
        if (std::strcmp(name, "Bypass") == 0) out.flags |= ParameterInfo::kIsBypass;
        info = out;
        return kResultOk;
    });
}

tresult PLUGIN_API VST3Wrap::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                   String128 string) {
    return guarded(kInternalError, [&] {
        if (string == nullptr || id >= static_cast<ParamID>(numParams_) ||
            std::isnan(valueNormalized))
            return kInvalidArgument;
        ControlScope scope(*this);
        char text[128] = {};
        effect->formatValue(static_cast<int>(id), toNormalized(valueNormalized), text, false);
        text[sizeof text - 1] = 0;
        copyUtf8ToString16(string, 128, text);
        return kResultOk;
    });
}

// A typed value: "2k5" and "1.5k" read as thousands; the number is read in the C locale's form
// whatever the host's locale, then converted as the Plug converts (band gain and frequency
// scaling included).
tresult PLUGIN_API VST3Wrap::getParamValueByString(ParamID id, TChar* string,
                                                   ParamValue& valueNormalized) {
    return guarded(kInternalError, [&] {
        if (string == nullptr || id >= static_cast<ParamID>(numParams_)) return kInvalidArgument;
        char text[128] = {};
        for (std::size_t i = 0; i + 1 < sizeof text && string[i] != 0; ++i)
            text[i] = static_cast<char>(static_cast<unsigned char>(string[i] & 0xFF));
        const double plain = parseValueText(text);
        ControlScope scope(*this);
        const float normalized =
            effect->plainToNormalized(static_cast<int>(id), static_cast<float>(plain));
        if (std::isnan(normalized)) return kResultFalse;
        valueNormalized = std::clamp(static_cast<ParamValue>(normalized), 0.0, 1.0);
        return kResultOk;
    });
}

ParamValue PLUGIN_API VST3Wrap::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    return guarded(0.0, [&] {
        if (id >= static_cast<ParamID>(numParams_) || std::isnan(valueNormalized)) return 0.0;
        ControlScope scope(*this);
        return static_cast<ParamValue>(
            effect->normalizedToPlain(static_cast<int>(id), toNormalized(valueNormalized)));
    });
}

ParamValue PLUGIN_API VST3Wrap::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    return guarded(0.0, [&] {
        if (id >= static_cast<ParamID>(numParams_) || std::isnan(plainValue)) return 0.0;
        ControlScope scope(*this);
        return static_cast<ParamValue>(
            effect->plainToNormalized(static_cast<int>(id), static_cast<float>(plainValue)));
    });
}

ParamValue PLUGIN_API VST3Wrap::getParamNormalized(ParamID id) {
    return guarded(0.0, [&] {
        if (id >= static_cast<ParamID>(numParams_)) return 0.0;
        ControlScope scope(*this);
        return static_cast<ParamValue>(effect->getParameter(static_cast<std::int32_t>(id)));
    });
}

// A value from the host: stored, redesign included, and not sent back as an edit.
tresult PLUGIN_API VST3Wrap::setParamNormalized(ParamID id, ParamValue value) {
    return guarded(kInternalError, [&] {
        if (id >= static_cast<ParamID>(numParams_) || std::isnan(value)) return kInvalidArgument;
        ControlScope scope(*this);
        storeIncoming(id, value);
        return kResultOk;
    });
}

// Control side, under the lock: a host value (setParamNormalized or a queued one).
void VST3Wrap::storeIncoming(ParamID id, ParamValue value) {
    EditHold hold(*this);
    effect->setParameter(static_cast<std::int32_t>(id), toNormalized(value));
}

tresult PLUGIN_API VST3Wrap::setComponentHandler(IComponentHandler* handler) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        return SingleComponentEffect::setComponentHandler(handler);
    });
}

// Any name gets a view (hosts ask for "editor"), as long as the Plug has an editor to show.
IPlugView* PLUGIN_API VST3Wrap::createView(FIDString /*name*/) {
    return guarded<IPlugView*>(nullptr, [&] {
        ControlScope scope(*this);
        AEffEditor* editor = effect->getEditor();
        if (editor == nullptr) return static_cast<IPlugView*>(nullptr);
        return static_cast<IPlugView*>(new (std::nothrow) VST3WrapEditorView(*this, editor));
    });
}

// ---- state

tresult PLUGIN_API VST3Wrap::getState(IBStream* state) {
    return guarded(kInternalError, [&] {
        if (state == nullptr) return kInvalidArgument;
        ControlScope scope(*this);
        void* data = nullptr;
        const std::int32_t size = effect->getChunk(&data, false);
        if (size <= 0 || data == nullptr) return kInternalError;
        return writeStream(*state, data, size);
    });
}

// Reads the stream from where it stands to its end and applies the bytes only when the whole
// state arrived and reads as a bank chunk; otherwise nothing changes. Values the Plug applies
// from it are not sent to the host one by one: it hears one parameter-values restart instead.
tresult PLUGIN_API VST3Wrap::setState(IBStream* state) {
    return guarded(kInternalError, [&] {
        if (state == nullptr) return kInvalidArgument;
        std::vector<char> bytes;
        if (!readStreamToEnd(*state, kMaxStateBytes, bytes)) return kResultFalse;
        if (!looksLikeChunk(bytes)) return kResultFalse;
        ControlScope scope(*this);
        {
            EditHold hold(*this);
            effect->setChunk(bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
        }
        pendingRestart_ |= kParamValuesChanged;
        return kResultOk;
    });
}
