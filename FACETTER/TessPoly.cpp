// The tessellator wrapper: the GLU object, its callbacks and the index list they fill.
#include "FACETTER/TessPoly.h"

#include <GL/glu.h>

#include <cmath>

IMPLEMENT_DYNAMIC(CTessPoly, CObject)

namespace {
// The index list starts at this capacity and grows by as much again whenever it fills.
constexpr size_t kIndexBlock = 1024;

void GLAPIENTRY IgnoreArgument(GLenum) {}
void GLAPIENTRY EndNothing() {}
// The vertex data is the int index the caller attached; the polygon data is the collecting object.
void GLAPIENTRY tess_vertex_callback(void* vertexData, void* polygonData) {
    static_cast<CTessPoly*>(polygonData)->CollectIndex(*static_cast<const int*>(vertexData));
}

bool IsFiniteRow(const double* row) {
    return std::isfinite(row[0]) && std::isfinite(row[1]) && std::isfinite(row[2]);
}
} // namespace

CTessPoly::CTessPoly() {
    m_indices.reserve(kIndexBlock);
    m_pTess = gluNewTess();
    if (!m_pTess)
        return;
    gluTessCallback(m_pTess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&IgnoreArgument));
    gluTessCallback(m_pTess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(&IgnoreArgument));
    // The data form of the vertex callback hands over the polygon data too, which names the list to
    // fill: the index list is the object's own, not one shared by every tessellator.
    gluTessCallback(m_pTess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&tess_vertex_callback));
    gluTessCallback(m_pTess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&EndNothing));
}

CTessPoly::~CTessPoly() {
    if (m_pTess)
        gluDeleteTess(m_pTess);
}

void CTessPoly::CollectIndex(int index) {
    if (m_indices.size() + 1 >= m_indices.capacity())
        m_indices.reserve(m_indices.capacity() + kIndexBlock);
    m_indices.push_back(index);
}

void CTessPoly::BeginPolygon() {
    if (m_pTess)
        gluTessBeginPolygon(m_pTess, this);
}

void CTessPoly::EndPolygon() {
    if (m_pTess)
        gluTessEndPolygon(m_pTess);
}

void CTessPoly::AddContour(double* coords, int* data, int first, int count, unsigned contourType) {
    if (!m_pTess)
        return;
    // Every contour is taken as it comes under the odd winding rule, so the contour type changes
    // nothing; it is not handed on, since announcing a next contour before the first one begins is an
    // error of the tessellator.
    (void)contourType;
    gluTessBeginContour(m_pTess);
    for (int i = first; i < first + count; ++i) {
        double* row = coords + 3 * static_cast<size_t>(i);
        if (IsFiniteRow(row))
            gluTessVertex(m_pTess, row, data + i);
    }
    gluTessEndContour(m_pTess);
}

int CTessPoly::GetIndices(std::vector<int>& indices) const {
    indices = m_indices;
    return static_cast<int>(indices.size());
}
