// The ".qvt" layout of a document: the entity list, the two format words, the six measurement
// counts, the fillet radius, layers, colours, units, pick confirmation, display flags, user views,
// the window pattern and the states of the views it shows.  A stored file is input like any other:
// a list that holds no entities, a user-view count above ten and colours or layers outside their
// ranges are refused or repaired here, so that a foreign file never leaves the document in a state
// the views cannot draw.
#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/GeoEntity.h"
#include "foundation/Palette.h"
#include "platform/Archive.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"

#include <unordered_set>

namespace {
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
            } else if (!dynamic_cast<CGeoEntity*>(pObject)) {
                valid = false;
            }
        }
        if (!valid)
            CArchive::Fail(CArchiveException::badClass, "the entity list holds objects that are no entities");
    }
    Exchange(ar, m_nFormatNumber);
    Exchange(ar, m_nFormatDate);
    for (int& count : AutoMeasureCounts)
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
    int pattern = pFrame ? pFrame->m_nWindowPattern : 0;
    Exchange(ar, pattern);
    if (ar.IsStoring()) {
        StoreViewStates(ar, ViewStateCount(pattern));
        return;
    }
    LoadViewStates(ar, ViewStateCount(pattern));
    if (pFrame)
        pFrame->m_nWindowPattern = pattern;
    RebuildTypeLists();
    RepairLoadedAttributes();
    if (pFrame)
        pFrame->PostMessage(WM_DOCUMENT_LOADED, 0, 0);
}

void CTobrinDoc::StoreViewStates(CArchive& ar, int nStates) {
    // The document's own views in their order; when it shows fewer than the pattern stores, the
    // states it keeps for the missing slots are written instead.
    std::vector<CGraphicsView*> views;
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CGraphicsView*>(GetNextView(pos)))
            views.push_back(pView);
    for (int k = 0; k < nStates; ++k) {
        if (k < static_cast<int>(views.size())) {
            CGraphicsView* pView = views[static_cast<size_t>(k)];
            SerializeValue(ar, pView->m_rotation);
            ar << static_cast<LONG>(pView->m_offset[0]) << static_cast<LONG>(pView->m_offset[1]);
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
    POSITION pos = m_entities.GetHeadPosition();
    while (pos) {
        auto* pEntity = static_cast<CGeoEntity*>(m_entities.GetNext(pos));
        if (!IsEntityColour(pEntity->GetColorIndex()))
            pEntity->SetColorIndex(m_nCurrentColour);
        if (!IsLayer(pEntity->GetLayer()))
            pEntity->SetLayer(m_nCurrentLayer);
    }
}
