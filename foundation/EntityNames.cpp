// The default-name table and its counters.
#include "foundation/EntityNames.h"

#include <cstdint>
#include <iterator>

namespace {

struct NameRow {
    int type;
    const char* prefix;
};

constexpr NameRow kNameRows[] = {
    {110, "Vector_"},    {120, "Xform_"},    {125, "RefFrame_"}, {150, "PntCloud_"}, {160, "DevCloud_"},
    {200, "PntCurve_"},  {201, "Line_"},     {202, "Arc_"},      {203, "Ellipse_"},  {204, "Parabola_"},
    {206, "NurbsCurve_"}, {207, "SplCurve_"}, {208, "CmpsCurve_"}, {301, "Plane_"},   {302, "CylSurf_"},
    {303, "ConeSurf_"},  {304, "Sphere_"},   {306, "RevSurf_"},  {307, "TabSurf_"},  {308, "RuledSurf_"},
    {310, "NurbsSurf_"}, {311, "SplSurf_"},  {400, "MixedGrp_"}, {401, "PntCldGrp_"}, {402, "CurveGrp_"},
    {403, "SurfaceGrp_"}, {404, "DevCldGrp_"},
};
constexpr int kRowCount = static_cast<int>(std::size(kNameRows));

// One counter per row.  They count constructions, so they may in principle run past INT_MAX; they
// wrap as unsigned values instead of overflowing.
uint32_t EntityNameCounters[kRowCount] = {};

int RowOf(int type) {
    for (int i = 0; i < kRowCount; ++i)
        if (kNameRows[i].type == type)
            return i;
    return -1;
}

} // namespace

CString MakeEntityName(int type) {
    int row = RowOf(type);
    if (row < 0)
        return CString();
    CString name;
    name.Format("%s%d", kNameRows[row].prefix, static_cast<int>(EntityNameCounters[row]));
    return name;
}

void AdvanceEntityNameCounter(int type) {
    int row = RowOf(type);
    if (row >= 0)
        ++EntityNameCounters[row];
}
