#pragma once
// Tests on closed polygons given as vertex lists (the last vertex joins the first): whether a point
// lies inside, by the even-odd crossing rule, for real coordinates, integer coordinate arrays and
// integer screen points; and whether a polygon runs clockwise.  The surface display uses them on
// trimming boundaries in parameter space and on screen outlines when a surface is picked.
//
// An edge counts when it straddles the horizontal line through the point (one end at or below it,
// the other above), so a vertex on that line is counted once; a point on a left edge is inside, one
// on a right edge outside.  The integer variants compute the crossing abscissa wide enough for any
// pair of int coordinates (a difference takes 33 bits, the product 65), with the quotient truncated
// toward zero; wherever 32-bit arithmetic did not overflow the results are the same.

#include <cstdint>

// 1 when (x, y) lies inside the polygon xs[0..n-1], ys[0..n-1], else 0 (also for n < 3).
int point_in_polygon(int n, const double* xs, const double* ys, double x, double y);
int point_in_polygon_int(int n, const int* xs, const int* ys, int x, int y);

// As point_in_polygon_int, for n screen points: any type with int members x and y.
template <class ScreenPoint>
int point_in_polygon_pts(int n, const ScreenPoint* pts, int x, int y);

// 1 when the polygon runs clockwise in a y-up system or is degenerate (n <= 2, zero area), 0 when
// it runs counter-clockwise.  In screen coordinates (y down) the sense is mirrored.
int polygon_is_clockwise(int n, const double* xs, const double* ys);

// Whether the edge from (xi, yi) to (xj, yj) crosses the horizontal ray to the right of (x, y).
inline bool edge_crosses_ray(std::int64_t xi, std::int64_t yi, std::int64_t xj, std::int64_t yj, std::int64_t x,
                             std::int64_t y) {
    if (!((yi <= y && y < yj) || (yj <= y && y < yi)))
        return false;
    __extension__ typedef __int128 Wide;
    const Wide product = static_cast<Wide>(y - yi) * static_cast<Wide>(xj - xi);
    return static_cast<Wide>(x) < static_cast<Wide>(xi) + product / (yj - yi);
}

template <class ScreenPoint>
int point_in_polygon_pts(int n, const ScreenPoint* pts, int x, int y) {
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if (edge_crosses_ray(pts[i].x, pts[i].y, pts[j].x, pts[j].y, x, y))
            inside = !inside;
    }
    return inside;
}
