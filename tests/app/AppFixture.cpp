// The application tests' program, test entities and fixture.
#include "AppFixture.h"

#include "geometry/Line.h"
#include "platform/BusyState.h"
#include "platform/DocTemplate.h"
#include "platform/Message.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

// m_bNoBus is read at the moment the connection is asked for, so a test that wants no bus sets it
// before Start.
QDBusConnection CTestTobrinApp::ConnectAutomationBus() {
    return m_bNoBus ? QDBusConnection(QString()) : CTobrinApp::ConnectAutomationBus();
}

// The depth rises before the base class runs and falls after it returns, so only passes started
// inside another pass add up: one pass within another gives depths 1 and 2, a maximum of 2, and 0
// again at the end.
BOOL CTestTobrinApp::OnIdle(LONG lCount) {
    ++m_nIdlePasses;
    m_nBusyIdlePasses += AfxBusyDepth() > 0;
    m_nMaxIdleDepth = std::max(m_nMaxIdleDepth, ++m_nIdleDepth);
    // A nesting without end would overflow the stack: stop it here, the test fails on the depth.
    BOOL more = m_nIdleDepth < 50 ? CTobrinApp::OnIdle(lCount) : FALSE;
    --m_nIdleDepth;
    return more;
}

CGeoEntity* NewTypedEntity(int type) {
    auto* e = new CGeoEntity;
    e->SetType(type);
    return e;
}

CPlane* NewPlane() {
    return new CPlane(CPosition(0, 0, 0), CUnitVector(0, 0, 1), 1.0, 1.0);
}

std::vector<CCurve*> CurvesOfType(const CTobrinDoc* doc, int type) {
    std::vector<CCurve*> out;
    // GetNext returns the element and moves p on, so the loop has no step of its own.
    for (POSITION p = doc->m_curves.GetHeadPosition(); p;) {
        auto* c = static_cast<CCurve*>(doc->m_curves.GetNext(p));
        if (c->GetType() == type)
            out.push_back(c);
    }
    return out;
}

CCurve* AddTrimCurve(CSurface* pSurface, double u0, double v0, double u1, double v1) {
    auto* line = new CLine(CPosition(u0, v0, 0), CPosition(u1, v1, 0));
    line->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
    line->SetSupportSurface(pSurface);
    // The surface's trim list holds one use of the curve, which this reference counts.
    line->AddRef();
    pSurface->GetTrimCurves().AddTail(line);
    return line;
}

void AppTest::SetUp() {
    CommandMode = MODE_IDLE;
    LastPostedCommandMode = MODE_IDLE;
    SketchClickCount = 0;
    std::copy(std::begin(kAutoMeasureDefaults), std::end(kAutoMeasureDefaults), AutoMeasureCounts);
    DataUnitIndex = DU_MILLIMETER;
    theController.ReleaseDispatch();
    m_ui = std::make_unique<CUiRecorder>();
    m_app = std::make_unique<CTestTobrinApp>();
    m_app->m_strAppName = "Varlix";
    m_app->m_strProfileName = "Varlix";
}

// What the test left posted is delivered while the program still exists, and what the shutdown
// posts is delivered before the program is destroyed. The recorder goes last, since boxes
// delivered here still need its answers.
void AppTest::TearDown() {
    DeliverPosted();
    m_app->ShutDown();
    m_app->ExitInstance();
    DeliverPosted();
    m_app.reset();
    theController.ReleaseDispatch();
    m_ui.reset();
}

BOOL AppTest::Start(const std::vector<CString>& args) {
    m_app->SetCommandLine(args);
    return m_app->InitInstance();
}

void AppTest::DeliverPosted() {
    QCoreApplication::sendPostedEvents();
    // Objects handed to deleteLater may be passed over by the general call outside an event loop,
    // so their event type is asked for by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CTobrinDoc* AppTest::NewDocument() {
    m_app->m_pDocTemplate->OpenDocumentFile(nullptr);
    return GetActiveDoc();
}

int AppTest::DocumentCount() const {
    return m_app->GetOpenDocumentCount();
}

// Each call makes another numbered folder, so the same name asked for twice gives two different
// paths.
std::string AppTest::ScratchPath(const std::string& name) {
    static int counter = 0;
    const char* scratch = std::getenv("VARLIX_TEST_SCRATCH");
    std::filesystem::path dir =
        std::filesystem::path(scratch ? scratch : "/tmp") / ("t" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}
