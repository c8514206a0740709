// Similarity transforms: construction, composition in both orders, inverse and storage.
#include "foundation/Transf.h"

#include "platform/Archive.h"

IMPLEMENT_SERIAL(CTransf, CObject, 0)

CTransf::CTransf(const double& a, const double& b, const double& c, const CVector& t)
    : m_R(a, b, c), m_t(t), m_s(1.0), m_flag(1) {}

CTransf::CTransf(const double* a) : m_R(1.0), m_t(a[3], a[7], a[11]), m_s(1.0) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_R.SetElement(r, c, a[r * 4 + c]);
    m_flag = (a[0] == 1.0 && a[5] == 1.0 && a[10] == 1.0) ? 0 : 1;
}

CTransf CTransf::Inverse() const {
    double si = 1.0 / m_s;
    if (m_flag) {
        CMatrix rt = m_R.Transpose();
        return CTransf(rt, -si * rt.RotateVector(m_t), si, 1);
    }
    return CTransf(m_R, -si * m_t, si, 0);
}

CTransf CTransf::Rotation(double angle, const CVector& axis) {
    return CTransf(CMatrix::RotationAboutAxis(angle, axis), CVector(0.0, 0.0, 0.0), 1.0, 1);
}

CTransf CTransf::Translation(const CVector& t) { return CTransf(CMatrix(1.0), t, 1.0, 0); }

CTransf& CTransf::operator*=(const CTransf& u) {
    CVector rt = u.m_flag ? u.m_R.RotateVector(m_t) : m_t;
    m_t = u.m_s * rt + u.m_t;
    if (u.m_flag)
        m_R = u.m_R * m_R;
    m_s = u.m_s * m_s;
    m_flag = (m_flag || u.m_flag) ? 1 : 0;
    return *this;
}

CTransf operator*(const CTransf& a, const CTransf& b) {
    // The matrix product is taken whatever the flags; the translation is turned only by a rotation
    // that A really applies, so that A * B maps points as B followed by A.
    CVector rt = a.m_flag ? a.m_R.RotateVector(b.m_t) : b.m_t;
    return CTransf(a.m_R * b.m_R, a.m_s * rt + a.m_t, a.m_s * b.m_s,
                   (a.m_flag || b.m_flag) ? 1 : 0);
}

void CTransf::Serialize(CArchive& ar) {
    m_R.Serialize(ar);
    m_t.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_s << static_cast<LONG>(m_flag);
    } else {
        LONG flag;
        ar >> m_s >> flag;
        m_flag = flag;
    }
}
