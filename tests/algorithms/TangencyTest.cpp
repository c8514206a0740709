// Touching curves at sizes from 1 to 1000: lines against ellipses and circles, circles against
// circles (closed forms), circles against ellipses and lines and circles against NURBS circles
// (sampled), each touching at analytic points, in slanted placements away from the origin.  Every
// touching point is one record with the tangent flag; the same pair pushed across by a millionth of
// its size crosses twice per touching point, and pulled apart by as much meets nothing.
#include "IntersectionFixtures.h"
#include "foundation/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace intersection_test;

struct Pair {
    std::shared_ptr<CCurve> first, second;
    std::vector<CPosition> contacts; // where they touch when not pushed
};

// A configuration at size s, pushed across by `push` (negative: pulled apart).
struct Config {
    std::string name;
    std::function<Pair(double s, double push)> make;
};

constexpr double kTurn = 0.4; // the slant of every placement
const double kC = std::cos(kTurn), kS = std::sin(kTurn);

// A point in the slanted plane z = 0.25 s about the centre (0.3 s, -0.7 s).
CPosition At(double s, double x, double y) {
    return CPosition(0.3 * s + kC * x - kS * y, -0.7 * s + kS * x + kC * y, 0.25 * s);
}
CVector Dir(double x, double y) {
    return CVector(kC * x - kS * y, kS * x + kC * y, 0.0);
}
CTransf Placement(double s, double x = 0.0, double y = 0.0) {
    return Frame(kTurn, 0, 0, At(s, x, y));
}

std::shared_ptr<CCurve> Ellipse(double s) {
    return std::make_shared<CEllipse>(Placement(s), 2.0 * s, s, 0.0, kTwoPi, 1);
}
std::shared_ptr<CCurve> Circle(double s, double x, double y, double r) {
    return std::make_shared<CArc>(Placement(s, x, y), r, 0.0, kTwoPi);
}
// The line touching at p with direction d, from 2 s before p to 3 s after it.
std::shared_ptr<CCurve> Tangent(double s, const CPosition& p, const CVector& d) {
    const CVector u = (1.0 / d.Length()) * d;
    return std::make_shared<CLine>(p + (-2.0 * s) * u, p + (3.0 * s) * u);
}

// The ellipse a = 2 s, b = s at eccentric angle t: its point, unit outward normal and tangent.
void OnEllipse(double s, double t, double& x, double& y, double& nx, double& ny) {
    const double a = 2.0 * s, b = s;
    x = a * std::cos(t);
    y = b * std::sin(t);
    const double gx = b * std::cos(t), gy = a * std::sin(t), g = std::hypot(gx, gy);
    nx = gx / g;
    ny = gy / g;
}

std::vector<Config> Configs() {
    std::vector<Config> out;
    for (double t : {0.3, 1.0, 2.2, kPi / 2, 0.0}) {
        out.push_back({"line on ellipse at " + std::to_string(t), [t](double s, double push) {
                           double x, y, nx, ny;
                           OnEllipse(s, t, x, y, nx, ny);
                           const CPosition p = At(s, x - push * nx, y - push * ny);
                           return Pair{Tangent(s, p, Dir(-ny, nx)), Ellipse(s), {At(s, x, y)}};
                       }});
        out.push_back({"circle outside ellipse at " + std::to_string(t), [t](double s, double push) {
                           double x, y, nx, ny;
                           OnEllipse(s, t, x, y, nx, ny);
                           const double rho = 0.5 * s;
                           return Pair{Ellipse(s),
                                       Circle(s, x + (rho - push) * nx, y + (rho - push) * ny, rho),
                                       {At(s, x, y)}};
                       }});
    }
    for (double t : {0.3, 2.0}) {
        out.push_back({"line on circle at " + std::to_string(t), [t](double s, double push) {
                           const double c = std::cos(t), n = std::sin(t);
                           return Pair{Tangent(s, At(s, (s - push) * c, (s - push) * n), Dir(-n, c)),
                                       Circle(s, 0, 0, s),
                                       {At(s, s * c, s * n)}};
                       }});
        out.push_back({"circles touching outside at " + std::to_string(t), [t](double s, double push) {
                           const double c = std::cos(t), n = std::sin(t), d = 3.0 * s - push;
                           return Pair{Circle(s, d * c, d * n, s),
                                       Circle(s, 0, 0, 2.0 * s),
                                       {At(s, 2.0 * s * c, 2.0 * s * n)}};
                       }});
        out.push_back({"circles touching inside at " + std::to_string(t), [t](double s, double push) {
                           const double c = std::cos(t), n = std::sin(t), d = s + push;
                           return Pair{Circle(s, 0, 0, 2.0 * s),
                                       Circle(s, d * c, d * n, s),
                                       {At(s, 2.0 * s * c, 2.0 * s * n)}};
                       }});
        out.push_back({"line on NURBS circle at " + std::to_string(t), [t](double s, double push) {
                           const double c = std::cos(t), n = std::sin(t);
                           const CPosition o = At(s, 0, 0);
                           std::shared_ptr<CCurve> circle(NurbsCircle(o.X(), o.Y(), s, 4, o.Z()).release());
                           const CVector x = Dir(1, 0), y = Dir(0, 1);
                           auto world = [&](double u, double v) { return o + u * x + v * y; };
                           const CPosition p = world((s - push) * c, (s - push) * n);
                           return Pair{Tangent(s, p, (-n) * x + c * y), circle, {world(s * c, s * n)}};
                       }});
        out.push_back({"circle outside NURBS circle at " + std::to_string(t), [t](double s, double push) {
                           const CPosition o = At(s, 0, 0);
                           std::shared_ptr<CCurve> circle(NurbsCircle(o.X(), o.Y(), s, 4, o.Z()).release());
                           const double c = std::cos(t), n = std::sin(t), d = 1.5 * s - push;
                           return Pair{Circle(s, d * c, d * n, 0.5 * s), circle, {At(s, s * c, s * n)}};
                       }});
    }
    // The circle of radius b inside the ellipse touches it at (0, +-b); that of radius a outside it
    // at (+-a, 0); a circle smaller than the vertex's curvature touches it inside at (a, 0).
    out.push_back({"circle of radius b about the ellipse's centre", [](double s, double push) {
                       return Pair{Ellipse(s), Circle(s, 0, 0, s + push), {At(s, 0, s), At(s, 0, -s)}};
                   }});
    out.push_back(
        {"circle of radius a about the ellipse's centre", [](double s, double push) {
             return Pair{Ellipse(s), Circle(s, 0, 0, 2.0 * s - push), {At(s, 2 * s, 0), At(s, -2 * s, 0)}};
         }});
    // A slender ellipse (a = 2 s, b = 0.3 s) touched from outside at the ends of its long axis by
    // large circles, whose samples fall wide of those ends unless the walk sets its step by the
    // curvature there.
    for (double r : {2.0, 13.45}) {
        out.push_back({"circle of radius " + std::to_string(r) + " outside a slender ellipse",
                       [r](double s, double push) {
                           return Pair{
                               std::make_shared<CEllipse>(Placement(s), 2.0 * s, 0.3 * s, 0.0, kTwoPi, 1),
                               Circle(s, (2.0 + r) * s - push, 0, r * s),
                               {At(s, 2 * s, 0)}};
                       }});
    }
    out.push_back({"circle inside the ellipse at its vertex", [](double s, double push) {
                       return Pair{Ellipse(s), Circle(s, 1.6 * s + push, 0, 0.4 * s), {At(s, 2 * s, 0)}};
                   }});
    return out;
}

double NearestContact(const CPosition& p, const std::vector<CPosition>& contacts) {
    double best = 1e300;
    for (const CPosition& c : contacts)
        best = std::min(best, (p - c).Length());
    return best;
}

TEST(Tangency, OneTangentRecordPerTouchingPointAtEverySize) {
    for (double s : {1.0, 10.0, 100.0, 1000.0}) {
        for (const Config& config : Configs()) {
            SCOPED_TRACE(config.name + " at size " + std::to_string(s));
            const Pair pair = config.make(s, 0.0);
            for (bool exchanged : {false, true}) {
                SCOPED_TRACE(exchanged ? "exchanged" : "as given");
                const CCurve* c1 = exchanged ? pair.second.get() : pair.first.get();
                const CCurve* c2 = exchanged ? pair.first.get() : pair.second.get();
                const Result r = Intersect(c1, c2);
                ASSERT_EQ(r.found, 1) << "status " << r.status;
                ASSERT_EQ(r.count, static_cast<int>(pair.contacts.size()));
                for (int i = 0; i < r.count; ++i) {
                    EXPECT_EQ(r.records[i].tangent, 1) << i;
                    EXPECT_LT(NearestContact(r.records[i].point, pair.contacts), 1e-6 * s) << i;
                }
                for (const CPosition& c : pair.contacts) {
                    double best = 1e300;
                    for (int i = 0; i < r.count; ++i)
                        best = std::min(best, (r.records[i].point - c).Length());
                    EXPECT_LT(best, 1e-6 * s) << "every touching point has its record";
                }
                ExpectOnBoth(c1, c2, r.records, r.count, 1e-6 * s);
            }
        }
    }
}

TEST(Tangency, PushedAcrossTheyCrossAndPulledApartTheyMiss) {
    for (double s : {1.0, 10.0, 100.0, 1000.0}) {
        for (const Config& config : Configs()) {
            SCOPED_TRACE(config.name + " at size " + std::to_string(s));
            const Pair across = config.make(s, 1e-6 * s);
            const Result r = Intersect(across.first.get(), across.second.get());
            ASSERT_EQ(r.found, 1) << "status " << r.status;
            ASSERT_EQ(r.count, 2 * static_cast<int>(across.contacts.size()));
            for (int i = 0; i < r.count; ++i) {
                EXPECT_EQ(r.records[i].tangent, 0) << i;
                EXPECT_LT(NearestContact(r.records[i].point, across.contacts), 1e-2 * s) << i;
            }
            ExpectOnBoth(across.first.get(), across.second.get(), r.records, r.count, 1e-9 * s);

            const Pair apart = config.make(s, -1e-6 * s);
            const Result m = Intersect(apart.first.get(), apart.second.get());
            EXPECT_EQ(m.found, 0);
            EXPECT_EQ(m.count, 0);
            EXPECT_EQ(m.status, INTERSECT_NONE);
        }
    }
}

} // namespace
