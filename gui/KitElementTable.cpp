#include "gui/KitElementTable.h"

#include "gui/CDIB.h"
#include "gui/CGViewContainer.h"
#include "gui/VGEditor.h"
#include "gui/XmlAttributes.h"
#include "platform/kit/CAnimKnob.h"
#include "platform/kit/CAutoAnimation.h"
#include "platform/kit/CHorizontalSlider.h"
#include "platform/kit/CHorizontalSwitch.h"
#include "platform/kit/CKickButton.h"
#include "platform/kit/CKnob.h"
#include "platform/kit/CMovieBitmap.h"
#include "platform/kit/CMovieButton.h"
#include "platform/kit/COnOffButton.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CParamDisplay.h"
#include "platform/kit/CRockerSwitch.h"
#include "platform/kit/CSlider.h"
#include "platform/kit/CSplashScreen.h"
#include "platform/kit/CTextEdit.h"
#include "platform/kit/CTextLabel.h"
#include "platform/kit/CVerticalSlider.h"
#include "platform/kit/CVerticalSwitch.h"
#include "platform/kit/CVuMeter.h"

namespace {

int integer(const KitElementArgs& a, const char* name) {
    return a.editor.getIntAttribute(&a.node, name);
}

CBitmap* bitmap(const KitElementArgs& a, const char* name) {
    return a.editor.getBitmapAttribute(&a.node, name);
}

std::string text(const KitElementArgs& a, const char* name) {
    return KitElementTable::cutText(a.editor.getStringAttribute(&a.node, name));
}

CView* makeSwitch2(const KitElementArgs& a, bool vertical) {
    const int sub = integer(a, "subpixmaps"), height = integer(a, "heightofoneimage");
    const int positions = integer(a, "maxpositions");
    if (vertical)
        return new CVerticalSwitch(a.rect, a.listener, a.tag, sub, height, positions,
                                   bitmap(a, "background"), a.offset);
    return new CHorizontalSwitch(a.rect, a.listener, a.tag, sub, height, positions,
                                 bitmap(a, "background"), a.offset);
}

template <class Slider> CView* makeSlider(const KitElementArgs& a) {
    return new Slider(a.rect, a.listener, a.tag, integer(a, "minpos"), integer(a, "maxpos"),
                      bitmap(a, "handle"), bitmap(a, "background"), a.offset, integer(a, "style"));
}

template <class Slider> CView* makeSlider2(const KitElementArgs& a) {
    return new Slider(a.rect, a.listener, a.tag, a.handleOffset, integer(a, "rangehandle"),
                      bitmap(a, "handle"), bitmap(a, "background"), a.offset, integer(a, "style"));
}

template <class Movie> CView* makeMovie(const KitElementArgs& a) {
    return new Movie(a.rect, a.listener, a.tag, bitmap(a, "background"), a.offset);
}

template <class Movie> CView* makeMovie2(const KitElementArgs& a) {
    return new Movie(a.rect, a.listener, a.tag, integer(a, "subpixmaps"),
                     integer(a, "heightofoneimage"), bitmap(a, "background"), a.offset);
}

template <class Button> CView* makeButton2(const KitElementArgs& a) {
    return new Button(a.rect, a.listener, a.tag, integer(a, "heightofoneimage"),
                      bitmap(a, "background"), a.offset);
}

CView* makeSplash(const KitElementArgs& a) {
    CRect display(integer(a, "dleft"), integer(a, "dtop"), integer(a, "dright"),
                  integer(a, "dbottom"));
    display.normalize();
    return new CSplashScreen(a.rect, a.listener, a.tag, bitmap(a, "background"), display, a.offset);
}

// Every kit element name, in the order they are tested.
const KitElementTable::Entry kEntries[] = {
    {"CGViewContainer",
     [](const KitElementArgs& a) -> CView* {
         return new CGViewContainer(a.rect, a.frame, bitmap(a, "background"),
                                    a.editor.getBoolAttribute(&a.node, "hide"));
     }},
    {"COnOffButton",
     [](const KitElementArgs& a) -> CView* {
         return new COnOffButton(a.rect, a.listener, a.tag, bitmap(a, "background"),
                                 integer(a, "style"));
     }},
    {"CParamDisplay",
     [](const KitElementArgs& a) -> CView* {
         return new CParamDisplay(a.rect, bitmap(a, "background"), integer(a, "style"));
     }},
    {"CTextLabel",
     [](const KitElementArgs& a) -> CView* {
         return new CTextLabel(a.rect, text(a, "txt").c_str(), bitmap(a, "background"),
                               integer(a, "style"));
     }},
    {"CTextEdit",
     [](const KitElementArgs& a) -> CView* {
         return new CTextEdit(a.rect, a.listener, a.tag, text(a, "txt").c_str(),
                              bitmap(a, "background"), integer(a, "style"));
     }},
    {"COptionMenu",
     [](const KitElementArgs& a) -> CView* {
         return new COptionMenu(a.rect, a.listener, a.tag, bitmap(a, "background"),
                                bitmap(a, "bgclicked"), integer(a, "style"));
     }},
    {"CKnob",
     [](const KitElementArgs& a) -> CView* {
         return new CKnob(a.rect, a.listener, a.tag, bitmap(a, "background"), bitmap(a, "handle"),
                          a.offset);
     }},
    {"CAnimKnob", makeMovie<CAnimKnob>},
    {"CAnimKnob2", makeMovie2<CAnimKnob>},
    {"CVerticalSwitch", makeMovie<CVerticalSwitch>},
    {"CVerticalSwitch2", [](const KitElementArgs& a) { return makeSwitch2(a, true); }},
    {"CHorizontalSwitch", makeMovie<CHorizontalSwitch>},
    {"CHorizontalSwitch2", [](const KitElementArgs& a) { return makeSwitch2(a, false); }},
    {"CRockerSwitch",
     [](const KitElementArgs& a) -> CView* {
         return new CRockerSwitch(a.rect, a.listener, a.tag, bitmap(a, "background"), a.offset,
                                  integer(a, "style"));
     }},
    {"CRockerSwitch2",
     [](const KitElementArgs& a) -> CView* {
         return new CRockerSwitch(a.rect, a.listener, a.tag, integer(a, "heightofoneimage"),
                                  bitmap(a, "background"), a.offset, integer(a, "style"));
     }},
    {"CMovieBitmap", makeMovie<CMovieBitmap>},
    {"CMovieBitmap2", makeMovie2<CMovieBitmap>},
    {"CMovieButton", makeMovie<CMovieButton>},
    {"CMovieButton2", makeButton2<CMovieButton>},
    {"CAutoAnimation", makeMovie<CAutoAnimation>},
    {"CAutoAnimation2", makeMovie2<CAutoAnimation>},
    {"CSlider", makeSlider<CSlider>},
    {"CSlider2", makeSlider2<CSlider>},
    {"CVerticalSlider", makeSlider<CVerticalSlider>},
    {"CVerticalSlider2", makeSlider2<CVerticalSlider>},
    {"CHorizontalSlider", makeSlider<CHorizontalSlider>},
    {"CHorizontalSlider2", makeSlider2<CHorizontalSlider>},
    {"CKickButton", makeMovie<CKickButton>},
    {"CKickButton2", makeButton2<CKickButton>},
    {"CSplashScreen", makeSplash},
    {"CVuMeter",
     [](const KitElementArgs& a) -> CView* {
         return new CVuMeter(a.rect, bitmap(a, "on"), bitmap(a, "off"), integer(a, "nbled"),
                             integer(a, "style"));
     }},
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
        if (XmlAttributes::equalsIgnoringCase(entry.name, name)) return &entry;
    return nullptr;
}

int KitElementTable::size() {
    return kEntryCount;
}

const KitElementTable::Entry& KitElementTable::at(int index) {
    return kEntries[index < 0 ? 0 : (index >= kEntryCount ? kEntryCount - 1 : index)];
}
