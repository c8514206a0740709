#pragma once
// CTransf: the similarity transform that places every geometric entity: a rotation matrix R, a
// translation t, a uniform scale s and a flag saying whether R is applied at all.  A point p maps to
// s (R p) + t (R p replaced by p when the flag is 0); a vector v maps to s (R v).
// T *= U makes T the transform that applies T first and U after it; A * B applies B first, then A.

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "platform/Object.h"

class CArchive;

class CTransf : public CObject {
    DECLARE_SERIAL(CTransf)
public:
    CTransf() : m_R(1.0), m_t(0.0, 0.0, 0.0) {}
    CTransf(const CMatrix& r, const CVector& t, double s, int flag) : m_R(r), m_t(t), m_s(s), m_flag(flag) {}
    // R = Rz(a) Ry(b) Rx(c), the given translation, scale 1, rotation applied.
    CTransf(const double& a, const double& b, const double& c, const CVector& t);
    // A 3x4 matrix row by row: R in columns 0..2, t in column 3.  The rotation flag is 0 only when the
    // three diagonal values are each exactly 1.0.
    explicit CTransf(const double* m34);
    CTransf(const CTransf&) = default;
    CTransf& operator=(const CTransf&) = default;

    const CMatrix& GetMatrix() const { return m_R; }
    CMatrix& GetMatrix() { return m_R; }
    const CVector& GetTranslation() const { return m_t; }
    CVector& GetTranslation() { return m_t; }
    double GetScale() const { return m_s; }
    int HasRotation() const { return m_flag; }
    bool HasTranslation() const { return m_t.X() != 0.0 || m_t.Y() != 0.0 || m_t.Z() != 0.0; }

    CTransf Inverse() const;
    void ScaleTranslation(double f) { m_t *= f; }
    static CTransf FromParts(const CMatrix& r, const CVector& t, double s, int flag) { return CTransf(r, t, s, flag); }
    static CTransf Rotation(double angle, const CVector& axis);
    static CTransf Translation(const CVector& t);

    CTransf& operator*=(const CTransf& u);
    friend CTransf operator*(const CTransf& a, const CTransf& b);

    void Serialize(CArchive& ar) override;

private:
    CMatrix m_R;
    CVector m_t;
    double m_s = 1.0;
    int m_flag = 0;
};
