#pragma once
// The type codes every entity carries and the categories that group them: the value of an entity's
// category slot, and the filter of the entity lookups (a curve is any of 200..208, a surface any of
// 300..311).  Codes 207, 311 and 400..404 have no class of their own.

enum EntityTypeCode : int {
    ENT_VECTOR = 110,
    ENT_TRANSF = 120,
    ENT_REFFRAME = 125,
    ENT_PNTCLOUD = 150,
    ENT_DEVCLOUD = 160,
    ENT_PNTCURVE = 200,
    ENT_LINE = 201,
    ENT_ARC = 202,
    ENT_ELLIPSE = 203,
    ENT_PARABOLA = 204,
    ENT_HYPERBOLA = 205,
    ENT_NURBSCURVE = 206,
    ENT_SPLCURVE = 207,
    ENT_CMPSCURVE = 208,
    ENT_PLANE = 301,
    ENT_CYLINDER = 302,
    ENT_CONE = 303,
    ENT_SPHERE = 304,
    ENT_REVSURF = 306,
    ENT_TABSURF = 307,
    ENT_RULEDSURF = 308,
    ENT_NURBSSURF = 310,
    ENT_SPLSURF = 311,
    ENT_MIXEDGRP = 400,
    ENT_PNTCLDGRP = 401,
    ENT_CURVEGRP = 402,
    ENT_SURFACEGRP = 403,
    ENT_DEVCLDGRP = 404,
};

enum EntityCategory : int {
    CAT_ANY = -1,  // the answer of entities without a category; as a filter, any type
    CAT_PNTCLOUD = 0,
    CAT_CURVE = 1,
    CAT_SURFACE = 2,
    CAT_DEVCLOUD = 3,
    CAT_GROUP = 4,  // filter only
};

// True when the type code lies in the category (CAT_ANY: every type; an unknown category: none).
constexpr bool TypeInCategory(int type, int category) {
    switch (category) {
    case CAT_ANY:
        return true;
    case CAT_PNTCLOUD:
        return type == ENT_PNTCLOUD;
    case CAT_CURVE:
        return type >= 200 && type <= 208;
    case CAT_SURFACE:
        return type >= 300 && type <= 311;
    case CAT_DEVCLOUD:
        return type == ENT_DEVCLOUD;
    case CAT_GROUP:
        return type >= 400 && type <= 404;
    default:
        return false;
    }
}
