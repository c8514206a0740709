// Even-odd point-in-polygon tests and the orientation of a polygon by its signed area.
#include "foundation/PolygonTests.h"

int point_in_polygon(int n, const double* xs, const double* ys, double x, double y) {
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if (((ys[i] <= y && y < ys[j]) || (ys[j] <= y && y < ys[i])) &&
            x < xs[i] + (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]))
            inside = !inside;
    }
    return inside;
}

int point_in_polygon_int(int n, const int* xs, const int* ys, int x, int y) {
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if (edge_crosses_ray(xs[i], ys[i], xs[j], ys[j], x, y))
            inside = !inside;
    }
    return inside;
}

int polygon_is_clockwise(int n, const double* xs, const double* ys) {
    if (n <= 2)
        return 1;
    // Twice the signed area, as a fan from the first vertex: positive counter-clockwise.
    double s = 0.0;
    for (int k = 2; k < n; ++k)
        s += (xs[k - 1] - xs[0]) * (ys[k] - ys[0]) - (ys[k - 1] - ys[0]) * (xs[k] - xs[0]);
    return s > 0.0 ? 0 : 1;
}
