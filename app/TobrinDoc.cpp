// The document core: its members, the entity lists with adding and deleting, undo, selections,
// markers and previews, redrawing, clearing and the rebuilding of the lists after a load.
#include "app/TobrinDoc.h"

#include "app/CommandMode.h"
#include "app/SurfaceLinks.h"
#include "app/TobrinApp.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Curve.h"
#include "geometry/Ellipse.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "geometry/Surface.h"
#include "platform/MDIChildWnd.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "ui/GraphicsView.h"
#include "ui/MainFrame.h"

#include <algorithm>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CTobrinDoc, CDocument)

int AutoMeasureCounts[AM_COUNT] = {3, 4, 4, 50, 6, 4};
const int kAutoMeasureDefaults[AM_COUNT] = {3, 4, 4, 50, 6, 4};
const char* const kAutoMeasureKeys[AM_COUNT] = {"Line", "Circle", "Arc", "Spline", "Ellipse", "SetPlane"};

namespace {
// The surface warning names the surface.
const char* const kSurfaceReferencedWarning = "Surface %s is cross referenced,\n it can not be deleted!";
const char* const kUnsupportedUndoCopy = "[Non-supported entity type in CopyToUndoList]";

// Where the user-view submenu sits in the document's menu: View (top level 5), Views (10), the
// submenu at 8.  The main frame builds it again.
constexpr int kViewMenuPosition = 5;
constexpr int kViewsMenuPosition = 10;
constexpr UINT kUserViewPosition = 8;
const char* const kUserViewTitle = "&User View";

void RemoveEvery(CObList& list, const CObject* pObject) {
    while (POSITION pos = list.Find(pObject))
        list.RemoveAt(pos);
}

// The last position of an object in a list, searched from the tail: what is deleted is mostly what
// was added last (the pieces of an edit, the cloud being measured).
POSITION FindLast(const CObList& list, const CObject* pObject) {
    POSITION pos = list.GetTailPosition();
    while (pos) {
        POSITION here = pos;
        if (list.GetPrev(pos) == pObject)
            return here;
    }
    return nullptr;
}

// Type lists take an entity once, when it is added.
void RemoveOnce(CObList& list, const CObject* pObject) {
    if (POSITION pos = FindLast(list, pObject))
        list.RemoveAt(pos);
}

void DeleteEvery(CObList& list) {
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

// The master list after a failed load may name one object twice: each goes once.
void DeleteEachOnce(CObList& list) {
    std::unordered_set<CObject*> deleted;
    while (!list.IsEmpty()) {
        CObject* pObject = list.RemoveHead();
        if (deleted.insert(pObject).second)
            delete pObject;
    }
}

bool IsCurveType(int type) {
    return type >= ENT_PNTCURVE && type <= ENT_CMPSCURVE;
}
bool IsSurfaceType(int type) {
    return type >= 300 && type <= ENT_SPLSURF;
}

BOOL AnyVisible(const CObList& list) {
    POSITION pos = list.GetHeadPosition();
    while (pos)
        if (static_cast<const CGeoEntity*>(list.GetNext(pos))->IsVisible())
            return TRUE;
    return FALSE;
}

void ClearSelected(CObList& selection) {
    POSITION pos = selection.GetHeadPosition();
    while (pos)
        static_cast<CGeoEntity*>(selection.GetNext(pos))->SetSelected(FALSE);
    selection.RemoveAll();
}
} // namespace

void ReadAutoMeasureCounts() {
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < AM_COUNT; ++i) {
        int n = pApp ? static_cast<int>(pApp->GetProfileInt(kAutoMeasureSection, kAutoMeasureKeys[i], 0)) : 0;
        AutoMeasureCounts[i] = n >= 1 ? n : kAutoMeasureDefaults[i];
    }
}

CTobrinDoc* GetActiveDoc() {
    CMainFrame* pFrame = GetMainFrame();
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CTobrinDoc*>(pChild->GetActiveDocument()) : nullptr;
}

CTobrinDoc::CTobrinDoc() {
    std::fill(std::begin(m_layerVisible), std::end(m_layerVisible), 1);
    m_pMainFrame = GetMainFrame();
    if (m_pMainFrame)
        m_pMainFrame->m_bDocumentCreated = TRUE;
    ReadAutoMeasureCounts();
}

CTobrinDoc::~CTobrinDoc() {
    DeleteContents();
}

BOOL CTobrinDoc::Contains(const CObject* pEntity) const {
    return pEntity && FindLast(m_entities, pEntity) != nullptr;
}

void CTobrinDoc::AddEntityWithAttributes(CEntity* pEntity, int nColorIndex, int nLayer) {
    if (!pEntity)
        return;
    m_entities.AddTail(pEntity);
    SetModifiedFlag();
    // Vectors and transforms are plain entities, without colour or layer.
    auto* pGeo = dynamic_cast<CGeoEntity*>(pEntity);
    if (pGeo) {
        pGeo->SetColorIndex(nColorIndex);
        pGeo->SetLayer(nLayer);
    }
    const int type = pEntity->GetType();
    // A type list takes an entity only when its class is the one the type code names, so that the
    // views never treat an entity as a class it is not.
    if (type == ENT_VECTOR) {
        if (dynamic_cast<CEntVector*>(pEntity))
            m_vectors.AddTail(pEntity);
        return;
    }
    if (type == ENT_TRANSF) {
        if (dynamic_cast<CEntTransf*>(pEntity))
            m_transforms.AddTail(pEntity);
        return;
    }
    if (!pGeo)
        return;
    const BOOL unlisted = pGeo->IsUnlisted();
    if (type == ENT_REFFRAME) {
        if (dynamic_cast<CRefFrame*>(pGeo))
            m_refFrames.AddTail(pGeo);
    } else if (type == ENT_PNTCLOUD) {
        if (auto* pCloud = dynamic_cast<CPntCloud*>(pGeo)) {
            pCloud->SetDisplayMode(CPntCloud::DISPLAY_CROSS);
            if (!unlisted)
                m_pointClouds.AddTail(pCloud);
        }
    } else if (IsCurveType(type)) {
        // A member of a composite curve (use count not 0) is drawn through the composite.
        if (auto* pCurve = dynamic_cast<CCurve*>(pGeo); pCurve && !unlisted && pCurve->GetUseCount() == 0)
            m_curves.AddTail(pCurve);
    } else if (IsSurfaceType(type)) {
        if (auto* pSurface = dynamic_cast<CSurface*>(pGeo)) {
            if (!unlisted)
                m_surfaces.AddTail(pSurface);
            PrepareSurfaceBoundary(pSurface);
        }
    }
}

void CTobrinDoc::AddEntity(CEntity* pEntity) {
    AddEntityWithAttributes(pEntity, m_nCurrentColour, m_nCurrentLayer);
}

void CTobrinDoc::AddEntities(const CObList& list) {
    POSITION pos = list.GetHeadPosition();
    while (pos)
        AddEntity(dynamic_cast<CEntity*>(list.GetNext(pos)));
}

CObList* CTobrinDoc::TypeListOf(int type) {
    if (type == ENT_VECTOR)
        return &m_vectors;
    if (type == ENT_TRANSF)
        return &m_transforms;
    if (type == ENT_REFFRAME)
        return &m_refFrames;
    if (type == ENT_PNTCLOUD)
        return &m_pointClouds;
    if (IsCurveType(type))
        return &m_curves;
    if (IsSurfaceType(type))
        return &m_surfaces;
    return nullptr;
}

void CTobrinDoc::ForgetEntity(const CEntity* pEntity) {
    // The type lists take an entity by its type code only.
    if (CObList* pTypeList = TypeListOf(pEntity->GetType()))
        RemoveOnce(*pTypeList, pEntity);
    for (CObList* pList : {&m_selection, &m_selection2, &m_lastCreated, &m_transformResults})
        RemoveEvery(*pList, pEntity);
    if (m_pMeasureCloud == pEntity)
        m_pMeasureCloud = nullptr;
    if (m_pLastBuilt == pEntity)
        m_pLastBuilt = nullptr;
    if (m_pExtensionLine == pEntity)
        m_pExtensionLine = nullptr;
    if (m_pTransformHelper == pEntity)
        m_pTransformHelper = nullptr;
    if (SketchCloud == pEntity)
        SketchCloud = nullptr;
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CGraphicsView*>(GetNextView(pos)))
            pView->ForgetEntity(pEntity);
}

void CTobrinDoc::RemoveFromMaster(const CEntity* pEntity) {
    if (POSITION pos = FindLast(m_entities, pEntity))
        m_entities.RemoveAt(pos);
}

void CTobrinDoc::DeleteEntity(CEntity* pEntity) {
    // Only an entity of this document is deleted; a pointer to one already gone is never touched.
    if (!Contains(pEntity))
        return;
    if (auto* pSurface = dynamic_cast<CSurface*>(pEntity)) {
        DeleteSurface(pSurface);
        return;
    }
    // A curve that a composite or a surface still uses stays: deleting it would leave them a
    // dangling member.
    auto* pCurve = dynamic_cast<CCurve*>(pEntity);
    if (pCurve && pCurve->GetUseCount() > 0)
        return;
    if (auto* pComposite = dynamic_cast<CCompositeCurve*>(pEntity)) {
        DeleteCompositeCurve(pComposite);
        return;
    }
    RemoveEntity(pEntity);
}

void CTobrinDoc::RemoveEntity(CEntity* pEntity) {
    if (!Contains(pEntity))
        return;
    const int type = pEntity->GetType();
    const bool handled = type == ENT_VECTOR || type == ENT_TRANSF || type == ENT_REFFRAME ||
                         type == ENT_PNTCLOUD || (type >= ENT_PNTCURVE && type <= ENT_SPLCURVE);
    if (!handled)
        return; // the document keeps the other types in its master list only
    ReleaseSupportSurface(pEntity);
    ForgetEntity(pEntity);
    RemoveFromMaster(pEntity);
    delete pEntity;
    SetModifiedFlag();
}

void CTobrinDoc::ReleaseSupportSurface(CEntity* pEntity) {
    if (auto* pCurve = dynamic_cast<CCurve*>(pEntity))
        if (CSurface* pSupport = pCurve->GetSupportSurface())
            pSupport->Release();
}

void CTobrinDoc::DeleteMemberCurve(CCurve* pCurve, std::vector<CCompositeCurve*>& composites) {
    if (!Contains(pCurve))
        return;
    if (pCurve->GetUseCount() > 1) {
        pCurve->Release();
        return;
    }
    if (auto* pComposite = dynamic_cast<CCompositeCurve*>(pCurve))
        composites.push_back(pComposite);
    else
        RemoveEntity(pCurve);
}

void CTobrinDoc::DeleteCompositeCurve(CCompositeCurve* pComposite) {
    // Composites that belonged to a composite being deleted follow it; the work list keeps a deep
    // chain of them from a stored file off the stack.
    std::vector<CCompositeCurve*> pending{pComposite};
    while (!pending.empty()) {
        CCompositeCurve* pCurrent = pending.back();
        pending.pop_back();
        if (!Contains(pCurrent))
            continue;
        RemoveFromMaster(pCurrent);
        std::vector<CCurve*> members;
        const CObList& list = pCurrent->GetCurveList();
        for (POSITION pos = list.GetHeadPosition(); pos;)
            if (auto* pMember = dynamic_cast<CCurve*>(list.GetNext(pos)))
                members.push_back(pMember);
        for (CCurve* pMember : members)
            DeleteMemberCurve(pMember, pending);
        // A composite on a surface is counted there like any curve on it.
        ReleaseSupportSurface(pCurrent);
        ForgetEntity(pCurrent);
        delete pCurrent;
    }
    SetModifiedFlag();
}

BOOL CTobrinDoc::HasForeignCurveOn(const CSurface* pSurface) const {
    // The surface's own count says so already, unless a stored file lied about it: a curve left on
    // a deleted surface would evaluate through a dangling link.  The surface's own curves are its
    // trim curves and the members of its composite trim loops.
    std::unordered_set<const CObject*> own;
    const CObList& trims = pSurface->GetTrimCurves();
    for (POSITION pos = trims.GetHeadPosition(); pos;) {
        const CObject* pTrim = trims.GetNext(pos);
        own.insert(pTrim);
        if (auto* pComposite = dynamic_cast<const CCompositeCurve*>(pTrim)) {
            const CObList& members = pComposite->GetCurveList();
            for (POSITION m = members.GetHeadPosition(); m;)
                own.insert(members.GetNext(m));
        }
    }
    POSITION pos = m_entities.GetHeadPosition();
    while (pos) {
        auto* pCurve = dynamic_cast<CCurve*>(m_entities.GetNext(pos));
        if (pCurve && pCurve->GetSupportSurface() == pSurface && !own.count(pCurve))
            return TRUE;
    }
    return FALSE;
}

void CTobrinDoc::DeleteSurface(CSurface* pSurface) {
    if (!Contains(pSurface))
        return;
    if (!SurfaceIsFreeOfReferences(pSurface) || HasForeignCurveOn(pSurface)) {
        CString text;
        text.Format(kSurfaceReferencedWarning, pSurface->GetName().c_str());
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return;
    }
    RemoveFromMaster(pSurface);
    // A curve listed twice, or shared with another entity, is deleted once at most; composites
    // take their members with them.
    std::vector<CCompositeCurve*> composites;
    for (CCurve* pCurve : SurfaceCurvesToDelete(pSurface))
        DeleteMemberCurve(pCurve, composites);
    for (CCompositeCurve* pComposite : composites)
        DeleteCompositeCurve(pComposite);
    ForgetEntity(pSurface);
    delete pSurface;
    SetModifiedFlag();
}

void CTobrinDoc::CopyToUndoList(CGeoEntity* pEntity) {
    if (!pEntity)
        return;
    pEntity->SetSelected(FALSE);
    CGeoEntity* pCopy = nullptr;
    switch (pEntity->GetType()) {
    case ENT_PNTCLOUD:
        if (auto* p = dynamic_cast<CPntCloud*>(pEntity))
            pCopy = new CPntCloud(*p);
        break;
    case ENT_PNTCURVE:
        if (auto* p = dynamic_cast<CPntCurve*>(pEntity))
            pCopy = new CPntCurve(*p);
        break;
    case ENT_LINE:
        if (auto* p = dynamic_cast<CLine*>(pEntity))
            pCopy = new CLine(*p);
        break;
    case ENT_ARC:
        if (auto* p = dynamic_cast<CArc*>(pEntity))
            pCopy = new CArc(*p);
        break;
    case ENT_ELLIPSE:
        if (auto* p = dynamic_cast<CEllipse*>(pEntity))
            pCopy = new CEllipse(*p);
        break;
    case ENT_NURBSCURVE:
        if (auto* p = dynamic_cast<CNurbsCurve*>(pEntity))
            pCopy = new CNurbsCurve(*p);
        break;
    case ENT_PLANE:
    case ENT_CYLINDER:
    case ENT_CONE:
    case ENT_SPHERE:
        if (auto* p = dynamic_cast<CSurface*>(pEntity))
            pCopy = CopySurfaceWithReferences(p);
        break;
    default:
        break;
    }
    if (!pCopy) {
        AfxMessageBox(kUnsupportedUndoCopy);
        return;
    }
    m_undoList.AddTail(pCopy);
}

void CTobrinDoc::DiscardUndoList() {
    DeleteEvery(m_undoList);
}

void CTobrinDoc::OnUndo() {
    ClearPreviewObjects();
    // Each deletion takes the entity out of m_lastCreated: walk a copy.
    const CObList created(m_lastCreated);
    POSITION pos = created.GetHeadPosition();
    while (pos)
        DeleteEntity(static_cast<CGeoEntity*>(created.GetNext(pos)));
    m_lastCreated.RemoveAll();
    while (!m_undoList.IsEmpty()) {
        auto* pCopy = static_cast<CGeoEntity*>(m_undoList.RemoveHead());
        AddEntityWithAttributes(pCopy, pCopy->GetColorIndex(), pCopy->GetLayer());
    }
    SetModifiedFlag();
    RedrawAllViews();
}

void CTobrinDoc::ClearSelection() {
    if (m_selection.IsEmpty())
        return;
    ClearSelected(m_selection);
    RedrawAllViews();
}

void CTobrinDoc::UnselectLast() {
    if (m_selection.IsEmpty())
        return;
    static_cast<CGeoEntity*>(m_selection.RemoveTail())->SetSelected(FALSE);
    RedrawAllViews();
}

void CTobrinDoc::ClearSelection2() {
    if (m_selection2.IsEmpty())
        return;
    ClearSelected(m_selection2);
    RedrawAllViews();
}

void CTobrinDoc::UnselectLast2() {
    if (m_selection2.IsEmpty())
        return;
    static_cast<CGeoEntity*>(m_selection2.RemoveTail())->SetSelected(FALSE);
    RedrawAllViews();
}

void CTobrinDoc::AddMarker(CObject* pMarker) {
    if (pMarker)
        m_markers.AddTail(pMarker);
}

void CTobrinDoc::ClearMarkers() {
    DeleteEvery(m_markers);
}

void CTobrinDoc::AddPreviewObject(CObject* pObject) {
    if (pObject)
        m_previewObjects.AddTail(pObject);
}

void CTobrinDoc::ClearPreviewObjects() {
    DeleteEvery(m_previewObjects);
}

void CTobrinDoc::RedrawAllViews() {
    POSITION pos = GetFirstViewPosition();
    while (pos)
        GetNextView(pos)->Invalidate(FALSE);
}

BOOL CTobrinDoc::HasVisiblePointClouds() const {
    return AnyVisible(m_pointClouds);
}
BOOL CTobrinDoc::HasVisibleCurves() const {
    return AnyVisible(m_curves);
}
BOOL CTobrinDoc::HasVisibleSurfaces() const {
    return AnyVisible(m_surfaces);
}
BOOL CTobrinDoc::HasVisibleEntities() const {
    return HasVisiblePointClouds() || HasVisibleCurves() || HasVisibleSurfaces();
}

void CTobrinDoc::DeleteContents() {
    for (CObList* pList : {&m_pointClouds, &m_curves, &m_surfaces, &m_vectors, &m_transforms, &m_refFrames,
                           &m_selection, &m_selection2, &m_lastCreated, &m_transformResults})
        pList->RemoveAll();
    // The sketch cloud is one of the entities about to go: a later sketch must not append to it.
    if (SketchCloud && Contains(SketchCloud))
        SketchCloud = nullptr;
    DeleteEachOnce(m_entities);
    m_pMeasureCloud = nullptr;
    m_pLastBuilt = nullptr;
    m_pTransformHelper = nullptr;
    m_pExtensionLine = nullptr;
    DiscardUndoList();
    delete m_pRecognized;
    m_pRecognized = nullptr;
    delete m_pConstructPoints;
    m_pConstructPoints = nullptr;
    ClearMarkers();
    ClearPreviewObjects();
    // The views' pick candidates referred to the entities just deleted.
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CGraphicsView*>(GetNextView(pos)))
            pView->m_candidates.RemoveAll();
    // The user-view submenu belongs to this document's views; the main frame builds it again.
    CMainFrame* pFrame = GetMainFrame();
    CMenu* pMenu = pFrame ? pFrame->GetMenu() : nullptr;
    CMenu* pView = pMenu ? pMenu->GetSubMenu(kViewMenuPosition) : nullptr;
    CMenu* pViews = pView ? pView->GetSubMenu(kViewsMenuPosition) : nullptr;
    CString text;
    if (pViews && pViews->GetMenuString(kUserViewPosition, text, MF_BYPOSITION) && text == kUserViewTitle)
        pViews->DeleteMenu(kUserViewPosition, MF_BYPOSITION);
}

void CTobrinDoc::RebuildTypeLists() {
    for (CObList* pList : {&m_pointClouds, &m_curves, &m_surfaces, &m_vectors, &m_transforms, &m_refFrames})
        pList->RemoveAll();
    // The next id moves past the loaded ones first: the natural boundaries built below take ids
    // too, and must not repeat a loaded entity's.
    int maxId = 0;
    POSITION pos = m_entities.GetHeadPosition();
    while (pos)
        if (auto* pEntity = dynamic_cast<CEntity*>(m_entities.GetNext(pos)))
            maxId = std::max(maxId, pEntity->GetId());
    if (NextEntityId <= maxId)
        NextEntityId = maxId + 10;
    pos = m_entities.GetHeadPosition();
    while (pos) {
        auto* pObject = m_entities.GetNext(pos);
        auto* pEntity = dynamic_cast<CEntity*>(pObject);
        if (!pEntity)
            continue;
        const int type = pEntity->GetType();
        if (type == ENT_VECTOR) {
            if (dynamic_cast<CEntVector*>(pEntity))
                m_vectors.AddTail(pEntity);
            continue;
        }
        if (type == ENT_TRANSF) {
            if (dynamic_cast<CEntTransf*>(pEntity))
                m_transforms.AddTail(pEntity);
            continue;
        }
        auto* pGeo = dynamic_cast<CGeoEntity*>(pEntity);
        if (!pGeo)
            continue;
        const BOOL unlisted = pGeo->IsUnlisted();
        if (type == ENT_REFFRAME) {
            if (dynamic_cast<CRefFrame*>(pGeo))
                m_refFrames.AddTail(pGeo);
        } else if (type == ENT_PNTCLOUD) {
            if (dynamic_cast<CPntCloud*>(pGeo) && !unlisted)
                m_pointClouds.AddTail(pGeo);
        } else if (IsCurveType(type)) {
            auto* pCurve = dynamic_cast<CCurve*>(pGeo);
            if (!pCurve)
                continue;
            if (type == ENT_CMPSCURVE || pCurve->IsOnSurface())
                pCurve->ResolveReferences(m_entities);
            if (!unlisted && pCurve->GetUseCount() == 0)
                m_curves.AddTail(pCurve);
        } else if (IsSurfaceType(type) && type != 305 && type != 309) {
            auto* pSurface = dynamic_cast<CSurface*>(pGeo);
            if (!pSurface)
                continue;
            ResolveSurfaceReferences(pSurface, m_entities);
            if (!unlisted)
                m_surfaces.AddTail(pSurface);
        }
    }
}

BOOL CTobrinDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    // The idle hook shows the new document in one view.
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->m_bPendingPattern1 = TRUE;
    return TRUE;
}

BOOL CTobrinDoc::OnOpenDocument(const char* lpszPathName) {
    return CDocument::OnOpenDocument(lpszPathName) ? TRUE : FALSE;
}

void CTobrinDoc::OnFileClose() {
    if (CTobrinApp* pApp = GetTobrinApp())
        pApp->CloseActiveDocument();
}
