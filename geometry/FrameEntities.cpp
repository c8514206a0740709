// Frame, vector and transform entities: construction, the stored parts, scaling, and the drawing
// and picking of reference frames.
//
// Stored: a transform entity is the CEntity part and the transform's own form; a vector entity the
// CEntity part and x, y, z; a frame the CGeoEntity part.  A stored type code that is not the class's
// own, or a value that is not finite, is refused.
#include "geometry/FrameEntities.h"

#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Matrix.h"
#include "platform/Archive.h"

#include <cmath>
#include <string>

IMPLEMENT_SERIAL(CEntTransf, CEntity, 0)
// The record names the object base, as documents store it (see the header).
IMPLEMENT_SERIAL(CEntVector, CObject, 0)
IMPLEMENT_SERIAL(CRefFrame, CGeoEntity, 0)

namespace {
// A frame's axes are this many pixels long on the screen.
constexpr double kFrameAxisPixels = 40.0;
// A frame is picked within this squared pixel distance of its origin, the boundary included.
constexpr double kFramePickDistance2 = 25.0;

bool IsFinite(const CVector& v) {
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

bool IsFinite(const CTransf& t) {
    for (int j = 0; j < 3; ++j)
        if (!IsFinite(t.GetMatrix().GetColumn(j)))
            return false;
    return IsFinite(t.GetTranslation()) && std::isfinite(t.GetScale());
}

void RequireType(CArchive& ar, const CEntity& e, int type) {
    if (e.GetType() != type)
        CArchive::Fail(CArchiveException::badClass, std::string(e.GetRuntimeClass()->m_lpszClassName) +
                                                        " with the type code " + std::to_string(e.GetType()));
    (void)ar;
}

void RequireFinite(bool finite, const char* what) {
    if (!finite)
        CArchive::Fail(CArchiveException::generic,
                       std::string("value that is not finite in a stored ") + what);
}
} // namespace

// ---- transform entity ----

CEntTransf::CEntTransf() {
    SetType(ENT_TRANSF);
    AssignDefaultName();
}

CEntTransf::CEntTransf(const double* m34) : m_transf(m34) {
    SetType(ENT_TRANSF);
    AssignDefaultName();
}

CEntTransf::CEntTransf(const CTransf& t) : m_transf(t) {
    SetType(ENT_TRANSF);
    AssignDefaultName();
}

void CEntTransf::Serialize(CArchive& ar) {
    CEntity::Serialize(ar);
    if (ar.IsStoring()) {
        m_transf.Serialize(ar);
        return;
    }
    RequireType(ar, *this, ENT_TRANSF);
    CTransf t;
    t.Serialize(ar);
    RequireFinite(IsFinite(t), "transform");
    m_transf = t;
}

void CEntTransf::Scale(double factor) {
    m_transf.ScaleTranslation(factor);
}

// ---- vector entity ----

CEntVector::CEntVector() {
    SetType(ENT_VECTOR);
    AssignDefaultName();
}

CEntVector::CEntVector(double x, double y, double z) : m_vector(x, y, z) {
    SetType(ENT_VECTOR);
    AssignDefaultName();
}

void CEntVector::Serialize(CArchive& ar) {
    CEntity::Serialize(ar);
    if (ar.IsStoring()) {
        m_vector.Serialize(ar);
        return;
    }
    RequireType(ar, *this, ENT_VECTOR);
    CVector v(0.0, 0.0, 0.0);
    v.Serialize(ar);
    RequireFinite(IsFinite(v), "vector");
    m_vector = v;
}

void CEntVector::Scale(double factor) {
    m_vector *= factor;
}

// ---- reference frame ----

CRefFrame::CRefFrame() {
    SetType(ENT_REFFRAME);
    AssignDefaultName();
}

CRefFrame::CRefFrame(const double* m34) {
    SetType(ENT_REFFRAME);
    AssignDefaultName();
    m_placement = CTransf(m34);
    SyncTransf();
}

void CRefFrame::Serialize(CArchive& ar) {
    CGeoEntity::Serialize(ar);
    if (ar.IsLoading()) {
        CheckLoadedType(ar, ENT_REFFRAME);
        RequireFinite(IsFinite(m_placement) && IsFinite(m_transf2), "reference frame");
    }
}

void CRefFrame::Transform(const CTransf& t) {
    m_placement *= t;
}

// Drawing does not ask the visible flag: documents keep frames whose visible byte is 0 and rely on
// their being drawn.  Picking does ask it.
BOOL CRefFrame::Draw(CGraphicsDevice* pDevice) {
    const double length = kFrameAxisPixels / pDevice->GetScale();
    const CPosition origin = m_placement * CPosition(0.0, 0.0, 0.0);
    const CPosition ends[3] = {m_placement * CPosition(length, 0.0, 0.0),
                               m_placement * CPosition(0.0, length, 0.0),
                               m_placement * CPosition(0.0, 0.0, length)};
    static const char* const labels[3] = {"x", "y", "z"};
    pDevice->SetColor(m_color);
    for (int i = 0; i < 3; ++i) {
        pDevice->MoveTo3D(origin);
        pDevice->LineTo3DClipped(ends[i]);
        pDevice->TextAt3D(ends[i], labels[i]);
    }
    pDevice->TextAt3D(origin, m_strName.c_str());
    return 1;
}

BOOL CRefFrame::HitTest(CGraphicsDevice* pDevice, int x, int y) {
    if (!m_bVisible)
        return 0;
    pDevice->ProjectPoint(m_placement * CPosition(0.0, 0.0, 0.0));
    const double dx = pDevice->GetScreenX() - x, dy = pDevice->GetScreenY() - y;
    return dx * dx + dy * dy <= kFramePickDistance2 ? 1 : 0;
}
