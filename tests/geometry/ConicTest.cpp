// Parabolas and hyperbolas: the closed-form points of the default curves, derivatives against finite
// differences, normals, the constructors from conic coefficients (focus, axis direction, axes and
// angular window recovered from coefficients written out from a known curve), scaling, names and the
// stored parts with their refusals.
#include "geometry/Conic.h"

#include "GeometryFixtures.h"
#include "foundation/EntityTypes.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace varlix_test;

namespace {

void ExpectNear(const CVector& a, const CVector& b, double tol, const char* what = "") {
    EXPECT_NEAR(a.X(), b.X(), tol) << what;
    EXPECT_NEAR(a.Y(), b.Y(), tol) << what;
    EXPECT_NEAR(a.Z(), b.Z(), tol) << what;
}

CVector V(const CPosition& p) {
    return p - CPosition();
}

// Central differences of the world point and of the first derivative.
void ExpectDerivativesMatch(const CCurve& c, double t, const char* what) {
    const double h = 1e-5;
    const CVector d1 = (c.PointAt(t + h) - c.PointAt(t - h)) / (2 * h);
    ExpectNear(c.Derivative(t), d1, 1e-6 * (1 + d1.Length()), what);
    const CVector d2 = (c.Derivative(t + h) + -c.Derivative(t - h)) / (2 * h);
    ExpectNear(c.SecondDerivative(t), d2, 1e-6 * (1 + d2.Length()), what);
}

// World coefficients of the local conic a X^2 + b X Y + c Y^2 + d X + e Y + g = 0 whose frame is
// turned by th about Z and has its origin at (fx, fy).
struct Coefficients {
    double A, B, C, D, E, F;
};
Coefficients ToWorld(double a, double b, double cc, double d, double e, double g, double th, double fx,
                     double fy) {
    const double c = std::cos(th), s = std::sin(th);
    const double Au = a * c * c - b * c * s + cc * s * s;
    const double Buv = 2 * a * c * s + b * (c * c - s * s) - 2 * cc * c * s;
    const double Cv = a * s * s + b * c * s + cc * c * c;
    const double Du = d * c - e * s, Ev = d * s + e * c;
    return {Au,
            Buv,
            Cv,
            -2 * Au * fx - Buv * fy + Du,
            -2 * Cv * fy - Buv * fx + Ev,
            Au * fx * fx + Buv * fx * fy + Cv * fy * fy - Du * fx - Ev * fy + g};
}

CTransf Frame(double th, double fx, double fy, double fz = 0.0) {
    return CTransf(CMatrix(th, 0.0, 0.0), CVector(fx, fy, fz), 1.0, 1);
}

double AxisAngle(const CCurve& c) {
    const CVector x = c.GetPlacement().GetMatrix().GetColumn(0);
    return std::atan2(x.Y(), x.X());
}

TEST(ParabolaBasics, DefaultsAndClosedForms) {
    CParabola p;
    EXPECT_EQ(p.GetType(), ENT_PARABOLA);
    EXPECT_EQ(std::string(p.GetName().c_str()).rfind("Parabola_", 0), 0u);
    EXPECT_EQ(p.GetPlanarState(), PLANAR_XY);
    EXPECT_EQ(p.GetRadius(), 1.0);
    EXPECT_EQ(p.GetParamRange().lo, kPi / 4);
    EXPECT_NEAR(p.GetParamRange().hi, 7 * kPi / 4, 1e-15);
    // The vertex at t = pi, the end of the latus rectum at pi/2.
    ExpectNear(V(p.PointAt(kPi)), CVector(-1, 0, 0), 1e-15, "vertex");
    ExpectNear(V(p.PointAt(kPi / 2)), CVector(0, 2, 0), 1e-15, "latus rectum");
    ExpectNear(p.Derivative(kPi / 2), CVector(-2, -2, 0), 1e-14, "tangent");
    ExpectNear(p.SecondDerivative(kPi / 2), CVector(4, 2, 0), 1e-14, "second derivative");
    // The normal at the vertex points away from the focus; reversed it points at the focus.
    ExpectNear(p.NormalAt(kPi), CVector(-1, 0, 0), 1e-15, "normal");
    p.SetNormalReversed(1);
    ExpectNear(p.NormalAt(kPi), CVector(1, 0, 0), 1e-15, "reversed normal");
    // Every point is as far from the focus as from the directrix x = -2.
    for (double t : {0.5, 1.3, 2.9, 4.4, 5.6}) {
        const CPosition q = p.PointAt(t);
        EXPECT_NEAR(V(q).Length(), q.X() + 2, 1e-12) << t;
    }
    // The start is brought into [0, 2 pi].
    CParabola turned(CTransf(), 2.0, -kPi / 2, 1.0);
    EXPECT_NEAR(turned.GetStartAngle(), 3 * kPi / 2, 1e-15);
}

TEST(HyperbolaBasics, DefaultsAndClosedForms) {
    CHyperbola h;
    EXPECT_EQ(h.GetType(), ENT_HYPERBOLA);
    EXPECT_STREQ(h.GetName().c_str(), "");
    EXPECT_EQ(h.GetPlanarState(), PLANAR_XY);
    EXPECT_EQ(h.GetRadius(), 2.0);
    const double p = 0.5, e = std::sqrt(1.25);
    EXPECT_EQ(h.GetSemiLatusRectum(), p);
    EXPECT_EQ(h.GetEccentricity(), e);
    // The vertex nearest the focus, and the semi-latus rectum at pi/2.
    ExpectNear(V(h.PointAt(kPi)), CVector(-p / (1 + e), 0, 0), 1e-15, "vertex");
    EXPECT_NEAR(h.PointAt(kPi).X(), -0.2361, 1e-4);
    ExpectNear(V(h.PointAt(kPi / 2)), CVector(0, p, 0), 1e-15, "latus rectum");
    // Every point lies on (x + d)^2 / a^2 - y^2 / b^2 = 1, d = sqrt(a^2 + b^2), with |r2 - r1| = 2a.
    const double d = std::sqrt(5.0);
    for (double t : {0.9, 1.7, 3.0, 4.2, 5.3}) {
        const CPosition q = h.PointAt(t);
        EXPECT_NEAR((q.X() + d) * (q.X() + d) / 4 - q.Y() * q.Y(), 1.0, 1e-12) << t;
        const double r1 = V(q).Length(), r2 = (q - CPosition(-2 * d, 0, 0)).Length();
        EXPECT_NEAR(r2 - r1, 4.0, 1e-12) << t;
    }
    ExpectNear(h.NormalAt(kPi), CVector(-1, 0, 0), 1e-15, "normal");
}

TEST(ConicEvaluation, PlacedDerivativesNormalsAndScale) {
    const CTransf placement(0.3, 0.4, -0.2, CVector(1, -2, 3));
    CParabola p(placement, 1.5, 0.6, 4.8);
    CHyperbola h(placement, 3.0, 2.0, 1.2, 3.6);
    const CCurve* curves[] = {&p, &h};
    for (const CCurve* c : curves) {
        for (double t : {0.9, 2.0, 3.14, 4.5}) {
            const char* what = c == &p ? "parabola" : "hyperbola";
            ExpectDerivativesMatch(*c, t, what);
            // The normal is unit, in the curve's plane and across the tangent.
            const CUnitVector n = c->NormalAt(t);
            EXPECT_NEAR(n.Length(), 1.0, 1e-14) << what;
            EXPECT_NEAR(CVector::DotProduct(n, c->Derivative(t)), 0.0, 1e-12) << what;
            EXPECT_NEAR(CVector::DotProduct(n, placement.GetMatrix().GetColumn(2)), 0.0, 1e-14) << what;
            double u = 0, v = 0;
            EXPECT_EQ(c->GetSurfaceParams(t, u, v), 1);
            EXPECT_EQ(u, c->PointAt(t).X());
            EXPECT_EQ(v, c->PointAt(t).Y());
        }
        std::unique_ptr<CCurve> copy(c->Clone());
        EXPECT_EQ(copy->GetRuntimeClass(), c->GetRuntimeClass());
        EXPECT_NE(copy->GetId(), c->GetId());
        ExpectNear(V(copy->PointAt(2.0)), V(c->PointAt(2.0)), 0.0);
    }
    // Scaling scales the lengths with the placement's translation: the curve scales about the origin.
    const CPosition before = p.PointAt(2.0), hBefore = h.PointAt(2.0);
    p.Scale(2.0);
    h.Scale(2.0);
    EXPECT_EQ(p.GetRadius(), 3.0);
    EXPECT_EQ(h.GetRadius(), 6.0);
    EXPECT_EQ(h.GetMinorRadius(), 4.0);
    ExpectNear(V(p.PointAt(2.0)), 2.0 * V(before), 1e-12, "scaled parabola");
    ExpectNear(V(h.PointAt(2.0)), 2.0 * V(hBefore), 1e-12, "scaled hyperbola");
    // On a surface the lengths are surface parameters and stay.
    CParabola on;
    on.SetSurfaceFlags(CCurve::ON_SURFACE);
    on.Scale(3.0);
    EXPECT_EQ(on.GetRadius(), 1.0);
}

TEST(ConicFromCoefficients, ParabolaFocusAxisAndWindow) {
    struct Case {
        const char* name;
        double f, th, fx, fy, t1, t2;
    };
    const Case cases[] = {
        {"axis aligned", 1.0, 0.0, 0.0, 0.0, kPi / 2, 3 * kPi / 2},
        {"opening to -x", 0.5, kPi, 2.0, 1.0, 2.0, 4.0},
        {"opening to +y", 2.0, kPi / 2, -1.0, 3.0, 1.0, 5.0},
        {"turned and moved", 0.75, 0.7, 3.0, -2.0, 4.5, 1.5},
        {"turned backwards", 1.25, -2.2, -4.0, 0.5, 0.8, 5.9},
    };
    for (const Case& c : cases) {
        // Local y^2 - 4 f x - 4 f^2 = 0 about the focus, scaled by 3 to show the scale is free.
        const Coefficients k = ToWorld(0, 0, 3, -12 * c.f, 0, -12 * c.f * c.f, c.th, c.fx, c.fy);
        const CParabola truth(Frame(c.th, c.fx, c.fy), c.f, 0.0, 0.0);
        const CPosition p1 = truth.PointAt(c.t1), p2 = truth.PointAt(c.t2);
        CParabola p(k.A, k.B, k.C, k.D, k.E, k.F, 5.0, p1.X(), p1.Y(), p2.X(), p2.Y());
        EXPECT_NEAR(p.GetRadius(), c.f, 1e-12) << c.name;
        const CVector o = p.GetPlacement().GetTranslation();
        ExpectNear(o, CVector(c.fx, c.fy, 5.0), 1e-9, c.name);
        EXPECT_NEAR(std::remainder(AxisAngle(p) - c.th, 2 * kPi), 0.0, 1e-12) << c.name;
        EXPECT_NEAR(p.GetStartAngle(), std::fmin(c.t1, c.t2), 1e-9) << c.name;
        EXPECT_NEAR(p.GetSweepAngle(), std::fabs(c.t2 - c.t1), 1e-9) << c.name;
        ExpectNear(V(p.StartPoint()), V(c.t1 < c.t2 ? p1 : p2) + CVector(0, 0, 5), 1e-9, c.name);
        ExpectNear(V(p.EndPoint()), V(c.t1 < c.t2 ? p2 : p1) + CVector(0, 0, 5), 1e-9, c.name);
    }
}

TEST(ConicFromCoefficients, HyperbolaBranchFocusAxesAndWindow) {
    struct Case {
        const char* name;
        double a, b, th, fx, fy, t1, t2;
    };
    const Case cases[] = {
        {"axis aligned", 2.0, 1.0, 0.0, 0.0, 0.0, 2.0, 4.0},
        {"other branch", 2.0, 1.0, kPi, 1.0, 1.0, 1.5, 4.5},
        {"transverse along y", 1.0, 3.0, kPi / 2, 0.0, 2.0, 2.5, 3.5},
        {"transverse along -y", 1.5, 0.5, -kPi / 2, 2.0, -1.0, 2.0, 4.0},
        {"turned and moved", 1.0, 2.0, 0.6, -3.0, 2.0, 4.4, 1.9},
        {"from the vertex", 2.0, 1.5, 2.5, 1.0, -1.0, kPi, 4.0},
    };
    for (const Case& c : cases) {
        // (X + d)^2 / a^2 - Y^2 / b^2 = 1 about the focus, times a^2 b^2.
        const double d = std::sqrt(c.a * c.a + c.b * c.b), a2 = c.a * c.a, b2 = c.b * c.b;
        const Coefficients k = ToWorld(b2, 0, -a2, 2 * d * b2, 0, (d * d - a2) * b2, c.th, c.fx, c.fy);
        const CHyperbola truth(Frame(c.th, c.fx, c.fy), c.a, c.b, 0.0, 0.0);
        const CPosition p1 = truth.PointAt(c.t1), p2 = truth.PointAt(c.t2);
        CHyperbola h(k.A, k.B, k.C, k.D, k.E, k.F, -1.0, p1.X(), p1.Y(), p2.X(), p2.Y());
        EXPECT_NEAR(h.GetRadius(), c.a, 1e-9) << c.name;
        EXPECT_NEAR(h.GetMinorRadius(), c.b, 1e-9) << c.name;
        ExpectNear(h.GetPlacement().GetTranslation(), CVector(c.fx, c.fy, -1.0), 1e-9, c.name);
        EXPECT_NEAR(std::remainder(AxisAngle(h) - c.th, 2 * kPi), 0.0, 1e-9) << c.name;
        EXPECT_NEAR(h.GetStartAngle(), std::fmin(c.t1, c.t2), 1e-9) << c.name;
        EXPECT_NEAR(h.GetSweepAngle(), std::fabs(c.t2 - c.t1), 1e-9) << c.name;
        const CHyperbola placed(Frame(c.th, c.fx, c.fy, -1.0), c.a, c.b, 0.0, 0.0);
        const double mid = 0.5 * (c.t1 + c.t2);
        ExpectNear(V(h.PointAt(mid)), V(placed.PointAt(mid)), 1e-8, c.name);
    }
}

TEST(ConicStorage, LayoutRoundTripAndRefusals) {
    CParabola p(CTransf(0.1, 0.2, 0.3, CVector(1, 2, 3)), 1.5, 0.5, 2.5);
    CHyperbola h(CTransf(0.1, 0.2, 0.3, CVector(1, 2, 3)), 3.0, 1.5, 0.25, 2.75);
    const std::vector<uint8_t> pb = StoreBytes(p), hb = StoreBytes(h);
    CArchive pc(CArchive::store), hc(CArchive::store);
    p.CCurve::Serialize(pc);
    h.CCurve::Serialize(hc);
    // The curve record, then the conic's own doubles.
    ASSERT_EQ(pb.size(), pc.Bytes().size() + 24);
    ASSERT_EQ(hb.size(), hc.Bytes().size() + 32);
    EXPECT_EQ(Hex(pb, 0, pc.Bytes().size()), Hex(pc.Bytes()));
    EXPECT_EQ(Hex(pb, pc.Bytes().size()), "000000000000f83f"
                                          "000000000000e03f"
                                          "0000000000000440");
    EXPECT_EQ(Hex(hb, hc.Bytes().size()), "0000000000000840"
                                          "000000000000f83f"
                                          "000000000000d03f"
                                          "0000000000000640");

    CParabola pBack;
    LoadBytes(pBack, pb);
    EXPECT_EQ(pBack.GetId(), p.GetId());
    EXPECT_EQ(pBack.GetRadius(), 1.5);
    ExpectNear(V(pBack.PointAt(2.0)), V(p.PointAt(2.0)), 0.0, "parabola back");
    CHyperbola hBack;
    LoadBytes(hBack, hb);
    EXPECT_EQ(hBack.GetMinorRadius(), 1.5);
    EXPECT_EQ(hBack.GetSweepAngle(), 2.75);
    ExpectNear(V(hBack.PointAt(2.0)), V(h.PointAt(2.0)), 0.0, "hyperbola back");

    // Every cut of the record is refused, as is the other conic's record and a value that is no number.
    for (size_t n = 0; n < pb.size(); ++n)
        EXPECT_THROW(LoadBytes(pBack, std::vector<uint8_t>(pb.begin(), pb.begin() + n)), CArchiveException)
            << n;
    for (size_t n = 0; n < hb.size(); ++n)
        EXPECT_THROW(LoadBytes(hBack, std::vector<uint8_t>(hb.begin(), hb.begin() + n)), CArchiveException)
            << n;
    EXPECT_THROW(LoadBytes(hBack, pb), CArchiveException);
    EXPECT_THROW(LoadBytes(pBack, hb), CArchiveException);
    for (size_t field = 0; field < 4; ++field) {
        std::vector<uint8_t> bad = hb;
        std::memcpy(bad.data() + hc.Bytes().size() + 8 * field, &kNaN, 8);
        EXPECT_THROW(LoadBytes(hBack, bad), CArchiveException) << field;
    }
    std::vector<uint8_t> bad = pb;
    std::memcpy(bad.data() + pc.Bytes().size(), &kInf, 8);
    EXPECT_THROW(LoadBytes(pBack, bad), CArchiveException);
}

TEST(ConicDisplay, SevenNormalArrowsAndNoneWhenHidden) {
    Screen screen(64, 64);
    CParabola p(CTransf::Translation(CVector(32, 32, 0)), 4.0, kPi / 2, kPi);
    EXPECT_EQ(p.DrawNormals(&screen.dev), 1);
    const int lit = screen.LitCount();
    EXPECT_GT(lit, 0);
    // The arrow at the vertex (t = pi) runs from (28, 32) to the left.
    EXPECT_TRUE(screen.Lit(20, 64 - 32));
    Screen hidden(64, 64);
    p.SetVisible(0);
    EXPECT_EQ(p.DrawNormals(&hidden.dev), 1);
    EXPECT_EQ(hidden.LitCount(), 0);
}

} // namespace
