// The graphics view: its document link, pick candidates and background.
#include "ui/GraphicsView.h"

#include "app/TobrinDoc.h"
#include "platform/MDIChildWnd.h"
#include "ui/MainFrame.h"

#include <QPainter>

IMPLEMENT_DYNCREATE(CGraphicsView, CView)

CGraphicsView* GetActiveGraphicsView() {
    CMainFrame* pFrame = GetMainFrame();
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CGraphicsView*>(pChild->GetActiveView()) : nullptr;
}

CGraphicsView::CGraphicsView() : m_pMainFrame(GetMainFrame()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTobrinDoc* CGraphicsView::GetDocument() const {
    return dynamic_cast<CTobrinDoc*>(CView::GetDocument());
}

void CGraphicsView::OnInitialUpdate() {
    m_pDoc = GetDocument();
    CView::OnInitialUpdate();
}

void CGraphicsView::ShowPickCursor() {
    setCursor(Qt::CrossCursor);
}

void CGraphicsView::ForgetEntity(const CObject* pEntity) {
    while (POSITION pos = m_candidates.Find(pEntity))
        m_candidates.RemoveAt(pos);
}

void CGraphicsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
