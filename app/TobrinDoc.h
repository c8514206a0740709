#pragma once
// CTobrinDoc: the document, one per open ".qvt" file.  It owns every entity through its master list
// m_entities and keeps the per-category lists through which the views draw and pick them, the two
// selections, the entities made by the last edit and the undo copies of those it changed, the pick
// markers and preview objects, the projection plane, units, layers and colours, the user views and
// per-view states, and the sub-modes of the interactive commands (CommandMode.h).
//
// Ownership: the master list owns its entities; the type lists, both selections, m_lastCreated,
// m_transformResults and the entity pointers only refer to entities of the master list.  When an
// entity really leaves the document every one of those references to it is dropped, so that none is
// left dangling.  m_markers, m_previewObjects, m_undoList, m_pConstructPoints and m_pRecognized are
// owned and are not entities of the document.
//
// The list operations, selections, undo and clearing live in TobrinDoc.cpp; the command handlers of
// the command modes in TobrinDocCommands.cpp; storing and loading in TobrinDocStorage.cpp.

#include "foundation/Matrix.h"
#include "foundation/Position.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"
#include "platform/Document.h"
#include "platform/ObList.h"

#include <vector>

class CCmdUI;
class CCompositeCurve;
class CCurve;
class CDevCloud;
class CEntity;
class CGeoEntity;
class CGraphicsView;
class CMainFrame;
class CPntCloud;
class CSurface;

// The span counts the segment-count dialog offers for a measured spline of pointCount points:
// the largest, the smallest and the step between them.
struct SplineSpanRange {
    int maximum, minimum, step;
};
SplineSpanRange SplineSpanRangeFor(int pointCount);

// The point counts that complete a measured feature, program-wide, in their file order.
enum AutoMeasureIndex : int { AM_LINE = 0, AM_CIRCLE, AM_ARC, AM_SPLINE, AM_ELLIPSE, AM_SETPLANE, AM_COUNT };
extern int AutoMeasureCounts[AM_COUNT];
// The counts when the profile has none: Line 3, Circle 4, Arc 4, Spline 50, Ellipse 6, SetPlane 4.
extern const int kAutoMeasureDefaults[AM_COUNT];
// Their keys in the profile section kAutoMeasureSection.
extern const char* const kAutoMeasureKeys[AM_COUNT];
constexpr const char* kAutoMeasureSection = "AutoMeasure";
// Reads the six counts from the profile; a missing key, or a value below 1 (no measurement could
// ever reach it), gives the default.
void ReadAutoMeasureCounts();

// The units of a point file, in the order of the data-unit dialog's list, and their lengths.
enum DataUnit : int {
    DU_INCH = 0,
    DU_MILLIMETER,
    DU_FOOT,
    DU_MILE,
    DU_METER,
    DU_KILOMETER,
    DU_MIL,
    DU_MICRON,
    DU_CENTIMETER,
    DU_MICROINCH,
    DU_COUNT
};
extern const char* const kDataUnitNames[DU_COUNT];
// Metres per unit.
extern const double kDataUnitMetres[DU_COUNT];
// The unit of the last imported point file; "Millimeter" at start, kept between imports, not stored.
extern int DataUnitIndex;

// A saved user view: its label and the view rotation.
struct UserViewRecord {
    CString m_strLabel;
    CMatrix m_rotation;
};

// The states of the four view slots of a window pattern, as four arrays: rotations, screen offsets,
// scales and symbol sizes.  A load fills them and the main frame gives them to the views.
struct ViewStateRecords {
    CMatrix m_rotation[4];
    int m_offset[4][2] = {};
    double m_dScale[4] = {1.0, 1.0, 1.0, 1.0};
    double m_dSymbolSize[4] = {};
};

class CTobrinDoc : public CDocument {
    DECLARE_DYNCREATE(CTobrinDoc)
public:
    static constexpr int kLayerCount = 100;
    static constexpr int kMaxUserViews = 10;
    static constexpr int kViewSlots = 4;

    CTobrinDoc();
    // DeleteContents, then the members go.
    ~CTobrinDoc() override;

    // Entity lists.  Adding gives the entity the palette colour and the layer (vectors and
    // transforms have neither), appends it to the master list and to its type list, and marks the
    // document modified.
    void AddEntityWithAttributes(CEntity* pEntity, int nColorIndex, int nLayer);
    void AddEntity(CEntity* pEntity);
    void AddEntities(const CObList& list);
    // Removes and deletes an entity: composites and surfaces by their own branch, the rest by
    // RemoveEntity.  Types the document keeps only in its master list stay (nothing happens), and
    // so does a curve that a composite or a surface still uses.
    void DeleteEntity(CEntity* pEntity);
    void RemoveEntity(CEntity* pEntity);
    // A composite and the member curves that belong to it alone (member composites with theirs);
    // members shared with another composite only lose one use.
    void DeleteCompositeCurve(CCompositeCurve* pComposite);
    // A surface with the curves that only it uses; refused with a warning while other entities
    // still refer to it.
    void DeleteSurface(CSurface* pSurface);
    // Whether the entity is one of the document's (in the master list).
    BOOL Contains(const CObject* pEntity) const;

    // Undo.
    void CopyToUndoList(CGeoEntity* pEntity);
    void DiscardUndoList();
    void OnUndo();

    // Selections.
    void ClearSelection();
    void UnselectLast();
    void ClearSelection2();
    void UnselectLast2();

    // Owned display objects of the pick steps.
    void AddMarker(CObject* pMarker);
    void ClearMarkers();
    void AddPreviewObject(CObject* pObject);
    void ClearPreviewObjects();

    // Invalidates every view of the document (no erase); they redraw on their next paint.
    void RedrawAllViews();
    // The document's graphics views in the framework's order.
    std::vector<CGraphicsView*> GraphicsViews();

    // Measurement: the finished measurement cloud becomes its feature (TobrinDocMeasure.cpp).
    BOOL FinishMeasurement();
    // Builds the feature of the kind (measure kinds 0..7) from the cloud, which is left as it is;
    // compensate moves measured features by the tip value against the first approach vector.
    BOOL BuildEntityFromPoints(CPntCloud* pCloud, int nKind, BOOL bCompensate);
    // The spline kind: the span-count dialog builds the spline, compensation fits it again through
    // points moved sideways by the tip value.
    BOOL BuildMeasuredSpline(CPntCloud* pCloud, bool bCompensate, bool bApproachOk, const CVector& approach,
                             double dTip);

    // Automatic recognition (TobrinDocRecognize.cpp).  The gathered points of m_pMeasureCloud become
    // the feature they fit best, shown in the status bar; from three points on a copy is kept in
    // m_pRecognized.  FALSE when there are no points or the feature could not be built (the cloud
    // then stays in the document).
    BOOL AutoRecognizeFeature();
    // The kept copy rebuilt as the kind the override dialog gives; TRUE also when it is cancelled.
    // FALSE when the rebuild failed or there is no copy.  CommandMode is idle afterwards.
    BOOL OverrideRecognizedFeature();

    // Trim, extend and break (TobrinDocEdit.cpp).  Parameters: a line's distance from its start, an
    // arc's angle in radians, a NURBS curve's own parameter.  The end on the far side of tPick from
    // tNew moves to tNew; a spline extended beyond its range gets a new straight piece instead,
    // which becomes m_pExtensionLine.
    void TrimExtendCurve(CCurve* pCurve, double tNew, double tPick);
    // Shortens the curve to end at t and returns the new second piece (not added to the document),
    // or null when it cannot be broken there.
    CCurve* BreakCurveAt(CCurve* pCurve, double t);

    // Transforms (TobrinDocTransform.cpp).  Applies T to the entities of m_selection by
    // m_nTransformKind and m_nTransformAction (for TRANSFORM_PROJECT, T is the target plane);
    // m_transformResults holds what was made.  Returns the number of entities made.
    int TransformEntities(const CTransf& T);
    // The auxiliary cloud of the plane picks leaves the document (or is freed when it never joined
    // it) and is forgotten; FALSE when there was none.
    BOOL DeleteTransformHelper();
    // World and local axes of a placement; its scale is not applied.  The free functions of
    // algorithms/Frames.h (placement first) are reachable under the same names from member code.
    static CVector VectorToFrame(const CVector& v, const CTransf& placement);
    static CVector VectorFromFrame(const CVector& v, const CTransf& placement);
    static CPosition PointToFrame(const CPosition& p, const CTransf& placement);
    static CPosition PointFromFrame(const CPosition& p, const CTransf& placement);
    static CVector VectorToFrame(const CTransf& placement, const CVector& v);
    static CVector VectorFromFrame(const CTransf& placement, const CVector& v);
    static CPosition PointToFrame(const CTransf& placement, const CPosition& p);
    static CPosition PointFromFrame(const CTransf& placement, const CPosition& p);
    // The world point under the screen point (x, y) of the active graphics view at the view depth
    // depth.Z(); without an active view, that of the projection at rest (identity, scale 1).
    CPosition ScreenToWorld(double x, double y, const CVector& depth) const;
    static CPosition ScreenToWorld(const CGraphicsView* pView, double x, double y, const CVector& depth);

    BOOL HasVisiblePointClouds() const;
    BOOL HasVisibleCurves() const;
    BOOL HasVisibleSurfaces() const;
    BOOL HasVisibleEntities() const;

    // The framework's hooks.
    void DeleteContents() override;
    // After a load: the type lists again, the links between entities resolved, the next id raised
    // past the loaded ones.
    void RebuildTypeLists();
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* lpszPathName) override;
    void Serialize(CArchive& ar) override;

    // File/Close: the application closes the active document.
    void OnFileClose();
    // Adds the entities of a point file (reader type 0), a deviation file (1) or an entity file (3)
    // to the document, scaled from DataUnitIndex to the document's unit.  FALSE for another type or
    // when the file gives no list; the document is then unchanged.
    BOOL ImportPointFile(const char* lpszPathName, int nReaderType, BOOL bAskUnit);
    // File/Read Points.
    void OnReadPoints();

    // Command handlers of the command modes (TobrinDocCommands.cpp).
    void OnMeasurePoint();
    void OnMeasureLine();
    void OnMeasureCircle();
    void OnMeasureArc();
    void OnMeasureEllipse();
    void OnMeasureSpline();
    void OnPlaneMeasurement();
    void OnPlaneOffset();
    void OnShape();
    void OnRectangularPattern();
    void OnTrimExtendFirst();
    void OnTrimExtendBoth();
    void OnBreak();
    void OnDivide();
    void OnPosition();
    void OnDelete();
    void OnConstruct(UINT nID);
    void OnConstructMidpointOfPoints();
    void OnConstructEndpoint();
    void OnConstructMidpointOfLine();
    void OnConstructCenter();
    void OnConstructIntersection();
    void OnConstructPointsFromCloud();
    void OnPointSource(UINT nID);
    void OnPlaneFromTwoLines();
    void OnPlaneFromLineAndPoint();
    void OnPlaneFromThreePoints();
    void OnPlaneFromCircle();
    void OnPlaneFromEllipse();
    void OnTransform(UINT nID);
    void OnAttributes();
    void OnDimension(UINT nID);
    void OnSketch();
    void OnSketch1();
    void OnSketch2();
    void OnSketch3();
    void OnSketch4();
    void OnSketch5();
    void OnIntersect();

    // Update handlers: enabling by the controller's locks and the projection plane, check marks by
    // the sub-modes.
    void OnUpdateMeasure(CCmdUI* pCmdUI);
    void OnUpdatePlaneMeasurement(CCmdUI* pCmdUI);
    void OnUpdateScan(CCmdUI* pCmdUI);
    void OnUpdateSaveLocked(CCmdUI* pCmdUI);
    void OnUpdateEditOp(CCmdUI* pCmdUI);
    void OnUpdateConstructPointKind(CCmdUI* pCmdUI);
    void OnUpdatePointSource(CCmdUI* pCmdUI);
    void OnUpdatePlaneFromEntities(CCmdUI* pCmdUI);
    void OnUpdateSketch(CCmdUI* pCmdUI);
    void OnUpdateIntersect(CCmdUI* pCmdUI);

    // The menu commands that start no command mode, and their update rules (TobrinDocMenu.cpp).
    void OnExportIges();
    void OnExportDxf();
    void OnExportStep();
    // The area of the views, between the main frame's rotation bars, as an image on the clipboard.
    void OnCopyToClipboard();
    void OnMaxMeasPoints();
    void OnQualifyMode();
    void OnUnit();
    void OnMousePick();
    void OnShowHideLayers();
    void OnCurrentSettings();
    void OnDefaultSettings();
    void OnOrientationAxes();
    void OnPartAxes();
    void OnViewScale();
    void OnSelectTip();
    void OnCalibrateTip();
    void OnLocateSphere();
    void OnXyzDisplay();
    void OnActiveTipInfo();
    void OnSaveDatum();
    void OnRecallDatum();
    void OnEstablishDatum();
    void OnClearMpError();
    void OnUpdateXyzDisplay(CCmdUI* pCmdUI);
    void OnUpdateCopyToClipboard(CCmdUI* pCmdUI);
    void OnUpdateDisplayFlag(CCmdUI* pCmdUI);
    // Flips a bit of m_nDisplayFlags and redraws.
    void ToggleDisplayFlag(int nFlag);

    // Members, in the order of the stored and documented layout.
    int m_nFormatNumber = 1000;
    int m_nFormatDate = 19980601;
    CMainFrame* m_pMainFrame = nullptr;
    CObList m_entities;
    CObList m_pointClouds;
    CObList m_curves;
    CObList m_surfaces;
    CObList m_vectors;
    CObList m_transforms;
    CObList m_refFrames;
    CObList m_markers;
    CObList m_lastCreated;
    CObList m_undoList;
    CObList m_previewObjects;
    CGeoEntity* m_pExtensionLine = nullptr;
    CObList m_transformResults;
    CPntCloud* m_pTransformHelper = nullptr;
    CObList m_selection;
    CObList m_selection2;
    int m_nTransformPhase = 0;
    CPntCloud* m_pMeasureCloud = nullptr;
    CVector m_firstApproach{0.0, 0.0, 0.0};
    CPosition m_firstPoint;
    int m_nPatternKind = 2;
    int m_nMeasureKind = 8;
    CGeoEntity* m_pLastBuilt = nullptr;
    CPntCloud* m_pConstructPoints = nullptr;
    double m_dFilletRadius = 6.35;
    CPntCloud* m_pRecognized = nullptr;
    int m_allowOverride[6] = {};
    int m_nEditOp = 7;
    int m_nDrawKind = 0;
    int m_nDimensionKind = 0;
    int m_nConstructKind = 7;
    int m_nTransformKind = 4;
    int m_nConstructPointKind = 6;
    int m_nPlaneFromEntities = 5;
    int m_nPointSource = 6;
    int m_nTransformAction = 0;
    int m_layerVisible[kLayerCount];
    int m_nCurrentColour = 2;
    int m_nCurrentLayer = 0;
    int m_nDefaultColour = 2;
    int m_nDefaultLayer = 0;
    int m_nCloudPenWidth = 2;
    int m_nCurvePenWidth = 1;
    int m_nSurfacePenWidth = 1;
    BOOL m_bPlaneSet = FALSE;
    CTransf m_projectionPlane;
    int m_bMetric = 1;
    double m_dUnitFactor = 25.4;
    int m_bQualify = 0;
    int m_bConfirmPick = 1;
    UserViewRecord m_userViews[kMaxUserViews];
    int m_nUserViewCount = 0;
    ViewStateRecords m_viewStates;
    int m_nDisplayFlags = 0x11;

private:
    // Drops every reference the document keeps to an entity that leaves it (lists, selections,
    // pointers, the views' pick candidates).
    void ForgetEntity(const CEntity* pEntity);
    void RemoveFromMaster(const CEntity* pEntity);
    // A curve on a surface leaves the surface's count of curves on it.
    static void ReleaseSupportSurface(CEntity* pEntity);
    // The type list that takes entities of a type code; null for types kept in the master list only.
    CObList* TypeListOf(int type);
    // Whether a curve of the document other than the surface's trim curves lies on the surface.
    BOOL HasForeignCurveOn(const CSurface* pSurface) const;
    // Deletes a curve that a composite or surface being deleted used: alone (count 1) it goes,
    // shared it loses one use.  A composite that goes is appended to composites for its caller to
    // delete with its members.
    void DeleteMemberCurve(CCurve* pCurve, std::vector<CCompositeCurve*>& composites);
    // The measure and scan families drop the cloud of an unfinished measurement.
    void DropMeasureCloud();
    void EnterMeasure(int nKind);
    void EnterScan(int nKind);
    void EnterEdit(int nOp, bool bPickCursor);
    void SetConstructPointKind(int nKind);
    void SetPlaneFromEntities(int nKind);
    void EnterSketch(int nKind);
    // Storing and loading the view states (TobrinDocStorage.cpp).
    void StoreViewStates(CArchive& ar, const std::vector<CGraphicsView*>& views, int nStates);
    void LoadViewStates(CArchive& ar, int nStates);
    void RepairLoadedAttributes();

    DECLARE_MESSAGE_MAP()
};

// The document of the active MDI child of the main frame when it is a CTobrinDoc; else null.
CTobrinDoc* GetActiveDoc();

// The classifier of automatic recognition and its pieces (TobrinDocRecognize.cpp).
// The root of the mean of the squared deviation values; 0 for an empty cloud.
double RmsOfValues(const CDevCloud* pDeviations);
// One fit test on the document's m_pMeasureCloud: 0 line, 1 circle or arc, 2 ellipse.  bPass says
// whether the points fit that kind; dRatio (the RMS deviation over a size of the feature) is set
// only when the fit succeeded.
void TestFeatureFit(CTobrinDoc* pDoc, int nTest, BOOL& bPass, double& dRatio);
// The measure kind (MEASURE_LINE .. MEASURE_SPLINE) of m_pMeasureCloud, three or more points; sets
// m_allowOverride and keeps a copy of the cloud in m_pRecognized.
void ClassifyCloud(CTobrinDoc* pDoc, int& nKind);
