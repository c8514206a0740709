// Entity exchange files: the record-start test, heads with and without names over one or two lines,
// values over several lines, the closing ";" and the matrix that follows without it, the curve and
// surface records against their values, vectors, transforms and frames, the open conics of their
// own records and general conics checked against their equations, dropped records and the records
// after them, and an empty or missing file.
#include "algorithms/EntityFile.h"

#include "geometry/Arc.h"
#include "geometry/Cone.h"
#include "geometry/Conic.h"
#include "geometry/Cylinder.h"
#include "geometry/Ellipse.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/NurbsSurface.h"
#include "geometry/Plane.h"
#include "geometry/PntCurve.h"
#include "geometry/Sphere.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Gap(const CPosition& a, const CPosition& b) {
    return (a - b).Length();
}

class EntityFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varlix_entfile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (auto* e : entities)
            delete e;
        fs::remove_all(dir);
    }
    std::vector<CEntity*> Read(const std::string& text) {
        const fs::path p = dir / "entities.txt";
        std::ofstream(p, std::ios::binary) << text;
        std::unique_ptr<CObList> list(ReadEntityFile(p.string().c_str()));
        std::vector<CEntity*> out;
        if (!list)
            return out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            auto* e = dynamic_cast<CEntity*>(list->GetNext(pos));
            out.push_back(e);
            entities.push_back(e);
        }
        return out;
    }
    template <class T> T* One(const std::string& text) {
        auto list = Read(text);
        EXPECT_EQ(list.size(), 1u) << text;
        if (list.size() != 1)
            return nullptr;
        T* e = dynamic_cast<T*>(list[0]);
        EXPECT_NE(e, nullptr) << text;
        return e;
    }

    fs::path dir;
    std::vector<CEntity*> entities;
};

TEST_F(EntityFileTest, RecordStarts) {
    struct Case {
        const char* line;
        int start;
    };
    const Case cases[] = {
        {"201,Bore,1,\n", 1}, {"  \t300,,1,0,0,1,1;\n", 1},
        {"110,1,2,3;", 1},    {"208,,0;\n", 0},
        {"999,a\n", 0},       {"201\n", 0},
        {"2\n", 0},           {"20x1,a\n", 0},
        {"x201,a\n", 0},      {"209,\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEntityRecordStart(c.line), c.start) << c.line;
}

TEST_F(EntityFileTest, HeadsValuesAndTheClosingMark) {
    // The name, then values continued on the next line.
    CArc* arc = One<CArc>("201,Bore,1,\n10,20,5,0,3.14159;\n");
    ASSERT_TRUE(arc);
    EXPECT_STREQ(arc->GetName().c_str(), "Bore");
    EXPECT_EQ(arc->GetRadius(), 5.0);
    EXPECT_EQ(arc->GetSweepAngle(), 3.14159);
    EXPECT_LT(Gap(arc->GetPlacement() * CPosition(), CPosition(10, 20, 0)), 1e-12);

    // No name: the default one stays.
    CLine* line = One<CLine>("200,,2,0,0,0,1,1,1;\n");
    ASSERT_TRUE(line);
    EXPECT_EQ(std::string(line->GetName().c_str()).rfind("Line_", 0), 0u);
    EXPECT_LT(Gap(line->EndPoint(), CPosition(1, 1, 1)), 1e-12);

    // Without the ";" a 3 x 4 matrix follows and moves the entity: here a quarter turn about z
    // and a shift by (5, 0, 0), over two lines with a blank line between.
    CLine* moved = One<CLine>("200,,2,0,0,0,1,1,1\n0,-1,0,5,\n\n1,0,0,0,0,0,1,0\n");
    ASSERT_TRUE(moved);
    EXPECT_LT(Gap(moved->StartPoint(), CPosition(5, 0, 0)), 1e-12);
    EXPECT_LT(Gap(moved->EndPoint(), CPosition(4, 1, 1)), 1e-12);
    EXPECT_LT(Gap(moved->GetPlacement() * CPosition(), CPosition(5, 0, 0)), 1e-12);

    // A head that ends after its comma: the next line holds the name, or starts with the values.
    CPntCurve* named = One<CPntCurve>("207,\n  Tip,0,1,2,3;\n");
    ASSERT_TRUE(named);
    EXPECT_STREQ(named->GetName().c_str(), "Tip");
    CPntCurve* unnamed = One<CPntCurve>("207,\n,0,1,2,3;\n");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(std::string(unnamed->GetName().c_str()).rfind("Tip", 0), std::string::npos);
    // A field of spaces continues on the next line.
    CPntCurve* spaced = One<CPntCurve>("207,P,0,1,   \n2,3;\n");
    ASSERT_TRUE(spaced);
    EXPECT_LT(Gap(spaced->PointAt(0), CPosition(1, 2, 3)), 1e-12);
}

TEST_F(EntityFileTest, CurveRecords) {
    auto list = Read("noise before\n"
                     "200,a,0,1.5707963267948966,2,1,4;\n" // theta pi/2, d 2: from (-2, 1) up by 3
                     "200,b,1,1,1,4,5;\n"                  // from (1, 1) to (4, 5)
                     "202,c,0,1,2,3;\n"                    // circle
                     "203,d,1,1,2,0.5,4,2,0.5,1;\n"        // elliptic arc
                     "209,e,1,3,0,0,0,1,0,0,1,1,0;\n"      // polyline
                     "209,f,0,0,0,0,1,2,0,1,0,0,1,1,0,0,0,1,1,0,0,1;\n");
    ASSERT_EQ(list.size(), 6u);
    auto* a = static_cast<CLine*>(list[0]);
    EXPECT_LT(Gap(a->StartPoint(), CPosition(-2, 1, 0)), 1e-12);
    EXPECT_LT(Gap(a->EndPoint(), CPosition(-2, 4, 0)), 1e-12);
    EXPECT_EQ(a->GetPlanarState(), PLANAR_XY);
    auto* b = static_cast<CLine*>(list[1]);
    EXPECT_LT(Gap(b->EndPoint(), CPosition(4, 5, 0)), 1e-12);
    auto* c = dynamic_cast<CArc*>(list[2]);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetRadius(), 3.0);
    EXPECT_NEAR(c->GetSweepAngle(), 2 * M_PI, 1e-15);
    auto* d = dynamic_cast<CEllipse*>(list[3]);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetRadius(), 4.0);
    EXPECT_EQ(d->GetMinorRadius(), 2.0);
    auto* e = dynamic_cast<CNurbsCurve*>(list[4]);
    ASSERT_TRUE(e);
    EXPECT_LT(Gap(e->EndPoint(), CPosition(1, 1, 0)), 1e-12);
    auto* f = dynamic_cast<CNurbsCurve*>(list[5]);
    ASSERT_TRUE(f);
    EXPECT_LT(Gap(f->PointAt(f->GetParamRange().hi), CPosition(1, 0, 0)), 1e-12);
}

TEST_F(EntityFileTest, VectorsTransformsAndFrames) {
    auto list = Read("110,V,1,2,3;\n"
                     "120,T,0,-1,0,5,1,0,0,6,0,0,1,7;\n"
                     "130,F,0,-1,0,5,\n1,0,0,6,\n0,0,1,7;\n"
                     // Without its ";" a vector still takes no matrix: the next record stays one.
                     "110,,4,5,6\n"
                     "207,P,0,1,2,3;\n");
    ASSERT_EQ(list.size(), 5u);
    auto* v = dynamic_cast<CEntVector*>(list[0]);
    ASSERT_TRUE(v);
    EXPECT_STREQ(v->GetName().c_str(), "V");
    EXPECT_LT((v->GetVector() + (-CVector(1, 2, 3))).Length(), 1e-15);
    // The quarter turn about z with the shift (5, 6, 7) takes (1, 0, 0) to (5, 7, 7).
    auto* t = dynamic_cast<CEntTransf*>(list[1]);
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->GetName().c_str(), "T");
    EXPECT_LT(Gap(t->GetTransf() * CPosition(1, 0, 0), CPosition(5, 7, 7)), 1e-12);
    auto* f = dynamic_cast<CRefFrame*>(list[2]);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetType(), 125);
    EXPECT_LT(Gap(f->GetPlacement() * CPosition(1, 0, 0), CPosition(5, 7, 7)), 1e-12);
    EXPECT_LT(Gap(f->GetSecondTransf() * CPosition(1, 0, 0), CPosition(5, 7, 7)), 1e-12);
    auto* v2 = dynamic_cast<CEntVector*>(list[3]);
    ASSERT_TRUE(v2);
    EXPECT_LT((v2->GetVector() + (-CVector(4, 5, 6))).Length(), 1e-15);
    EXPECT_STREQ(list[4]->GetName().c_str(), "P");
}

TEST_F(EntityFileTest, OpenConicRecords) {
    // Focus (1, 2), axis at 0.5 rad: the vertex lies f (parabola) or p / (1 + e) (hyperbola) from
    // the focus against the axis; start angles are read from the world x axis.
    const double th = 0.5;
    const CVector back(-std::cos(th), -std::sin(th), 0.0);
    auto list = Read("204,Par,0,1,2,0.5,2,2.5,2;\n"
                     "205,Hyp,0,1,2,0.5,2,1,2.5,2;\n");
    ASSERT_EQ(list.size(), 2u);
    auto* p = dynamic_cast<CParabola*>(list[0]);
    ASSERT_TRUE(p);
    EXPECT_STREQ(p->GetName().c_str(), "Par");
    EXPECT_EQ(p->GetRadius(), 2.0);
    EXPECT_DOUBLE_EQ(p->GetStartAngle(), 2.0);
    EXPECT_EQ(p->GetSweepAngle(), 2.0);
    EXPECT_LT(Gap(p->PointAt(M_PI), CPosition(1, 2, 0) + 2.0 * back), 1e-12);
    auto* h = dynamic_cast<CHyperbola*>(list[1]);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->GetRadius(), 2.0);
    EXPECT_EQ(h->GetMinorRadius(), 1.0);
    EXPECT_DOUBLE_EQ(h->GetStartAngle(), 2.0);
    const double e = std::sqrt(1.25);
    EXPECT_LT(Gap(h->PointAt(M_PI), CPosition(1, 2, 0) + 0.5 / (1 + e) * back), 1e-12);
}

TEST_F(EntityFileTest, GeneralConics) {
    // Each conic made must satisfy its equation along its whole range and end at the two points.
    enum Kind { NONE, ELLIPSE, PARABOLA, HYPERBOLA };
    struct Case {
        double k[6]; // A .. F
        double pts[4];
        Kind kind;
    };
    const double r2 = std::sqrt(2.0);
    const Case cases[] = {
        {{1, 0, 1, 0, 0, -1}, {1, 0, -1, 0}, ELLIPSE},        // the unit circle
        {{1, 0, -1, 0, 0, -1}, {r2, 1, r2, -1}, HYPERBOLA},   // x^2 - y^2 = 1, right branch
        {{1, 0, -1, 0, 0, -1}, {-r2, 1, -r2, -1}, HYPERBOLA}, // its left branch
        {{0, 1, 0, 0, 0, -1}, {-1, -1, -2, -0.5}, HYPERBOLA}, // x y = 1, turned axes
        {{0, 0, 1, -1, 0, 0}, {1, 1, 1, -1}, PARABOLA},       // x = y^2
        {{1, -2, 1, -1, -1, 0}, {0, 1, 1, 0}, PARABOLA},      // (x - y)^2 = x + y
        {{1, 0, 1, 0, 0, 1}, {1, 0, -1, 0}, NONE},            // no real curve
        {{1, 0, -1, 0, 0, 0}, {1, 1, 1, -1}, NONE},           // two crossing lines
        {{1, 0, 0, 0, 0, -1}, {1, 0, 1, 1}, NONE},            // two parallel lines
        // A hyperbola by its invariants whose conjugate axis overflows: no finite curve.
        {{1, 0, -1e-320, 0, 0, -1}, {1, 0, 1, 0.5}, NONE},
    };
    for (const Case& c : cases) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "206,,0,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,3,%.17g,%.17g,%.17g,%.17g;\n", c.k[0],
                      c.k[1], c.k[2], c.k[3], c.k[4], c.k[5], c.pts[0], c.pts[1], c.pts[2], c.pts[3]);
        auto list = Read(std::string(text) + "207,,0,1,2,3;\n");
        SCOPED_TRACE(text);
        ASSERT_EQ(list.size(), c.kind == NONE ? 1u : 2u);
        if (c.kind == NONE)
            continue;
        auto* curve = dynamic_cast<CCurve*>(list[0]);
        ASSERT_TRUE(curve);
        const int type = c.kind == ELLIPSE ? 203 : c.kind == PARABOLA ? 204 : 205;
        EXPECT_EQ(curve->GetType(), type);
        const CInterval range = curve->GetParamRange();
        for (int i = 0; i <= 8; ++i) {
            const CPosition q = curve->PointAt(range.lo + (range.hi - range.lo) * i / 8.0);
            const double x = q.X(), y = q.Y();
            EXPECT_NEAR(c.k[0] * x * x + c.k[1] * x * y + c.k[2] * y * y + c.k[3] * x + c.k[4] * y + c.k[5],
                        0.0, 1e-9);
            EXPECT_NEAR(q.Z(), 3.0, 1e-12);
        }
        if (c.kind == ELLIPSE)
            continue;
        const CPosition a(c.pts[0], c.pts[1], 3), b(c.pts[2], c.pts[3], 3);
        const CPosition s = curve->PointAt(range.lo), e = curve->PointAt(range.hi);
        EXPECT_LT(std::min(Gap(s, a) + Gap(e, b), Gap(s, b) + Gap(e, a)), 1e-9);
    }
}

TEST_F(EntityFileTest, SurfaceRecords) {
    auto list = Read("300,p,1,4,3,0,1;\n"
                     "301,s,0,1,2,3,4;\n"
                     "302,c,0,0,0,0,2,1.5,1,4;\n"
                     "303,k,2,0.7853981633974483,3,0,2;\n"
                     "303,j,4,2,1,5;\n"
                     "304,n,0,0,0,0,1,2,0,1,0,1,2,0,1,0,0,1,1,0,0,1,1,0,0,0,1,1,0,0,1,0,1,0,1,1,1,0,1;\n");
    ASSERT_EQ(list.size(), 6u);
    auto* p = dynamic_cast<CPlane*>(list[0]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetURange().lo, 0.0);
    EXPECT_EQ(p->GetURange().hi, 4.0);
    EXPECT_EQ(p->GetVRange().lo, 1.0);
    EXPECT_EQ(p->GetVRange().hi, 3.0);
    EXPECT_EQ(p->GetTessellationMode(), TESS_UNIFORM);
    for (CEntity* e : list) {
        auto* s = static_cast<CSurface*>(e);
        EXPECT_EQ(s->GetDisplayMode(), SURF_DISPLAY_GRID);
        EXPECT_FALSE(s->GetBoundaryCurves().IsEmpty());
    }
    auto* s = dynamic_cast<CSphere*>(list[1]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetRadius(), 4.0);
    EXPECT_LT(Gap(s->PointAt(0, 0), CPosition(5, 2, 3)), 1e-12);
    // Cylinder: placement at d X + s0 Z = (2, 0, 1), radius 1.5, height 3.
    auto* c = dynamic_cast<CCylinder*>(list[2]);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetHeight(), 3.0);
    EXPECT_LT(Gap(c->PointAt(0, 0), CPosition(3.5, 0, 1)), 1e-12);
    // Cone at 45 degrees with apex height 3, from z 0 to 2: radii 3 and 1.
    auto* k = dynamic_cast<CCone*>(list[3]);
    ASSERT_TRUE(k);
    EXPECT_NEAR(k->GetBaseRadius(), 3.0, 1e-12);
    EXPECT_NEAR(k->GetTopRadius(), 1.0, 1e-12);
    EXPECT_EQ(k->GetHeight(), 2.0);
    auto* j = dynamic_cast<CCone*>(list[4]);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->GetBaseRadius(), 2.0);
    EXPECT_EQ(j->GetTopRadius(), 1.0);
    auto* n = dynamic_cast<CNurbsSurface*>(list[5]);
    ASSERT_TRUE(n);
    EXPECT_LT(Gap(n->PointAt(0.5, 0.5), CPosition(0.5, 0.5, 0)), 1e-12);
}

TEST_F(EntityFileTest, DroppedRecordsAndTheRecordsAfterThem) {
    auto list = Read("304,short,0,0,0,0,1,2,0,1,0,1,2,0,1,0,0,1,1,0,0,1,1,0,0,0,1\n"
                     "201,Bore,1,10,20,5,0,3;\n"
                     "208,,0,1,2,3;\n"
                     "999,x\n"
                     "201,,7,1,2,3;\n"                                // a form not listed
                     "303,zero,3,0,3,2,1;\n"                          // alpha 0: heights not finite
                     "209,bad,0,0,0,0,1,2,0,1,1,0,0,0,0,1,1,0,1,1;\n" // decreasing knots
                     "207,,0,1,2;\n"                                  // a value missing
                     "120,short,1,0,0,0,0,1,0,0,0,0,1;\n"             // eleven matrix values
                     "204,,2,0,0,0,1,1,1;\n"                          // a parabola form not listed
                     "207,last,0,1,2,3;\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->GetName().c_str(), "Bore");
    EXPECT_STREQ(list[1]->GetName().c_str(), "last");
    EXPECT_TRUE(Read("").empty());
    EXPECT_EQ(ReadEntityFile((dir / "missing.txt").string().c_str()), nullptr);
}

// What an entity is, as numbers: points along a curve or over a surface, a vector's components, a
// transform's or frame's images of the axes' ends.
std::vector<double> Shape(CEntity* e) {
    std::vector<double> out;
    auto add = [&](const CPosition& p) {
        out.push_back(p.X());
        out.push_back(p.Y());
        out.push_back(p.Z());
    };
    out.push_back(e->GetType());
    if (auto* c = dynamic_cast<CCurve*>(e)) {
        const CInterval r = c->GetParamRange();
        for (int i = 0; i <= 4; ++i)
            add(c->PointAt(r.lo + (r.hi - r.lo) * i / 4.0));
    } else if (auto* s = dynamic_cast<CSurface*>(e)) {
        const CInterval u = s->GetURange(), v = s->GetVRange();
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j)
                add(s->PointAt(u.lo + (u.hi - u.lo) * i / 2.0, v.lo + (v.hi - v.lo) * j / 2.0));
    } else if (auto* v = dynamic_cast<CEntVector*>(e)) {
        add(CPosition() + v->GetVector());
    } else if (auto* t = dynamic_cast<CEntTransf*>(e)) {
        for (const CPosition& p : {CPosition(), CPosition(1, 0, 0), CPosition(0, 1, 0), CPosition(0, 0, 1)})
            add(t->GetTransf() * p);
    } else if (auto* f = dynamic_cast<CRefFrame*>(e)) {
        for (const CPosition& p : {CPosition(), CPosition(1, 0, 0), CPosition(0, 1, 0), CPosition(0, 0, 1)})
            add(f->GetPlacement() * p);
    }
    return out;
}

// Every record kind with values equal to record codes (110 to 304), once on the head's line and once
// with every value on a line of its own, where many value lines start like records: both give the
// same entity.
TEST_F(EntityFileTest, ValueLinesThatStartLikeRecords) {
    struct Case {
        const char* head; // code, name, form
        std::vector<const char*> values;
        bool closed = true; // the last value carries the ";"
    };
    const std::vector<Case> cases = {
        {"110,V", {"110", "120", "130"}},
        {"120,T", {"1", "0", "0", "200", "0", "1", "0", "201", "0", "0", "1", "202"}},
        {"130,F", {"0", "-1", "0", "300", "1", "0", "0", "301", "0", "0", "1", "302"}},
        {"200,L0,0", {"0.5", "110", "200", "304"}},
        {"200,L1,1", {"110", "120", "200", "209"}},
        {"200,L2,2", {"110", "120", "130", "200", "201", "202"}},
        {"201,C0,0", {"200", "201", "110"}},
        {"201,Bore,1", {"201", "20", "5", "0", "3.14159"}},
        {"202,C2,0", {"202", "203", "110"}},
        {"203,E0,0", {"200", "300", "0.5", "204", "110"}},
        {"203,E1,1", {"200", "300", "0.5", "204", "110", "1", "2"}},
        // The circle about (200, 300) of radius 104 as a general conic, at z 110.
        {"203,E2,2", {"1", "0", "1", "-400", "-600", "119184", "110", "304", "300", "200", "404"}},
        {"204,P0,0", {"200", "300", "0.5", "110", "2.5", "2"}},
        {"204,P1,1", {"1", "0", "0", "0", "-1", "0", "110", "-1", "1", "2", "4"}},
        {"205,H0,0", {"200", "300", "0.5", "220", "110", "2.5", "2"}},
        {"205,H1,1",
         {"1", "0", "-1", "0", "0", "-1", "110", "1.4142135623730951", "1", "1.4142135623730951", "-1"}},
        {"206,G", {"0", "1", "0", "1", "0", "0", "-12100", "202", "110", "0", "-110", "0"}},
        {"207,Tip,0", {"300", "301", "302"}},
        {"209,N0,0",
         {"0", "0", "0", "1", "2", "0", "1", "0", "0", "1", "1", "200", "110", "0", "1", "300", "120", "0",
          "1"}},
        {"209,Poly,1", {"3", "200", "0", "0", "201", "5", "0", "300", "10", "0"}},
        {"300,Pl0,0", {"0", "0", "0", "110", "200", "201", "300", "301"}},
        {"300,Pl1,1", {"200", "201", "300", "304"}},
        {"301,Ball,0", {"300", "0", "0", "12.5"}},
        {"302,Cy0,0", {"0", "0", "0", "200", "110", "120", "130"}},
        {"302,Cy1,1", {"110", "200"}},
        {"303,K0,0", {"0", "0", "0", "200", "0.5", "300", "110", "200"}},
        {"303,K1,1", {"0", "0", "0", "200", "0.5", "300", "110", "120"}},
        {"303,K2,2", {"0.5", "300", "110", "200"}},
        {"303,K3,3", {"0.5", "300", "110", "120"}},
        {"303,K4,4", {"110", "120", "200"}},
        {"304,S", {"0",   "0", "0", "0",   "1",   "2", "0", "1",   "0",   "1",   "2", "0", "1",
                   "0",   "0", "1", "1",   "0",   "0", "1", "1",   "200", "110", "0", "1", "300",
                   "110", "0", "1", "200", "120", "0", "1", "300", "120", "5",   "1"}},
        // Without the ";" a matrix follows, its translation 200, 300, 110.
        {"207,Moved,0",
         {"1", "2", "3", "1", "0", "0", "200", "0", "1", "0", "300", "0", "0", "1", "110"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        std::string oneLine = std::string(c.head) + ",", perLine = std::string(c.head) + ",\n";
        int startsLikeRecord = 0;
        for (size_t i = 0; i < c.values.size(); ++i) {
            const bool last = i + 1 == c.values.size();
            const std::string v = std::string(c.values[i]) + (last && c.closed ? ";" : "");
            oneLine += v + (last ? "\n" : ",");
            perLine += v + ",\n";
            startsLikeRecord += IsEntityRecordStart((v + ",\n").c_str());
        }
        EXPECT_GT(startsLikeRecord, 0);
        const auto reference = Read(oneLine);
        ASSERT_EQ(reference.size(), 1u) << oneLine;
        const auto split = Read(perLine);
        ASSERT_EQ(split.size(), 1u) << perLine;
        EXPECT_STREQ(split[0]->GetName().c_str(), reference[0]->GetName().c_str());
        const std::vector<double> want = Shape(reference[0]), got = Shape(split[0]);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_TRUE(std::isfinite(want[i])) << i;
            EXPECT_EQ(got[i], want[i]) << i;
        }
    }

    // The three records of the report, each one entity where it is.
    CSphere* ball = One<CSphere>("301,Ball,0,\n300,0,0,12.5;\n");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->GetRadius(), 12.5);
    EXPECT_LT(Gap(ball->PointAt(0, 0), CPosition(312.5, 0, 0)), 1e-12);
    CArc* bore = One<CArc>("201,Bore,1,\n201,20,5,0,3.14159;\n");
    ASSERT_TRUE(bore);
    EXPECT_LT(Gap(bore->GetPlacement() * CPosition(), CPosition(201, 20, 0)), 1e-12);
    CNurbsCurve* poly = One<CNurbsCurve>("209,Poly,1,3,\n0,0,0,\n200,5,0,\n400,0,0;\n");
    ASSERT_TRUE(poly);
    EXPECT_LT(Gap(poly->PointAt(1.0), CPosition(200, 5, 0)), 1e-12);
}

// A record cut short is dropped and the records after it are still read, also when their value
// lines start like records; what follows the last record stays whatever the cut record took.
TEST_F(EntityFileTest, TruncatedRecordsAndTheRecordsAfterThem) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    };
    std::string hostile;
    for (int i = 0; i < 20000; ++i)
        hostile += "209,,1,100000000,1,2,3\n";
    const std::vector<Case> cases = {
        {"polyline short of points, then an arc whose values start like a record",
         "209,cut,1,5,\n0,0,0,\n1,1,0,\n201,Bore,1,\n201,20,5,0,3.14159;\n",
         {"Bore"}},
        {"a matrix cut by the next record: the point stays where it is",
         "207,p,0,1,2,3\n301,Ball,0,\n300,0,0,12.5;\n",
         {"p", "Ball"}},
        {"two records cut short in a row", "209,a,1,6,\n1,2,3,\n209,b,1,4,\n4,5,6,\n207,q,0,7,8,9;\n", {"q"}},
        {"a vector short of a value, ended in the next record's line", "110,v,4,5\n207,P,0,1,2,3;\n", {"P"}},
        {"a surface cut at the end of the file's values", "304,s,0,0,0,0,1,2,0,1\n201,c,0,1,2,3;\n", {"c"}},
        {"a head whose name line starts the next record", "209,\n201,Bore,1,10,20,5,0,3;\n", {"Bore"}},
        {"a bad knot vector over the next record's lines",
         "209,bad,0,0,0,0,1,2,0,1,\n200,mid,2,0,0,0,1,1,1;\n207,last,0,1,2,3;\n",
         {"mid", "last"}},
        {"records that claim more values than the file holds", hostile + "207,end,0,1,2,3;\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = Read(c.text);
        if (c.names.empty()) {
            EXPECT_LE(list.size(), 1u);
            continue;
        }
        ASSERT_EQ(list.size(), c.names.size());
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_STREQ(list[i]->GetName().c_str(), c.names[i].c_str()) << i;
    }
    // The arc after the cut polyline is read with its own values.
    const auto list = Read(cases[0].text);
    ASSERT_EQ(list.size(), 1u);
    auto* bore = dynamic_cast<CArc*>(list[0]);
    ASSERT_TRUE(bore);
    EXPECT_EQ(bore->GetRadius(), 5.0);
    EXPECT_LT(Gap(bore->GetPlacement() * CPosition(), CPosition(201, 20, 0)), 1e-12);
    // The point whose matrix was cut keeps its place.
    const auto moved = Read(cases[1].text);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_LT(Gap(static_cast<CPntCurve*>(moved[0])->PointAt(0), CPosition(1, 2, 3)), 1e-12);
}

} // namespace
