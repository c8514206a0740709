#pragma once
// The program-wide command mode and the values of the per-family sub-modes that the document holds.
// A menu command of the document sets CommandMode and its family's kind; the views read both to
// interpret clicks, RETURN and ESC and set CommandMode back to idle when a command ends; the
// application's idle hook tells the main frame about every change, as one (mode left, mode
// entered) pair; the data port reads them for measured points.  The application messages that carry
// these changes are here too.

#include "platform/Message.h"

class CPntCloud;

// Which interactive command runs.  The value 10 is never used.
enum CommandModeValue : int {
    MODE_IDLE = 0,       // no command; measured points gather for automatic recognition
    MODE_MEASURE = 1,    // measuring the feature of m_nMeasureKind
    MODE_EDIT = 2,       // edit picks of m_nEditOp
    MODE_RECOGNIZED = 3, // an automatically recognised feature is shown, its points kept
    MODE_CONSTRUCT = 4,  // construct picks of m_nConstructKind
    MODE_TRANSFORM = 5,  // transform picks of m_nTransformKind
    MODE_SCAN = 6,       // a shape or rectangular-pattern scan by the controller
    MODE_ATTRIBUTES = 7, // pick an entity to edit its colour and layer
    MODE_SKETCH = 8,     // entities drawn from clicked points, by m_nDrawKind
    MODE_INTERSECT = 9,  // pick two entities, a point at each intersection
    MODE_DIMENSION = 11, // pick an entity to show its information, by m_nDimensionKind
};

// m_nMeasureKind.
enum MeasureKind : int {
    MEASURE_POINT = 0,
    MEASURE_LINE = 1,
    MEASURE_CIRCLE = 2,
    MEASURE_ARC = 3,
    MEASURE_ELLIPSE = 4,
    MEASURE_SPLINE = 5,
    MEASURE_PLANE = 6,        // projection plane by measurement
    MEASURE_PLANE_OFFSET = 7, // projection plane offset
    MEASURE_NONE = 8,
};

// m_nPatternKind.
enum PatternKind : int { PATTERN_SHAPE = 0, PATTERN_RECTANGULAR = 1, PATTERN_NONE = 2 };

// m_nEditOp (6 is not used).
enum EditOp : int {
    EDIT_TRIM_EXTEND_FIRST = 0,
    EDIT_TRIM_EXTEND_BOTH = 1,
    EDIT_BREAK = 2,
    EDIT_DIVIDE = 3,
    EDIT_POSITION = 4,
    EDIT_DELETE = 5,
    EDIT_NONE = 7,
};

// m_nConstructKind.
enum ConstructKind : int {
    CONSTRUCT_POINT = 0,
    CONSTRUCT_LINE = 1,
    CONSTRUCT_ARC = 2,
    CONSTRUCT_CIRCLE = 3,
    CONSTRUCT_FILLET = 4,
    CONSTRUCT_SPLINE = 5,
    CONSTRUCT_PLANE = 6,
    CONSTRUCT_NONE = 7,
};

// m_nConstructPointKind.
enum ConstructPointKind : int {
    CPOINT_MIDPOINT_OF_POINTS = 0,
    CPOINT_ENDPOINT = 1,
    CPOINT_MIDPOINT_OF_LINE = 2,
    CPOINT_CENTER = 3,
    CPOINT_INTERSECTION = 4,
    CPOINT_FROM_CLOUD = 5,
    CPOINT_NONE = 6,
};

// m_nPointSource: how the defining points of a line, circle, arc or spline construction are taken.
enum PointSource : int {
    SOURCE_POINT = 0,
    SOURCE_ENDPOINT = 1,
    SOURCE_MIDPOINT = 2,
    SOURCE_CENTER = 3,
    SOURCE_INTERSECTION = 4,
    SOURCE_FIT_CLOUD = 5,
    SOURCE_NONE = 6,
};

// m_nPlaneFromEntities.
enum PlaneFromEntities : int {
    PLANE_TWO_LINES = 0,
    PLANE_LINE_AND_POINT = 1,
    PLANE_THREE_POINTS = 2,
    PLANE_CIRCLE = 3,
    PLANE_ELLIPSE = 4,
    PLANE_NONE = 5,
};

// m_nTransformKind and m_nTransformAction.
enum TransformKind : int {
    TRANSFORM_DELTA = 0,
    TRANSFORM_OLD_NEW = 1,
    TRANSFORM_PROJECT = 2,
    TRANSFORM_ROTATE = 3,
    TRANSFORM_NONE = 4,
};
enum TransformAction : int { ACTION_MOVE = 0, ACTION_COPY = 1, ACTION_JOIN = 2 };

// m_nDimensionKind.
enum DimensionKind : int {
    DIMENSION_POINT = 0,
    DIMENSION_LINE = 1,
    DIMENSION_CIRCLE = 2,
    DIMENSION_ARC = 3,
    DIMENSION_ELLIPSE = 4,
    DIMENSION_SPLINE = 5,
};

// m_nDrawKind: what the clicks of a sketch draw.
enum DrawKind : int {
    DRAW_LINE = 0,
    DRAW_ARC = 1,
    DRAW_CIRCLE = 2,
    DRAW_ELLIPSE = 3,
    DRAW_PLANE_POINTS = 4,     // points for a fitted plane, ended by RETURN
    DRAW_PROJECTED_POINTS = 5, // points on the projection plane, ended by RETURN
};

// The interactive command that runs (CommandModeValue); MODE_IDLE at start.
extern int CommandMode;
// The mode the idle hook last reported to the main frame; follows CommandMode one idle pass later.
extern int LastPostedCommandMode;
// The clicks of the running sketch command; every sketch command starts it at 0.
extern int SketchClickCount;
// The cloud that collects the points of a running arc, circle, ellipse or point sketch; an entity of
// its document while it exists, which forgets it when the entity leaves.  Null between sketches.
extern CPntCloud* SketchCloud;

// Application messages, posted with the platform's message queue.
// To the active view from the rotation bars: wParam the scroll code, lParam the position -180..180.
constexpr UINT WM_ROTBAR_RIGHT = 0x8538;
constexpr UINT WM_ROTBAR_LEFT = 0x8539;
constexpr UINT WM_ROTBAR_BOTTOM = 0x853A;
// To the main frame: wParam the command mode left, lParam the mode entered.
constexpr UINT WM_COMMAND_MODE_CHANGED = 0x854E;
// To the main frame after a document was read; wParam and lParam 0.
constexpr UINT WM_DOCUMENT_LOADED = 0x854F;
