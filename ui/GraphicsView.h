#pragma once
// CGraphicsView: the view of the document template; each document shows in one to four of them.
// So far it holds the projection state that the document stores with a window pattern (rotation,
// screen offset, scale, symbol size), the standard view and slot that the patterns give it, and the
// candidates of the last pick, which the document clears when an entity leaves it.  It paints its
// background only; the drawing device, the entity drawing, picking and input come with the rest of
// the view.

#include "foundation/Matrix.h"
#include "foundation/Position.h"
#include "platform/ObList.h"
#include "platform/Point.h"
#include "platform/View.h"

class CEntity;
class CMainFrame;
class CTobrinDoc;

class CGraphicsView : public CView {
    DECLARE_DYNCREATE(CGraphicsView)
public:
    CGraphicsView();
    ~CGraphicsView() override = default;

    CTobrinDoc* GetDocument() const;
    void OnInitialUpdate() override;

    // A chord tolerance in model units that gets finer as the view zooms in: the base tolerance over
    // the scale, the scale taken at most 100.
    double GetDisplayTolerance() const;
    // RETURN from the keyboard or the controller's remote control: completes the current step.
    void OnReturnKey(UINT nChar, UINT nRepCnt, UINT nFlags);

    // The pick cursor of the edit and transform commands.
    void ShowPickCursor();
    // An entity leaves the document: it is no pick candidate any more.
    void ForgetEntity(const CObject* pEntity);

    // The main frame's three rotation bars back to -180..180 at 0 (GraphicsViewBars.cpp); an
    // activated view starts with them at rest.
    void ResetRotationBars();
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    CMainFrame* m_pMainFrame = nullptr;
    CTobrinDoc* m_pDoc = nullptr;
    // Candidates of the last pick; refers to entities of the document, owns none.
    CObList m_candidates;
    CMatrix m_rotation;
    CPoint m_offset;
    double m_dScale = 1.0;
    double m_dSymbolSize = 1.0;
    CPosition m_pivot;
    int m_nStandardView = 0;
    int m_nSlot = 1;
    // The display tolerance at scale 1.
    double m_dBaseTolerance = 0.5;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The active view of the main frame's active MDI child when it is a graphics view; else null.
CGraphicsView* GetActiveGraphicsView();
