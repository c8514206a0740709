#pragma once
// CWaitCursor: the busy cursor for the life of the object (nested ones count).  Message boxes and
// dialogs show the normal cursor above it.

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the busy cursor again after something replaced it.
    void Restore();

    // The framework's counter: +1 begins, -1 ends, 0 restores.
    static void DoWaitCursor(int nCode);
    static int GetDepth();
};
