#pragma once
// The application's command ids: the items of its menus, the buttons of its toolbars and the
// commands no menu carries.  The framework's own (File, Edit/Undo, Window, Help/About) are in
// platform/FrameworkIds.h.  Resources that are no commands (menus, toolbars, strings) keep their ids
// beside the code that uses them.

#include "platform/Types.h"

// File.
constexpr UINT ID_READ_POINTS = 32820;
constexpr UINT ID_EXPORT_IGES = 32821;
constexpr UINT ID_EXPORT_DXF = 32822;
constexpr UINT ID_EXPORT_STEP = 32929;

// Geometry: the measure commands, the projection plane and the scans.
constexpr UINT ID_MEASURE_POINT = 32823;
constexpr UINT ID_MEASURE_LINE = 32824;
constexpr UINT ID_MEASURE_CIRCLE = 32825;
constexpr UINT ID_MEASURE_ARC = 32826;
constexpr UINT ID_MEASURE_SPLINE = 32827;
constexpr UINT ID_MEASURE_ELLIPSE = 32828;
constexpr UINT ID_PLANE_MEASUREMENT = 32922;
constexpr UINT ID_PLANE_OFFSET = 32923;
constexpr UINT ID_SHAPE = 32831;
constexpr UINT ID_RECTANGULAR_PATTERN = 33002;

// Edit.
constexpr UINT ID_TRIM_EXTEND_FIRST = 32832;
constexpr UINT ID_TRIM_EXTEND_BOTH = 32833;
constexpr UINT ID_BREAK = 32834;
constexpr UINT ID_DIVIDE = 32835;
constexpr UINT ID_POSITION = 32836;
constexpr UINT ID_DELETE = 32837;
constexpr UINT ID_COPY_TO_CLIPBOARD = 32838;

// Construct, and the buttons of its context bars.
constexpr UINT ID_CONSTRUCT_POINT = 32839;
constexpr UINT ID_CONSTRUCT_LINE = 32840;
constexpr UINT ID_CONSTRUCT_CIRCLE = 32841;
constexpr UINT ID_CONSTRUCT_ARC = 32842;
constexpr UINT ID_CONSTRUCT_FILLET = 32843;
constexpr UINT ID_CONSTRUCT_SPLINE = 32844;
constexpr UINT ID_CONSTRUCT_PLANE = 32845;
constexpr UINT ID_CPOINT_MIDPOINT_OF_POINTS = 32977;
constexpr UINT ID_CPOINT_ENDPOINT = 32978;
constexpr UINT ID_CPOINT_MIDPOINT_OF_LINE = 32979;
constexpr UINT ID_CPOINT_CENTER = 32980;
constexpr UINT ID_CPOINT_INTERSECTION = 32981;
constexpr UINT ID_CPOINT_FROM_CLOUD = 33010;
constexpr UINT ID_SOURCE_POINT = 32984;
constexpr UINT ID_SOURCE_ENDPOINT = 32986;
constexpr UINT ID_SOURCE_MIDPOINT = 32987;
constexpr UINT ID_SOURCE_CENTER = 32988;
constexpr UINT ID_SOURCE_INTERSECTION = 32989;
constexpr UINT ID_SOURCE_FIT_CLOUD = 33012;
constexpr UINT ID_PLANE_TWO_LINES = 32995;
constexpr UINT ID_PLANE_LINE_AND_POINT = 32996;
constexpr UINT ID_PLANE_THREE_POINTS = 32997;
constexpr UINT ID_PLANE_CIRCLE = 32998;
constexpr UINT ID_PLANE_ELLIPSE = 32999;

// Transform: kind x action; Project/Join has an id of its own.
constexpr UINT ID_TRANSFORM_DELTA_MOVE = 32940;
constexpr UINT ID_TRANSFORM_DELTA_COPY = 32941;
constexpr UINT ID_TRANSFORM_DELTA_JOIN = 32942;
constexpr UINT ID_TRANSFORM_OLD_NEW_MOVE = 32943;
constexpr UINT ID_TRANSFORM_OLD_NEW_COPY = 32944;
constexpr UINT ID_TRANSFORM_OLD_NEW_JOIN = 32945;
constexpr UINT ID_TRANSFORM_PROJECT_MOVE = 32946;
constexpr UINT ID_TRANSFORM_PROJECT_COPY = 32947;
constexpr UINT ID_TRANSFORM_PROJECT_JOIN = 33001;
constexpr UINT ID_TRANSFORM_ROTATE_MOVE = 32949;
constexpr UINT ID_TRANSFORM_ROTATE_COPY = 32950;
constexpr UINT ID_TRANSFORM_ROTATE_JOIN = 32951;

// Entity and Dimension.
constexpr UINT ID_ATTRIBUTES = 32855;
constexpr UINT ID_CURRENT_SETTINGS = 32856;
constexpr UINT ID_DEFAULT_SETTINGS = 32857;
constexpr UINT ID_DIMENSION_POINT = 33018;
constexpr UINT ID_DIMENSION_ARC = 33019;
constexpr UINT ID_DIMENSION_ELLIPSE = 33020;
constexpr UINT ID_DIMENSION_SPLINE = 33021;
constexpr UINT ID_DIMENSION_LINE = 33022;
constexpr UINT ID_DIMENSION_CIRCLE = 33023;

// The sketch and intersect commands: the Construct menu's Sketch popup and its Intersection Point item.
constexpr UINT ID_SKETCH = 32956;
constexpr UINT ID_SKETCH1 = 32957;
constexpr UINT ID_SKETCH2 = 32958;
constexpr UINT ID_SKETCH3 = 32960;
constexpr UINT ID_SKETCH4 = 32965;
constexpr UINT ID_SKETCH5 = 32967;
constexpr UINT ID_INTERSECT = 32961;

// View.
constexpr UINT ID_USER_WINDOW = 32809;
constexpr UINT ID_ZOOM_IN = 32846;
constexpr UINT ID_ZOOM_OUT = 32847;
constexpr UINT ID_REDRAW = 32851;
constexpr UINT ID_PATTERNS_BUTTON = 32853;
constexpr UINT ID_VIEWS_BUTTON = 32854;
constexpr UINT ID_SET_TRANSLATION = 32859;
constexpr UINT ID_SET_ROTATION = 32860;
constexpr UINT ID_AUTO_SCALE = 32861;
constexpr UINT ID_SET_ROTATION_PIVOT = 32874;
constexpr UINT ID_ORIENTATION_AXES = 32899;
constexpr UINT ID_VIEW_PATTERNS = 32900;
constexpr UINT ID_PART_AXES = 32901;
constexpr UINT ID_VIEW_SCALE = 32902;
constexpr UINT ID_SAVE_USER_VIEW = 32953;
constexpr UINT ID_USER_VIEW_EMPTY = 32974;
constexpr UINT ID_SHOW_HIDE_LAYERS = 32976;
constexpr UINT ID_VIEW_TOP = 33205;
constexpr UINT ID_VIEW_BOTTOM = 33206;
constexpr UINT ID_VIEW_FRONT = 33207;
constexpr UINT ID_VIEW_BACK = 33208;
constexpr UINT ID_VIEW_LEFT = 33209;
constexpr UINT ID_VIEW_RIGHT = 33210;
constexpr UINT ID_VIEW_ISOMETRIC = 33211;
constexpr UINT ID_VIEW_AXONOMETRIC = 33212;
// The items of View/Views/User View, one per saved user view (at most 10).
constexpr UINT ID_USER_VIEW_FIRST = 34116;
constexpr UINT ID_USER_VIEW_LAST = 34125;

// Configure.
constexpr UINT ID_MAX_MEAS_POINTS = 32921;
constexpr UINT ID_QUALIFY_MODE = 32973;
constexpr UINT ID_UNIT = 33003;
constexpr UINT ID_MOUSE_PICK = 33004;
constexpr UINT ID_PROBE_COMPENSATION = 33025;

// CMM.
constexpr UINT ID_SELECT_TIP = 32903;
constexpr UINT ID_CALIBRATE_TIP = 32904;
constexpr UINT ID_LOCATE_SPHERE = 32905;
constexpr UINT ID_XYZ_DISPLAY = 32906;
constexpr UINT ID_ACTIVE_TIP_INFO = 32907;
constexpr UINT ID_SAVE_DATUM = 32911;
constexpr UINT ID_RECALL_DATUM = 32912;
constexpr UINT ID_ESTABLISH_DATUM = 32913;
constexpr UINT ID_CLEAR_MP_ERROR = 32915;

// Help.
constexpr UINT ID_HELP_CONTENTS = 32916;
constexpr UINT ID_HELP_SEARCH = 32917;
constexpr UINT ID_HELP_HOW_TO_USE = 32918;
