// The click handlers of the command modes: the left click of an edit, construct, transform,
// attribute, sketch, intersection or dimension command, one pick per click, each step prompted in the
// status bar.  Each mode's handler arrives with its command's code; until then a click in that mode
// picks nothing and changes nothing.
#include "ui/GraphicsView.h"

void CGraphicsView::OnAttributeClick(UINT, int, int) {}

void CGraphicsView::OnSketchClick(UINT, int, int) {}

void CGraphicsView::OnIntersectClick(UINT, int, int) {}

void CGraphicsView::OnDimensionClick(UINT, int, int) {}
