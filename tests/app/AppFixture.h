#pragma once
// The running program for the application tests: a fresh CTobrinApp started through its
// InitInstance with a command line, the user-interface recorder answering every question, and the
// program-wide state (command mode, measurement counts, the controller link) reset around each test.
// Test entities stand in for classes that come later: a composite curve and a plain entity of any
// type code.

#include "app/CmmControllerDriver.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/EntityTypes.h"
#include "geometry/Curve.h"
#include "geometry/Plane.h"
#include "geometry/Surface.h"
#include "platform/UiRecorder.h"
#include "ui/MainFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CTestTobrinApp : public CTobrinApp {
public:
    // Starts without any bus, as on a desktop without a session bus.
    bool m_bNoBus = false;
    // The idle passes run so far, and the deepest nesting of passes seen (1 when none nests).
    int m_nIdlePasses = 0;
    int m_nIdleDepth = 0;
    int m_nMaxIdleDepth = 0;
    // Passes that ran while the program was busy (inside a box, a dialog or a call's wait).
    int m_nBusyIdlePasses = 0;
    BOOL OnIdle(LONG lCount) override;

protected:
    QDBusConnection ConnectAutomationBus() override;
};

// A drawable entity of the type code given (vectors, groups, ...).
CGeoEntity* NewTypedEntity(int type);
// A unit square of the XY plane.
CPlane* NewPlane();
// A line from (u0, v0) to (u1, v1) lying on the surface, used by it once as a trim curve.
CCurve* AddTrimCurve(CSurface* pSurface, double u0, double v0, double u1, double v1);
// The curves of the document of one type code, in the document's order.
std::vector<CCurve*> CurvesOfType(const CTobrinDoc* doc, int type);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with the arguments (without the program's name); InitInstance's result.
    BOOL Start(const std::vector<CString>& args = {});
    // Delivers what was posted (message boxes, messages to windows) while the recorder answers.
    static void DeliverPosted();
    // A new document in its own frame, active.
    CTobrinDoc* NewDocument();
    int DocumentCount() const;
    // A fresh path in the scratch folder.
    static std::string ScratchPath(const std::string& name);

    std::unique_ptr<CUiRecorder> m_ui;
    std::unique_ptr<CTestTobrinApp> m_app;
};
