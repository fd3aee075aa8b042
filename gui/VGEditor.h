#pragma once

#include "platform/kit/AEffGUIEditor.h"
#include "platform/kit/CColor.h"
#include "platform/kit/CControlListener.h"
#include "platform/kit/CRect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CControl;
class CDIB;
class CFrame;
class CView;
class CViewContainer;
class iCGinterface;
struct XmlNode;

// The toolkit's generic editor: its window content is built from an XML layout resource, and it
// is the listener of every control it builds. It keeps a registry of the built controls by tag,
// pushes parameter values from the effect into every control that shows them (fan-out), passes
// user edits back to the effect as automated changes, and keeps colour highlights per tag across
// rebuilds. A product editor derives from it and adds its own elements (createCustomControl),
// binding (afterBuild) and value texts. Nothing here names a product parameter.
//
// The view builder (the element table, the attribute readers and buildViews) lives in
// VGEditorBuilder.cpp.
//
// Threads: the host's UI thread, except setParameter, which runs wherever the effect reports a
// change on the control side. The live-editor count is atomic.
class VGEditor : public AEffGUIEditor, public CControlListener {
public:
    // The virtual key code of Tab, which the editor never passes to the frame.
    static constexpr unsigned char kTabKey = 2;
    // Containers nest at most this deep in a layout (the pages use four levels); the limit keeps
    // the builder, the registry walk and the kit's drawing and teardown, which all recurse,
    // within the stack whatever a layout text holds.
    static constexpr int kMaxNesting = 256;

    explicit VGEditor(AudioEffect* effect);
    // Closes the editor first when it is still open, so the frame and every view (and every
    // reference they hold on cached bitmaps) go before the last editor empties the bitmap cache.
    ~VGEditor() override;

    void close() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    // Every registered control with tag `index` takes the value and is marked dirty.
    void setParameter(std::int32_t index, float value) override;

    // Creates the frame over (0, 0, rect.right, rect.bottom) on the window and builds the layout
    // resource `resourceName` of type "xml" into it; true also when the resource is missing.
    virtual bool openXML(void* parentWindow, const char* resourceName);
    // The tag of the deepest control under the frame point (written to `tag` and returned), or 0
    // with `tag` untouched.
    virtual std::int32_t getTagAt(int x, int y, std::int32_t& tag);
    // Records (on) or forgets (off) the tag's highlight and lights every highlightable control
    // with the tag in colour (colourIndex + 1) modulo 5 of black, red, blue, green, yellow,
    // wrapped to a non-negative entry for any index.
    virtual void setHighlight(std::int32_t tag, bool on, int colourIndex);
    // Cyan for an even selector, magenta for an odd one; not recorded.
    virtual void setSecondHighlight(std::int32_t tag, bool on, int selector);
    // setHighlight(tag, true, index) for every recorded highlight in ascending tag order.
    virtual void reapplyHighlights();

    virtual void getParameterDisplay(std::int32_t tag, char* text, bool alternative);
    virtual float getParameter(std::int32_t tag);
    virtual void getParameterName(std::int32_t tag, char* text);
    // The text read as a number in the C locale, limited to 0 .. 1 (text that is no number
    // reads 0), passed to the effect as an automated change.
    virtual void textToParameter(std::int32_t tag, const char* text, bool alternative);
    virtual void getParameterLabel(std::int32_t tag, char* text);
    virtual int reservedHook() { return 0; }
    // Builds the plain fallback window for any effect: per parameter its name, a line dial and
    // an editable value text in columns 50 pixels apart, twelve to a row. `glyphResource` is the
    // PNG resource of the bitmap font's glyph strip. Defined in VGEditorGeneric.cpp.
    virtual void openGeneric(void* parentWindow, std::int32_t glyphResource);

    // Builds the "xml" resource `name` (nothing when it is missing).
    virtual void loadXMLResource(const char* name);
    // Parses the text (the parser works on its own copy), builds the views below the root
    // element into the frame, then afterBuild and rescanControls. Nothing for null or empty.
    virtual void buildFromXML(const char* text, std::size_t length);
    virtual void rescanControls();
    // Registers the controls below `container`, depth first in child order: every kit control,
    // and every iControl view through a new wrapper the editor owns; it goes on inside every
    // toolkit container (the kit's own containers are not walked).
    virtual void collectControls(iCGinterface* container);
    virtual void clearControls();
    // The registered control at `index`; for an index past the registry the frame's child there
    // when it is a control; null without a frame or for a negative index.
    virtual CControl* getControl(int index);
    virtual std::int32_t getControlTag(int index);
    // The smallest registry index above `after` whose tag is `tag`, or -1.
    virtual int findControlWithTag(std::int32_t tag, int after);
    virtual float getControlValue(std::int32_t tag);
    virtual int getControlCount();
    virtual void rebuildTagList();
    virtual void afterBuild() {}

    // The view builder's hook for every element name the kit table does not know; null creates
    // nothing.
    virtual CView* createCustomControl(const char* elementName, const CRect& rect,
                                       CControlListener* listener, std::int32_t tag, CFrame* frame,
                                       const CPoint& offset, const CPoint& handleOffset,
                                       char** attributes);
    virtual const char* findAttribute(char** attributes, const char* name);
    virtual const char* getStringAttribute(char** attributes, const char* name);
    virtual const char* getStringAttribute(const XmlNode* node, const char* name);
    virtual int getIntAttribute(char** attributes, const char* name);
    virtual int getIntAttribute(const XmlNode* node, const char* name);
    virtual int getHexAttribute(char** attributes, const char* name);
    virtual int getHexAttribute(const XmlNode* node, const char* name);
    virtual bool getBoolAttribute(char** attributes, const char* name);
    virtual bool getBoolAttribute(const XmlNode* node, const char* name);
    // Builds `firstNode` and its following siblings into `parent`, children after their
    // container; one message on the standard error stream for children under a view that is no
    // container, or below kMaxNesting levels of containers (they are skipped).
    virtual void buildViews(const XmlNode* firstNode, CFrame* frame, CViewContainer* parent,
                            CControlListener* listener);
    virtual CDIB* getBitmapAttribute(char** attributes, const char* name);
    virtual CDIB* getBitmapAttribute(const XmlNode* node, const char* name);

    // Clears the registry, then removes every view from the frame (a page switch before the
    // next build into the same frame).
    void removeAllViews();

    // CControlListener
    void valueChanged(CControl* control) override;
    std::int32_t controlModifierClicked(CControl* control, CButtonState buttons) override;

    // Number of VGEditor objects in existence in the process.
    static int getLiveEditorCount() { return liveEditorCount.load(); }
    // Entry (colourIndex + 1) modulo 5 of the highlight table, for any index.
    static CColor highlightColour(int colourIndex);
    // The highlights switched on: tag → colour index.
    const std::map<std::int32_t, int>& getHighlights() const { return highlights; }

protected:
    // Makes the editor's frame (a CGFrame).
    virtual CFrame* createFrame(const CRect& size, void* parentWindow);
    // Creates the kit element for `name`, or null with `matched` false for a name not in the
    // kit table.
    CView* createKitElement(const char* name, const CRect& rect, CControlListener* listener,
                            std::int32_t tag, CFrame* frame, const CPoint& offset,
                            const CPoint& handleOffset, const XmlNode& node, bool& matched);

    std::map<std::int32_t, int> highlights;
    std::vector<CControl*> controls;
    std::vector<std::int32_t> tags;
    std::vector<CControl*> wrappers; // owned adapters of the registered iControl views

private:
    static std::atomic<int> liveEditorCount;
    int buildDepth = 0; // containers open in buildViews
};

// Looks up the resource: true when it is missing (outputs untouched); otherwise a new
// NUL-terminated copy of its bytes in `text` (freed with free) and its byte count in `length`,
// and false.
bool loadResourceText(const char* name, const char* type, char*& text, std::size_t& length);
