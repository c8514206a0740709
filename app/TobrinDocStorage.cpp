// The ".qvt" layout of a document: the entity list, the two format words, the six measurement
// counts, the fillet radius, layers, colours, units, pick confirmation, display flags, user views,
// the window pattern and the states of the views it shows.  A stored file is input like any other:
// a list that holds no entities, a user-view count above ten and colours or layers outside their
// ranges are refused or repaired here, and what is program-wide (the counts, the window pattern)
// changes only once a file has been read to its end, so that a foreign file never leaves the
// document in a state the views cannot draw nor the program in a state another document set.
// Point files come in here too: ImportPointFile and File/Read Points.
#include "algorithms/DeviationFile.h"
#include "algorithms/EntityFile.h"
#include "algorithms/PointFile.h"
#include "app/CommandMode.h"
#include "app/TobrinApp.h"
#include "app/TobrinDoc.h"
#include "foundation/GeoEntity.h"
#include "foundation/Palette.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "ui/DataUnitDlg.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"
#include "ui/TobrinFileDialog.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {
// File/Read Points: its dialog's default extension, filter, title and help context.
constexpr const char* kReadPointsDefaultExt = "DAT";
constexpr const char* kReadPointsFilter = "(*.dat *.csv)|*.dat;*.csv|ASCII DATA FILES (*.dat)|*.dat|Comma "
                                          "Delimited (*.csv)|*.csv|All Files (*.*)|*.*|";
constexpr const char* kReadPointsTitle = "READ POINTS";
constexpr UINT kReadPointsHelpId = 50011;

// The colours a document hands out: the palette without the selection colour (YELLOW, 15).
constexpr int kLastEntityColour = 14;

bool IsEntityColour(int index) {
    return index >= 0 && index <= kLastEntityColour;
}
bool IsLayer(int layer) {
    return layer >= 0 && layer < CTobrinDoc::kLayerCount;
}

// The number of view states stored with a window pattern.
int ViewStateCount(int pattern) {
    switch (pattern) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
    case 6:
    case 7:
        return 3;
    case 8:
        return 4;
    default:
        return 0;
    }
}

void Exchange(CArchive& ar, int& value) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(value);
    } else {
        LONG v;
        ar >> v;
        value = v;
    }
}

void Exchange(CArchive& ar, double& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}
// The pattern that stores a document with this many views: the main frame's current one when it
// shows exactly that many, else the first pattern of the count.  A file must hold as many states as
// its pattern implies, so the count never comes from a pattern arranged for another document.
int StoredPattern(int current, int nViews) {
    if (nViews >= 1 && ViewStateCount(current) == std::min(nViews, CTobrinDoc::kViewSlots))
        return current;
    switch (nViews) {
    case 0:
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 8;
    }
}
} // namespace

void CTobrinDoc::Serialize(CArchive& ar) {
    // Selected flags are not stored as set.
    ClearSelection();
    ClearSelection2();
    m_entities.Serialize(ar);
    if (ar.IsLoading()) {
        // Every element must be an entity of its own: a null, a shared reference or another kind of
        // object would be deleted twice or drawn as what it is not.
        std::unordered_set<const CObject*> seen;
        bool valid = true;
        POSITION pos = m_entities.GetHeadPosition();
        while (pos) {
            POSITION here = pos;
            CObject* pObject = m_entities.GetNext(pos);
            if (!pObject || !seen.insert(pObject).second) {
                m_entities.RemoveAt(here);
                valid = false;
            } else if (!dynamic_cast<CEntity*>(pObject)) {
                valid = false;
            }
        }
        if (!valid)
            CArchive::Fail(CArchiveException::badClass, "the entity list holds objects that are no entities");
    }
    Exchange(ar, m_nFormatNumber);
    Exchange(ar, m_nFormatDate);
    // The counts and the pattern are program-wide: a load reads them into locals and hands them over
    // only once the whole archive has been read, so that a file that breaks off changes neither.
    int counts[AM_COUNT];
    std::copy(std::begin(AutoMeasureCounts), std::end(AutoMeasureCounts), std::begin(counts));
    for (int& count : counts)
        Exchange(ar, count);
    Exchange(ar, m_dFilletRadius);
    for (int& visible : m_layerVisible)
        Exchange(ar, visible);
    Exchange(ar, m_nCurrentColour);
    Exchange(ar, m_nCurrentLayer);
    Exchange(ar, m_nDefaultColour);
    Exchange(ar, m_nDefaultLayer);
    Exchange(ar, m_bMetric);
    Exchange(ar, m_dUnitFactor);
    Exchange(ar, m_bConfirmPick);
    Exchange(ar, m_nDisplayFlags);
    Exchange(ar, m_nUserViewCount);
    if (ar.IsLoading() && (m_nUserViewCount < 0 || m_nUserViewCount > kMaxUserViews)) {
        m_nUserViewCount = 0;
        CArchive::Fail(CArchiveException::generic, "more user views than a document holds");
    }
    for (int i = 0; i < m_nUserViewCount; ++i) {
        if (ar.IsStoring())
            ar << m_userViews[i].m_strLabel;
        else
            ar >> m_userViews[i].m_strLabel;
        SerializeValue(ar, m_userViews[i].m_rotation);
    }
    CMainFrame* pFrame = GetMainFrame();
    if (ar.IsStoring()) {
        const std::vector<CGraphicsView*> views = GraphicsViews();
        int pattern = StoredPattern(pFrame ? pFrame->m_nWindowPattern : 0, static_cast<int>(views.size()));
        Exchange(ar, pattern);
        StoreViewStates(ar, views, ViewStateCount(pattern));
        return;
    }
    int pattern = 0;
    Exchange(ar, pattern);
    // The states to read follow the pattern as stored, before any repair.
    LoadViewStates(ar, ViewStateCount(pattern));
    RebuildTypeLists();
    RepairLoadedAttributes();
    for (int i = 0; i < AM_COUNT; ++i)
        AutoMeasureCounts[i] = counts[i] >= 1 ? counts[i] : kAutoMeasureDefaults[i];
    if (pFrame) {
        // A pattern no frame knows shows the document in one view.
        pFrame->m_nWindowPattern = ViewStateCount(pattern) > 0 ? pattern : 1;
        pFrame->PostMessage(WM_DOCUMENT_LOADED, 0, 0);
    }
}

std::vector<CGraphicsView*> CTobrinDoc::GraphicsViews() {
    std::vector<CGraphicsView*> views;
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CGraphicsView*>(GetNextView(pos)))
            views.push_back(pView);
    return views;
}

void CTobrinDoc::StoreViewStates(CArchive& ar, const std::vector<CGraphicsView*>& views, int nStates) {
    // The document's own views in their order; a document without views (stored by automation or
    // before its first frame) writes the states it keeps.
    for (int k = 0; k < nStates; ++k) {
        if (k < static_cast<int>(views.size())) {
            CGraphicsView* pView = views[static_cast<size_t>(k)];
            SerializeValue(ar, pView->m_rotation);
            ar << static_cast<LONG>(pView->m_offset.x) << static_cast<LONG>(pView->m_offset.y);
            ar << pView->m_dScale << pView->m_dSymbolSize;
        } else {
            SerializeValue(ar, m_viewStates.m_rotation[k]);
            ar << static_cast<LONG>(m_viewStates.m_offset[k][0])
               << static_cast<LONG>(m_viewStates.m_offset[k][1]);
            ar << m_viewStates.m_dScale[k] << m_viewStates.m_dSymbolSize[k];
        }
    }
}

void CTobrinDoc::LoadViewStates(CArchive& ar, int nStates) {
    for (int k = 0; k < nStates && k < kViewSlots; ++k) {
        SerializeValue(ar, m_viewStates.m_rotation[k]);
        Exchange(ar, m_viewStates.m_offset[k][0]);
        Exchange(ar, m_viewStates.m_offset[k][1]);
        Exchange(ar, m_viewStates.m_dScale[k]);
        Exchange(ar, m_viewStates.m_dSymbolSize[k]);
    }
}

void CTobrinDoc::RepairLoadedAttributes() {
    // The current and default settings of a foreign file may lie outside the palette and the layers
    // too; they fall back to the settings of a new document.
    if (!IsEntityColour(m_nCurrentColour))
        m_nCurrentColour = PAL_GREEN;
    if (!IsLayer(m_nCurrentLayer))
        m_nCurrentLayer = 0;
    if (!IsEntityColour(m_nDefaultColour))
        m_nDefaultColour = PAL_GREEN;
    if (!IsLayer(m_nDefaultLayer))
        m_nDefaultLayer = 0;
    // Vectors and transforms have neither colour nor layer.
    POSITION pos = m_entities.GetHeadPosition();
    while (pos) {
        auto* pEntity = dynamic_cast<CGeoEntity*>(m_entities.GetNext(pos));
        if (!pEntity)
            continue;
        if (!IsEntityColour(pEntity->GetColorIndex()))
            pEntity->SetColorIndex(m_nCurrentColour);
        if (!IsLayer(pEntity->GetLayer()))
            pEntity->SetLayer(m_nCurrentLayer);
    }
}

const char* const kDataUnitNames[DU_COUNT] = {"Inch",      "Millimeter", "Foot",   "Mile",       "Meter",
                                              "Kilometer", "Mil",        "Micron", "Centimeter", "Microinch"};
const double kDataUnitMetres[DU_COUNT] = {0.0254, 0.001,   0.3048, 1609.344, 1.0,
                                          1000.0, 2.54e-5, 1e-6,   0.01,     2.54e-8};
int DataUnitIndex = DU_MILLIMETER;

namespace {
// The reader types a caller may ask for.
constexpr int kReaderPointFile = 0;
constexpr int kReaderDeviationFile = 1;
constexpr int kReaderEntityFile = 3;

// The entities of the file by the reader of the type; none for another type.
CObList* ReadByType(const char* path, int type) {
    switch (type) {
    case kReaderPointFile:
        return ReadPointFile(path);
    case kReaderDeviationFile:
        return ReadDeviationFile(path);
    case kReaderEntityFile:
        return ReadEntityFile(path);
    default:
        return nullptr;
    }
}
} // namespace

BOOL CTobrinDoc::ImportPointFile(const char* lpszPathName, int nReaderType, BOOL bAskUnit) {
    if (!lpszPathName)
        return FALSE;
    CObList* pList = ReadByType(lpszPathName, nReaderType);
    if (!pList)
        return FALSE;
    // The user names the file's unit; closing the dialog keeps the unit of the last import.
    if (bAskUnit) {
        CDataUnitDlg dlg(GetMainFrame());
        dlg.DoModal();
    }
    // An index from elsewhere outside the table is taken as the document's own unit: no scaling.
    const int docUnit = m_bMetric ? DU_MILLIMETER : DU_INCH;
    const bool known = DataUnitIndex >= 0 && DataUnitIndex < DU_COUNT;
    if (known && DataUnitIndex != docUnit) {
        const double factor = kDataUnitMetres[DataUnitIndex] / kDataUnitMetres[docUnit];
        POSITION pos = pList->GetHeadPosition();
        while (pos)
            if (auto* pEntity = dynamic_cast<CEntity*>(pList->GetNext(pos)))
                pEntity->Scale(factor);
    }
    AddEntities(*pList);
    pList->RemoveAll();
    delete pList;
    return TRUE;
}

void CTobrinDoc::OnReadPoints() {
    CTobrinApp* pApp = GetTobrinApp();
    CTobrinFileDialog dlg(TRUE, kReadPointsDefaultExt, nullptr,
                          OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY, kReadPointsFilter,
                          GetMainFrame());
    if (pApp)
        dlg.m_ofn.lpstrInitialDir = pApp->m_strDataDirectory;
    dlg.m_ofn.lpstrTitle = kReadPointsTitle;
    dlg.m_nHelpContextId = kReadPointsHelpId;
    if (dlg.DoModal() != IDOK)
        return;
    const CString path = dlg.GetPathName();
    if (path.IsEmpty())
        return;
    // The folder is kept whatever the import gives.
    if (pApp)
        pApp->m_strDataDirectory = FolderOfPath(path);
    ImportPointFile(path, kReaderPointFile, TRUE);
    for (CGraphicsView* pView : GraphicsViews())
        pView->AutoScale(FALSE);
    RedrawAllViews();
}
