#pragma once
// CGraphicsViewFrame: the MDI child frame that holds one graphics view.  It has no title bar or
// border of its own: the main frame places and sizes these frames itself by its window patterns.

#include "platform/MDIChildWnd.h"

class CGraphicsViewFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CGraphicsViewFrame)
public:
    CGraphicsViewFrame() = default;
    ~CGraphicsViewFrame() override = default;

    // Exactly child and visible, whatever style was asked for.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
