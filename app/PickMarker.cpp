// The pick marker: a yellow cross of two 10-pixel strokes or a circle mark at its projected point.
#include "app/PickMarker.h"

#include "foundation/GraphicsDevice.h"
#include "foundation/Palette.h"

IMPLEMENT_DYNAMIC(CPickMarker, CObject)

namespace {
// Half the extent of the cross's strokes in pixels.
constexpr int kCrossHalf = 5;
} // namespace

CPickMarker::CPickMarker(const CPosition& position, int mode) : m_position(position), m_nMode(mode) {}

int CPickMarker::Draw(CGraphicsDevice* pDevice) {
    if (!pDevice)
        return 1;
    pDevice->SetColor(PaletteColor(PAL_YELLOW));
    const CPosition s = pDevice->ProjectToScreen(m_position);
    const int sx = ScreenToPixel(s.X()), sy = ScreenToPixel(s.Y());
    if (m_nMode == MARK_CROSS) {
        pDevice->MoveTo2D(sx - kCrossHalf, sy - kCrossHalf);
        pDevice->LineTo2D(sx + kCrossHalf, sy + kCrossHalf);
        pDevice->MoveTo2D(sx + kCrossHalf, sy - kCrossHalf);
        pDevice->LineTo2D(sx - kCrossHalf, sy + kCrossHalf);
    } else if (m_nMode == MARK_CIRCLE) {
        pDevice->DrawCircleMark(m_position);
    }
    return 1;
}
