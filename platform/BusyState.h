#pragma once
// The program's busy state: while it runs a modal loop of its own (a message box, a dialog, a file,
// colour or print dialog, a popup menu), waits for an outgoing automation call, or runs an incoming
// one, the event loop that serves it belongs to that piece of work.  A CBusyScope marks such a piece;
// the idle passes wait until none is left, and the automation server answers calls that arrive
// meanwhile at once and runs them, in order, once the program is no longer busy.  This header
// includes no widget header.

#include <functional>

class CBusyScope {
public:
    CBusyScope();
    ~CBusyScope();
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;
};

// How many busy pieces of work are running, nested in one another; 0 at the top of the event loop.
int AfxBusyDepth();
// fn runs whenever the depth falls back to 0 (it must not run program code itself: post instead).
// The token removes it again.
int AfxAddBusyEndedHandler(std::function<void()> fn);
void AfxRemoveBusyEndedHandler(int token);
