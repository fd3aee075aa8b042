#include "gui/KitElementTable.h"

#include "gui/VGEditor.h"
#include "gui/XmlAttributes.h"

namespace {

// Every kit element name, in the order they are tested. Makers are filled in as the kit's
// control classes are built.
const KitElementTable::Entry kEntries[] = {
    {"CGViewContainer", nullptr},
    {"COnOffButton", nullptr},
    {"CParamDisplay", nullptr},
    {"CTextLabel", nullptr},
    {"CTextEdit", nullptr},
    {"COptionMenu", nullptr},
    {"CKnob", nullptr},
    {"CAnimKnob", nullptr},
    {"CAnimKnob2", nullptr},
    {"CVerticalSwitch", nullptr},
    {"CVerticalSwitch2", nullptr},
    {"CHorizontalSwitch", nullptr},
    {"CHorizontalSwitch2", nullptr},
    {"CRockerSwitch", nullptr},
    {"CRockerSwitch2", nullptr},
    {"CMovieBitmap", nullptr},
    {"CMovieBitmap2", nullptr},
    {"CMovieButton", nullptr},
    {"CMovieButton2", nullptr},
    {"CAutoAnimation", nullptr},
    {"CAutoAnimation2", nullptr},
    {"CSlider", nullptr},
    {"CSlider2", nullptr},
    {"CVerticalSlider", nullptr},
    {"CVerticalSlider2", nullptr},
    {"CHorizontalSlider", nullptr},
    {"CHorizontalSlider2", nullptr},
    {"CKickButton", nullptr},
    {"CKickButton2", nullptr},
    {"CSplashScreen", nullptr},
    {"CVuMeter", nullptr},
};

constexpr int kEntryCount = static_cast<int>(sizeof kEntries / sizeof kEntries[0]);

} // namespace

std::string KitElementTable::cutText(const char* text) {
    if (!text) return std::string();
    std::size_t length = 0;
    while (length < kMaxTextLength && text[length]) ++length;
    return std::string(text, length);
}

const KitElementTable::Entry* KitElementTable::find(const char* name) {
    for (const Entry& entry : kEntries)
        if (entry.make && XmlAttributes::equalsIgnoringCase(entry.name, name)) return &entry;
    return nullptr;
}

int KitElementTable::size() {
    return kEntryCount;
}

const KitElementTable::Entry& KitElementTable::at(int index) {
    return kEntries[index < 0 ? 0 : (index >= kEntryCount ? kEntryCount - 1 : index)];
}
