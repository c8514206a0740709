#pragma once
// What the Qt services share when they put a question to the user: the widget a dialog sits over
// (the window given, else the main window) and the normal cursor shown above a busy one meanwhile.

#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

// The dialog's parent widget: the given window's, else the main window's; null without either.
inline QWidget* DialogParent(CWnd* pParentWnd) {
    if (pParentWnd && pParentWnd->GetSafeWidget())
        return pParentWnd->GetSafeWidget();
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeWidget() : nullptr;
}

// The normal cursor above a busy one while the user is asked.
class CArrowCursor {
public:
    CArrowCursor() : m_bSet(QGuiApplication::overrideCursor() != nullptr) {
        if (m_bSet)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~CArrowCursor() {
        if (m_bSet)
            QGuiApplication::restoreOverrideCursor();
    }
    CArrowCursor(const CArrowCursor&) = delete;
    CArrowCursor& operator=(const CArrowCursor&) = delete;

private:
    bool m_bSet;
};
