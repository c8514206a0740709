"""A reader of DXF files that is not ours: ezdxf reads the file strictly, audits it and prints what it
read as lines of text, for the export tests to compare with the document.

    python3 dxf_dump.py FILE

Output, one item per line, numbers in full precision, points in world coordinates:
    version V
    audit errors N fixes M   then "error TEXT" / "fix TEXT" lines
    ENTITY LAYER COLOUR      one per entity of the model space, in order, then its data:
      point X Y Z
      start X Y Z / mid X Y Z / end X Y Z     lines, arcs, ellipses (mid: halfway along the curve)
      centre X Y Z / normal X Y Z / radius R  circles and arcs
      major X Y Z / ratio R / params S E      ellipses
      spline DEGREE FLAGS / knots K... / weights W... / pole X Y Z
    end
"""
import math
import sys

import ezdxf
from ezdxf.math import OCS, Vec3


def xyz(tag, v):
    print(tag, repr(float(v[0])), repr(float(v[1])), repr(float(v[2])))


def arc_point(ocs, centre, radius, degrees):
    a = math.radians(degrees)
    return ocs.to_wcs(Vec3(centre) + Vec3(math.cos(a) * radius, math.sin(a) * radius, 0))


def main(path):
    doc = ezdxf.readfile(path)
    print("version", doc.dxfversion)
    auditor = doc.audit()
    print("audit errors", len(auditor.errors), "fixes", len(auditor.fixes))
    for e in auditor.errors:
        print("error", e.message)
    for e in auditor.fixes:
        print("fix", e.message)
    for e in doc.modelspace():
        kind = e.dxftype()
        print(kind, e.dxf.layer, e.dxf.color)
        if kind == "POINT":
            xyz("point", e.dxf.location)
        elif kind == "LINE":
            xyz("start", e.dxf.start)
            xyz("end", e.dxf.end)
        elif kind in ("CIRCLE", "ARC"):
            ocs = OCS(e.dxf.extrusion)
            xyz("centre", ocs.to_wcs(e.dxf.center))
            xyz("normal", Vec3(e.dxf.extrusion).normalize())
            print("radius", repr(float(e.dxf.radius)))
            if kind == "ARC":
                s, t = e.dxf.start_angle, e.dxf.end_angle
                span = (t - s) % 360.0
                xyz("start", arc_point(ocs, e.dxf.center, e.dxf.radius, s))
                xyz("mid", arc_point(ocs, e.dxf.center, e.dxf.radius, s + span / 2))
                xyz("end", arc_point(ocs, e.dxf.center, e.dxf.radius, t))
        elif kind == "ELLIPSE":
            xyz("centre", e.dxf.center)
            xyz("normal", Vec3(e.dxf.extrusion).normalize())
            xyz("major", e.dxf.major_axis)
            print("ratio", repr(float(e.dxf.ratio)))
            s, t = e.dxf.start_param, e.dxf.end_param
            print("params", repr(float(s)), repr(float(t)))
            span = (t - s) % (2 * math.pi)
            if span == 0:
                span = 2 * math.pi
            start, mid, end = e.construction_tool().vertices([s, s + span / 2, s + span])
            xyz("start", start)
            xyz("mid", mid)
            xyz("end", end)
        elif kind == "SPLINE":
            print("spline", e.dxf.degree, e.dxf.flags)
            print("knots", *[repr(float(k)) for k in e.knots])
            print("weights", *[repr(float(w)) for w in e.weights])
            for p in e.control_points:
                xyz("pole", p)
    print("end")


if __name__ == "__main__":
    main(sys.argv[1])
