#pragma once
// CMatrix: the system's 3x3 matrix, row-major, used as a rotation (view orientation, entity
// placement, frames).  It has no general inverse: the transpose serves the rotations it holds, and
// nothing tests a matrix for singularity or orthogonality.

#include "platform/Object.h"

class CArchive;
class CPosition;
class CVector;

class CMatrix : public CObject {
    DECLARE_SERIAL(CMatrix)
public:
    CMatrix() : CMatrix(1.0) {}
    explicit CMatrix(double d);
    // The matrix whose columns are c0, c1, c2.
    CMatrix(const CVector& c0, const CVector& c1, const CVector& c2);
    // The rotation Rz(a) Ry(b) Rx(c), angles in radians.
    CMatrix(const double& a, const double& b, const double& c);
    CMatrix(const CMatrix&) = default;
    CMatrix& operator=(const CMatrix&) = default;

    double Element(int row, int col) const { return m[row][col]; }
    void SetElement(int row, int col, double v) { m[row][col] = v; }
    CVector GetColumn(int j) const;
    CMatrix Transpose() const;
    // M := N M: the argument multiplies from the left.
    CMatrix& operator*=(const CMatrix& n);
    friend CMatrix operator*(const CMatrix& a, const CMatrix& b);
    CPosition operator*(const CPosition& p) const;
    CVector RotateVector(const CVector& v) const;
    // Right-handed rotation by `angle` about `axis` (normalised here, without a zero test).
    static CMatrix RotationAboutAxis(double angle, const CVector& axis);

    void Serialize(CArchive& ar) override;

private:
    double m[3][3];
};
