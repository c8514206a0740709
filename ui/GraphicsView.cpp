// The graphics view: creation, size and paint, and the drawing of the picture (overlays, the entity
// lists, the pick markers) through the view's device.
#include "ui/GraphicsView.h"

#include "app/CommandIds.h"
#include "app/CommandMode.h"
#include "app/PickMarker.h"
#include "app/TobrinDoc.h"
#include "foundation/GeoEntity.h"
#include "foundation/Palette.h"
#include "platform/DeviceContext.h"
#include "platform/MDIChildWnd.h"
#include "ui/MainFrame.h"

#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNCREATE(CGraphicsView, CView)

BEGIN_MESSAGE_MAP(CGraphicsView, CView)
ON_COMMAND(ID_ZOOM_IN, &CGraphicsView::OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, &CGraphicsView::OnZoomOut)
ON_COMMAND(ID_AUTO_SCALE, &CGraphicsView::OnAutoScale)
ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, &CGraphicsView::OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, &CGraphicsView::OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_AUTO_SCALE, &CGraphicsView::OnUpdateZoom)
ON_COMMAND_RANGE(ID_VIEW_TOP, ID_VIEW_AXONOMETRIC, &CGraphicsView::OnStandardView)
ON_COMMAND(ID_SAVE_USER_VIEW, &CGraphicsView::OnSaveUserView)
ON_COMMAND_RANGE(ID_USER_VIEW_FIRST, ID_USER_VIEW_LAST, &CGraphicsView::OnUserView)
ON_COMMAND(ID_REDRAW, &CGraphicsView::OnRedraw)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CGraphicsView::OnFilePrintPreview)
ON_COMMAND(ID_SET_ROTATION_PIVOT, &CGraphicsView::OnSetRotationPivot)
ON_COMMAND(ID_USER_WINDOW, &CGraphicsView::OnUserWindow)
ON_COMMAND(ID_SET_TRANSLATION, &CGraphicsView::OnSetTranslation)
ON_COMMAND(ID_SET_ROTATION, &CGraphicsView::OnSetRotation)
ON_UPDATE_COMMAND_UI(ID_USER_WINDOW, &CGraphicsView::OnUpdateUserWindow)
ON_UPDATE_COMMAND_UI(ID_SET_ROTATION, &CGraphicsView::OnUpdateSetRotation)
ON_UPDATE_COMMAND_UI(ID_SET_TRANSLATION, &CGraphicsView::OnUpdateSetTranslation)
ON_UPDATE_COMMAND_UI(ID_SET_ROTATION_PIVOT, &CGraphicsView::OnUpdateSetRotationPivot)
ON_MESSAGE(WM_ROTBAR_BOTTOM, &CGraphicsView::OnRotBarBottom)
ON_MESSAGE(WM_ROTBAR_RIGHT, &CGraphicsView::OnRotBarRight)
ON_MESSAGE(WM_ROTBAR_LEFT, &CGraphicsView::OnRotBarLeft)
END_MESSAGE_MAP()

namespace {

// Part axes: 100 pixels long on the screen (an eighth of the page width when printing).
constexpr int kPartAxisPixels = 100;
constexpr int kPrintPartAxisDivisor = 8;
// The orientation triad: centred 35 pixels from the top-left corner, axes 25 pixels long; when
// printing width / 18 and width / 20.
constexpr int kTriadCentre = 35, kTriadLength = 25;
constexpr int kPrintTriadCentreDivisor = 18, kPrintTriadLengthDivisor = 20;
// The scale bar: about 50 pixels (width / 16 printing), 15 pixels from the lower-left corner, ticks
// 2 pixels up and down; when printing height / 40 from the corner and ticks of height / 150.
constexpr int kScaleBarPixels = 50, kPrintScaleBarDivisor = 16;
constexpr int kScaleBarMargin = 15, kPrintScaleBarMarginDivisor = 40;
constexpr int kScaleBarTick = 2, kPrintScaleBarTickDivisor = 150;
// The pick cursor's resource.
constexpr UINT kPickCursor = 1331;
// The selection colour of entities.
constexpr int kSelectedColourIndex = PAL_YELLOW;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

template <class F> void ForEachEntity(const CObList& list, F f) {
    POSITION pos = list.GetHeadPosition();
    while (pos)
        f(static_cast<CGeoEntity*>(list.GetNext(pos)));
}

} // namespace

CGraphicsView* GetActiveGraphicsView() {
    CMainFrame* pFrame = GetMainFrame();
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CGraphicsView*>(pChild->GetActiveView()) : nullptr;
}

double ActiveDisplayTolerance() {
    // A view at scale 1 draws to half a pixel.
    constexpr double kScaleOneTolerance = 0.5;
    CGraphicsView* view = GetActiveGraphicsView();
    return view ? view->GetDisplayTolerance() : kScaleOneTolerance;
}

CGraphicsView::CGraphicsView() : m_pMainFrame(GetMainFrame()) {
    // The bitmap covers the client: Qt neither erases nor fills the background before a paint, and
    // whatever the system shows before the first paint is black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Every move reaches the view, so that the cursor and prompt follow the pick step.
    setMouseTracking(true);
}

CTobrinDoc* CGraphicsView::GetDocument() const {
    return dynamic_cast<CTobrinDoc*>(CView::GetDocument());
}

BOOL CGraphicsView::PreCreateWindow(CREATESTRUCT& cs) {
    m_device.CreateDevice();
    m_device.ClearSystemPalette();
    return CView::PreCreateWindow(cs);
}

int CGraphicsView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_device.CreateHalftonePalette();
    m_device.SetViewParameters(m_pivot, m_rotation, m_offset, m_dScale, m_dSymbolSize);
    return 0;
}

void CGraphicsView::OnInitialUpdate() {
    m_pDoc = GetDocument();
    SetStandardRotation(m_nStandardView);
    AutoScale(TRUE);
    CView::OnInitialUpdate();
}

void CGraphicsView::ShowPickCursor() {
    SetViewCursor(kPickCursor);
}

void CGraphicsView::ForgetEntity(const CObject* pEntity) {
    while (POSITION pos = m_candidates.Find(pEntity))
        m_candidates.RemoveAt(pos);
}

void CGraphicsView::OnSize(UINT nType, int cx, int cy) {
    if (m_nClientWidth > 0 && m_nClientHeight > 0) {
        // The picture keeps its relative place in the client.
        m_offset.x = ScreenToPixel(m_offset.x / static_cast<double>(m_nClientWidth) * cx + 0.5);
        m_offset.y = ScreenToPixel(m_offset.y / static_cast<double>(m_nClientHeight) * cy + 0.5);
    } else {
        m_offset.x = cx / 2;
        m_offset.y = cy / 2;
    }
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    m_device.ResizeBitmap(static_cast<int>(nType), cx, cy);
    if (m_bFitPending && cx > 0 && cy > 0) {
        m_bFitPending = false;
        AutoScale(FALSE);
    }
}

void CGraphicsView::resizeEvent(QResizeEvent* e) {
    const QWidget* top = window();
    OnSize(top && top->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED, e->size().width(), e->size().height());
    CView::resizeEvent(e);
}

void CGraphicsView::paintEvent(QPaintEvent* e) {
    // Whether the whole client is to be painted is read before painting begins.  A view that its
    // frame or the screen cuts off gets paints of the part that can be seen: that part is the whole.
    const QRect visible = visibleRegion().boundingRect();
    const bool whole = e->rect() == rect() || (!visible.isEmpty() && e->rect().contains(visible));
    CDeviceContext dc(this);
    OnPaint(&dc, whole);
    DrawRubberBand(&dc);
}

void CGraphicsView::OnPaint(CDeviceContext* pDC, bool bWhole) {
    m_device.BeginDraw(pDC);
    if (bWhole) {
        m_device.SetMode(CGraphicsDevice::kOffscreenMode);
        m_device.Clear();
        OnDraw(pDC);
    }
    m_device.Present();
    // A client larger than the bitmap (the bitmap is at least 2 x 2) shows black beyond it.
    if (pDC) {
        const int w = pDC->Width(), h = pDC->Height();
        const int bw = m_device.GetWidth(), bh = m_device.GetHeight();
        if (w > bw)
            OnEraseBkgnd(pDC, bw, 0, w - bw, h);
        if (h > bh)
            OnEraseBkgnd(pDC, 0, bh, std::min(w, bw), h - bh);
    }
    m_device.EndDraw();
}

void CGraphicsView::OnEraseBkgnd(CDeviceContext* pDC, int x, int y, int width, int height) {
    if (pDC && width > 0 && height > 0)
        pDC->FillSolidRect(x, y, width, height, kBlack);
}

void CGraphicsView::DrawOffscreen() {
    m_device.SetMode(CGraphicsDevice::kOffscreenMode);
    m_device.BeginDraw(nullptr);
    m_device.Clear();
    OnDraw(nullptr);
    m_device.EndDraw();
}

void CGraphicsView::OnDraw(CDeviceContext*) {
    // A projection damaged from outside would draw nothing useful and could stall the scale bar.
    // On a page the scale is the screen's times the page ratio, beyond the screen's range:
    // OnPrint repairs the screen's projection before it scales it.
    if (m_device.GetMode() != CGraphicsDevice::kPrinterMode)
        RepairProjection();
    if (!m_pDoc)
        return;
    const int flags = m_pDoc->m_nDisplayFlags;
    if (flags & SHOW_PART_AXES)
        DrawPartAxes();
    if (flags & SHOW_ORIENTATION_AXES)
        DrawOrientationAxes();
    if (flags & SHOW_VIEW_SCALE)
        DrawViewScale();
    if (flags & SHOW_REF_FRAMES)
        DrawAuxiliaryList();
    if (m_nShowPivot & 1)
        DrawPivotMarker();
    DrawEntities();
    DrawPickMarkers();
    DrawPickMarkers2();
}

void CGraphicsView::DrawEntities() {
    if (!m_pDoc)
        return;
    CTobrinDoc& doc = *m_pDoc;
    auto pass = [&](const CObList& list, int penWidth) {
        if (m_device.GetPenWidth() != penWidth)
            m_device.SetPenWidth(penWidth);
        ForEachEntity(list, [&](CGeoEntity* e) {
            // A layer outside the table (the load repairs those) counts as shown.
            const int layer = e->GetLayer();
            if (layer >= 0 && layer < CTobrinDoc::kLayerCount && !doc.m_layerVisible[layer])
                return;
            if (!e->IsSelected()) {
                e->Draw(&m_device);
                return;
            }
            // The entity's own value goes back afterwards, also one outside the palette.
            const COLORREF own = e->GetColor();
            e->SetColorIndex(kSelectedColourIndex);
            e->Draw(&m_device);
            e->SetColor(own);
        });
    };
    pass(doc.m_surfaces, doc.m_nSurfacePenWidth);
    pass(doc.m_pointClouds, doc.m_nCloudPenWidth);
    pass(doc.m_curves, doc.m_nCurvePenWidth);
}

void CGraphicsView::DrawPartAxes() {
    const bool printing = m_device.GetMode() == CGraphicsDevice::kPrinterMode;
    const int pixels = printing ? m_nClientWidth / kPrintPartAxisDivisor : kPartAxisPixels;
    const double d = pixels / m_dScale;
    struct Axis {
        CPosition end;
        COLORREF colour;
        const char* label;
    };
    const Axis axes[] = {{CPosition(d, 0, 0), RGB(255, 0, 0), "X"},
                         {CPosition(0, d, 0), RGB(0, 255, 0), "Y"},
                         {CPosition(0, 0, d), RGB(0, 0, 255), "Z"}};
    const CPosition origin;
    for (const Axis& a : axes) {
        m_device.SetColor(a.colour);
        m_device.MoveTo3D(origin);
        m_device.LineTo3DClipped(a.end);
        m_device.TextAt3D(a.end, a.label);
    }
    m_device.SetColor(kWhite);
}

void CGraphicsView::DrawOrientationAxes() {
    const bool printing = m_device.GetMode() == CGraphicsDevice::kPrinterMode;
    const int c = printing ? m_nClientWidth / kPrintTriadCentreDivisor : kTriadCentre;
    const int a = printing ? m_nClientWidth / kPrintTriadLengthDivisor : kTriadLength;
    struct Axis {
        CVector e;
        int colour;
        const char* label;
    };
    const Axis axes[] = {{CVector(a, 0, 0), PAL_RED, "x"},
                         {CVector(0, a, 0), PAL_GREEN, "y"},
                         {CVector(0, 0, a), PAL_BLUE, "z"}};
    for (const Axis& axis : axes) {
        const CVector w = m_rotation.RotateVector(axis.e);
        const int x = c + ScreenToPixel(w.X()), y = c - ScreenToPixel(w.Y());
        m_device.SetColor(PaletteColor(axis.colour));
        m_device.MoveTo2D(c, c);
        m_device.LineTo2D(x, y);
        m_device.TextOut2D(x, y, axis.label);
    }
}

void CGraphicsView::DrawAuxiliaryList() {
    if (m_pDoc)
        ForEachEntity(m_pDoc->m_refFrames, [&](CGeoEntity* e) { e->Draw(&m_device); });
}

void CGraphicsView::DrawViewScale() {
    const bool printing = m_device.GetMode() == CGraphicsDevice::kPrinterMode;
    const int width = m_nClientWidth, height = m_nClientHeight;
    const int target = printing ? width / kPrintScaleBarDivisor : kScaleBarPixels;
    double d = target / m_dScale;
    // The search for a round length ends only for a finite positive length (a page narrower than
    // the divisor gives none).
    if (!(d > 0.0) || !std::isfinite(d))
        return;
    int e = 0;
    while (d < 1.0) {
        d *= 10.0;
        --e;
    }
    while (d > 10.0) {
        d *= 0.1;
        ++e;
    }
    // Dividing by an exact power of ten keeps 7 x 10^-2 the double nearest 0.07.
    const double digit = std::trunc(d);
    const double length = e >= 0 ? digit * std::pow(10.0, e) : digit / std::pow(10.0, -e);
    m_device.SetColor(PaletteColor(PAL_YELLOW));
    const int x0 = printing ? height / kPrintScaleBarMarginDivisor : kScaleBarMargin;
    const int y = printing ? height - height / kPrintScaleBarMarginDivisor : height - kScaleBarMargin;
    const int m = printing ? height / kPrintScaleBarTickDivisor : kScaleBarTick;
    const int x1 = x0 + ScreenToPixel(length * m_dScale);
    m_device.MoveTo2D(x0, y + m);
    m_device.LineTo2D(x0, y - m);
    m_device.MoveTo2D(x0, y);
    m_device.LineTo2D(x1, y);
    m_device.MoveTo2D(x1, y + m);
    m_device.LineTo2D(x1, y - m);
    char format[16];
    std::snprintf(format, sizeof format, "%%0.%df", e < 0 ? -e : 1);
    char label[64];
    std::snprintf(label, sizeof label, format, length);
    m_device.TextOut2D(x1 + 2 * m, y - 2 * m, label);
}

void CGraphicsView::DrawPivotMarker() {
    m_device.SetColor(PaletteColor(PAL_GRAY));
    m_device.DrawPivotMarker(m_pivot, CVector(0, 0, 1), 0.0);
}

namespace {
void DrawMarkerList(const CObList& list, CGraphicsDevice& device) {
    POSITION pos = list.GetHeadPosition();
    while (pos)
        if (auto* marker = dynamic_cast<CPickMarker*>(list.GetNext(pos)))
            marker->Draw(&device);
}
} // namespace

void CGraphicsView::DrawPickMarkers() {
    if (m_pDoc)
        DrawMarkerList(m_pDoc->m_markers, m_device);
}

void CGraphicsView::DrawPickMarkers2() {
    if (m_pDoc)
        DrawMarkerList(m_pDoc->m_previewObjects, m_device);
}
