// The document's menu commands that start no command mode: the three exports, Copy to Clipboard,
// the Configure dialogs, the layers and entity settings, the display toggles of the View menu and
// the CMM menu, which hands each command to the controller.  Their update rules are here as well;
// the command map that routes them is in TobrinDocCommands.cpp.
#include "app/CmmControllerDriver.h"
#include "app/CommandIds.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "export/DxfWriter.h"
#include "export/IgesWriter.h"
#include "export/StepWriter.h"
#include "platform/Clipboard.h"
#include "platform/CmdTarget.h"
#include "platform/MessageBox.h"
#include "ui/CurrentSettingsDlg.h"
#include "ui/DefaultSettingsDlg.h"
#include "ui/GraphicsView.h"
#include "ui/LayersDlg.h"
#include "ui/MainFrame.h"
#include "ui/MaxMeasPointsDlg.h"
#include "ui/MousePickDlg.h"
#include "ui/QualifyModeDlg.h"
#include "ui/TobrinFileDialog.h"
#include "ui/UnitSystemDlg.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {
// What an export's save dialog shows, and what the IGES and STEP files name as their origin.
struct ExportDialogDesc {
    const char* defaultExt;
    const char* filter;
    UINT nHelpContextId;
    const char* title;
};
const ExportDialogDesc kIgesDialog = {"igs", "IGES FILE (*.igs)|*.igs|", 50006, "Export IGES File"};
const ExportDialogDesc kDxfDialog = {"dxf", "DXF FILE (*.dxf)|*.dxf|", 50005, "Export DXF File"};
const ExportDialogDesc kStepDialog = {"stp", "STEP AP203 Part21 FILE (*.stp)|*.stp|", 50007,
                                      "Export STEP AP203 Part21 File"};
constexpr const char* kIgesStartLine1 = "Varlix IGES File";
constexpr const char* kIgesStartLine2 = "by KORVEN, ALDMOOR MEASUREMENT DIVISION";
constexpr const char* kStepOrganisation = "KORVEN, ALDMOOR MEASUREMENT DIVISION";

// Copy to Clipboard's messages: the picture could not be taken, the clipboard refused it.
constexpr UINT IDP_CANNOT_CREATE_BITMAP = 61452;
constexpr UINT IDP_CANNOT_SET_CLIPBOARD = 61455;

// Millimetres per unit of the document in each unit system.
constexpr double kMetricUnitFactor = 25.4;
constexpr double kInchUnitFactor = 1.0;

// The radio positions of the qualify-mode and unit dialogs.
constexpr int kQualifyChoice = 0;
constexpr int kMetricChoice = 0;

bool MeasureLocked() {
    CTobrinApp* pApp = GetTobrinApp();
    return !pApp || pApp->m_bMeasureLocked;
}

// The document's title without its extension: everything from the last "." goes.
CString ExportFileTitle(const CString& title) {
    const std::string& s = title.str();
    const size_t dot = s.find_last_of('.');
    return dot == std::string::npos ? title : CString(s.substr(0, dot));
}

// The area of the views, between the main frame's left and right rotation bars, in its client
// coordinates; empty when the bars leave no room.
QRect ViewArea(CMainFrame& frame) {
    const QRect left = frame.m_wndRotBarLeft.GetWindowRect();
    const QRect right = frame.m_wndRotBarRight.GetWindowRect();
    const QPoint topLeft = frame.ScreenToClient(QPoint(left.x() + left.width(), left.y()));
    const QPoint bottomRight = frame.ScreenToClient(QPoint(right.x(), right.y() + right.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}
// The save dialog of an export, opened on the data folder with the document's title; the path chosen,
// empty after Cancel.  The folder of a path chosen becomes the data folder.
CString AskExportPath(const CTobrinDoc& doc, const ExportDialogDesc& desc) {
    CTobrinApp* pApp = GetTobrinApp();
    const CString name = ExportFileTitle(doc.GetTitle());
    CTobrinFileDialog dlg(FALSE, desc.defaultExt, name, OFN_OVERWRITEPROMPT | OFN_SHOWHELP | OFN_HIDEREADONLY,
                          desc.filter, GetMainFrame());
    if (pApp)
        dlg.m_ofn.lpstrInitialDir = pApp->m_strDataDirectory;
    dlg.m_ofn.lpstrTitle = desc.title;
    dlg.m_nHelpContextId = desc.nHelpContextId;
    if (dlg.DoModal() != IDOK)
        return CString();
    const CString path = dlg.GetPathName();
    if (!path.IsEmpty() && pApp)
        pApp->m_strDataDirectory = FolderOfPath(path);
    return path;
}
} // namespace

void CTobrinDoc::OnExportIges() {
    const CString path = AskExportPath(*this, kIgesDialog);
    if (!path.IsEmpty())
        ExportIges(path, m_entities, m_bMetric, "", "", "", kIgesStartLine1, kIgesStartLine2);
}

void CTobrinDoc::OnExportDxf() {
    const CString path = AskExportPath(*this, kDxfDialog);
    if (!path.IsEmpty())
        ExportDxf(path, m_entities);
}

void CTobrinDoc::OnExportStep() {
    const CString path = AskExportPath(*this, kStepDialog);
    if (!path.IsEmpty())
        ExportStep(path, m_entities, m_bMetric, "", "", "", kStepOrganisation);
}

void CTobrinDoc::OnCopyToClipboard() {
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame || !pFrame->GetSafeWidget())
        return;
    // While the copy runs the edit bar shows Copy as the one edit button down.
    CToolBar& bar = pFrame->m_wndEditBar;
    for (UINT nID = ID_TRIM_EXTEND_FIRST; nID <= ID_DELETE; ++nID)
        bar.CheckButton(nID, FALSE);
    bar.CheckButton(ID_COPY_TO_CLIPBOARD, TRUE);

    const QRect area = ViewArea(*pFrame);
    QImage image;
    if (area.width() > 0 && area.height() > 0)
        image = pFrame->GetSafeWidget()->grab(area).toImage();
    if (image.isNull()) {
        AfxMessageBox(IDP_CANNOT_CREATE_BITMAP);
    } else {
        if (!AfxSetClipboardImage(image))
            AfxMessageBox(IDP_CANNOT_SET_CLIPBOARD);
        m_nEditOp = EDIT_NONE;
    }
    bar.CheckButton(ID_COPY_TO_CLIPBOARD, FALSE);
}

void CTobrinDoc::OnMaxMeasPoints() {
    CMaxMeasPointsDlg dlg(GetMainFrame());
    dlg.SetCounts(AutoMeasureCounts);
    if (dlg.DoModal() == IDOK)
        dlg.GetCounts(AutoMeasureCounts);
}

void CTobrinDoc::OnQualifyMode() {
    CQualifyModeDlg dlg(GetMainFrame());
    dlg.m_nChoice = m_bQualify ? kQualifyChoice : 1;
    // The radio buttons set the choice as they are clicked, and the mode is taken, and told to the
    // controller, however the dialog closed.
    dlg.DoModal();
    m_bQualify = dlg.m_nChoice == kQualifyChoice ? 1 : 0;
    theController.SetQualifyMode(m_bQualify ? TRUE : FALSE, TRUE);
}

void CTobrinDoc::OnUnit() {
    CUnitSystemDlg dlg(GetMainFrame());
    dlg.m_nChoice = m_bMetric ? kMetricChoice : 1;
    // A document with entities keeps its unit.
    dlg.m_bEnable = m_entities.IsEmpty() ? TRUE : FALSE;
    if (dlg.DoModal() != IDOK)
        return;
    m_bMetric = dlg.m_nChoice == kMetricChoice ? 1 : 0;
    m_dUnitFactor = m_bMetric ? kMetricUnitFactor : kInchUnitFactor;
    theController.SetUnitSystem(m_bMetric ? TRUE : FALSE, TRUE);
}

void CTobrinDoc::OnMousePick() {
    CMousePickDlg dlg(GetMainFrame());
    dlg.m_bConfirm = m_bConfirmPick ? TRUE : FALSE;
    if (dlg.DoModal() == IDOK)
        m_bConfirmPick = dlg.m_bConfirm ? 1 : 0;
}

void CTobrinDoc::OnShowHideLayers() {
    CLayersDlg dlg(GetMainFrame());
    std::copy(std::begin(m_layerVisible), std::end(m_layerVisible), dlg.m_layerVisible);
    dlg.m_nCurrentLayer = m_nCurrentLayer;
    if (dlg.DoModal() != IDOK)
        return;
    std::copy(std::begin(dlg.m_layerVisible), std::end(dlg.m_layerVisible), m_layerVisible);
    m_nCurrentLayer = dlg.m_nCurrentLayer;
    RedrawAllViews();
}

void CTobrinDoc::OnCurrentSettings() {
    CCurrentSettingsDlg dlg(GetMainFrame());
    dlg.m_nColor = m_nCurrentColour;
    dlg.m_nLayer = m_nCurrentLayer;
    dlg.m_nDefaultColor = m_nDefaultColour;
    dlg.m_nDefaultLayer = m_nDefaultLayer;
    std::copy(std::begin(m_layerVisible), std::end(m_layerVisible), dlg.m_layerVisible);
    if (dlg.DoModal() != IDOK)
        return;
    m_nCurrentColour = dlg.m_nColor;
    m_nCurrentLayer = dlg.m_nLayer;
    std::copy(std::begin(dlg.m_layerVisible), std::end(dlg.m_layerVisible), m_layerVisible);
}

void CTobrinDoc::OnDefaultSettings() {
    CDefaultSettingsDlg dlg(GetMainFrame());
    dlg.m_nColor = m_nDefaultColour;
    dlg.m_nLayer = m_nDefaultLayer;
    std::copy(std::begin(m_layerVisible), std::end(m_layerVisible), dlg.m_layerVisible);
    if (dlg.DoModal() != IDOK)
        return;
    m_nDefaultColour = dlg.m_nColor;
    m_nDefaultLayer = dlg.m_nLayer;
}

void CTobrinDoc::ToggleDisplayFlag(int nFlag) {
    m_nDisplayFlags ^= nFlag;
    RedrawAllViews();
}

void CTobrinDoc::OnOrientationAxes() {
    ToggleDisplayFlag(CGraphicsView::SHOW_ORIENTATION_AXES);
}
void CTobrinDoc::OnPartAxes() {
    ToggleDisplayFlag(CGraphicsView::SHOW_PART_AXES);
}
void CTobrinDoc::OnViewScale() {
    ToggleDisplayFlag(CGraphicsView::SHOW_VIEW_SCALE);
}

void CTobrinDoc::OnSelectTip() {
    theController.SelectTip();
}
void CTobrinDoc::OnCalibrateTip() {
    theController.CalibrateTip();
}
void CTobrinDoc::OnLocateSphere() {
    theController.LocateSphere();
}
void CTobrinDoc::OnXyzDisplay() {
    theController.XyzDisplay();
}
void CTobrinDoc::OnActiveTipInfo() {
    theController.ActiveTipInfo();
}
void CTobrinDoc::OnSaveDatum() {
    theController.SaveDatum();
}
void CTobrinDoc::OnRecallDatum() {
    theController.RecallDatum();
}
void CTobrinDoc::OnEstablishDatum() {
    theController.EstablishDatum();
}
void CTobrinDoc::OnClearMpError() {
    theController.ClearMpError();
}

void CTobrinDoc::OnUpdateXyzDisplay(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!MeasureLocked());
}

void CTobrinDoc::OnUpdateCopyToClipboard(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(0);
}

void CTobrinDoc::OnUpdateDisplayFlag(CCmdUI* pCmdUI) {
    const int flag = pCmdUI->m_nID == ID_ORIENTATION_AXES ? CGraphicsView::SHOW_ORIENTATION_AXES
                     : pCmdUI->m_nID == ID_PART_AXES      ? CGraphicsView::SHOW_PART_AXES
                                                          : CGraphicsView::SHOW_VIEW_SCALE;
    pCmdUI->SetCheck((m_nDisplayFlags & flag) ? 1 : 0);
}
