/*
 * Fixes the binary contract between a plug-in's edit controller and the host. The plug-in
 * implements IEditController; the host passes in its IComponentHandler through
 * setComponentHandler. Edits made in the plug-in leave through that handler, while values from the
 * host arrive through setParamNormalized. The order of virtual methods and record fields is part
 * of the contract, so moving or inserting one breaks hosts already built.
 */
#pragma once

#include "platform/vst3/Vst3Base.h"

#include <cstddef>

// The edit controller interface, the parameter record and the host's component handler.

namespace vst3 {

// A forward declaration is enough because createView only returns a pointer; code that calls the
// view needs Vst3View.h.
class IPlugView;

constexpr ParamID kNoParamId = 0xFFFFFFFF;
constexpr UnitID kRootUnitId = 0;

// View type asked for by createView.
namespace ViewType {
constexpr FIDString kEditor = "editor";
} // namespace ViewType

// restartComponent flags.
constexpr int32 kReloadComponent = 1;
// Each flag is a single bit, so one restartComponent call can report several changes:
// kParamValuesChanged | kLatencyChanged is 12.
constexpr int32 kIoChanged = 2;
constexpr int32 kParamValuesChanged = 4;
constexpr int32 kLatencyChanged = 8;
constexpr int32 kParamTitlesChanged = 16;

struct ParameterInfo {
    // flags
    static constexpr int32 kNoFlags = 0;
    static constexpr int32 kCanAutomate = 1;
    static constexpr int32 kIsReadOnly = 2;
    static constexpr int32 kIsList = 8;
    static constexpr int32 kIsProgramChange = 0x8000;
    static constexpr int32 kIsBypass = 0x10000;

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Zero means continuous; n means n + 1 discrete values, so 3 gives the normalized values 0,
    // 1/3, 2/3 and 1.
    int32 stepCount;
    // In the normalized range 0 to 1, not in plain units. Offset 776 (4 + 3 * 256 + 4) is a
    // multiple of 8, so no padding precedes the double.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, title) == 4, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, shortTitle) == 260, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, units) == 516, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, stepCount) == 772, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, unitId) == 784, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, flags) == 788, "ParameterInfo layout");

// The host's side of edits and restarts. Implemented by the host; called from the thread the
// host expects (its UI thread), never from process().
class IComponentHandler : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
    // Belongs between beginEdit and endEdit for the same id, which lets the host treat a whole
    // drag as one gesture.
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;

protected:
    ~IComponentHandler() = default;
};

// The controller side of a plug-in: parameters, their texts, controller state and the editor.
// Called on the host's UI thread.
class IEditController : public IPluginBase {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

    // Receives the state written by the component's getState, so the controller must parse that
    // format; setState and getState below carry the controller's own data.
    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;
    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // As a parameter, String128 decays to a pointer: sizeof gives the pointer's size and the array
    // overloads in Vst3String.h cannot deduce a length, so pass the capacity 128 explicitly.
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string) = 0;
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                     ParamValue& valueNormalized) = 0;
    // Returns the value itself, leaving no result code to report an unknown id.
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id,
                                                         ParamValue valueNormalized) = 0;
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives one reference to the view and must release it; null means there is no
    // view for that name.
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

} // namespace vst3
