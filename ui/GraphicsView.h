#pragma once
// CGraphicsView: the view of the document template; each document shows in one to four of them.
// A view owns a drawing device with an off-screen bitmap and holds its own projection: a rotation R
// about a pivot, a scale in pixels per model unit and the screen offset of the pivot, y pointing up.
// A world point P goes to v = R (P - pivot) and to the pixel (v.x scale + offset.x, offset.y -
// v.y scale).  The device reads these members by reference, so a change acts on the next drawing.
//
// A paint of the whole client draws the picture into the bitmap (overlays, the entities of the three
// lists, the pick markers) and copies it to the window; any smaller paint only copies the last
// picture.  Invalidations never erase and Qt folds many of them into one paint.  Zoom, zoom all and
// the standard and user views change the projection (GraphicsViewZoom.cpp), as do the pivot, User
// Window and the rotation bars (GraphicsViewNavigate.cpp); picking is in GraphicsViewPick.cpp, the
// mouse and keys in GraphicsViewInput.cpp; the clicks of the command modes each in their own file
// (GraphicsViewEditClicks, -Fillet, -ConstructClicks, -TransformClicks, -EntityClicks for attributes,
// dimensions and intersections, -SketchClicks).
//
// The scale stays finite and within kMinScale .. kMaxScale whatever asks for it (zooming out without
// end, a fit of an empty window, a damaged stored view), and the pixel offsets saturate instead of
// overflowing: a scale of 0 or infinity would leave the scale bar's search for a round length
// without end.

#include "foundation/GraphicsDevice.h"
#include "foundation/Matrix.h"
#include "foundation/Position.h"
#include "platform/ObList.h"
#include "platform/Point.h"
#include "platform/View.h"

class CArc;
class CBox;
class CCmdUI;
class CCurve;
class CDeviceContext;
class CEntity;
class CGeoEntity;
class CInvalidPickDlg;
class CLine;
class CMainFrame;
class CPlane;
class CPntCloud;
class CPrintInfo;
class CTransf;
class CTobrinDoc;

class CGraphicsView : public CView {
    DECLARE_DYNCREATE(CGraphicsView)
public:
    // The scale's range in pixels per model unit; zooming stops at either end.
    static constexpr double kMinScale = 1e-6;
    static constexpr double kMaxScale = 10000.0;
    // The standard views, numbered as m_nStandardView counts them.
    enum StandardView : int {
        VIEW_TOP = 0,
        VIEW_BOTTOM,
        VIEW_FRONT,
        VIEW_BACK,
        VIEW_LEFT,
        VIEW_RIGHT,
        VIEW_ISOMETRIC,
        VIEW_AXONOMETRIC,
        kStandardViewCount
    };
    // Display flags of the document: which overlays are drawn.
    enum DisplayFlag : int {
        SHOW_PART_AXES = 0x01,
        SHOW_ORIENTATION_AXES = 0x02,
        SHOW_REF_FRAMES = 0x04,
        SHOW_VIEW_SCALE = 0x10
    };
    // ResizeBitmap's size types.
    static constexpr UINT SIZE_RESTORED = 0;
    static constexpr UINT SIZE_MINIMIZED = 1;

    CGraphicsView();
    ~CGraphicsView() override = default;

    CTobrinDoc* GetDocument() const;

    // Creation: the device's context, then the projection handed to the device.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The document link, the standard view m_nStandardView and zoom all.
    void OnInitialUpdate() override;
    // The client size: the offset follows the client (the first size centres it) and the bitmap is
    // made again.  The picture is not drawn until the next paint.
    void OnSize(UINT nType, int cx, int cy);
    // A paint: the whole client (bWhole) is drawn again into the bitmap, then the bitmap is copied.
    void OnPaint(CDeviceContext* pDC, bool bWhole);
    // Fills the rectangle black: where the bitmap does not reach, nothing shows white.
    void OnEraseBkgnd(CDeviceContext* pDC, int x, int y, int width, int height);
    // The picture into the device's current target: overlays, entities, markers.
    void OnDraw(CDeviceContext* pDC) override;
    // The whole picture into the off-screen bitmap without a window (as a full paint draws it).
    void DrawOffscreen();

    // A chord tolerance in model units that gets finer as the view zooms in: the base tolerance over
    // the scale, the scale taken at most 100.
    double GetDisplayTolerance() const;
    // RETURN from the keyboard or the controller's remote control: completes the current step.
    void OnReturnKey(UINT nChar, UINT nRepCnt, UINT nFlags);

    // The pick cursor of the edit and transform commands.
    void ShowPickCursor();
    // An entity leaves the document: it is no pick candidate any more.
    void ForgetEntity(const CObject* pEntity);

    // Drawing: the three entity lists, then the overlays and marker lists of OnDraw.
    virtual void DrawEntities();
    void DrawPartAxes();
    void DrawOrientationAxes();
    void DrawAuxiliaryList();
    void DrawViewScale();
    void DrawPivotMarker();
    void DrawPickMarkers();
    void DrawPickMarkers2();

    // Zoom (GraphicsViewZoom.cpp).  ZoomBy zooms about the client centre; the scale stops at
    // kMinScale and kMaxScale and a factor that is not finite and positive is refused.
    void ZoomBy(double factor);
    // The union of the valid screen boxes of the point clouds, curves and surfaces; FALSE when none.
    BOOL ComputeViewBox(CBox& box);
    // Moves the picture so that the screen box's centre is at the client centre.
    void CenterOnBox(const CBox& box);
    // Zooms so that the screen box fills 80 percent of the tighter client dimension; FALSE (nothing
    // done) when neither side of the box has a size or the client has none.
    BOOL FitBox(const CBox& box);
    // Zoom all.  Before the client has a size the fit waits for the first OnSize.
    void AutoScale(BOOL bWaitCursor);
    // R := the standard view n (0..7); FALSE and nothing changed for any other n.
    BOOL SetStandardRotation(int n);
    static BOOL StandardViewRotation(int n, CMatrix& rotation);
    // A projection from elsewhere (a stored view state): a scale that is not finite and positive
    // becomes 1, one outside the range is held at its end, a rotation with a non-finite element
    // becomes the identity.  A zoom all still waiting for the first size is dropped.
    void SetViewState(const CMatrix& rotation, int offsetX, int offsetY, double scale);
    // The same repair applied to the view's own members.
    void RepairProjection();

    // Commands of the View menu.
    void OnZoomIn();
    void OnZoomOut();
    void OnAutoScale();
    void OnUpdateZoom(CCmdUI* pCmdUI);
    void OnStandardView(UINT nID);
    void OnSaveUserView();
    void OnUserView(UINT nID);

    // The main frame's three rotation bars back to -180..180 at 0 (GraphicsViewBars.cpp); an
    // activated view starts with them at rest.
    void ResetRotationBars();
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // View/Redraw and printing (GraphicsViewPrint.cpp).  The picture prints on one page, scaled to
    // fill the page's drawing rectangle in its tighter direction; from OnPrint to OnEndPrinting the
    // device draws on the printer (mode 2) and the client size is the picture's size on the page.
    // The preview hides the main frame's bars while it runs.
    void OnRedraw();
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDeviceContext* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDeviceContext* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDeviceContext* pDC, CPrintInfo* pInfo) override;
    void OnFilePrintPreview();
    void OnEndPrintPreview(CDeviceContext* pDC, CPrintInfo* pInfo, CPoint point, CView* pView) override;

    CMainFrame* m_pMainFrame = nullptr;
    CTobrinDoc* m_pDoc = nullptr;
    // Candidates of the last pick; refers to entities of the document, owns none.
    CObList m_candidates;
    // The display tolerance at scale 1.
    double m_dBaseTolerance = 0.5;
    // What the rotation bars and the Shift drag do: 0 rotate, 1 translate.
    int m_nBarMode = 0;
    // The rotation bar that sent the last message: 0 bottom, 1 right, 2 left, 3 none.
    int m_nLastBar = 3;
    // ViewSubMode: 0 none, 1 user window, 2 pivot pick, 5 Shift drag.
    int m_nSubMode = 0;
    BOOL m_bRotationChecked = TRUE;
    BOOL m_bRotationEnabled = TRUE;
    BOOL m_bTranslationChecked = FALSE;
    BOOL m_bTranslationEnabled = TRUE;
    BOOL m_bPivotChecked = FALSE;
    BOOL m_bPivotEnabled = TRUE;
    CGraphicsDevice m_device;
    CMatrix m_rotation;
    // Screen position of the pivot in pixels; set by the first OnSize.
    CPoint m_offset;
    double m_dScale = 1.0;
    // Model units per symbol unit: the device multiplies deviations and tolerance bands by it.  At 1 a
    // deviation spike or a band is drawn true to the model's scale, like the geometry.
    double m_dSymbolSize = 1.0;
    CPosition m_pivot;
    // The standard view OnInitialUpdate applies (StandardView); set by the window patterns.
    int m_nStandardView = 0;
    // The view's slot 1..4 in the window pattern; the main frame's.
    int m_nSlot = 1;
    // Client size in pixels, kept by OnSize.
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    // Last point of a Shift drag.
    int m_dragX = 0;
    int m_dragY = 0;
    // Bit 0: the pivot marker is drawn.
    int m_nShowPivot = 0;

    // ---- Picking (GraphicsViewPick.cpp) ----
    // Fills m_candidates with the visible entities of the three lists whose hit test takes (x, y) and
    // that pass both filters; TRUE when one remains.  *pFilteredOut := 1 when entities were hit but
    // the filters refused them all, else 0.
    BOOL PickEntities(int x, int y, unsigned nTypeFilter, unsigned nColourFilter, int* pFilteredOut);
    // One pick into the document's first selection (PickOne) or its second (PickOneForTransform): the
    // first candidate, or the one the confirmation dialog settles on.  FALSE on a miss (with the
    // notice when asked) or a cancelled confirmation.
    BOOL PickOne(int x, int y, unsigned nTypeFilter, unsigned nColourFilter, BOOL bShowNotice);
    BOOL PickOneForTransform(int x, int y, unsigned nTypeFilter, unsigned nColourFilter, BOOL bShowNotice);
    // The missed-pick notice goes (when there is one).
    void DestroyInvalidPickNotice();
    // The notice of the last miss, owned by the view, and the client point of that miss.
    CInvalidPickDlg* m_pInvalidPickDlg = nullptr;
    int m_noticeX = 0;
    int m_noticeY = 0;

    // ---- Pivot, User Window, the bar modes and the rotation bars (GraphicsViewNavigate.cpp) ----
    void OnSetRotationPivot();
    // The pivot from a click: the world-box centre of the entity picked there, else of everything;
    // the offset follows so that the picture does not move.
    void PickPivot(int x, int y);
    void SetPivotToAll();
    // The world-box centre of the first entity of the first selection (a point cloud, a curve, a
    // surface); the pivot stays when it has no box.
    void SetPivotToPoint();
    void SetPivotToCurve();
    void SetPivotToSurface();
    void OnUserWindow();
    // A completed rubber band of User Window: its box fills the client on its tighter side.
    void ZoomToBand(int x0, int y0, int x1, int y1);
    void OnSetTranslation();
    void OnSetRotation();
    void OnUpdateUserWindow(CCmdUI* pCmdUI);
    void OnUpdateSetRotation(CCmdUI* pCmdUI);
    void OnUpdateSetTranslation(CCmdUI* pCmdUI);
    void OnUpdateSetRotationPivot(CCmdUI* pCmdUI);
    // The degrees (rotation mode) or pixels (translation mode) of one rotation-bar message; the
    // thumb's codes keep the bar's last position in nLastPos.
    int ScrollStep(UINT nSBCode, int nPos, int& nLastPos) const;
    LRESULT OnRotBarBottom(WPARAM wParam, LPARAM lParam);
    LRESULT OnRotBarRight(WPARAM wParam, LPARAM lParam);
    LRESULT OnRotBarLeft(WPARAM wParam, LPARAM lParam);

    // ---- Mouse and keys (GraphicsViewInput.cpp) ----
    // The cursor of the sub-mode or pick step, and its prompt in the status bar.  TRUE.
    BOOL OnSetCursor();
    // Flags MK_* (platform/VirtualKeys.h), client pixels.
    void OnLButtonDown(UINT nFlags, int x, int y);
    void OnLButtonUp(UINT nFlags, int x, int y);
    void OnLButtonDblClk(UINT nFlags, int x, int y);
    void OnRButtonDown(UINT nFlags, int x, int y);
    void OnMouseMove(UINT nFlags, int x, int y);
    // Virtual keys VK_*; bit 0x4000 of the flags: the key was already down.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // ESC: cancels one step of the sub-mode or of the command.
    void OnEscapeKey(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The rubber band of User Window while it is dragged (client pixels), drawn inverted over the
    // picture; BandActive while the button is down.
    bool BandActive() const { return m_bBandActive; }
    void DrawRubberBand(CDeviceContext* pDC);
    // The cursor resource the view shows (1330 user window, 1331 pick, 20020 measuring; 0 the arrow).
    void SetViewCursor(UINT nCursor);
    UINT m_nCursor = 0;
    // RETURN in a spline construction: the construction points projected into the plane chosen and
    // a spline built through them.
    void FinishConstructedSpline();
    // The click handlers of the command modes, one pick per click, each in its mode's file.
    void OnEditClick(UINT nFlags, int x, int y);
    void OnConstructClick(UINT nFlags, int x, int y);
    void OnTransformClick(UINT nFlags, int x, int y);
    void OnAttributeClick(UINT nFlags, int x, int y);
    void OnSketchClick(UINT nFlags, int x, int y);
    void OnIntersectClick(UINT nFlags, int x, int y);
    void OnDimensionClick(UINT nFlags, int x, int y);

    // ---- Construct clicks (GraphicsViewConstructClicks.cpp) ----
    // OnConstructClick hands each click to OnConstructPick, which hands it to the handler of the
    // document's construct kind.
    void OnConstructPick(UINT nFlags, int x, int y);
    void OnConstructPointPick(UINT nFlags, int x, int y);
    // Lines (kind 1), arcs (2) and circles (3) through the points of the point source, or fitted to
    // a picked cloud.
    void OnConstructCurvePick(UINT nFlags, int x, int y);
    void OnConstructSplinePick(UINT nFlags, int x, int y);
    void OnProjectionPlanePick(UINT nFlags, int x, int y);
    // The parameter of the click (x, y) on the curve: a line's distance from its start, an arc's
    // angle, a spline's own parameter.
    double ClickParam(CCurve* pCurve, int x, int y);
    // The position the point source's pick at (x, y) gives; FALSE on a miss, after the first pick of
    // an intersection and when two curves do not meet (then the source becomes none).
    BOOL PickSourcePoint(int x, int y, CPosition& p);
    // Appends p to the construction points and marks it with a cross.
    BOOL AddConstructionPoint(const CPosition& p);
    // The feature fitted to a picked cloud (the line dialog, or the plane dialog and a measure kind:
    // circle, arc, spline); on success it is added and the cloud deleted.
    void BuildLineFromCloud(CPntCloud* pCloud);
    void BuildFromCloudInPlane(CPntCloud* pCloud, int nKind);

    // ---- Transform clicks (GraphicsViewTransformClicks.cpp) ----
    // OnTransformClick hands each click to OnTransformPick: in the first phase it adds one entity
    // that is not selected yet to the set; later it goes to the handler of the transform kind.
    void OnTransformPick(UINT nFlags, int x, int y);
    // The old and the new base, each the base point of a picked entity; the set moves by the step.
    void OnOldNewPick(UINT nFlags, int x, int y);
    // The target plane from the picks of the plane-from-entities method.
    void OnProjectPick(UINT nFlags, int x, int y);
    // The rotation point, then the axis: the normal of a plane from picks, turned towards the viewer;
    // the rotation-angle dialog gives the angle.
    void OnRotatePick(UINT nFlags, int x, int y);
    // The base point of a picked entity clicked at (x, y): a point's position, a line's start, middle
    // or end by the third of it clicked, a circle's or ellipse's centre, the nearer end of a spline by
    // the half of its range clicked, the origin for other curves.
    CPosition TransformBasePoint(CGeoEntity* pEntity, int x, int y);
    // One pick of the plane method into the second selection, three-point picks gathered in the
    // document's auxiliary cloud.  1 when the plane is built (its placement in placement), -1 when
    // the picks are refused (the message shown, the method back to none), 0 while picking.
    int PickTransformPlane(int x, int y, CTransf& placement);
    // ESC in the later phases: the last pick of the second selection goes (an entity of the set
    // keeps its highlight), with what it gave: the old base's cross, a point of the three-point cloud.
    void DropLastTransformPick();

    // ---- Edit clicks (GraphicsViewEditClicks.cpp) and fillets (GraphicsViewFillet.cpp) ----
    // OnEditClick hands each click to OnEditPick, which works by the document's edit operation.
    void OnEditPick(UINT nFlags, int x, int y);
    // Divide: the first picked curve cut at every crossing with the second (and the third) picked,
    // each piece added with its colour and layer; the third divide pick and RETURN run it.
    void DivideEntity();
    // The fillet construction's click: a line or an arc, then a line (or an arc after a line); the
    // fillet arc is added and the command ends.
    void OnFilletPick(UINT nFlags, int x, int y);
    // The fillet arc (not in the document) between two lines or a line and an arc, of the radius
    // the fillet-radius dialog gives; the picked entities end at its tangent points.  Null, with a
    // message, when no fillet is made; the entities are then unchanged.
    CArc* FilletLines(CLine* pLine1, double t1, CLine* pLine2, double t2);
    CArc* FilletLineArc(CLine* pLine, double tLine, CArc* pArc, double tArc);

    // ---- Attribute, dimension, sketch and intersection clicks ----
    // (GraphicsViewEntityClicks.cpp, GraphicsViewSketchClicks.cpp.)  OnAttributeClick,
    // OnDimensionClick, OnSketchClick and OnIntersectClick hand each click to these.
    // Attributes: the picked entity's colour and layer from the attribute dialog.
    void OnAttributesPick(UINT nFlags, int x, int y);
    // Dimension: the information dialog of the picked entity of the dimension kind.
    void OnInfoPick(UINT nFlags, int x, int y);
    // Sketch: points, a line, an arc, a circle, an ellipse or a point set from the world points of
    // the clicks, by the document's draw kind.
    void OnDrawPick(UINT nFlags, int x, int y);
    // Intersection: a point at every place where the two picked curves meet.
    void OnIntersectPick(UINT nFlags, int x, int y);
    // RETURN in a sketch: a point sketch ends (kind 4 flattened into its fitted plane first).
    void FinishPointSketch();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    // A zoom all asked for before the client had a size, done by the first OnSize.
    bool m_bFitPending = false;
    // The rubber band: dragged from m_bandStart to m_bandEnd while m_bBandActive.
    bool m_bBandActive = false;
    CPoint m_bandStart;
    CPoint m_bandEnd;
    // The bar message of one bar (0 bottom, 1 right, 2 left).
    LRESULT OnRotationBar(int nBar, WPARAM wParam, LPARAM lParam);
    // The picking of PickOne and PickOneForTransform into one of the selections; the notice is
    // placed (dx, -50) from the click.
    BOOL PickInto(int x, int y, unsigned nTypeFilter, unsigned nColourFilter, BOOL bShowNotice, bool bSecond,
                  int nNoticeDx);
    void ShowInvalidPickNotice(int x, int y, int dx);
    void EndBand(bool bCompleted);
    void SetPivotToBoxOf(CGeoEntity* pEntity);
    // R := M R.
    void TurnBy(const CMatrix& m);

    DECLARE_MESSAGE_MAP()
};

// The active view of the main frame's active MDI child when it is a graphics view; else null.
CGraphicsView* GetActiveGraphicsView();
// The active graphics view's display tolerance; without one, that of a view at scale 1.
double ActiveDisplayTolerance();

// ---- Pick filters ----
// The type filter bit of an entity (one bit per type code, arcs and full circles apart; 0 for a
// type no filter takes) and its colour filter bit (1 << palette index 0..14, 0x8000 for a colour
// outside the palette, 0x10000 for a selected entity, 0 for YELLOW).
unsigned EntityTypeMask(const CGeoEntity* pEntity);
unsigned EntityColourMask(const CGeoEntity* pEntity);
// Filters of the click handlers: every type; every colour, or every colour but the selected.
constexpr unsigned kPickAllTypes = 0xFFFFFFFFu;
constexpr unsigned kPickAllColours = 0xFFFFFFFFu;
constexpr unsigned kPickSelectedBit = 0x10000u;
constexpr unsigned kPickUnselectedColours = ~kPickSelectedBit;
// Type filter bits of the entity kinds the click handlers pick, and the groups they use.
constexpr unsigned kPickClouds = 0x1;
constexpr unsigned kPickPoints = 0x2;
constexpr unsigned kPickLines = 0x4;
constexpr unsigned kPickArcs = 0x8;
constexpr unsigned kPickFullCircles = 0x10;
constexpr unsigned kPickEllipses = 0x20;
constexpr unsigned kPickSplines = 0x100;
constexpr unsigned kPickArcsAndCircles = kPickArcs | kPickFullCircles;
constexpr unsigned kPickPointsAndCircles = kPickPoints | kPickFullCircles;
constexpr unsigned kPickLinesArcsSplines = kPickLines | kPickArcs | kPickSplines;
// Every curve kind (the point entity left out), and with it.
constexpr unsigned kPickCurves = 0x7FC;
constexpr unsigned kPickPointsAndCurves = kPickPoints | kPickCurves;

// The last entity of a selection list; null for an empty list.
CGeoEntity* LastPicked(const CObList& selection);
// The position of a point entity, else the entity's origin (the centre of an arc or circle).
CPosition PointOrCentre(CGeoEntity* pEntity);
// The main frame's prompt "Ready".
void ShowReadyPrompt();

// The plane of the picked entities by the plane-from-entities method (PlaneFromEntities), shared by
// the projection plane construction and the Project and Rotate transforms: two lines (the first two
// of picks), a line (the first of picks) and a point or a circle's centre (the last), the first three
// points of pPoints, or the placement of a picked circle, arc or ellipse (the last of picks).  0 with
// the placement set, else the message that refuses the picks.  (GraphicsViewConstructClicks.cpp)
UINT PlaneFromPickedEntities(int nMethod, const CObList& picks, const CPntCloud* pPoints, CTransf& placement);

// The last scroll position of the bottom, right and left rotation bar, shared by all views.
extern int LastBarPosition[3];

// The parameter of the click on the last curve picked for a constructed point (PickedCurveParam) or
// for a line, arc or circle (PickedCurveParam2), kept from the first pick of an intersection to the
// second and between constructions.
extern double PickedCurveParam;
extern double PickedCurveParam2;

// The click parameters of the edit picks on the first and the second curve (a line's distance from
// its start, an arc's angle, a spline's parameter) and of the fillet picks (a line's 0..1), kept
// between commands.
extern double EditClickParam;
extern double EditClickParam2;
extern double FilletParam1;
extern double FilletParam2;
// 1 when c lies clockwise of b seen from a, or on the line through them, in (x, y); else 0.
int IsLeftOfLine(const CPosition& a, const CPosition& b, const CPosition& c);

// The ends of a sketched line: the world points of its first and second click.
extern CPosition SketchPoint1;
extern CPosition SketchPoint2;

// The old base of the Old-New transform and the rotation point of the Rotate transform, at the
// origin until the first is picked and kept between commands.
extern CPosition OldBasePoint;
extern CPosition RotationCentre;
