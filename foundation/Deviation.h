#pragma once
// CDeviation: one stored deviation record (foot point, direction, signed deviation and two reserved
// values), as the reader of deviation files produces them.

#include "platform/Object.h"

class CArchive;

class CDeviation : public CObject {
    DECLARE_SERIAL(CDeviation)
public:
    CDeviation() = default;
    CDeviation(double x, double y, double z, double i, double j, double k, double deviation)
        : m_x(x), m_y(y), m_z(z), m_i(i), m_j(j), m_k(k), m_dev(deviation) {}
    CDeviation(const CDeviation&) = default;
    CDeviation& operator=(const CDeviation&) = default;

    void Get(double& x, double& y, double& z, double& i, double& j, double& k, double& deviation) const;
    // The nine doubles: x, y, z, i, j, k, deviation and the two reserved values.
    void Serialize(CArchive& ar) override;

private:
    double m_x = 0.0, m_y = 0.0, m_z = 0.0;
    double m_i = 0.0, m_j = 0.0, m_k = 0.0;
    double m_dev = 0.0;
    double m_reserved1 = 0.0, m_reserved2 = 0.0;
};
