// The data port's methods and their dispatch table.
#include "app/OleDataPort.h"

#include "app/CmmControllerDriver.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "geometry/Plane.h"
#include "platform/MessageBox.h"
#include "platform/Message.h"
#include "ui/GraphicsView.h"

#include <cstring>

// Turns calls from a measuring controller into changes to the application and the active document.
// DataPortMethods maps each dispatch id to a method here, with its argument and result types. The
// controller attaches through Initialize, and measured points then gather in one cloud that the
// document holds until it is completed, reset or aborted. A working plane has to be set before
// points are taken, except while scanning or measuring the plane itself. The shared state is the
// command mode, the document's current cloud and plane, and the arrival count that keeps message
// boxes from repeating.
IMPLEMENT_DYNCREATE(COleDataPort, CObject)

namespace {

// String id of "The projection plane is not set!\nMeasurement can not continue."
constexpr UINT IDS_PLANE_NOT_SET = 61546;
// Room of a new measurement cloud; it grows by 50 points when full.
constexpr int kMeasureCloudCapacity = 20;

// The arrivals counted when the last "plane not set" box closed: the points that came while it was
// open (they waited in the automation queue) are dropped without a box of their own, so a stream of
// points sent before a working plane raises one box, not one per point.
quint64 g_planeBoxClosedAt = 0;

// Compares exactly, with no tolerance. A plane that differs only by rounding counts as another
// plane, which costs ProjectMeasuredCloud a full projection but no accuracy.
bool SameTransf(const CTransf& a, const CTransf& b) {
    if (a.HasRotation() != b.HasRotation() || a.GetScale() != b.GetScale())
        return false;
    for (int r = 0; r < 3; ++r) {
        if (a.GetTranslation().Get(r) != b.GetTranslation().Get(r))
            return false;
        for (int c = 0; c < 3; ++c)
            if (a.GetMatrix().Element(r, c) != b.GetMatrix().Element(r, c))
                return false;
    }
    return true;
}

// The count that completes a measurement of the kind, or -1 for a kind that measures nothing.
int CompletingCount(int kind) {
    // Kinds 0 and 7 are complete after one point; the others take their counts from
    // AutoMeasureCounts.
    switch (kind) {
    case 0:
    case 7:
        return 1;
    case 1:
        return AutoMeasureCounts[AM_LINE];
    case 2:
        return AutoMeasureCounts[AM_CIRCLE];
    case 3:
        return AutoMeasureCounts[AM_ARC];
    case 4:
        return AutoMeasureCounts[AM_ELLIPSE];
    case 5:
        return AutoMeasureCounts[AM_SPLINE];
    case 6:
        return AutoMeasureCounts[AM_SETPLANE];
    default:
        return -1;
    }
}

} // namespace

void ProjectMeasuredCloud(CPntCloud* cloud, const CTransf& plane) {
    const int n = cloud->GetCount();
    if (n == 0)
        return;
    // A single point always takes the full projection below, since a matching placement says
    // nothing about whether that point was ever projected.
    if (n > 1 && SameTransf(cloud->GetPlacement(), plane)) {
        // The earlier points already lie in this plane: put the new one there too.
        const CPosition o(plane.GetTranslation().X(), plane.GetTranslation().Y(), plane.GetTranslation().Z());
        const CVector ex = plane.GetMatrix().GetColumn(0), ey = plane.GetMatrix().GetColumn(1);
        double x, y, z;
        int flag;
        cloud->GetPoint(n - 1, x, y, z, flag);
        const CVector d = CPosition(x, y, z) - o;
        // Keeps only the parts of the offset along the two in-plane axes, which drops the part
        // along the normal. With origin (0,0,5), axes (1,0,0) and (0,1,0) and the point (3,4,9),
        // the offset is (3,4,4) and the result (3,4,5). This relies on the two columns being
        // perpendicular and of unit length.
        const CPosition q = o + CVector::DotProduct(d, ex) * ex + CVector::DotProduct(d, ey) * ey;
        // The flag and tag are written back unchanged, so only the position moves.
        cloud->SetPoint(n - 1, q.X(), q.Y(), q.Z(), flag, cloud->GetTag(n - 1));
        cloud->SetPlanarFlag(TRUE);
        return;
    }
    cloud->ProjectOntoPlane(plane);
}

BOOL COleDataPort::Initialize(const QDBusConnection& bus, const QString& caller, const QString& path) {
    theController.AttachDispatch(bus, caller, path);
    return TRUE;
}

// Releases the controller first, then posts the quit message; the message loop ends later, after
// this method has returned.
void COleDataPort::Terminate() {
    theController.ReleaseDispatch();
    AfxPostQuitMessage(0);
}

void COleDataPort::SendTipInfo(const QString& name, double tip) {
    GetTobrinApp()->m_strTipName = CString(name.toStdString());
    GetTobrinApp()->m_dTipDiameter = tip;
}

void COleDataPort::SendDatumInfo(const QString& name) { GetTobrinApp()->m_strDatumName = CString(name.toStdString()); }

// Takes one point through a fixed sequence: settle the mode, require a plane, find or create the
// cloud, add, project, redraw, and in measure mode test for completion. The last argument is
// ignored. Without an active document the point is dropped.
void COleDataPort::SendMeasurementResult(double x, double y, double z, double i, double j, double k, BOOL) {
    CTobrinDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    // A point that arrives in any other mode ends that mode, and is then collected as an idle
    // point.
    if (CommandMode != MODE_IDLE && CommandMode != MODE_MEASURE && CommandMode != MODE_SCAN)
        CommandMode = MODE_IDLE;
    // Kind 6 is let through because it is the measurement that sets the plane; demanding one first
    // would make it impossible to start.
    if (!doc->m_bPlaneSet && doc->m_nMeasureKind != 6 && CommandMode != MODE_SCAN) {
        const quint64 arrival = AfxCurrentCallArrival();
        // If the count stood at 12 when the last box closed, points up to 12 are dropped silently
        // and point 13 raises a new box. An arrival of 0 skips the comparison and raises the box
        // each time.
        if (arrival == 0 || arrival > g_planeBoxClosedAt) {
            AfxMessageBox(IDS_PLANE_NOT_SET);
            // Read only after the box has closed, so that the points which arrived while it was
            // open are included.
            g_planeBoxClosedAt = AfxAutomationArrivals();
        }
        return;
    }
    if (!doc->m_pMeasureCloud) {
        auto* cloud = new CPntCloud(kMeasureCloudCapacity, 0, 0);
        doc->m_pMeasureCloud = cloud;
        doc->AddEntity(cloud);
    }
    CPntCloud* cloud = doc->m_pMeasureCloud;
    cloud->AddPoint(x, y, z, 1, 0);
    // The first point and its approach direction are saved as measured, before the projection
    // below can move the point.
    if (cloud->GetCount() == 1) {
        doc->m_firstApproach = CVector(i, j, k);
        doc->m_firstPoint = CPosition(x, y, z);
    }
    // Scanned points, and kinds 6 and 7 in measure mode, keep their measured positions; flattening
    // them would lose their distance from the plane.
    const bool keep3d = CommandMode == MODE_SCAN ||
                        (CommandMode == MODE_MEASURE && (doc->m_nMeasureKind == 6 || doc->m_nMeasureKind == 7));
    if (!keep3d)
        ProjectMeasuredCloud(cloud, doc->m_projectionPlane);
    doc->RedrawAllViews();
    if (CommandMode != MODE_MEASURE)
        return;
    const int needed = CompletingCount(doc->m_nMeasureKind);
    if (needed < 0) {
        AfxMessageBox("Wrong case in OleDataPort");
        return;
    }
    // Points come one at a time, so equality is met once as the cloud grows: with 3 needed, the
    // first two points only add and the third finishes.
    if (cloud->GetCount() == needed)
        doc->FinishMeasurement();
}

// Only lets go of the cloud: it stays in the document, the mode is kept, and the next point starts
// a new cloud.
void COleDataPort::ResetShapeScanning() {
    if (CTobrinDoc* doc = GetActiveDoc())
        doc->m_pMeasureCloud = nullptr;
}

// Keeps the collected cloud in the document, unlike AbortShape, and returns to idle mode.
void COleDataPort::TerminateShape() {
    CTobrinDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    doc->m_pMeasureCloud = nullptr;
    CommandMode = MODE_IDLE;
}

void COleDataPort::AbortShape() {
    CTobrinDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    if (doc->m_pMeasureCloud) {
        CPntCloud* cloud = doc->m_pMeasureCloud;
        // Cleared before the deletion, so the document never holds a pointer to a deleted cloud.
        doc->m_pMeasureCloud = nullptr;
        doc->DeleteEntity(cloud);
        doc->RedrawAllViews();
    }
    CommandMode = MODE_IDLE;
}

void COleDataPort::OnKeyDownRCURETURN() {
    if (CommandMode != MODE_IDLE && CommandMode != MODE_MEASURE && CommandMode != MODE_RECOGNIZED)
        return;
    if (CGraphicsView* view = GetActiveGraphicsView())
        view->OnReturnKey(0, 1, 0);
}

void COleDataPort::SendCMMReady() {
    // Without an active document the unit and qualify mode are skipped: waiting for one would block
    // the controller's call, and no document could become active meanwhile.
    if (CTobrinDoc* doc = GetActiveDoc()) {
        CString unit = theController.GetUnitSystem();
        unit.MakeUpper();
        // Any unit other than INCH, in upper or lower case, counts as metric.
        doc->m_bMetric = unit == "INCH" ? 0 : 1;
        doc->m_dUnitFactor = unit == "INCH" ? 1.0 : 25.4;
        CString qualify = theController.GetQualifyMode();
        qualify.MakeUpper();
        doc->m_bQualify = qualify == "QUALIFY" ? 1 : 0;
        // Uses the factor set just above: 0.25 for inches, 0.25 * 25.4 = 6.35 for metric.
        doc->m_dFilletRadius = 0.25 * doc->m_dUnitFactor;
    }
    // These settings belong to the application, so they are taken over even when no document is
    // active.
    GetTobrinApp()->m_bSaveLocked = theController.GetSaveLocked();
    GetTobrinApp()->m_bMeasureLocked = theController.GetMeasureLocked();
    GetTobrinApp()->m_strHelpFilePath = HelpFileInDirectory(theController.GetHelpDirectory());
    GetTobrinApp()->m_strDataDirectory = theController.GetDataDirectory();
}

void COleDataPort::WorkingPlane(short kind) {
    CTobrinDoc* doc = GetActiveDoc();
    if (!doc || kind < 0 || kind > 2)
        return;
    // Kind 0 gives the plane with normal Z, 1 the one with normal X and 2 the one with normal Y,
    // all through the origin.
    static const CUnitVector normals[3] = {CUnitVector(0, 0, 1), CUnitVector(1, 0, 0), CUnitVector(0, 1, 0)};
    CPlane plane(CPosition(0, 0, 0), normals[kind], 1.0, 1.0);
    if (!plane.IsValid())
        return;
    doc->m_projectionPlane = plane.GetPlacement();
    // From here on SendMeasurementResult accepts points of every kind for this document.
    doc->m_bPlaneSet = TRUE;
}

std::vector<CDispatchMethod> DataPortMethods() {
    auto port = [](const CDispatchCall& c) { return static_cast<COleDataPort*>(c.object); };
    using A = DispArg;
    const auto V = DispResult::Void;
    // Wraps a call without a result so that it returns an empty QVariant, as the table's handlers
    // must return one.
    auto voidCall = [](auto fn) {
        return [fn](const CDispatchCall& c) {
            fn(c);
            return QVariant();
        };
    };
    return {
        {1, "Initialize", {A::Dispatch}, DispResult::Bool, false,
         [port](const CDispatchCall& c) {
             return QVariant(port(c)->Initialize(*c.bus, c.caller, c.args[0].toString()) != 0);
         }},
        {2, "Terminate", {}, V, false, voidCall([port](const CDispatchCall& c) { port(c)->Terminate(); })},
        {3, "PostDisable", {}, V, false, voidCall([port](const CDispatchCall& c) { port(c)->PostDisable(); })},
        {4, "PostEnable", {}, V, false, voidCall([port](const CDispatchCall& c) { port(c)->PostEnable(); })},
        {5, "SendTipInfo", {A::String, A::Double}, V, false, voidCall([port](const CDispatchCall& c) {
             port(c)->SendTipInfo(c.args[0].toString(), c.args[1].toDouble());
         })},
        {6, "SendDatumInfo", {A::String}, V, false,
         voidCall([port](const CDispatchCall& c) { port(c)->SendDatumInfo(c.args[0].toString()); })},
        // A point may show a message box or a dialog (the spline's span count): answer first.
        {7, "SendMeasurementResult", {A::Double, A::Double, A::Double, A::Double, A::Double, A::Double, A::Bool},
         V, true, voidCall([port](const CDispatchCall& c) {
             port(c)->SendMeasurementResult(c.args[0].toDouble(), c.args[1].toDouble(), c.args[2].toDouble(),
                                            c.args[3].toDouble(), c.args[4].toDouble(), c.args[5].toDouble(),
                                            c.args[6].toBool());
         })},
        {8, "ResetShapeScanning", {}, V, false,
         voidCall([port](const CDispatchCall& c) { port(c)->ResetShapeScanning(); })},
        {9, "TerminateShape", {}, V, false, voidCall([port](const CDispatchCall& c) { port(c)->TerminateShape(); })},
        {10, "ResetRectangularPatternScanning", {}, V, false,
         voidCall([port](const CDispatchCall& c) { port(c)->ResetRectangularPatternScanning(); })},
        {11, "TerminateRectangularPattern", {}, V, false,
         voidCall([port](const CDispatchCall& c) { port(c)->TerminateRectangularPattern(); })},
        {12, "AbortShape", {}, V, false, voidCall([port](const CDispatchCall& c) { port(c)->AbortShape(); })},
        {13, "AbortRectangularPattern", {}, V, false,
         voidCall([port](const CDispatchCall& c) { port(c)->AbortRectangularPattern(); })},
        {14, "OnKeyDownRCURETURN", {}, V, true,
         voidCall([port](const CDispatchCall& c) { port(c)->OnKeyDownRCURETURN(); })},
        {15, "SendCMMReady", {}, V, false, voidCall([port](const CDispatchCall& c) { port(c)->SendCMMReady(); })},
        {16, "WorkingPlane", {A::Short}, V, false, voidCall([port](const CDispatchCall& c) {
             port(c)->WorkingPlane(static_cast<short>(c.args[0].toInt()));
         })},
    };
}

std::unique_ptr<CObject> CreateDataPort() { return std::make_unique<COleDataPort>(); }

void KeepForAttachedController(CAutomationServer& server) {
    // These ids must match the entries in DataPortMethods; renumbering the table without changing
    // them would guard the wrong methods.
    constexpr int kInitialize = 1, kTerminate = 2, kSendCMMReady = 15;
    // The lambda asks theController whenever it is called, so the answer follows attaching and
    // releasing instead of being fixed at start-up.
    server.SetNamedPeer({kInitialize, kTerminate, kSendCMMReady},
                        [] { return theController.IsAttached() ? theController.Service() : QString(); });
}
