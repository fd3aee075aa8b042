#pragma once

struct CCView;

// Lets the editor walk the view tree from the frame down: a container that implements it hands
// out the first node of its child list (the kit's nodes: view, next, previous).
//
// Threads: the UI thread only.
class iCGinterface {
public:
    virtual ~iCGinterface() = default;
    // The first node of the child list, null without children.
    virtual CCView* getChildList() = 0;
};
