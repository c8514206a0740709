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
// the standard and user views change the projection (GraphicsViewZoom.cpp); RETURN is handled in
// GraphicsViewInput.cpp.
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

class CBox;
class CCmdUI;
class CDeviceContext;
class CEntity;
class CMainFrame;
class CPrintInfo;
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

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // A zoom all asked for before the client had a size, done by the first OnSize.
    bool m_bFitPending = false;

    DECLARE_MESSAGE_MAP()
};

// The active view of the main frame's active MDI child when it is a graphics view; else null.
CGraphicsView* GetActiveGraphicsView();
