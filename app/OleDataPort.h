#pragma once
// COleDataPort: the automation object through which the CMM controller drives the program.  The
// controller creates one per connection through the class factory on the session bus, hands over its
// own dispatch interface (Initialize), reports the probe tip, the datum, its settings and the working
// plane, sends measured points one at a time, frames scans, forwards the RETURN key of its remote
// control and finally ends the program (Terminate).  The object keeps no state: every method acts on
// the application, on `theController` and on the active document.
//
// Bus names: the program owns "Tobrin.OleDataPort"; the factory is /Tobrin/OleDataPort
// (Tobrin.ClassFactory.CreateInstance); each data port answers the interface "Tobrin.OleDataPort" by
// method name and through Invoke by dispatch id 1..16.

#include "platform/Automation.h"
#include "platform/Object.h"
#include "platform/Types.h"

#include <QDBusConnection>

#include <memory>
#include <vector>

class CPntCloud;
class CTobrinDoc;
class CTransf;

class COleDataPort : public CObject {
    DECLARE_DYNCREATE(COleDataPort)
public:
    BOOL Initialize(const QDBusConnection& bus, const QString& caller, const QString& path);
    void Terminate();
    void PostDisable() {}
    void PostEnable() {}
    void SendTipInfo(const QString& name, double tip);
    void SendDatumInfo(const QString& name);
    void SendMeasurementResult(double x, double y, double z, double i, double j, double k, BOOL unused);
    void ResetShapeScanning();
    void TerminateShape();
    void ResetRectangularPatternScanning() { ResetShapeScanning(); }
    void TerminateRectangularPattern() { TerminateShape(); }
    void AbortShape();
    void AbortRectangularPattern() { AbortShape(); }
    void OnKeyDownRCURETURN();
    void SendCMMReady();
    void WorkingPlane(short kind);
};

// The 16 methods in dispatch-id order, for the automation server.
std::vector<CDispatchMethod> DataPortMethods();
// Keeps Initialize, Terminate and SendCMMReady for the attached controller: while theController
// holds a controller, those calls from any other client are refused (AccessDenied) and change nothing.
// When the controller leaves the bus (or calls Terminate) the next client may attach.
void KeepForAttachedController(CAutomationServer& server);

// A new data port for a client of the class factory.
std::unique_ptr<CObject> CreateDataPort();

// Adds a measured point to the cloud and keeps the cloud in the plane: when the cloud already lies in
// this very plane only the new point is projected, otherwise the whole cloud is.  The same points as
// projecting the whole cloud every time, within rounding, at O(1) per point.
void ProjectMeasuredCloud(CPntCloud* cloud, const CTransf& plane);
