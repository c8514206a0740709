#pragma once
// CView: a document's view, a widget inside an MDI child frame.  The view class of a document
// template derives from it (DECLARE_DYNCREATE), paints and takes mouse and keys as a QWidget
// (paintEvent, resizeEvent, mousePressEvent, keyPressEvent, ...), and gets the framework's calls:
// OnInitialUpdate once its frame is built, OnUpdate from the document's UpdateAllViews,
// OnActivateView when its frame becomes or stops being the active MDI child.  Commands reach the
// view before its document; every event of the view runs under the framework's handler.

#include "platform/Wnd.h"

#include <QWidget>

class CDocument;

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

protected:
    bool event(QEvent* e) override;

    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pParentFrame = nullptr;
};
