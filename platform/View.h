#pragma once
// CView: a document's view, a widget inside an MDI child frame.  The view class of a document
// template derives from it (DECLARE_DYNCREATE), paints and takes mouse and keys as a QWidget
// (paintEvent, resizeEvent, mousePressEvent, keyPressEvent, ...), and gets the framework's calls:
// OnInitialUpdate once its frame is built, OnUpdate from the document's UpdateAllViews,
// OnActivateView when its frame becomes or stops being the active MDI child.  Commands reach the
// view before its document; every event of the view runs under the framework's handler.

#include "platform/Wnd.h"

#include <QWidget>

class CDeviceContext;
class CDocument;
class CPrintInfo;
class QPrinter;
struct CPoint;

class CView : public QWidget, public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    // Leaves the document's view list.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnInitialUpdate();
    // Default: repaint.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // The view first, then its document (and the document's template).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The frame that holds the view (kept by the frame, which forgets itself before it goes).
    CFrameWnd* GetParentFrame() const override { return m_pParentFrame; }
    void SetParentFrame(CFrameWnd* pFrame) { m_pParentFrame = pFrame; }
    // Kept by CDocument::AddView / RemoveView.
    void SetDocument(CDocument* pDocument) { m_pDocument = pDocument; }

    // Printing (ViewPrint.cpp).  The commands, named in a view's message map as needed:
    // ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint) and so on.  A run: OnPreparePrinting (FALSE
    // ends it), OnBeginPrinting, OnPrint for each page of the range, OnEndPrinting.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // The picture; OnPrint's default draws it on the page.
    virtual void OnDraw(CDeviceContext* pDC);
    // Default: nothing to prepare.  A view calls DoPreparePrinting, which shows the print dialog
    // (not for a direct print or a preview) and is FALSE when the user cancelled it.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDeviceContext* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDeviceContext* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDeviceContext* pDC, CPrintInfo* pInfo);
    // After the preview has closed (pDC null: its pages are gone with it).
    virtual void OnEndPrintPreview(CDeviceContext* pDC, CPrintInfo* pInfo, CPoint point, CView* pView);
    // One run on a printer from OnBeginPrinting to OnEndPrinting; FALSE (nothing printed) when the
    // printer cannot start a job.
    BOOL PrintPages(QPrinter* pPrinter, CPrintInfo* pInfo);

protected:
    bool event(QEvent* e) override;

    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pParentFrame = nullptr;
};
