// View/Redraw and the graphics view's printing: the picture on one page, scaled to the page, and the
// print preview, which hides the main frame's toolbars and rotation bars while it runs.
#include "ui/GraphicsView.h"

#include "app/TobrinDoc.h"
#include "geometry/Curve.h"
#include "platform/DeviceContext.h"
#include "platform/MDIChildWnd.h"
#include "platform/Print.h"
#include "ui/MainFrame.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Every bar the preview hides, and the ones it shows again: the context bars stay hidden.
void ShowFrameBars(CMainFrame& frame, BOOL bShow) {
    CControlBar* const permanent[] = {
        &frame.m_wndEditBar, &frame.m_wndCmmBar,       &frame.m_wndMeasureBar,  &frame.m_wndPlaneBar,
        &frame.m_wndViewBar, &frame.m_wndRotBarBottom, &frame.m_wndRotBarRight, &frame.m_wndRotBarLeft};
    for (CControlBar* bar : permanent)
        frame.ShowControlBar(bar, bShow, FALSE);
    if (bShow)
        return;
    frame.ShowControlBar(&frame.m_wndConstructPointBar, FALSE, FALSE);
    frame.ShowControlBar(&frame.m_wndPointSourceBar, FALSE, FALSE);
    frame.ShowControlBar(&frame.m_wndPlaneFromEntitiesBar, FALSE, FALSE);
}

// The main frame after a preview: its bars, its docking on resizing and its views' tiling back.
// The previewed view is forgotten, so that no pointer to it outlives it.
void EndFramePreview(CMainFrame& frame) {
    ShowFrameBars(frame, TRUE);
    frame.m_bPrintPreview = FALSE;
    frame.m_pPreviewView = nullptr;
    frame.ArrangeViews();
}

// v / whole * part, truncated, as a pixel.
int ScalePixel(int v, int whole, int part) {
    return ScreenToPixel(v / static_cast<double>(whole) * part);
}

} // namespace

void CGraphicsView::OnRedraw() {
    CTobrinDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    pDoc->ClearPreviewObjects();
    // The curves sampled by their chord tolerance follow the zoom; a changed tolerance makes a curve
    // sample again when it is next drawn.  Uniformly divided curves keep their segments.
    const double tolerance = GetDisplayTolerance();
    POSITION pos = pDoc->m_curves.GetHeadPosition();
    while (pos) {
        auto* pCurve = dynamic_cast<CCurve*>(pDoc->m_curves.GetNext(pos));
        if (pCurve && pCurve->GetTessellationMode() == TESS_ADAPTIVE)
            pCurve->SetChordTolerance(tolerance);
    }
    Invalidate();
}

BOOL CGraphicsView::OnPreparePrinting(CPrintInfo* pInfo) {
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CGraphicsView::OnBeginPrinting(CDeviceContext*, CPrintInfo*) {}

void CGraphicsView::OnPrint(CDeviceContext* pDC, CPrintInfo* pInfo) {
    // A printing context puts the device in printer mode until OnEndPrinting.
    m_device.BeginDraw(pDC);
    RepairProjection();
    const int width = m_nClientWidth, height = m_nClientHeight;
    const CPrintInfo::DrawRect& page = pInfo->m_rectDraw;
    const int pageWidth = page.Width(), pageHeight = page.Height();
    // A view without a size or a page without area has no picture to scale: the page stays blank.
    if (width <= 0 || height <= 0 || pageWidth <= 0 || pageHeight <= 0)
        return;
    const CPoint offset = m_offset;
    const double scale = m_dScale;
    const double r =
        std::min(static_cast<double>(pageWidth) / width,
                 static_cast<double>(static_cast<float>(pageHeight) / static_cast<float>(height)));
    const int printWidth = ScreenToPixel(width * r), printHeight = ScreenToPixel(height * r);
    m_dScale = scale * r;
    m_nClientWidth = printWidth;
    m_nClientHeight = printHeight;
    m_offset.x = ScalePixel(offset.x, width, printWidth) + page.left;
    m_offset.y = ScalePixel(offset.y, height, printHeight) + page.top;
    CView::OnPrint(pDC, pInfo);
    m_offset = offset;
    m_dScale = scale;
    m_nClientWidth = width;
    m_nClientHeight = height;
}

void CGraphicsView::OnEndPrinting(CDeviceContext*, CPrintInfo*) {
    m_device.EndDraw();
    m_device.SetMode(CGraphicsDevice::kOffscreenMode);
}

void CGraphicsView::OnFilePrintPreview() {
    QPointer<CMainFrame> pFrame = m_pMainFrame ? m_pMainFrame : GetMainFrame();
    if (pFrame) {
        pFrame->m_bPrintPreview = TRUE;
        pFrame->m_pPreviewView = this;
        ShowFrameBars(*pFrame, FALSE);
    }
    if (CFrameWnd* pChild = GetParentFrame())
        pChild->ShowWindow(SW_SHOWMAXIMIZED);
    CView::OnFilePrintPreview();
    // A preview that did not start, or a view that went while it ran, got no end of it: the main
    // frame still gets its bars.
    if (pFrame && pFrame->m_bPrintPreview)
        EndFramePreview(*pFrame);
}

void CGraphicsView::OnEndPrintPreview(CDeviceContext* pDC, CPrintInfo* pInfo, CPoint point, CView* pView) {
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    CMainFrame* pFrame = m_pMainFrame ? m_pMainFrame : GetMainFrame();
    if (pFrame)
        EndFramePreview(*pFrame);
    if (CFrameWnd* pChild = GetParentFrame())
        pChild->ActivateFrame();
}
