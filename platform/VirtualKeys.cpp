// Qt's keys and mouse events as the framework's virtual keys and mouse flags.
#include "platform/VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Translates one Qt key or mouse event at a time into the numbers the views take, keeping no state
// between calls. A keypad digit is tested before the switch, so Key_7 with the keypad modifier
// gives 0x60 + 7 = 0x67, while a plain 7 falls through to 0. Every function dereferences its event
// at once, so callers must pass a real one.
UINT AfxVirtualKeyOf(const QKeyEvent* pEvent) {
    const int key = pEvent->key();
    // With Num Lock on the keypad sends digits with the keypad modifier; with it off, arrows.
    if ((pEvent->modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        return 0;
    }
}

UINT AfxKeyFlagsOf(const QKeyEvent* pEvent) {
    return pEvent->isAutoRepeat() ? KF_REPEAT_BIT : 0;
}

// Qt's buttons() is the state after the event, so the release of the left button no longer carries
// MK_LBUTTON. A move with the left button and Shift held gives 0x0001 | 0x0004 = 0x0005.
UINT AfxMouseFlagsOf(const QMouseEvent* pEvent) {
    UINT flags = 0;
    const Qt::MouseButtons buttons = pEvent->buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (pEvent->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (pEvent->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}
