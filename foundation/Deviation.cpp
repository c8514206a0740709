// The deviation record and its stored layout.
#include "foundation/Deviation.h"

#include "platform/Archive.h"

// Hands a record's seven values out through references and moves all nine doubles through an
// archive.
IMPLEMENT_SERIAL(CDeviation, CObject, 1)

void CDeviation::Get(double& x, double& y, double& z, double& i, double& j, double& k, double& deviation) const {
    x = m_x;
    y = m_y;
    z = m_z;
    i = m_i;
    j = m_j;
    k = m_k;
    deviation = m_dev;
}

// Both branches must list the fields in the same order, since the values carry no tags.
void CDeviation::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_x << m_y << m_z << m_i << m_j << m_k << m_dev << m_reserved1 << m_reserved2;
    else
        ar >> m_x >> m_y >> m_z >> m_i >> m_j >> m_k >> m_dev >> m_reserved1 >> m_reserved2;
}
