// The view frame: a child frame without caption or border.
#include "ui/GraphicsViewFrame.h"

IMPLEMENT_DYNCREATE(CGraphicsViewFrame, CMDIChildWnd)

BOOL CGraphicsViewFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style = WS_CHILD | WS_VISIBLE;
    return CMDIChildWnd::PreCreateWindow(cs);
}
