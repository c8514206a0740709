/*
 * Runs a reader program as a child process, splits its printed text into lines of words, and walks
 * those lines in step with the exported entity list. There is one walk for IGES and STEP and one
 * for DXF. Both hold a cursor that moves only when the expected tag is met, so the order of the
 * checks must match the order in which the reader prints. The expected values come from the
 * entities themselves, placed and, for Open CASCADE, scaled by a length factor. Failures are
 * reported through GoogleTest, and a walk stops at the first entity that leaves the test failed.
 */
#pragma once
// The readers that are not ours, for the export tests: Open CASCADE reads IGES and STEP files
// (through the occt_dump program built for the tests), ezdxf reads and audits DXF files (through
// readers/dxf_dump.py).  Every entity of a list that the writers write must arrive, without a fail
// or warning of the reader, as a valid shape, with its geometry equal to the entity's to 1e-9: ends,
// centres, radii, axes, control points, weights and knots.  Kinds the writers skip are not looked for.

#include "ExportFixtures.h"
#include "export/DxfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace varlix_test {
namespace readers {

// An absolute limit, applied after lengths are scaled and used unchanged for directions, weights
// and knots. An x of 10.25 inches is compared as 260.35 mm, still to 1e-9.
constexpr double kTol = 1e-9;

// The reader's output: its lines split into words.
using Dump = std::vector<std::vector<std::string>>;

// Failures are recorded with ADD_FAILURE and EXPECT because the ASSERT macros only work in
// functions that return void. The caller therefore goes on with whatever was read, possibly
// nothing, and its first Take then fails as well.
inline Dump RunReader(const std::string& command) {
    Dump out;
    // The reader's error stream is folded into its output, so a traceback or a loader message
    // shows up in the failure text.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    // The pipe is drained to its end before pclose. Closing it earlier could kill the reader in
    // the middle of a write and turn a good run into a bad exit status.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << "\n" << text;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Blank lines are dropped, so a stored line has at least one word and DumpReader may look
        // at its first word without a check.
        if (!w.empty())
            out.push_back(w);
    }
    // A closing line with the single word end shows that the dump is complete. Output cut off
    // halfway is caught here even when the exit status is 0.
    EXPECT_TRUE(!out.empty() && out.back() == std::vector<std::string>{"end"}) << command << "\n" << text;
    return out;
}

// popen hands the command to a shell. Single quotes keep a path with spaces together as one
// argument.
inline std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Walks a dump line by line.
class DumpReader {
public:
    // The reader's messages are set aside.
    explicit DumpReader(const Dump& dump) {
        // Messages may stand anywhere between the data lines. Taking them out first keeps them
        // from disturbing the walk, and the line number that Take reports counts the remaining
        // lines only.
        for (const std::vector<std::string>& line : dump) {
            if (line[0] != "message") {
                m_dump.push_back(line);
                continue;
            }
            std::string text;
            for (const std::string& w : line)
                text += (text.empty() ? "" : " ") + w;
            m_messages.push_back(text);
        }
    }
    const std::vector<std::string>& Messages() const { return m_messages; }
    // True on the closing end line and also past the last line, so an empty dump counts as
    // finished too.
    bool AtEnd() const { return m_at >= m_dump.size() || m_dump[m_at][0] == "end"; }
    // Past the last line this yields a placeholder that matches no tag in use. It is static
    // because the result is a reference and must outlive the call.
    const std::vector<std::string>& Peek() const {
        static const std::vector<std::string> none{"(none)"};
        return m_at < m_dump.size() ? m_dump[m_at] : none;
    }
    // The next line, which must start with tag; its words after the tag.
    std::vector<std::string> Take(const std::string& tag) {
        const std::vector<std::string>& line = Peek();
        EXPECT_EQ(line[0], tag) << "at line " << m_at + 1;
        // On a wrong tag the cursor stays where it is and twelve nan words come back. That covers
        // the highest index the checks use, 10 for an ellipse, so indexing stays in range, and a
        // NaN fails the tolerance checks instead of passing as a value.
        if (line[0] != tag)
            return std::vector<std::string>(12, "nan");
        ++m_at;
        return std::vector<std::string>(line.begin() + 1, line.end());
    }
    std::vector<double> Numbers(const std::string& tag) {
        std::vector<double> v;
        for (const std::string& w : Take(tag))
            v.push_back(std::strtod(w.c_str(), nullptr));
        return v;
    }
    // Reads three numbers beginning at index from. A line that is too short gives NaN coordinates,
    // which ExpectNear reports as a mismatch.
    CVector Xyz(const std::string& tag, size_t from = 0) {
        const std::vector<double> v = Numbers(tag);
        return v.size() >= from + 3 ? CVector(v[from], v[from + 1], v[from + 2]) : CVector(NAN, NAN, NAN);
    }

private:
    Dump m_dump;
    std::vector<std::string> m_messages;
    size_t m_at = 0;
};

// Turns a position into the vector from the origin, which can be multiplied by the unit factor and
// compared like a direction.
inline CVector V(const CPosition& p) {
    return p - CPosition();
}

inline CVector operator-(const CVector& a, const CVector& b) {
    return a + (-b);
}

inline std::string Name(const CEntity* e) {
    return e->GetName().c_str();
}

// Compares the length of the difference, not each coordinate. With a NaN on either side the
// comparison is false, so the check fails.
inline void ExpectNear(const CVector& got, const CVector& want, const std::string& what) {
    EXPECT_LE((got - want).Length(), kTol)
        << what << ": got (" << got.X() << ", " << got.Y() << ", " << got.Z() << "), want (" << want.X()
        << ", " << want.Y() << ", " << want.Z() << ")";
}

inline void ExpectNear(double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, kTol) << what;
}

// Column 2 serves below as the normal of an arc or ellipse, column 0 as the direction of the
// ellipse's major axis.
inline CVector Column(const CTransf& t, int i) {
    return AppliedRotation(t).GetColumn(i);
}

// ---- Open CASCADE ----

// Checks one edge of the dump against a curve of the document; k converts its lengths.
inline void ExpectOcctCurve(DumpReader& d, CEntity* e, double k) {
    // An edge begins with a head line and its start, middle and end points, and the geometry line
    // follows. All four are taken before the size is asserted, because the branches below expect
    // the cursor on the geometry.
    const std::vector<std::string> head = d.Take("edge");
    const CVector start = d.Xyz("start"), mid = d.Xyz("mid"), end = d.Xyz("end");
    ASSERT_EQ(head.size(), 7u);
    EXPECT_EQ(head[6], "0") << "a reversed edge";
    if (auto* l = dynamic_cast<CLine*>(e)) {
        ExpectNear(start, V(l->GetStartPoint()) * k, "line start");
        ExpectNear(end, V(l->GetEndPoint()) * k, "line end");
        // Taken only to move the cursor on, since the two ends already fix a straight line.
        d.Take("line");
    } else if (auto* a = dynamic_cast<CArc*>(e)) {
        const std::vector<double> c = d.Numbers("circle");
        ASSERT_EQ(c.size(), 10u);
        const CVector centre = V(CPosition() + a->GetPlacement().GetTranslation()) * k;
        ExpectNear(CVector(c[0], c[1], c[2]), centre, Name(a) + " centre");
        ExpectNear(CVector(c[3], c[4], c[5]), Column(a->GetPlacement(), 2), Name(a) + " axis");
        ExpectNear(c[9], a->GetRadius() * k, Name(a) + " radius");
        // A whole turn has no ends to compare. It is enough that the edge closes and that its
        // middle lies at the radius and in the plane: a zero product with the normal means no
        // offset along it.
        if (std::fabs(a->GetSweepAngle()) >= CArc::kFullSweep) {
            ExpectNear(start, end, Name(a) + " closed");
            ExpectNear((mid - centre).Length(), a->GetRadius() * k, Name(a) + " on the circle");
            ExpectNear(CVector::DotProduct(mid - centre, Column(a->GetPlacement(), 2)), 0.0, Name(a));
        } else {
            double from, to;
            // The edge is expected to run counter-clockwise about the normal, whatever the sign of
            // the sweep. An arc starting at 1.0 with sweep -2.0 covers -1.0 to 1.0, so its far end
            // becomes the start. The middle point matters because the ends alone fit the
            // complementary arc as well.
            CounterClockwise(a->GetStartAngle(), a->GetSweepAngle(), from, to);
            ExpectNear(start, V(a->PointAt(from)) * k, Name(a) + " start");
            ExpectNear(mid, V(a->PointAt((from + to) / 2)) * k, Name(a) + " middle");
            ExpectNear(end, V(a->PointAt(to)) * k, Name(a) + " end");
        }
    } else if (auto* el = dynamic_cast<CEllipse*>(e)) {
        const std::vector<double> c = d.Numbers("ellipse");
        ASSERT_EQ(c.size(), 11u);
        const CVector centre = V(CPosition() + el->GetPlacement().GetTranslation()) * k;
        ExpectNear(CVector(c[0], c[1], c[2]), centre, Name(el) + " centre");
        ExpectNear(CVector(c[3], c[4], c[5]), Column(el->GetPlacement(), 2), Name(el) + " axis");
        const CVector major(c[6], c[7], c[8]), x = Column(el->GetPlacement(), 0);
        // Either sign is accepted, since an ellipse turned by half a turn about its normal is the
        // same ellipse. For a partial arc the end points below still settle where it lies.
        EXPECT_LE(std::min((major - x).Length(), (major + x).Length()), kTol) << Name(el) << " major axis";
        ExpectNear(c[9], el->GetRadius() * k, Name(el) + " a");
        ExpectNear(c[10], el->GetMinorRadius() * k, Name(el) + " b");
        double from, to;
        CounterClockwise(el->GetStartAngle(1, 0), el->GetSweepParameter(), from, to);
        if (std::fabs(el->GetSweepParameter()) >= CEllipse::kFullSweep) {
            ExpectNear(start, end, Name(el) + " closed");
        } else {
            ExpectNear(start, V(el->PointAt(from)) * k, Name(el) + " start");
            ExpectNear(mid, V(el->PointAt((from + to) / 2)) * k, Name(el) + " middle");
            ExpectNear(end, V(el->PointAt(to)) * k, Name(el) + " end");
        }
    } else if (auto* s = dynamic_cast<CNurbsCurve*>(e)) {
        const NurbsCurveData* r = s->GetData();
        // The words used are the degree, the rational flag and, at index 3, the number of poles.
        // The count must be right before the loop, which takes one line per pole.
        const std::vector<double> b = d.Numbers("bspline");
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(b[0], r->degree);
        EXPECT_EQ(b[1], r->rational ? 1 : 0);
        ASSERT_EQ(b[3], r->count);
        for (int i = 0; i < r->count; ++i) {
            const std::vector<double> pole = d.Numbers("pole");
            ASSERT_EQ(pole.size(), 4u);
            // The record holds local control points while the file holds placed ones. The
            // placement comes first and the unit factor last, so the translation is scaled too.
            // Weights and knots are not lengths and stay unscaled.
            const CPosition want = s->GetPlacement() * CPosition(r->x[i], r->y[i], r->z[i]);
            ExpectNear(CVector(pole[0], pole[1], pole[2]), V(want) * k, "pole " + std::to_string(i));
            ExpectNear(pole[3], r->rational ? r->w[i] : 1.0, "weight " + std::to_string(i));
        }
        const std::vector<double> knots = d.Numbers("knots");
        // The knots are expected written out with their repeats: three poles of degree 2 need 3 +
        // 2 + 1 = 6, such as 0 0 0 1 1 1.
        ASSERT_EQ(knots.size(), static_cast<size_t>(r->count + r->degree + 1));
        for (size_t i = 0; i < knots.size(); ++i)
            ExpectNear(knots[i], r->knots[i], "knot " + std::to_string(i));
        // This holds only for a spline whose first knot is repeated degree + 1 times, as then the
        // curve begins on its first control point. A list with unclamped splines could not use
        // this check.
        ExpectNear(start, V(s->GetPlacement() * CPosition(r->x[0], r->y[0], r->z[0])) * k, "spline start");
    } else {
        ADD_FAILURE() << "unexpected entity " << Name(e);
    }
}

// Whether the writers write the entity: the kinds they know, a spline only with its whole record.
inline bool Exported(CEntity* e) {
    // Both walks skip an entity refused here without taking a line from the dump, so this test has
    // to agree with the writers. The weights array is required even when the spline is not
    // rational.
    if (auto* s = dynamic_cast<CNurbsCurve*>(e)) {
        const NurbsCurveData* r = s->GetData();
        return r && r->count > 0 && r->degree >= 0 && r->knots && r->x && r->y && r->z && r->w;
    }
    return dynamic_cast<CPntCurve*>(e) || dynamic_cast<CPntCloud*>(e) || dynamic_cast<CLine*>(e) ||
           dynamic_cast<CArc*>(e) || dynamic_cast<CEllipse*>(e);
}

// The points a writer makes of an entity of the document, in order: one for a point, one per cloud
// point, none for a curve.
inline std::vector<CPosition> PointsOf(CEntity* e) {
    // Callers take an empty result to mean a curve, so a cloud in the list needs at least one
    // point.
    if (auto* p = dynamic_cast<CPntCurve*>(e))
        return {p->GetPosition()};
    std::vector<CPosition> v;
    if (auto* c = dynamic_cast<CPntCloud*>(e))
        for (int i = 0; i < c->GetCount(); ++i)
            v.push_back(c->GetPosition(i));
    return v;
}

// Reads the file with Open CASCADE and compares what came out with the document.
inline void ExpectOcctReadsBack(const char* format, const std::string& path, const CObList& list, double k) {
    // An IGES file transfers one shape per root; a STEP file's geometric set is one compound, and a
    // file without one has no root.
    const bool shapePerRoot = std::string(format) == "iges";
    DumpReader d(RunReader(Quote(VARLIX_OCCT_DUMP) + " " + format + " " + Quote(path)));
    // Not a fail, not a warning.
    EXPECT_EQ(d.Messages(), std::vector<std::string>{});
    // Read here because it is the first line of the dump, but judged only at the end, when the
    // walk has counted what it should be.
    const std::vector<double> roots = d.Numbers("roots");
    int shape = 0;
    // Shapes are numbered from 1 without gaps, so a missing or repeated one shows at once. An
    // ASSERT in the lambda leaves only the lambda, and the walk ends at the HasFailure check.
    auto nextShape = [&] {
        const std::vector<std::string> s = d.Take("shape");
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[0], std::to_string(++shape));
        EXPECT_EQ(s[2], "1") << "shape " << shape << " is not valid";
    };
    int items = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* e = dynamic_cast<CEntity*>(list.GetNext(pos));
        if (!e || !Exported(e))
            continue;
        // The one STEP compound is opened by the first exported entity, not before the loop. A
        // list with nothing to export thus leaves shape at 0.
        if (!shapePerRoot && shape == 0)
            nextShape();
        const std::vector<CPosition> points = PointsOf(e);
        if (points.empty()) {
            if (shapePerRoot)
                nextShape();
            ++items;
            ExpectOcctCurve(d, e, k);
        }
        // A cloud of three points gives three IGES shapes, but three vertices inside the single
        // STEP compound.
        for (const CPosition& p : points) {
            if (shapePerRoot)
                nextShape();
            ++items;
            ExpectNear(d.Xyz("vertex"), V(p) * k, Name(e) + " point");
        }
        // After a mismatch the cursor may be out of step, and further comparisons would only add
        // noise. The check also sees failures recorded earlier in the same test.
        if (::testing::Test::HasFailure())
            return;
    }
    ASSERT_EQ(roots.size(), 1u);
    // IGES must have one root per item; STEP must have one root, or none when nothing was
    // exported.
    EXPECT_EQ(roots[0], shapePerRoot ? items : shape);
    EXPECT_TRUE(d.AtEnd()) << "more shapes than entities: " << d.Peek()[0];
}

// ---- ezdxf ----

inline void ExpectDxfReadsBack(const std::string& path, const CObList& list) {
    DumpReader d(RunReader(Quote(VARLIX_PYTHON) + " " + Quote(VARLIX_DXF_DUMP) + " " + Quote(path)));
    EXPECT_EQ(d.Take("version"), std::vector<std::string>{"AC1015"});
    // Repairs count as a defect as well: the ezdxf audit can mend a faulty entity, which would
    // otherwise look correct in the lines that follow.
    EXPECT_EQ(d.Take("audit"), (std::vector<std::string>{"errors", "0", "fixes", "0"}));
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* e = dynamic_cast<CGeoEntity*>(list.GetNext(pos));
        if (!e || !Exported(e))
            continue;
        // The first two words after an entity's tag, both compared as text: the layer number and
        // the DXF colour that the palette index maps to.
        const std::vector<std::string> attributes{std::to_string(e->GetLayer()),
                                                  std::to_string(DxfColor(e->GetColorIndex()))};
        const std::vector<CPosition> points = PointsOf(e);
        for (const CPosition& p : points) {
            EXPECT_EQ(d.Take("POINT"), attributes) << Name(e);
            ExpectNear(d.Xyz("point"), V(p), Name(e));
        }
        if (!points.empty())
            continue;
        if (auto* l = dynamic_cast<CLine*>(e)) {
            EXPECT_EQ(d.Take("LINE"), attributes);
            ExpectNear(d.Xyz("start"), V(l->GetStartPoint()), "line start");
            ExpectNear(d.Xyz("end"), V(l->GetEndPoint()), "line end");
        } else if (auto* a = dynamic_cast<CArc*>(e)) {
            // The magnitude decides, so a full turn run backwards is also expected as a CIRCLE.
            const bool whole = std::fabs(a->GetSweepAngle()) >= CArc::kFullSweep;
            EXPECT_EQ(d.Take(whole ? "CIRCLE" : "ARC"), attributes) << Name(a);
            // The centre is compared in world coordinates, though DXF stores that of an arc in the
            // entity's own system. A flipped arc thus tests the conversion.
            ExpectNear(d.Xyz("centre"), a->GetPlacement().GetTranslation(), Name(a) + " centre");
            ExpectNear(d.Xyz("normal"), Column(a->GetPlacement(), 2), Name(a) + " normal");
            ExpectNear(d.Numbers("radius").at(0), a->GetRadius(), Name(a) + " radius");
            if (!whole) {
                double from, to;
                CounterClockwise(a->GetStartAngle(), a->GetSweepAngle(), from, to);
                ExpectNear(d.Xyz("start"), V(a->PointAt(from)), Name(a) + " start");
                ExpectNear(d.Xyz("mid"), V(a->PointAt((from + to) / 2)), Name(a) + " middle");
                ExpectNear(d.Xyz("end"), V(a->PointAt(to)), Name(a) + " end");
            }
        } else if (auto* el = dynamic_cast<CEllipse*>(e)) {
            EXPECT_EQ(d.Take("ELLIPSE"), attributes);
            ExpectNear(d.Xyz("centre"), el->GetPlacement().GetTranslation(), Name(el) + " centre");
            ExpectNear(d.Xyz("normal"), Column(el->GetPlacement(), 2), Name(el) + " normal");
            // Unlike the Open CASCADE check, this one fixes the sign and the length of the major
            // axis, because DXF measures the ellipse's parameters from that vector.
            ExpectNear(d.Xyz("major"), Column(el->GetPlacement(), 0) * el->GetRadius(), Name(el) + " major");
            ExpectNear(d.Numbers("ratio").at(0), el->GetMinorRadius() / el->GetRadius(), Name(el) + " ratio");
            d.Take("params");
            double from, to;
            CounterClockwise(el->GetStartAngle(1, 0), el->GetSweepParameter(), from, to);
            const CVector start = d.Xyz("start"), mid = d.Xyz("mid"), end = d.Xyz("end");
            if (std::fabs(el->GetSweepParameter()) >= CEllipse::kFullSweep) {
                ExpectNear(start, end, Name(el) + " closed");
                // A closed ellipse must also begin at parameter 0, the tip of the major axis,
                // whatever start the entity has.
                ExpectNear(start, V(el->PointAt(0.0)), Name(el) + " start");
            } else {
                ExpectNear(start, V(el->PointAt(from)), Name(el) + " start");
                ExpectNear(mid, V(el->PointAt((from + to) / 2)), Name(el) + " middle");
                ExpectNear(end, V(el->PointAt(to)), Name(el) + " end");
            }
        } else if (auto* s = dynamic_cast<CNurbsCurve*>(e)) {
            const NurbsCurveData* r = s->GetData();
            EXPECT_EQ(d.Take("SPLINE"), attributes);
            const std::vector<double> head = d.Numbers("spline");
            ASSERT_EQ(head.size(), 2u);
            EXPECT_EQ(head[0], r->degree);
            // The DXF spline flags are a sum of bits: 1 closed, 4 rational, 8 planar. A rational
            // spline with prop4 at 1 and prop3 not at 1 gives 4 + 8 = 12.
            EXPECT_EQ(head[1], (r->prop3 == 1 ? 1 : 0) + (r->rational ? 4 : 0) + (r->prop4 == 1 ? 8 : 0));
            const std::vector<double> knots = d.Numbers("knots");
            ASSERT_EQ(knots.size(), static_cast<size_t>(r->count + r->degree + 1));
            for (size_t i = 0; i < knots.size(); ++i)
                ExpectNear(knots[i], r->knots[i], "knot " + std::to_string(i));
            const std::vector<double> weights = d.Numbers("weights");
            // A plain spline must carry no weights at all, not a row of ones.
            ASSERT_EQ(weights.size(), r->rational ? static_cast<size_t>(r->count) : 0u);
            for (size_t i = 0; i < weights.size(); ++i)
                ExpectNear(weights[i], r->w[i], "weight " + std::to_string(i));
            for (int i = 0; i < r->count; ++i)
                ExpectNear(d.Xyz("pole"), V(s->GetPlacement() * CPosition(r->x[i], r->y[i], r->z[i])),
                           "pole " + std::to_string(i));
        } else {
            ADD_FAILURE() << "unexpected entity " << Name(e);
        }
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_TRUE(d.AtEnd()) << "more entities than the document's: " << d.Peek()[0];
}

} // namespace readers

// Reads the IGES ("iges") or STEP ("step") file with Open CASCADE and compares it with the list; k
// converts the list's lengths into the reader's millimetres.
inline void ExpectOcctReadsBack(const char* format, const std::string& path, const CObList& list,
                                double k = 1.0) {
    readers::ExpectOcctReadsBack(format, path, list, k);
}

// Reads and audits the DXF file with ezdxf and compares it with the list.
inline void ExpectEzdxfReadsBack(const std::string& path, const CObList& list) {
    readers::ExpectDxfReadsBack(path, list);
}

} // namespace varlix_test
