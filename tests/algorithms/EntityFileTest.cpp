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

} // namespace
