// The drawable entity's attributes and its stored part: the entity part, both transforms, then the
// attributes (reserved attribute 1 and visibility as bytes, colour, layer, reserved attribute 2 as a
// byte, and one byte of flags: bit 0 unlisted, bit 1 reserved flag, bit 2 selected).
#include "foundation/GeoEntity.h"

#include "foundation/Palette.h"

#include <string>

// Gives drawable entities their starting colour, their copying, their archive form and neutral
// versions of the virtual operations. Storing and loading share one Serialize, which runs the base
// part first and must handle the fields in the same order both ways. Derived classes override the
// drawing, box and picking calls; TransformBy reaches their geometry through the virtual
// Transform.
IMPLEMENT_SERIAL(CGeoEntity, CEntity, 1)

namespace {
// Palette entries that new entities cycle through, by id.
constexpr int kNewEntityColors = 9;
constexpr BYTE kUnlistedBit = 0x01, kReservedFlagBit = 0x02, kSelectedBit = 0x04;
} // namespace

CGeoEntity::CGeoEntity() {
    int entry = m_nId % kNewEntityColors;
    // The remainder takes the sign of the id, so a negative one is shifted into 0..8: id -1 gives
    // -1, then entry 8.
    if (entry < 0)
        entry += kNewEntityColors;
    m_color = EntityPalette[entry];
}

// The colour comes from the source, not from the new id, so a copy looks like its original.
CGeoEntity::CGeoEntity(const CGeoEntity& other)
    : CEntity(other), m_nReserved1(other.m_nReserved1), m_bVisible(other.m_bVisible), m_color(other.m_color),
      m_nLayer(other.m_nLayer), m_nReserved2(other.m_nReserved2), m_bUnlisted(other.m_bUnlisted),
      m_bReservedFlag(other.m_bReservedFlag), m_bSelected(other.m_bSelected), m_placement(other.m_placement),
      m_transf2(other.m_transf2) {}

// Not lossless: a colour outside the palette reads as 16, and setting 16 back replaces it with
// that entry.
int CGeoEntity::GetColorIndex() const { return PaletteIndexOfColor(m_color); }

void CGeoEntity::SetColorIndex(int index) { m_color = PaletteColor(index); }

void CGeoEntity::Serialize(CArchive& ar) {
    CEntity::Serialize(ar);
    m_placement.Serialize(ar);
    m_transf2.Serialize(ar);
    if (ar.IsStoring()) {
        BYTE flags = (m_bUnlisted ? kUnlistedBit : 0) | (m_bReservedFlag ? kReservedFlagBit : 0) |
                     (m_bSelected ? kSelectedBit : 0);
        // The casts fix the stored widths and must match the types read below; the reserved
        // attributes keep only their low 8 bits, so 256 loads as 0.
        ar << static_cast<BYTE>(m_nReserved1) << static_cast<BYTE>(m_bVisible ? 1 : 0) << static_cast<DWORD>(m_color)
           << static_cast<LONG>(m_nLayer) << static_cast<BYTE>(m_nReserved2) << flags;
    } else {
        BYTE reserved1, visible, reserved2, flags;
        DWORD color;
        LONG layer;
        ar >> reserved1 >> visible >> color >> layer >> reserved2 >> flags;
        m_nReserved1 = reserved1;
        m_bVisible = visible != 0;
        m_color = color;
        m_nLayer = layer;
        m_nReserved2 = reserved2;
        m_bUnlisted = (flags & kUnlistedBit) != 0;
        m_bReservedFlag = (flags & kReservedFlagBit) != 0;
        m_bSelected = (flags & kSelectedBit) != 0;
    }
}

void CGeoEntity::CheckLoadedType(CArchive& ar, int type) const {
    // Does nothing while storing; m_nType must already hold the loaded code, so call this after
    // the base part is read.
    if (ar.IsLoading() && m_nType != type)
        CArchive::Fail(CArchiveException::badClass, std::string(GetRuntimeClass()->m_lpszClassName) +
                                                        " with the type code " + std::to_string(m_nType));
}

void CGeoEntity::Scale(double factor) {
    m_placement.ScaleTranslation(factor);
    m_transf2.ScaleTranslation(factor);
}

CGeoEntity* CGeoEntity::TransformBy(const CTransf& t) {
    Transform(t);
    return this;
}

void CGeoEntity::Transform(const CTransf&) {}
BOOL CGeoEntity::Draw(CGraphicsDevice*) { return 0; }
BOOL CGeoEntity::GetScreenBox(CGraphicsDevice*, CBox&) { return 0; }
BOOL CGeoEntity::GetWorldBox(CBox&) { return 0; }
BOOL CGeoEntity::DrawLabel(CGraphicsDevice*, const char*) { return 0; }
BOOL CGeoEntity::HitTest(CGraphicsDevice*, int, int) { return 0; }
int CGeoEntity::GetCategory() const { return -1; }
