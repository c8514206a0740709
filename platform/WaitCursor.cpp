// The busy cursor as Qt's override cursor (only where a GUI application exists).
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {
// Counts nested requests for the busy cursor in one depth for the whole process. Only the step
// from 0 to 1 pushes Qt's override cursor and only the step back to 0 pops it.
int g_waitDepth = 0;

bool HaveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

CWaitCursor::CWaitCursor() {
    DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
    DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
    DoWaitCursor(0);
}

int CWaitCursor::GetDepth() {
    return g_waitDepth;
}

void CWaitCursor::DoWaitCursor(int nCode) {
    if (nCode > 0) {
        if (g_waitDepth++ == 0 && HaveGui())
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else if (nCode < 0) {
        // An end without a begin leaves the depth at 0 and pops no cursor.
        if (g_waitDepth > 0 && --g_waitDepth == 0 && HaveGui())
            QGuiApplication::restoreOverrideCursor();
    } else if (g_waitDepth > 0 && HaveGui()) {
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    }
}
