#pragma once
// CPickMarker: the small cross or circle that a pick or a construction leaves over the picture at a
// world point.  The document owns the markers of its marker and preview lists; the views draw them
// last, above the entities, in the selection colour.

#include "foundation/Position.h"
#include "platform/Object.h"

class CGraphicsDevice;

class CPickMarker : public CObject {
    DECLARE_DYNAMIC(CPickMarker)
public:
    // Draw modes: a cross of two strokes, or the device's circle mark.
    enum : int { MARK_CROSS = 0, MARK_CIRCLE = 1 };

    CPickMarker(const CPosition& position, int mode);
    ~CPickMarker() override = default;

    // Draws the marker through the device, YELLOW; a mode other than the two draws nothing.  1.
    int Draw(CGraphicsDevice* pDevice);

    CPosition m_position;
    int m_nMode;
};
