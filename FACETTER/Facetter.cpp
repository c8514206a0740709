// The facetter: parameter lists, trim polygons, grid cells and their clipping by the trim loops.
#include "FACETTER/Facetter.h"

#include "FACETTER/CLIP/NCLIP.h"
#include "FACETTER/CLIP/POLY.h"
#include "geometry/Curve.h"
#include "geometry/SamplePoint.h"
#include "geometry/Surface.h"

#include <cmath>
#include <vector>

namespace {
const CSamplePoint* SampleAt(const CObList& list, POSITION& pos) {
    return static_cast<const CSamplePoint*>(list.GetNext(pos));
}

// n + 1 samples from lo to hi, none above hi; none at all for an interval that is empty, not finite
// or cut into fewer than one part.
CurveSampleList UniformParams(const CInterval& range, int n, bool alongU) {
    CurveSampleList list(new CObList);
    const double lo = range.lo, hi = range.hi;
    if (n < 1 || n > kMaxGridCells || !std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        return list;
    for (int i = 0; i <= n; ++i) {
        double value = lo + i * (hi - lo) / n;
        if (value > hi)
            value = hi;
        auto* s = new CSamplePoint;
        (alongU ? s->u : s->v) = value;
        list->AddTail(s);
    }
    return list;
}

std::vector<double> Values(const CObList& samples, double CSamplePoint::*param) {
    std::vector<double> out;
    out.reserve(samples.GetCount());
    for (POSITION pos = samples.GetHeadPosition(); pos;)
        out.push_back(SampleAt(samples, pos)->*param);
    return out;
}

CClipPolygon* Cell(double ua, double va, double ub, double vb) {
    return new CClipPolygon(
        {GmVec2{ua, va, 1.0}, GmVec2{ua, vb, 1.0}, GmVec2{ub, vb, 1.0}, GmVec2{ub, va, 1.0}});
}
} // namespace

void free_clip_polygons(CObList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        delete static_cast<CClipPolygon*>(list.GetNext(pos));
    list.RemoveAll();
}

CClipPolygon* trim_loop_to_polygon(const CObList& samples) {
    if (samples.GetCount() < 3)
        return nullptr;
    POSITION pos = samples.GetHeadPosition();
    const CSamplePoint* first = SampleAt(samples, pos);
    // A loop with a parameter that is not finite bounds nothing that could be clipped.
    for (POSITION p = samples.GetHeadPosition(); p;) {
        const CSamplePoint* s = SampleAt(samples, p);
        if (!std::isfinite(s->u) || !std::isfinite(s->v))
            return nullptr;
    }
    auto* polygon = new CClipPolygon(first->u, first->v);
    const CSamplePoint* before = first;
    while (pos) {
        const CSamplePoint* s = SampleAt(samples, pos);
        const bool repeats = s->u == before->u && s->v == before->v;
        const bool closes = !pos && s->u == first->u && s->v == first->v;
        if (!repeats && !closes)
            polygon->AppendVertex(GmVec2{s->u, s->v, 1.0}, polygon, CLIP_UNSET);
        before = s;
    }
    if (polygon->VertexCount() < 3 || std::fabs(polygon->SignedArea()) < kMinTrimArea) {
        delete polygon;
        return nullptr;
    }
    return polygon;
}

int collect_trim_polygons(CSurface& surface, CObList& list) {
    const CObList& trims = surface.GetTrimCurves();
    for (POSITION pos = trims.GetHeadPosition(); pos;) {
        auto* curve = static_cast<CCurve*>(trims.GetNext(pos));
        if (!curve)
            continue;
        CurveSampleList samples = curve->AdaptiveSample();
        if (!samples)
            continue;
        if (CClipPolygon* polygon = trim_loop_to_polygon(*samples))
            list.AddTail(polygon);
    }
    return 1;
}

int make_grid_cells(const CObList& uSamples, const CObList& vSamples, CObList& output) {
    const std::vector<double> us = Values(uSamples, &CSamplePoint::u);
    const std::vector<double> vs = Values(vSamples, &CSamplePoint::v);
    if (us.size() < 2 || vs.size() < 2)
        return 1;
    if (static_cast<long long>(us.size() - 1) * static_cast<long long>(vs.size() - 1) > kMaxGridCells)
        return 1;
    for (size_t j = 0; j + 1 < vs.size(); ++j) {
        const double va = vs[j], vb = vs[j + 1];
        if (!std::isfinite(va) || !std::isfinite(vb))
            continue;
        for (size_t i = 0; i + 1 < us.size(); ++i) {
            const double ua = us[i], ub = us[i + 1];
            if (std::isfinite(ua) && std::isfinite(ub))
                output.AddTail(Cell(ua, va, ub, vb));
        }
    }
    return 1;
}

int clip_cells_by_trims(const CObList& trims, CObList& cells, int outer) {
    for (POSITION tpos = trims.GetHeadPosition(); tpos;) {
        const auto* trim = static_cast<const CClipPolygon*>(trims.GetNext(tpos));
        const bool ccw = trim->IsCounterClockwise() != 0;
        const bool keepCommon = outer == 0 ? ccw : !ccw;
        // Only the cells present when this loop's turn begins, last to first; what they leave goes to
        // the end of the list, where the following loops clip it again.
        const int present = cells.GetCount();
        POSITION pos = cells.GetTailPosition();
        for (int k = 0; k < present && pos; ++k) {
            POSITION here = pos;
            auto* cell = static_cast<CClipPolygon*>(cells.GetPrev(pos));
            // A cell apart from the loop lies wholly outside it: the boolean would hand back the
            // clockwise cell as it is, to the end of the list.
            if (AreBoxesApart(*trim, *cell)) {
                cells.RemoveAt(here);
                if (keepCommon)
                    delete cell;
                else
                    cells.AddTail(cell);
                continue;
            }
            CClipPolygonArray trimOutside, cellOutside, common;
            if (!nclip_boolean(*trim, *cell, trimOutside, cellOutside, common))
                continue;
            cells.RemoveAt(here);
            delete cell;
            CClipPolygonArray& kept = keepCommon ? common : cellOutside;
            kept.AppendTo(cells);
            kept.Release();
            trimOutside.FreeAll();
            cellOutside.FreeAll();
            common.FreeAll();
        }
    }
    return 1;
}

int facet_surface(CSurface& surface, CObList& output) {
    CurveSampleList us, vs;
    if (surface.GetTessellationMode() != TESS_ADAPTIVE) {
        const int nu = surface.GetUCount(), nv = surface.GetVCount();
        // Refused before any sample is made.
        if (static_cast<long long>(nu) * static_cast<long long>(nv) > kMaxGridCells)
            return 1;
        us = UniformParams(surface.GetURange(), nu, true);
        vs = UniformParams(surface.GetVRange(), nv, false);
    } else {
        us = surface.AdaptiveParamsU();
        vs = surface.AdaptiveParamsV();
    }
    CObList trims;
    collect_trim_polygons(surface, trims);
    if (us && vs)
        make_grid_cells(*us, *vs, output);
    if (!trims.IsEmpty())
        clip_cells_by_trims(trims, output, surface.GetOuterFlag());
    free_clip_polygons(trims);
    return 1;
}
