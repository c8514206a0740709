#pragma once
// CGeoEntity: the base of everything that is drawn.  It adds the display attributes (visibility,
// colour, layer, selection), the placement that maps the entity's local coordinates to the world,
// a second transform that follows the placement, and the virtual operations through which the
// document, the views and the exporters treat all geometry alike: store, scale, transform, draw,
// screen and world boxes, label, hit test and category.  The base versions do nothing and report
// false (category CAT_ANY).
//
// The second transform starts equal to the placement; SyncTransf makes them equal again.  The clouds
// move only the placement when they are transformed, so that the second transform keeps the
// placement with the transformations since the last synchronisation taken out.

#include "foundation/Entity.h"
#include "foundation/Transf.h"
#include "platform/Color.h"

class CBox;
class CGraphicsDevice;

class CGeoEntity : public CEntity {
    DECLARE_SERIAL(CGeoEntity)
public:
    // Colour: the palette entry id mod 9.
    CGeoEntity();
    // A new id; the name, the attributes and both transforms of the source.
    CGeoEntity(const CGeoEntity& other);
    ~CGeoEntity() override = default;

    BOOL IsVisible() const { return m_bVisible; }
    COLORREF GetColor() const { return m_color; }
    // The palette index of the colour, 16 when the colour is not in the palette.
    int GetColorIndex() const;
    int GetLayer() const { return m_nLayer; }
    BOOL IsUnlisted() const { return m_bUnlisted; }
    BOOL IsSelected() const { return m_bSelected; }
    void SetVisible(BOOL visible) { m_bVisible = visible; }
    void SetColor(COLORREF color) { m_color = color; }
    // colour := palette entry index; an index outside 0..16 is taken as 16.
    void SetColorIndex(int index);
    void SetLayer(int layer) { m_nLayer = layer; }
    void SetSelected(BOOL selected) { m_bSelected = selected; }
    void SetUnlisted(BOOL unlisted) { m_bUnlisted = unlisted; }

    CTransf& GetPlacement() { return m_placement; }
    const CTransf& GetPlacement() const { return m_placement; }
    const CTransf& GetSecondTransf() const { return m_transf2; }
    // second transform := placement.
    void SyncTransf() { m_transf2 = m_placement; }

    void Serialize(CArchive& ar) override;
    // Scales the translations of both transforms; overriders call it and scale their own coordinates.
    void Scale(double factor) override;
    // Transform, then this entity.
    CGeoEntity* TransformBy(const CTransf& t);
    virtual void Transform(const CTransf& t);
    virtual BOOL Draw(CGraphicsDevice* pDevice);
    // The box of the entity's projection on the screen (pixels, z 0); true when the box was set.
    virtual BOOL GetScreenBox(CGraphicsDevice* pDevice, CBox& box);
    // The box of the entity in the world; true when the box was set.
    virtual BOOL GetWorldBox(CBox& box);
    // Writes the text (null: the name) beside the entity.
    virtual BOOL DrawLabel(CGraphicsDevice* pDevice, const char* text = nullptr);
    // True when the screen point (x, y) picks the entity.
    virtual BOOL HitTest(CGraphicsDevice* pDevice, int x, int y);
    // EntityCategory of the entity.
    virtual int GetCategory() const;

protected:
    // Fails the load unless the stored type code is the class's own.
    void CheckLoadedType(CArchive& ar, int type) const;

    int m_nReserved1 = 0;      // kept, copied and stored; read by nothing
    BOOL m_bVisible = 1;       // hidden entities draw, box and pick nothing
    COLORREF m_color;
    int m_nLayer = 0;          // 0..99
    int m_nReserved2 = 0;      // kept, copied and stored; read by nothing
    BOOL m_bUnlisted = 0;      // the document keeps the entity out of its per-category lists
    BOOL m_bReservedFlag = 1;  // kept, copied and stored; read by nothing
    BOOL m_bSelected = 0;      // drawn in the selection colour
    CTransf m_placement;
    CTransf m_transf2;
};
