// The calls into the CMM controller: one dispatch invocation each, none while detached.
#include "app/CmmControllerDriver.h"

// Forwards the program's CMM commands, settings and queries to the attached controller. Commands
// and setters go through CallMethod, text queries through CallString and the plain flag getters
// through GetBoolProperty; these three test IsAttached first and then use InvokeHelper, whose
// second argument is false for a method and true for a property. QueryScanAvailable takes another
// path: it starts a BeginInvoke, returns the kept answer and lets the callback store the new one
// for later calls.
void CCmmControllerDriver::CallMethod(int dispid, const QVariantList& args) {
    if (IsAttached())
        InvokeHelper(dispid, false, args);
}

CString CCmmControllerDriver::CallString(int dispid) {
    if (!IsAttached())
        return CString();
    QString text;
    // A result that is no automation string converts as the platform converts variants; one that
    // cannot be converted reads as the empty string.
    if (!VariantToString(InvokeHelper(dispid, false, {}), &text))
        return CString();
    // The string holds UTF-8 bytes, so a character outside ASCII takes more than one: "é" becomes
    // two.
    return CString(text.toUtf8().toStdString());
}

BOOL CCmmControllerDriver::GetBoolProperty(int dispid) {
    if (!IsAttached())
        return FALSE;
    return VariantToBool(InvokeHelper(dispid, true, {})) ? TRUE : FALSE;
}

void CCmmControllerDriver::RequestClose() {
    CallMethod(DISPID_REQUEST_CLOSE, {QVariant(true)});
}
void CCmmControllerDriver::SelectTip() {
    CallMethod(DISPID_SELECT_TIP);
}
void CCmmControllerDriver::ActiveTipInfo() {
    CallMethod(DISPID_ACTIVE_TIP_INFO);
}
void CCmmControllerDriver::CalibrateTip() {
    CallMethod(DISPID_CALIBRATE_TIP);
}
void CCmmControllerDriver::LocateSphere() {
    CallMethod(DISPID_LOCATE_SPHERE);
}
void CCmmControllerDriver::XyzDisplay() {
    CallMethod(DISPID_XYZ_DISPLAY);
}
void CCmmControllerDriver::SaveDatum() {
    CallMethod(DISPID_SAVE_DATUM);
}
void CCmmControllerDriver::RecallDatum() {
    CallMethod(DISPID_RECALL_DATUM);
}
void CCmmControllerDriver::EstablishDatum() {
    CallMethod(DISPID_ESTABLISH_DATUM);
}
void CCmmControllerDriver::ClearMpError() {
    CallMethod(DISPID_CLEAR_MP_ERROR);
}
void CCmmControllerDriver::RectangularPattern() {
    CallMethod(DISPID_RECTANGULAR_PATTERN);
}
void CCmmControllerDriver::Shape() {
    CallMethod(DISPID_SHAPE);
}
CString CCmmControllerDriver::GetUnitSystem() {
    return CallString(DISPID_GET_UNIT_SYSTEM);
}

void CCmmControllerDriver::SetUnitSystem(BOOL bMetric, BOOL bFlag) {
    // Comparing with FALSE puts a real bool in each variant, so any nonzero BOOL, such as 2, is
    // sent as true.
    CallMethod(DISPID_SET_UNIT_SYSTEM, {QVariant(bMetric != FALSE), QVariant(bFlag != FALSE)});
}

CString CCmmControllerDriver::GetQualifyMode() {
    return CallString(DISPID_GET_QUALIFY_MODE);
}

void CCmmControllerDriver::SetQualifyMode(BOOL bQualify, BOOL bFlag) {
    CallMethod(DISPID_SET_QUALIFY_MODE, {QVariant(bQualify != FALSE), QVariant(bFlag != FALSE)});
}

BOOL CCmmControllerDriver::GetMeasureLocked() {
    return GetBoolProperty(DISPID_MEASURE_LOCKED);
}
BOOL CCmmControllerDriver::GetSaveLocked() {
    return GetBoolProperty(DISPID_SAVE_LOCKED);
}
// Asks for the same property as QueryScanAvailable but through InvokeHelper, and neither reads nor
// refreshes the kept answer.
BOOL CCmmControllerDriver::GetScanAvailable() {
    return GetBoolProperty(DISPID_SCAN_AVAILABLE);
}
BOOL CCmmControllerDriver::QueryScanAvailable() {
    if (!IsAttached())
        return FALSE;
    if (m_nScanGeneration != AttachGeneration()) {
        // Another peer, or the same one again: nothing it said before counts.
        m_nScanGeneration = AttachGeneration();
        m_bScanAvailable = FALSE;
        // Without this reset, a question left open by the previous peer would keep the new one
        // from being asked.
        m_bScanAsking = false;
        m_scanAsked.invalidate();
    }
    if (m_bScanAsking || (m_scanAsked.isValid() && m_scanAsked.elapsed() < kScanRefreshMs))
        return m_bScanAvailable;
    // Started before the call, so that a question that cannot be started is also not retried until
    // kScanRefreshMs has passed.
    m_scanAsked.start();
    ++m_nScanQueries;
    m_bScanAsking =
        BeginInvoke(DISPID_SCAN_AVAILABLE, true, {}, kUpdateTimeoutMs, [this](bool ok, const QVariant& v) {
            m_bScanAsking = false;
            // The interval restarts at the answer: asked at 0 ms and answered at 400 ms, the next
            // question comes at 1400 ms or later.
            m_scanAsked.start();
            m_bScanAvailable = ok && VariantToBool(v) ? TRUE : FALSE;
        });
    // Unless the callback has already run, this is still the previous answer, which is FALSE just
    // after an attach.
    return m_bScanAvailable;
}

CString CCmmControllerDriver::GetDataDirectory() {
    return CallString(DISPID_GET_DATA_DIRECTORY);
}
CString CCmmControllerDriver::GetHelpDirectory() {
    return CallString(DISPID_GET_HELP_DIRECTORY);
}
