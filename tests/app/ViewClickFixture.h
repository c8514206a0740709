#pragma once
// The running program with its one view sized 800 x 600 in the top view at scale 1, so that the
// world point (x, y, 0) lies at the client pixel (400 + x, 300 - y): the fixture of the tests that
// click entities.  Pick confirmation is off; entities are added red on layer 0 unless told.

#include "AppFixture.h"

#include "foundation/Palette.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "ui/GraphicsView.h"

#include <QApplication>

#include <cmath>
#include <vector>

class ViewClickTest : public AppTest {
public:
    static constexpr int kWidth = 800, kHeight = 600;
    // The client pixel of the world origin.
    static constexpr int kX0 = kWidth / 2, kY0 = kHeight / 2;

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        DeliverPosted();
        QApplication::processEvents();
        m_doc = GetActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        m_view = GetActiveGraphicsView();
        ASSERT_NE(m_view, nullptr);
        m_view->parentWidget()->resize(kWidth, kHeight);
        QApplication::processEvents();
        ASSERT_EQ(m_view->m_nClientWidth, kWidth);
        ASSERT_DOUBLE_EQ(m_view->m_dScale, 1.0);
        ASSERT_EQ(m_view->m_offset, (CPoint{kX0, kY0}));
        m_doc->m_bConfirmPick = 0;
    }

    // What the tests (and the scenes they hand around) use.

    // The client pixel of a world point.
    static int PixelX(double x) { return kX0 + static_cast<int>(std::lround(x)); }
    static int PixelY(double y) { return kY0 - static_cast<int>(std::lround(y)); }
    // A left click at the world point (x, y), routed by the command mode as the view routes it.
    void Click(double x, double y) { m_view->OnLButtonDown(0, PixelX(x), PixelY(y)); }

    template <class T> T* Add(T* e, int colour = PAL_RED, int layer = 0) {
        m_doc->AddEntityWithAttributes(e, colour, layer);
        return e;
    }
    CLine* AddLine(double x0, double y0, double x1, double y1, int colour = PAL_RED, int layer = 0) {
        return Add(new CLine(CPosition(x0, y0, 0), CPosition(x1, y1, 0)), colour, layer);
    }
    // An arc about the origin in the XY plane.
    CArc* AddArc(double radius, double start, double sweep, int colour = PAL_RED, int layer = 0) {
        return Add(new CArc(CTransf(), radius, start, sweep), colour, layer);
    }
    // The entities of the class T in the list, in list order.
    template <class T> static std::vector<T*> All(const CObList& list) {
        std::vector<T*> v;
        POSITION pos = list.GetHeadPosition();
        while (pos)
            if (auto* e = dynamic_cast<T*>(list.GetNext(pos)))
                v.push_back(e);
        return v;
    }
    template <class T> std::vector<T*> CurvesOf() const { return All<T>(m_doc->m_curves); }

    CTobrinDoc* m_doc = nullptr;
    CGraphicsView* m_view = nullptr;
};
