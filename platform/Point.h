#pragma once
// CPoint: the framework's integer screen point (pixels, x to the right, y down).

struct CPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};
