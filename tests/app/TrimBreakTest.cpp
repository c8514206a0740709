// The trim/extend and break engines on lines, arcs and splines: which end moves for a new parameter
// and a pick on either side, extensions beyond the range (the straight piece of a spline), pieces
// of a break meeting where it was broken, the breaks refused, edits at the very ends saved and
// opened again, and Undo through the undo copies as the edit clicks keep them.
#include "AppFixture.h"

#include "algorithms/ExtendedCurve.h"
#include "algorithms/SplineFit.h"
#include "app/PickMarker.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The direction has unit length, since 0.36 + 0.64 = 1, so a parameter along the line equals the
// distance from its start. The line of length 10 ends at (7, 10, 3).
const CPosition kOrigin(1, 2, 3);
const CVector kDirection(0.6, 0.8, 0.0);
constexpr double kLength = 10.0;

void ExpectNear(const CPosition& a, const CPosition& b, double tol, const char* what) {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}

// Shared ground for the trim and break tests. The helpers put a known curve into the active
// document with colour 4 and layer 7, a test edits it through the document, and those two values
// show whether new pieces take over the attributes of the curve they came from.
class TrimBreakTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        doc = GetActiveDoc();
        ASSERT_NE(doc, nullptr);
    }
    // The document holds the line and the pointer returned is for looking at it, so callers do not
    // delete it. The same goes for the arc and spline helpers.
    CLine* AddLine() {
        auto* line = new CLine(kOrigin, kOrigin + kLength * kDirection);
        doc->AddEntityWithAttributes(line, 4, 7);
        return line;
    }
    // A quarter circle of radius 5 about (2, 1, 0) from angle 0, or a full circle.
    CArc* AddArc(double sweep = M_PI / 2) {
        // The default arc runs from (7, 1, 0) to (2, 6, 0). With a sweep of 2 pi both ends lie at
        // (7, 1, 0).
        auto* arc = new CArc(CTransf::Translation(CVector(2, 1, 0)), 5.0, 0.0, sweep);
        doc->AddEntityWithAttributes(arc, 4, 7);
        return arc;
    }
    // A cubic spline over [0, 1] through a gentle curve in the XY plane.
    CNurbsCurve* AddSpline() {
        // The points follow y = 0.05 x^2 for x from 0 to 19. The curve bends throughout, so its
        // tangents at the two ends differ and an extension along the wrong one would be noticed.
        CPntCloud points(20, 0, 0);
        for (int i = 0; i < 20; ++i)
            points.AddPoint(i, 0.05 * i * i, 0, 1, 0);
        int status = -1;
        CNurbsCurve* spline = fit_nurbs_curve(&points, 3, 5, 0, nullptr, &status);
        // A fatal assertion cannot be used in a function that returns a value, so a failed fit is
        // reported here and the test goes on.
        EXPECT_EQ(status, 0);
        doc->AddEntityWithAttributes(spline, 4, 7);
        return spline;
    }
    int CurveCount() const { return static_cast<int>(doc->m_curves.GetCount()); }

    CTobrinDoc* doc = nullptr;
};

TEST_F(TrimBreakTest, LineKeepsThePickedSideOrGrowsAtTheNearerEnd) {
    struct Case {
        // tn is where the line is to be cut or extended to and tp is where it was picked, both as
        // distances from the old start.
        double tn, tp;
        double start; // distance of the new start from the old one
        double length;
    };
    // For a line of 10 cut at 4, a pick at 7 keeps 4 to 10, so the start moves by 4 and 6 remain;
    // a pick at 2 keeps 0 to 4. Beyond the line the pick has no say: 12 moves the end, and -3
    // moves the start back, giving 3 + 10 = 13.
    const Case cases[] = {
        {4, 7, 4, 6},                     // trim: the part beyond the pick stays
        {4, 2, 0, 4},                     // trim: the part before the pick stays
        {12, 3, 0, 12},                   // extend beyond the end, whatever the pick
        {12, 11, 0, 12}, {-3, 5, -3, 13}, // extend back beyond the start
        {10, 4, 0, 10},                   // at the end: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tn);
        // The lines of earlier cases stay in the document. That does no harm, as each case looks
        // at its own line and nothing is counted.
        CLine* line = AddLine();
        doc->TrimExtendCurve(line, c.tn, c.tp);
        EXPECT_NEAR(line->GetLength(), c.length, 1e-12);
        ExpectNear(line->GetStartPoint(), kOrigin + c.start * kDirection, 1e-12, "start");
        ExpectNear(line->GetEndPoint(), kOrigin + (c.start + c.length) * kDirection, 1e-12, "end");
        // The display points follow.
        const double *x, *y, *z;
        // The returned n is used as the index of the last point, so the arrays hold n + 1 points.
        // They must have been renewed by the edit, or the last one would still lie at the old end.
        const int n = line->GetDisplayPoints(x, y, z);
        ASSERT_GE(n, 1);
        EXPECT_NEAR(x[n], line->GetEndPoint().X(), 1e-12);
    }
    // A line is lengthened in place, so no separate extension piece may have been recorded for any
    // of the cases.
    EXPECT_EQ(doc->m_pExtensionLine, nullptr);
}

TEST_F(TrimBreakTest, ArcMovesTheEndAwayFromThePick) {
    struct Case {
        const char* what;
        double tn, tp;
        double start, sweep;
    };
    // The quarter arc spans 0 to about 1.57, so a pick at 0.1 is near its start and one at 1.4
    // near its end. In a trim the picked side stays, while in an extension the end nearer the pick
    // is the one that moves.
    const Case cases[] = {
        {"trim, picked near the start", M_PI / 4, 0.1, 0, M_PI / 4},
        {"trim, picked near the end", M_PI / 4, 1.4, M_PI / 4, M_PI / 4},
        {"extend beyond the end, picked near the end", 3 * M_PI / 2, 1.4, 0, 3 * M_PI / 2},
        // Picked near the start, the arc grows backwards to the new angle instead.
        {"extend backwards, picked near the start", 3 * M_PI / 2, 0.1, 3 * M_PI / 2, M_PI},
        {"a negative angle, picked near the start", -M_PI / 4, 0.1, 7 * M_PI / 4, 3 * M_PI / 4},
        {"an angle a turn on", 2 * M_PI + M_PI / 4, 1.4, M_PI / 4, M_PI / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArc* arc = AddArc();
        doc->TrimExtendCurve(arc, c.tn, c.tp);
        // The new start is brought into one turn, so -pi/4 is stored as 7 pi/4. The old end at
        // pi/2 then counts as 5 pi/2, which leaves a sweep of 5 pi/2 - 7 pi/4 = 3 pi/4.
        EXPECT_NEAR(arc->GetStartAngle(), c.start, 1e-12);
        EXPECT_NEAR(arc->GetSweepAngle(), c.sweep, 1e-12);
        EXPECT_NEAR(arc->GetRadius(), 5.0, 0.0);
    }
}

TEST_F(TrimBreakTest, SplineTrimsItsRangeAndIsExtendedByAStraightPiece) {
    struct Case {
        const char* what;
        double tn, tp;
        double t0, t1;  // the spline's range afterwards
        bool extension; // a straight piece is added
        bool atEnd;     // it starts at the spline's end (else its start)
    };
    const Case cases[] = {
        {"trim the start", 0.3, 0.6, 0.3, 1.0, false, false},
        {"trim the end", 0.7, 0.2, 0.0, 0.7, false, false},
        {"extend the end", 1.2, 0.5, 0.0, 1.0, true, true},
        {"extend the start", -0.25, 0.5, 0.0, 1.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->DeleteContents();
        CNurbsCurve* spline = AddSpline();
        // The expected start and the point to be reached are worked out from the untouched spline.
        // After the trim its range has changed, so they could no longer be read from it in the
        // same way.
        const CPosition expectedStart = spline->PointAt(std::max(c.t0, 0.0));
        CExtendedCurve extended(spline);
        // For tn = 1.2 or -0.25 this point lies off the spline, on its straight continuation, and
        // the added piece must end there. For a trim it is not used.
        const CPosition reach = extended.PointAt(c.tn);
        doc->TrimExtendCurve(spline, c.tn, c.tp);
        // An extension leaves the spline's own range at 0 to 1, since the added length is a
        // separate line. A trim only narrows the range.
        EXPECT_DOUBLE_EQ(spline->GetParamRange().Low(), c.t0);
        EXPECT_DOUBLE_EQ(spline->GetParamRange().High(), c.t1);
        ExpectNear(spline->StartPoint(), expectedStart, 1e-12, "spline start");
        if (!c.extension) {
            EXPECT_EQ(doc->m_pExtensionLine, nullptr);
            EXPECT_EQ(CurveCount(), 1);
            continue;
        }
        // The piece is an entity of its own in the document, with the spline's colour and layer,
        // and m_pExtensionLine points to it so that the caller of the edit can find it.
        ASSERT_EQ(CurveCount(), 2);
        auto* piece = dynamic_cast<CLine*>(doc->m_pExtensionLine);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(doc->Contains(piece));
        EXPECT_EQ(piece->GetColorIndex(), 4);
        EXPECT_EQ(piece->GetLayer(), 7);
        const double t = c.atEnd ? 1.0 : 0.0;
        ExpectNear(piece->GetStartPoint(), spline->PointAt(t), 1e-9, "piece start");
        ExpectNear(piece->GetEndPoint(), reach, 1e-9, "piece end");
        // Along the tangent, as long as the parameter step at the spline's mean rate.
        const CVector tangent = CUnitVector(spline->Derivative(t)) * (c.atEnd ? 1.0 : -1.0);
        // The dot product with a unit vector equals the piece's length only if the piece runs
        // along the tangent, so direction and length are checked together. For tn = 1.2 the length
        // is 0.2 of the arc length, for -0.25 it is 0.25 of it.
        EXPECT_NEAR(CVector::DotProduct(piece->GetEndPoint() - piece->GetStartPoint(), tangent),
                    std::fabs(c.tn - t) * extended.ArcLength(), 1e-9);
    }
    // The next trim of a spline within its range forgets the piece (it stays in the document).
    CNurbsCurve* spline = static_cast<CNurbsCurve*>(doc->m_curves.GetHead());
    // The document still holds the spline and the piece from the last case, and the spline is at
    // the head because it was added first. Only the pointer to the piece is cleared, so the count
    // stays at 2.
    doc->TrimExtendCurve(spline, 0.5, 0.9);
    EXPECT_EQ(doc->m_pExtensionLine, nullptr);
    EXPECT_EQ(CurveCount(), 2);
}

TEST_F(TrimBreakTest, OtherCurvesAndParametersThatAreNoNumbersChangeNothing) {
    auto* ellipse = new CEllipse();
    doc->AddEntity(ellipse);
    // An ellipse can be neither trimmed nor broken: its full sweep stays as it was and the break
    // gives null.
    doc->TrimExtendCurve(ellipse, 0.5, 0.2);
    EXPECT_DOUBLE_EQ(ellipse->GetSweepParameter(), 2 * M_PI);
    EXPECT_EQ(doc->BreakCurveAt(ellipse, 0.5), nullptr);
    CLine* line = AddLine();
    // Ordering comparisons with NaN are all false, so a plain range check can let it through. Both
    // the new parameter and the pick are tried, and the length must stay exactly the same.
    doc->TrimExtendCurve(line, std::nan(""), 2);
    doc->TrimExtendCurve(line, 4, std::nan(""));
    EXPECT_EQ(line->GetLength(), kLength);
    EXPECT_EQ(doc->BreakCurveAt(line, std::nan("")), nullptr);
    doc->TrimExtendCurve(nullptr, 1, 2);
    EXPECT_EQ(doc->BreakCurveAt(nullptr, 1), nullptr);
}

TEST_F(TrimBreakTest, BreakGivesTwoPiecesThatMeet) {
    struct Case {
        const char* what;
        std::function<CCurve*()> make;
        double t;
        int markers;
    };
    // A line broken at its very start still counts as broken and leaves a first piece without
    // length. The full circle gets two markers, because its pieces meet at the old start as well
    // as at the break.
    const Case cases[] = {
        {"line", [this] { return AddLine(); }, 4.0, 1},
        {"line at its start", [this] { return AddLine(); }, 0.0, 1},
        {"arc", [this] { return AddArc(M_PI); }, M_PI / 3, 1},
        {"full circle", [this] { return AddArc(2 * M_PI); }, M_PI / 2, 2},
        {"spline", [this] { return AddSpline(); }, 0.4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->DeleteContents();
        CCurve* curve = c.make();
        const CPosition start = curve->StartPoint(), end = curve->EndPoint();
        const int id = curve->GetId();
        // The second piece is handed back without being added to the document, so it belongs to
        // the caller. The test frees it at the end of each case; the edit tests further down add
        // it to the document instead.
        std::unique_ptr<CCurve> piece(doc->BreakCurveAt(curve, c.t));
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(doc->Contains(piece.get()));
        EXPECT_EQ(piece->GetType(), curve->GetType());
        // The edited curve goes on as the first piece, and the new piece needs an id of its own so
        // the two are not taken for one entity.
        EXPECT_NE(piece->GetId(), id);
        ExpectNear(curve->StartPoint(), start, 1e-9, "first piece's start");
        ExpectNear(curve->EndPoint(), piece->StartPoint(), 1e-9, "where the pieces meet");
        ExpectNear(piece->EndPoint(), end, 1e-9, "second piece's end");
        EXPECT_EQ(doc->m_previewObjects.GetCount(), c.markers);
        // The marker at the tail stands at the break itself, where the second piece starts. For
        // the full circle this is the later of the two markers.
        auto* marker = dynamic_cast<CPickMarker*>(doc->m_previewObjects.GetTail());
        ASSERT_NE(marker, nullptr);
        ExpectNear(marker->m_position, piece->StartPoint(), 1e-9, "marker");
        // Markers would otherwise pile up in the preview list and spoil the count in the next
        // case.
        doc->ClearPreviewObjects();
    }
}

TEST_F(TrimBreakTest, BreakPiecesKeepTheirParameters) {
    CLine* line = AddLine();
    std::unique_ptr<CCurve> second(doc->BreakCurveAt(line, 4.0));
    EXPECT_NEAR(line->GetLength(), 4.0, 1e-12);
    EXPECT_NEAR(static_cast<CLine*>(second.get())->GetLength(), 6.0, 1e-12);

    // A full circle from s becomes an arc from s to t and one from t to s + 2 pi.
    auto* circle = new CArc(CTransf(), 3.0, 1.0, 2 * M_PI);
    doc->AddEntity(circle);
    // The circle starts at 1.0, so 0.5 is reached only after most of a turn, at 0.5 + 2 pi =
    // 6.783. The first arc sweeps 6.783 - 1 = 5.783 and the second the remaining 0.5, up to 7.283.
    std::unique_ptr<CCurve> rest(doc->BreakCurveAt(circle, 0.5)); // 0.5 lies at 0.5 + 2 pi
    auto* arc = static_cast<CArc*>(rest.get());
    EXPECT_NEAR(circle->GetStartAngle(), 1.0, 1e-12);
    EXPECT_NEAR(circle->GetSweepAngle(), 2 * M_PI - 0.5, 1e-12);
    // Unlike the start after a trim, this angle is not brought back into one turn: the second arc
    // goes on counting from where the first one ends.
    EXPECT_NEAR(arc->GetStartAngle(), 0.5 + 2 * M_PI, 1e-12);
    EXPECT_NEAR(arc->GetStartAngle() + arc->GetSweepAngle(), 1.0 + 2 * M_PI, 1e-12);
    EXPECT_EQ(arc->GetName(), circle->GetName());
    EXPECT_EQ(arc->GetLayer(), circle->GetLayer());

    CNurbsCurve* spline = AddSpline();
    std::unique_ptr<CCurve> tail(doc->BreakCurveAt(spline, 0.4));
    // The pieces keep the parameters of the whole spline, 0 to 0.4 and 0.4 to 1, instead of each
    // running from 0 to 1 again.
    EXPECT_DOUBLE_EQ(spline->GetParamRange().High(), 0.4);
    EXPECT_DOUBLE_EQ(tail->GetParamRange().Low(), 0.4);
    EXPECT_DOUBLE_EQ(tail->GetParamRange().High(), 1.0);
    // The range is kept in the spline's data, so with shared data a later trim of one piece would
    // change the other one too.
    EXPECT_NE(static_cast<CNurbsCurve*>(tail.get())->GetData(), spline->GetData());
}

TEST_F(TrimBreakTest, BreaksThatWouldNotSplitTheCurveAreRefused) {
    struct Case {
        const char* what;
        std::function<CCurve*()> make;
        double t;
    };
    // The arc spans 0 to pi, so 3 pi is its end once a turn is taken off, while 3 pi/2 falls in
    // the gap. A spline is refused at its start, whereas a line is broken there, as the test of
    // the two pieces shows.
    const Case cases[] = {
        {"arc at its end", [this] { return AddArc(M_PI); }, M_PI},
        {"arc at its end a turn on", [this] { return AddArc(M_PI); }, 3 * M_PI},
        {"arc off its span", [this] { return AddArc(M_PI); }, 3 * M_PI / 2},
        {"line beyond its end", [this] { return AddLine(); }, 11.0},
        {"line before its start", [this] { return AddLine(); }, -1.0},
        {"spline at its start", [this] { return AddSpline(); }, 0.0},
        {"spline beyond its end", [this] { return AddSpline(); }, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->DeleteContents();
        CCurve* curve = c.make();
        const CPosition start = curve->StartPoint(), end = curve->EndPoint();
        // A refusal must leave no trace: null comes back, both ends stay put and no second curve
        // appears in the document.
        EXPECT_EQ(doc->BreakCurveAt(curve, c.t), nullptr);
        ExpectNear(curve->StartPoint(), start, 1e-12, "start");
        ExpectNear(curve->EndPoint(), end, 1e-12, "end");
        EXPECT_EQ(CurveCount(), 1);
    }
}

// Edits at the very ends of a curve: what they leave (a line of no length, an arc of no sweep, a
// spline left as it was rather than one with an empty range) is saved and opened again whole.
TEST_F(TrimBreakTest, EditsAtTheEndsLeaveCurvesThatReopen) {
    struct Case {
        const char* what;
        std::function<CCurve*()> make;
        bool breaks; // else a trim
        double t, tp;
        double lo, hi; // the edited curve's range afterwards
    };
    // A line or arc may shrink to nothing: a start moved to 10 on a line of 10 leaves a length of
    // 0. A spline trimmed to 0 to 0 or 1 to 1 would have an empty range, so it keeps 0 to 1.
    const Case cases[] = {
        {"spline: end trimmed back to its start", [this] { return AddSpline(); }, false, 0, 0, 0, 1},
        {"spline: start trimmed up to its end", [this] { return AddSpline(); }, false, 1, 1.5, 0, 1},
        {"spline: broken at its end", [this] { return AddSpline(); }, true, 1, 0, 0, 1},
        {"spline: left without range by an earlier trim",
         [this] {
             CNurbsCurve* s = AddSpline();
             // The empty range is written straight into the data, as the trims above refuse to
             // produce one. A further trim at 0.3 has to leave it alone, and it must still survive
             // saving and opening.
             s->GetData()->t0 = s->GetData()->t1 = 0.3;
             return s;
         },
         false, 0.3, 0.3, 0.3, 0.3},
        {"line: end trimmed back to its start", [this] { return AddLine(); }, false, 0, 0, 0, 0},
        {"line: start trimmed up to its end", [this] { return AddLine(); }, false, kLength, 11, 0, 0},
        {"line: broken at its start", [this] { return AddLine(); }, true, 0, 0, 0, 0},
        {"line: broken at its end", [this] { return AddLine(); }, true, kLength, 0, 0, kLength},
        {"arc: end trimmed back to its start", [this] { return AddArc(); }, false, 0, 0, 0, 0},
        {"arc: broken at its start", [this] { return AddArc(); }, true, 0, 0, 0, 0},
    };
    // A line's range by distance from its start, as the edits measure it.
    auto rangeOf = [](const CCurve* e) {
        // A line's range always starts at 0 here, wherever its start has moved to, so a start
        // trimmed up to the end shows as 0 to 0.
        if (const auto* line = dynamic_cast<const CLine*>(e))
            return CInterval(0.0, line->GetLength());
        return e->GetParamRange();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->DeleteContents();
        CCurve* curve = c.make();
        if (c.breaks) {
            // The spline refuses to be broken at its end, so the piece can be null and the edited
            // curve is then saved alone. Otherwise the document takes over the piece.
            if (CCurve* piece = doc->BreakCurveAt(curve, c.t))
                doc->AddEntityWithAttributes(piece, curve->GetColorIndex(), curve->GetLayer());
        } else {
            doc->TrimExtendCurve(curve, c.t, c.tp);
        }
        const CInterval range = rangeOf(curve);
        EXPECT_NEAR(range.Low(), c.lo, 1e-12);
        EXPECT_NEAR(range.High(), c.hi, 1e-12);

        // Types and ranges are noted from the document as it is saved, in list order, so they can
        // be matched by index with the curves read back.
        std::vector<int> types;
        std::vector<CInterval> ranges;
        for (POSITION pos = doc->m_curves.GetHeadPosition(); pos;) {
            auto* e = static_cast<CCurve*>(doc->m_curves.GetNext(pos));
            types.push_back(e->GetType());
            ranges.push_back(rangeOf(e));
        }
        const std::string path = ScratchPath("edited.qvt");
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        // Messages from the edit and the save are dropped, so that the check after opening sees
        // only what the opening itself reported.
        m_ui->Clear();
        CTobrinDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
        EXPECT_TRUE(m_ui->MessageTexts().empty());
        ASSERT_EQ(reopened.m_curves.GetCount(), static_cast<int>(types.size()));
        size_t i = 0;
        for (POSITION pos = reopened.m_curves.GetHeadPosition(); pos; ++i) {
            auto* e = static_cast<CCurve*>(reopened.m_curves.GetNext(pos));
            EXPECT_EQ(e->GetType(), types[i]);
            // Compared without tolerance: the file has to bring back the same doubles, not merely
            // close ones.
            EXPECT_EQ(rangeOf(e).Low(), ranges[i].Low());
            EXPECT_EQ(rangeOf(e).High(), ranges[i].High());
            // Even a curve without length or sweep must give at least one display point once it is
            // tessellated.
            e->Tessellate();
            EXPECT_GE(e->GetDisplayPointCount(), 1);
        }
    }
}

TEST_F(TrimBreakTest, UndoBringsBackTheCurvesAsTheyWere) {
    struct Case {
        const char* what;
        std::function<CCurve*()> make;
        bool breaks; // else a trim or extension
        double t, tp;
    };
    const Case cases[] = {
        {"trimmed line", [this] { return AddLine(); }, false, 4, 7},
        {"broken arc", [this] { return AddArc(); }, true, 0.5, 0},
        {"trimmed spline", [this] { return AddSpline(); }, false, 0.3, 0.6},
        {"extended spline", [this] { return AddSpline(); }, false, 1.3, 0.6},
        {"broken spline", [this] { return AddSpline(); }, true, 0.6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->DeleteContents();
        CCurve* curve = c.make();
        const int type = curve->GetType();
        const CPosition start = curve->StartPoint(), end = curve->EndPoint();
        // As the edit clicks do it.
        doc->m_lastCreated.RemoveAll();
        // The edit changes the curve in place, so its copy has to be taken first. Older undo
        // copies are discarded before that, which leaves this edit's copy as the single entry
        // checked below.
        doc->DiscardUndoList();
        doc->CopyToUndoList(curve);
        if (c.breaks) {
            CCurve* piece = doc->BreakCurveAt(curve, c.t);
            ASSERT_NE(piece, nullptr);
            doc->AddEntityWithAttributes(piece, curve->GetColorIndex(), curve->GetLayer());
            // The list names what Undo has to take out again. The edited curve belongs in it too,
            // as its copy comes back in its place, and if the piece were left out two curves would
            // remain.
            doc->m_lastCreated.AddTail(curve);
            doc->m_lastCreated.AddTail(piece);
        } else {
            doc->TrimExtendCurve(curve, c.t, c.tp);
            doc->m_lastCreated.AddTail(curve);
            // Set when a spline was extended by a straight piece. That piece is a second new
            // curve, so it has to go on Undo as well.
            if (doc->m_pExtensionLine)
                doc->m_lastCreated.AddTail(doc->m_pExtensionLine);
        }
        ASSERT_EQ(doc->m_undoList.GetCount(), 1);
        doc->OnUndo();
        ASSERT_EQ(CurveCount(), 1);
        // The restored curve is fetched from the document and the old pointer is not used again,
        // because Undo puts the copy in place of the edited curve.
        auto* restored = static_cast<CCurve*>(doc->m_curves.GetHead());
        EXPECT_EQ(restored->GetType(), type);
        ExpectNear(restored->StartPoint(), start, 1e-12, "start");
        ExpectNear(restored->EndPoint(), end, 1e-12, "end");
        EXPECT_EQ(restored->GetColorIndex(), 4);
        EXPECT_EQ(restored->GetLayer(), 7);
        // The copy has moved from the undo list into the document, so nothing is left for a second
        // Undo.
        EXPECT_TRUE(doc->m_undoList.IsEmpty());
    }
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

} // namespace
