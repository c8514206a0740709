// The three writers checked by readers that are not ours: Open CASCADE reads the IGES and STEP files
// (through the occt_dump program built for the tests), ezdxf reads and audits the DXF files (through
// readers/dxf_dump.py).  Every entity must arrive, without a fail or warning of the reader, as valid
// shapes, with its geometry equal to the document's to 1e-9: ends, centres, radii, axes, control
// points, weights and knots, for a document of every kind the writers know, with tilted and flipped
// placements, negative sweeps and splines of degrees 1 to 3, rational and not, in millimetres and in
// inches (which the readers of IGES and STEP turn into millimetres).
#include "ExportFixtures.h"
#include "export/DxfWriter.h"
#include "export/IgesWriter.h"
#include "export/StepWriter.h"
#include "platform/UiRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace varlix_test;

namespace {

constexpr double kTol = 1e-9;
constexpr double kMmPerInch = 25.4;

// The reader's output: its lines split into words.
using Dump = std::vector<std::vector<std::string>>;

Dump RunReader(const std::string& command) {
    Dump out;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    std::string text;
    char buffer[4096];
    size_t n;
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
        if (!w.empty())
            out.push_back(w);
    }
    EXPECT_TRUE(!out.empty() && out.back() == std::vector<std::string>{"end"}) << command << "\n" << text;
    return out;
}

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Walks a dump line by line.
class DumpReader {
public:
    // The reader's messages are set aside.
    explicit DumpReader(const Dump& dump) {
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
    bool AtEnd() const { return m_at >= m_dump.size() || m_dump[m_at][0] == "end"; }
    const std::vector<std::string>& Peek() const {
        static const std::vector<std::string> none{"(none)"};
        return m_at < m_dump.size() ? m_dump[m_at] : none;
    }
    // The next line, which must start with tag; its words after the tag.
    std::vector<std::string> Take(const std::string& tag) {
        const std::vector<std::string>& line = Peek();
        EXPECT_EQ(line[0], tag) << "at line " << m_at + 1;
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
    CVector Xyz(const std::string& tag, size_t from = 0) {
        const std::vector<double> v = Numbers(tag);
        return v.size() >= from + 3 ? CVector(v[from], v[from + 1], v[from + 2]) : CVector(NAN, NAN, NAN);
    }

private:
    Dump m_dump;
    std::vector<std::string> m_messages;
    size_t m_at = 0;
};

CVector V(const CPosition& p) {
    return p - CPosition();
}

CVector operator-(const CVector& a, const CVector& b) {
    return a + (-b);
}

std::string Name(const CEntity* e) {
    return e->GetName().c_str();
}

void ExpectNear(const CVector& got, const CVector& want, const std::string& what) {
    EXPECT_LE((got - want).Length(), kTol)
        << what << ": got (" << got.X() << ", " << got.Y() << ", " << got.Z() << "), want (" << want.X()
        << ", " << want.Y() << ", " << want.Z() << ")";
}

void ExpectNear(double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, kTol) << what;
}

// The exported document: every kind the writers know, placed every way that matters.
struct ReaderDocument {
    std::vector<std::unique_ptr<CGeoEntity>> owned;
    CObList list;

    template <class T> T* Add(std::unique_ptr<T> e, int layer, int colour) {
        T* raw = e.get();
        raw->SetLayer(layer);
        raw->SetColorIndex(colour);
        list.AddTail(raw);
        owned.push_back(std::move(e));
        return raw;
    }

    static CTransf Placement(double a, double b, double c, const CVector& t) {
        return CTransf(CMatrix(a, b, c), t, 1.0, 1);
    }

    // A spline of degree p through the local control points, with these knots and, when rational,
    // weights; placed.
    void AddSpline(int p, std::vector<std::array<double, 3>> points, std::vector<double> knots,
                   std::vector<double> weights, const CTransf& placement, int prop4, int layer, int colour) {
        const int n = static_cast<int>(points.size());
        NurbsCurveData* r = nurbs_curve_new(p, n);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(knots.size(), static_cast<size_t>(n + p + 1));
        for (int i = 0; i < n + p + 1; ++i)
            r->knots[i] = knots[i];
        for (int i = 0; i < n; ++i) {
            r->x[i] = points[i][0];
            r->y[i] = points[i][1];
            r->z[i] = points[i][2];
            r->w[i] = weights.empty() ? 1.0 : weights[i];
        }
        r->rational = weights.empty() ? 0 : 1;
        r->t0 = knots[p];
        r->t1 = knots[n];
        r->prop4 = prop4;
        auto c = std::make_unique<CNurbsCurve>(r, 0);
        c->GetPlacement() = placement;
        Add(std::move(c), layer, colour);
    }

    ReaderDocument() {
        Add(std::make_unique<CPntCurve>(CPosition(1.5, -2.25, 3.125)), 0, PAL_WHITE);
        Add(std::make_unique<CLine>(CPosition(0.5, 1, 2), CPosition(10.25, -3, 4)), 7, PAL_RED);
        // Arcs: across the zero angle, tilted with a negative sweep, flipped (normal -z), in x = const.
        Add(std::make_unique<CArc>(CTransf::Translation(CVector(5, 5, 0)), 2.0, 350 * kPi / 180, kPi / 6), 1,
            PAL_YELLOW);
        Add(std::make_unique<CArc>(Placement(0.3, -0.7, 1.1, CVector(-2, 3, 1.5)), 4.5, 1.0, -2.0), 2,
            PAL_GREEN);
        Add(std::make_unique<CArc>(Placement(0.0, 0.0, kPi, CVector(1, -1, 2)), 3.0, 0.25, 1.5), 3, PAL_BLUE);
        Add(std::make_unique<CArc>(Placement(0.0, kPi / 2, 0.0, CVector(0, 2, 4)), 1.25, -0.5, -1.0), 4,
            PAL_MAGENTA);
        // Circles: tilted, and a whole turn run backwards.
        Add(std::make_unique<CArc>(Placement(0.2, 0.4, 0.6, CVector(3, 3, 3)), 2.5, 0.0, CArc::kFullSweep), 5,
            PAL_CYAN);
        Add(std::make_unique<CArc>(Placement(0.0, 0.0, kPi, CVector(0, 0, -1)), 1.75, 0.5, -CArc::kFullSweep),
            6, PAL_ORANGE);
        // Ellipses: whole and tilted, an arc flipped with a negative sweep, an arc across zero.
        Add(std::make_unique<CEllipse>(Placement(kPi / 6, 0.5, -0.25, CVector(-1, 1, 0.5)), 4.0, 2.0, 0.0,
                                       CEllipse::kFullSweep, 1),
            8, PAL_PURPLE);
        Add(std::make_unique<CEllipse>(Placement(0.4, 0.0, kPi, CVector(2, -3, 1)), 5.0, 1.5, 2.0, -1.5, 1),
            9, PAL_DKGREEN);
        Add(std::make_unique<CEllipse>(Placement(-0.3, 0.9, 0.1, CVector(0, 0, 0)), 3.0, 2.5, 5.5, 1.5, 1),
            10, PAL_DKYELLOW);
        // Splines: degree 1 with a kink, degree 2 rational (an exact quarter circle), degree 3 plain
        // with an inner knot, degree 3 rational and tilted, degree 2 plain and flipped.
        AddSpline(1, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, {0, 0, 1, 2, 3, 3}, {}, CTransf(), 0, 11,
                  PAL_VIOLET);
        const double h = std::sqrt(0.5);
        AddSpline(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, h, 1},
                  Placement(0.0, 0.0, 0.0, CVector(1, 2, 3)), 1, 12, PAL_DKCYAN);
        AddSpline(3, {{0, 0, 0}, {1, 3, 0}, {2, -1, 0.5}, {4, 2, 0}, {5, 0, -1}},
                  {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {}, CTransf(), 0, 13, PAL_BROWN);
        AddSpline(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0, 2, 2, 2, 2}, {1, 0.5, 2, 1},
                  Placement(0.7, -0.2, 0.4, CVector(-3, 1, 2)), 1, 14, PAL_DKBLUE);
        AddSpline(2, {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {5, 2, 0}}, {0, 0, 0, 0.5, 1, 1, 1}, {},
                  Placement(0.0, kPi, 0.0, CVector(0, 0, 5)), 1, 15, PAL_GRAY);
        auto cloud = std::make_unique<CPntCloud>();
        cloud->AddPoint(1, 1, 1, 1, 0);
        cloud->AddPoint(2, -2, 2.5, 1, 0);
        cloud->AddPoint(-3, 0.5, 0, 1, 0);
        Add(std::move(cloud), 16, PAL_GREEN);
    }
};

// The counter-clockwise run of an arc or elliptic arc, as the formats write it.
void Run(double start, double sweep, double& from, double& to) {
    CounterClockwise(start, sweep, from, to);
}

CVector Column(const CTransf& t, int i) {
    return AppliedRotation(t).GetColumn(i);
}

// ---- Open CASCADE ----

// Checks one edge of the dump against a curve of the document; k converts its lengths.
void ExpectOcctCurve(DumpReader& d, CEntity* e, double k) {
    const std::vector<std::string> head = d.Take("edge");
    const CVector start = d.Xyz("start"), mid = d.Xyz("mid"), end = d.Xyz("end");
    ASSERT_EQ(head.size(), 7u);
    EXPECT_EQ(head[6], "0") << "a reversed edge";
    if (auto* l = dynamic_cast<CLine*>(e)) {
        ExpectNear(start, V(l->GetStartPoint()) * k, "line start");
        ExpectNear(end, V(l->GetEndPoint()) * k, "line end");
        d.Take("line");
    } else if (auto* a = dynamic_cast<CArc*>(e)) {
        const std::vector<double> c = d.Numbers("circle");
        ASSERT_EQ(c.size(), 10u);
        const CVector centre = V(CPosition() + a->GetPlacement().GetTranslation()) * k;
        ExpectNear(CVector(c[0], c[1], c[2]), centre, Name(a) + " centre");
        ExpectNear(CVector(c[3], c[4], c[5]), Column(a->GetPlacement(), 2), Name(a) + " axis");
        ExpectNear(c[9], a->GetRadius() * k, Name(a) + " radius");
        if (std::fabs(a->GetSweepAngle()) >= CArc::kFullSweep) {
            ExpectNear(start, end, Name(a) + " closed");
            ExpectNear((mid - centre).Length(), a->GetRadius() * k, Name(a) + " on the circle");
            ExpectNear(CVector::DotProduct(mid - centre, Column(a->GetPlacement(), 2)), 0.0, Name(a));
        } else {
            double from, to;
            Run(a->GetStartAngle(), a->GetSweepAngle(), from, to);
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
        EXPECT_LE(std::min((major - x).Length(), (major + x).Length()), kTol) << Name(el) << " major axis";
        ExpectNear(c[9], el->GetRadius() * k, Name(el) + " a");
        ExpectNear(c[10], el->GetMinorRadius() * k, Name(el) + " b");
        double from, to;
        Run(el->GetStartAngle(1, 0), el->GetSweepParameter(), from, to);
        if (std::fabs(el->GetSweepParameter()) >= CEllipse::kFullSweep) {
            ExpectNear(start, end, Name(el) + " closed");
        } else {
            ExpectNear(start, V(el->PointAt(from)) * k, Name(el) + " start");
            ExpectNear(mid, V(el->PointAt((from + to) / 2)) * k, Name(el) + " middle");
            ExpectNear(end, V(el->PointAt(to)) * k, Name(el) + " end");
        }
    } else if (auto* s = dynamic_cast<CNurbsCurve*>(e)) {
        const NurbsCurveData* r = s->GetData();
        const std::vector<double> b = d.Numbers("bspline");
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(b[0], r->degree);
        EXPECT_EQ(b[1], r->rational ? 1 : 0);
        ASSERT_EQ(b[3], r->count);
        for (int i = 0; i < r->count; ++i) {
            const std::vector<double> pole = d.Numbers("pole");
            ASSERT_EQ(pole.size(), 4u);
            const CPosition want = s->GetPlacement() * CPosition(r->x[i], r->y[i], r->z[i]);
            ExpectNear(CVector(pole[0], pole[1], pole[2]), V(want) * k, "pole " + std::to_string(i));
            ExpectNear(pole[3], r->rational ? r->w[i] : 1.0, "weight " + std::to_string(i));
        }
        const std::vector<double> knots = d.Numbers("knots");
        ASSERT_EQ(knots.size(), static_cast<size_t>(r->count + r->degree + 1));
        for (size_t i = 0; i < knots.size(); ++i)
            ExpectNear(knots[i], r->knots[i], "knot " + std::to_string(i));
        ExpectNear(start, V(s->GetPlacement() * CPosition(r->x[0], r->y[0], r->z[0])) * k, "spline start");
    } else {
        ADD_FAILURE() << "unexpected entity " << Name(e);
    }
}

// The points a writer makes of an entity of the document, in order: one for a point, one per cloud
// point, none for a curve.
std::vector<CPosition> PointsOf(CEntity* e) {
    if (auto* p = dynamic_cast<CPntCurve*>(e))
        return {p->GetPosition()};
    std::vector<CPosition> v;
    if (auto* c = dynamic_cast<CPntCloud*>(e))
        for (int i = 0; i < c->GetCount(); ++i)
            v.push_back(c->GetPosition(i));
    return v;
}

// Reads the file with Open CASCADE and compares what came out with the document.
void ExpectOcctReadsBack(const char* format, const std::string& path, const ReaderDocument& doc, double k,
                         bool shapePerRoot) {
    DumpReader d(RunReader(Quote(VARLIX_OCCT_DUMP) + " " + format + " " + Quote(path)));
    // Not a fail, not a warning.
    EXPECT_EQ(d.Messages(), std::vector<std::string>{});
    const std::vector<double> roots = d.Numbers("roots");
    int shape = 0;
    auto nextShape = [&] {
        const std::vector<std::string> s = d.Take("shape");
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[0], std::to_string(++shape));
        EXPECT_EQ(s[2], "1") << "shape " << shape << " is not valid";
    };
    if (!shapePerRoot)
        nextShape();
    int items = 0;
    for (POSITION pos = doc.list.GetHeadPosition(); pos;) {
        auto* e = dynamic_cast<CEntity*>(doc.list.GetNext(pos));
        const std::vector<CPosition> points = PointsOf(e);
        if (points.empty()) {
            if (shapePerRoot)
                nextShape();
            ++items;
            ExpectOcctCurve(d, e, k);
        }
        for (const CPosition& p : points) {
            if (shapePerRoot)
                nextShape();
            ++items;
            ExpectNear(d.Xyz("vertex"), V(p) * k, Name(e) + " point");
        }
        if (::testing::Test::HasFailure())
            return;
    }
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], shapePerRoot ? items : 1);
    EXPECT_TRUE(d.AtEnd()) << "more shapes than entities: " << d.Peek()[0];
}

// ---- ezdxf ----

void ExpectDxfReadsBack(const std::string& path, const ReaderDocument& doc) {
    DumpReader d(RunReader(Quote(VARLIX_PYTHON) + " " + Quote(VARLIX_DXF_DUMP) + " " + Quote(path)));
    EXPECT_EQ(d.Take("version"), std::vector<std::string>{"AC1015"});
    EXPECT_EQ(d.Take("audit"), (std::vector<std::string>{"errors", "0", "fixes", "0"}));
    for (POSITION pos = doc.list.GetHeadPosition(); pos;) {
        auto* e = dynamic_cast<CGeoEntity*>(doc.list.GetNext(pos));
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
            const bool whole = std::fabs(a->GetSweepAngle()) >= CArc::kFullSweep;
            EXPECT_EQ(d.Take(whole ? "CIRCLE" : "ARC"), attributes) << Name(a);
            ExpectNear(d.Xyz("centre"), a->GetPlacement().GetTranslation(), Name(a) + " centre");
            ExpectNear(d.Xyz("normal"), Column(a->GetPlacement(), 2), Name(a) + " normal");
            ExpectNear(d.Numbers("radius").at(0), a->GetRadius(), Name(a) + " radius");
            if (!whole) {
                double from, to;
                Run(a->GetStartAngle(), a->GetSweepAngle(), from, to);
                ExpectNear(d.Xyz("start"), V(a->PointAt(from)), Name(a) + " start");
                ExpectNear(d.Xyz("mid"), V(a->PointAt((from + to) / 2)), Name(a) + " middle");
                ExpectNear(d.Xyz("end"), V(a->PointAt(to)), Name(a) + " end");
            }
        } else if (auto* el = dynamic_cast<CEllipse*>(e)) {
            EXPECT_EQ(d.Take("ELLIPSE"), attributes);
            ExpectNear(d.Xyz("centre"), el->GetPlacement().GetTranslation(), Name(el) + " centre");
            ExpectNear(d.Xyz("normal"), Column(el->GetPlacement(), 2), Name(el) + " normal");
            ExpectNear(d.Xyz("major"), Column(el->GetPlacement(), 0) * el->GetRadius(), Name(el) + " major");
            ExpectNear(d.Numbers("ratio").at(0), el->GetMinorRadius() / el->GetRadius(), Name(el) + " ratio");
            d.Take("params");
            double from, to;
            Run(el->GetStartAngle(1, 0), el->GetSweepParameter(), from, to);
            const CVector start = d.Xyz("start"), mid = d.Xyz("mid"), end = d.Xyz("end");
            if (std::fabs(el->GetSweepParameter()) >= CEllipse::kFullSweep) {
                ExpectNear(start, end, Name(el) + " closed");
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
            EXPECT_EQ(head[1], (r->rational ? 4 : 0) + (r->prop4 == 1 ? 8 : 0));
            const std::vector<double> knots = d.Numbers("knots");
            ASSERT_EQ(knots.size(), static_cast<size_t>(r->count + r->degree + 1));
            for (size_t i = 0; i < knots.size(); ++i)
                ExpectNear(knots[i], r->knots[i], "knot " + std::to_string(i));
            const std::vector<double> weights = d.Numbers("weights");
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

class IndependentReader : public ExportTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Inch() const { return GetParam(); }
    // Open CASCADE reads lengths in millimetres.
    double Scale() const { return Inch() ? kMmPerInch : 1.0; }
    ReaderDocument m_doc;
    CUiRecorder m_ui;
};

TEST_P(IndependentReader, OpenCascadeReadsTheIgesFile) {
    const std::string path = PathOf("part.igs");
    ExportIges(path.c_str(), m_doc.list, Inch() ? IGES_UNIT_INCH : IGES_UNIT_MILLIMETRE, "", "", "",
               "Varlix IGES File", "by KORVEN, ALDMOOR MEASUREMENT DIVISION");
    EXPECT_TRUE(m_ui.Events().empty());
    ExpectOcctReadsBack("iges", path, m_doc, Scale(), true);
}

TEST_P(IndependentReader, OpenCascadeReadsTheStepFile) {
    const std::string path = PathOf("part.stp");
    ExportStep(path.c_str(), m_doc.list, Inch() ? 0 : 1, "", "", "", "KORVEN, ALDMOOR MEASUREMENT DIVISION");
    EXPECT_TRUE(m_ui.Events().empty());
    ExpectOcctReadsBack("step", path, m_doc, Scale(), false);
}

TEST_P(IndependentReader, EzdxfReadsAndAuditsTheDxfFile) {
    const std::string path = PathOf("part.dxf");
    ExportDxf(path.c_str(), m_doc.list);
    EXPECT_TRUE(m_ui.Events().empty());
    ExpectDxfReadsBack(path, m_doc);
}

INSTANTIATE_TEST_SUITE_P(Units, IndependentReader, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Inch" : "Millimetre";
                         });

} // namespace
