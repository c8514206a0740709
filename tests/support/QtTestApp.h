#pragma once
// The one Qt application object of a test program, made on first use (offscreen platform), so that
// event loops, widgets and the bus work inside tests.

#include <QApplication>

inline QApplication* EnsureQtApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "varlix-tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return &app;
}
