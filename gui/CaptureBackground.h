#pragma once

class CDIB;
class CView;

// Gives a view a copy of the pixels that lie under it: the nearest ancestor (from the parent
// upward) whose background bitmap is a CDIB is the source, and (left, top) is the view's
// position in that surface, the view's own top-left corner plus the positions of the ancestors
// passed on the way. With a target, the view's rectangle of the source is copied row by row to
// the target's top-left corner; only what lies inside both surfaces is copied, and the rest of
// the target keeps its pixels. Views that keep a captured background call this from attached.
//
// Returns the source, or null when no ancestor has one (the target is then untouched). The
// target and both pointers may be null; the offsets are stored whenever their pointer is given,
// also without a source (0, 0 for a null view).
//
// Threads: the UI thread only.
CDIB* captureBackground(CView* view, CDIB* target, int* left, int* top);
