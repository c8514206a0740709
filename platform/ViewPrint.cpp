// The view's part of the framework's printing: the print commands with and without the dialog, the
// print preview, and the run of the view's print calls on a printer.
#include "platform/DeviceContext.h"
#include "platform/MessageBox.h"
#include "platform/Point.h"
#include "platform/Print.h"
#include "platform/View.h"

#include <QPainter>
#include <QPointer>
#include <QPrinter>

namespace {
// The maximum page of a view that never said how many pages it has: only the first is printed.
constexpr UINT kUnknownMaxPage = 0xFFFF;

void RunPrint(CView& view, BOOL bDirect) {
    CPrintInfo info;
    info.m_bDirect = bDirect;
    if (!view.OnPreparePrinting(&info))
        return;
    if (!view.PrintPages(&AfxGetPrintService().GetPrinter(), &info))
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

// The preview asks for its pages on its own printer, as often as it needs them; a view that went
// away while the preview ran gives none.
class CViewPreviewJob : public CPrintPreviewJob {
public:
    CViewPreviewJob(CView& view, const CPrintInfo& info) : m_pView(&view), m_info(info) {}
    void PaintPages(QPrinter* pPrinter) override {
        if (!m_pView)
            return;
        CPrintInfo info = m_info;
        m_pView->PrintPages(pPrinter, &info);
    }

private:
    QPointer<CView> m_pView;
    CPrintInfo m_info;
};
} // namespace

void CView::OnFilePrint() {
    RunPrint(*this, FALSE);
}

void CView::OnFilePrintDirect() {
    RunPrint(*this, TRUE);
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    QPointer<CView> alive(this);
    CViewPreviewJob job(*this, info);
    AfxGetPrintService().RunPrintPreview(job);
    if (alive)
        OnEndPrintPreview(nullptr, &info, CPoint{}, this);
}

void CView::OnDraw(CDeviceContext*) {}

BOOL CView::OnPreparePrinting(CPrintInfo*) {
    return TRUE;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo)
        return FALSE;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        pInfo->m_pd.m_nFromPage = pInfo->GetMinPage();
        pInfo->m_pd.m_nToPage = pInfo->GetMaxPage();
        return TRUE;
    }
    return AfxGetPrintService().RunPrintDialog(pInfo->m_pd) == IDOK;
}

void CView::OnBeginPrinting(CDeviceContext*, CPrintInfo*) {}

void CView::OnPrint(CDeviceContext* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDeviceContext*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDeviceContext*, CPrintInfo*, CPoint, CView*) {}

BOOL CView::PrintPages(QPrinter* pPrinter, CPrintInfo* pInfo) {
    QPainter painter;
    if (!pPrinter || !pInfo || !painter.begin(pPrinter))
        return FALSE;
    pInfo->m_pPrinter = pPrinter;
    pInfo->m_bContinuePrinting = TRUE;
    {
        // The context goes before the painter ends.
        CDeviceContext dc(&painter);
        OnBeginPrinting(&dc, pInfo);
        const UINT from = pInfo->GetFromPage();
        UINT to = pInfo->GetToPage();
        if (pInfo->GetMaxPage() == kUnknownMaxPage)
            to = from;
        for (UINT page = from; page <= to && pInfo->m_bContinuePrinting; ++page) {
            if (page > from && !pPrinter->newPage())
                break;
            pInfo->m_nCurPage = page;
            // The painter's origin is the printable area's corner.
            pInfo->m_rectDraw = CPrintInfo::DrawRect{0, 0, dc.Width(), dc.Height()};
            OnPrint(&dc, pInfo);
        }
        OnEndPrinting(&dc, pInfo);
    }
    painter.end();
    pInfo->m_pPrinter = nullptr;
    return TRUE;
}
