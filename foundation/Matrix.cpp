// 3x3 matrix construction (diagonal, columns, Euler angles, axis and angle), products and storage.
#include "foundation/Matrix.h"

#include "foundation/Position.h"
#include "foundation/Vector.h"
#include "platform/Archive.h"

#include <cmath>

// Builds 3x3 matrices and applies them to column vectors, so in a product the right-hand factor
// acts first. Every constructor here fills all nine elements, and the products and the transpose
// build a new matrix, leaving their operands unchanged. Serialize carries the same nine elements
// through an archive.
IMPLEMENT_SERIAL(CMatrix, CObject, 0)

CMatrix::CMatrix(double d) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = (r == c) ? d : 0.0;
}

CMatrix::CMatrix(const CVector& c0, const CVector& c1, const CVector& c2) {
    // The pointer table lets c pick the source vector while r picks its component.
    const CVector* cols[3] = {&c0, &c1, &c2};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[r][c] = cols[c]->Get(r);
}

CMatrix::CMatrix(const double& a, const double& b, const double& c) {
    double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    double cc = std::cos(c), sc = std::sin(c);
    // Rx(c) acts first and Rz(a) last. With a = pi/2 and b = c = 0, m[1][0] is 1 and m[0][1] is
    // -1, so X turns onto Y.
    m[0][0] = ca * cb;
    m[0][1] = ca * sb * sc - sa * cc;
    m[0][2] = ca * sb * cc + sa * sc;
    m[1][0] = sa * cb;
    m[1][1] = sa * sb * sc + ca * cc;
    m[1][2] = sa * sb * cc - ca * sc;
    m[2][0] = -sb;
    m[2][1] = cb * sc;
    m[2][2] = cb * cc;
}

CVector CMatrix::GetColumn(int j) const { return CVector(m[0][j], m[1][j], m[2][j]); }

CMatrix CMatrix::Transpose() const {
    CMatrix t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = m[c][r];
    return t;
}

CMatrix operator*(const CMatrix& a, const CMatrix& b) {
    CMatrix p(0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return p;
}

// The product is complete before the assignment, so n may be this same matrix.
CMatrix& CMatrix::operator*=(const CMatrix& n) { return *this = n * *this; }

CPosition CMatrix::operator*(const CPosition& p) const {
    return CPosition(m[0][0] * p.X() + m[0][1] * p.Y() + m[0][2] * p.Z(),
                     m[1][0] * p.X() + m[1][1] * p.Y() + m[1][2] * p.Z(),
                     m[2][0] * p.X() + m[2][1] * p.Y() + m[2][2] * p.Z());
}

// Same product as for a position: the matrix holds no translation.
CVector CMatrix::RotateVector(const CVector& v) const {
    return CVector(m[0][0] * v.X() + m[0][1] * v.Y() + m[0][2] * v.Z(),
                   m[1][0] * v.X() + m[1][1] * v.Y() + m[1][2] * v.Z(),
                   m[2][0] * v.X() + m[2][1] * v.Y() + m[2][2] * v.Z());
}

CMatrix CMatrix::RotationAboutAxis(double angle, const CVector& axis) {
    CUnitVector k(axis);
    double c = std::cos(angle), s = std::sin(angle), u = 1.0 - c;
    double kx = k.X(), ky = k.Y(), kz = k.Z();
    CMatrix r;
    // Sum of c times the identity, u times k k^T and s times the cross-product matrix of k; the s
    // terms change sign across the diagonal, which sets the turning sense.
    r.m[0][0] = c + u * kx * kx;
    r.m[0][1] = u * kx * ky - s * kz;
    r.m[0][2] = u * kx * kz + s * ky;
    r.m[1][0] = u * kx * ky + s * kz;
    r.m[1][1] = c + u * ky * ky;
    r.m[1][2] = u * ky * kz - s * kx;
    r.m[2][0] = u * kx * kz - s * ky;
    r.m[2][1] = u * ky * kz + s * kx;
    r.m[2][2] = c + u * kz * kz;
    return r;
}

void CMatrix::Serialize(CArchive& ar) {
    // Row by row in both directions; stored data depends on this order.
    for (auto& row : m)
        for (double& v : row) {
            if (ar.IsStoring())
                ar << v;
            else
                ar >> v;
        }
}
