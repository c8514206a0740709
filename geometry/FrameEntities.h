#pragma once
// The small entities a document keeps beside its geometry: CRefFrame, a coordinate frame drawn as
// three labelled axes (the frame is its placement); CEntVector, a free vector; and CEntTransf, a
// stored transformation.  The IGES writer also makes short-lived CEntTransf objects from the
// placements of the curves it writes.
//
// Unlike the curves and surfaces they are stored with schema 0.  The runtime-class record of
// CEntVector names CObject as its base, as stored documents know it: a kind-of test against CEntity
// fails for it although the class is built on CEntity.

#include "foundation/GeoEntity.h"
#include "foundation/Transf.h"
#include "foundation/Vector.h"

class CEntTransf : public CEntity {
    DECLARE_SERIAL(CEntTransf)
public:
    // The identity.
    CEntTransf();
    // A 3 x 4 matrix row by row: rotation in columns 0..2, translation in column 3.
    explicit CEntTransf(const double* m34);
    explicit CEntTransf(const CTransf& t);
    ~CEntTransf() override = default;

    const CTransf& GetTransf() const { return m_transf; }
    CTransf& GetTransf() { return m_transf; }

    // The CEntity part, then the transform.
    void Serialize(CArchive& ar) override;
    // Only the translation scales.
    void Scale(double factor) override;

private:
    CTransf m_transf;
};

class CEntVector : public CEntity {
    DECLARE_SERIAL(CEntVector)
public:
    // The zero vector.
    CEntVector();
    CEntVector(double x, double y, double z);
    ~CEntVector() override = default;

    const CVector& GetVector() const { return m_vector; }
    void SetVector(const CVector& v) { m_vector = v; }

    // The CEntity part, then x, y, z.
    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;

private:
    CVector m_vector{0.0, 0.0, 0.0};
};

class CRefFrame : public CGeoEntity {
    DECLARE_SERIAL(CRefFrame)
public:
    // The world frame.
    CRefFrame();
    // placement := the 3 x 4 matrix (as CEntTransf's); second transform := placement.
    explicit CRefFrame(const double* m34);
    ~CRefFrame() override = default;

    // The CGeoEntity part only.
    void Serialize(CArchive& ar) override;
    // placement := placement followed by t; the second transform stays.
    void Transform(const CTransf& t) override;
    // The three axes, 40 pixels long, labelled "x", "y" and "z", and the name at the origin.
    BOOL Draw(CGraphicsDevice* pDevice) override;
    // Within 5 pixels of the projected origin, the boundary included.
    BOOL HitTest(CGraphicsDevice* pDevice, int x, int y) override;
};
