#pragma once
// The IGES writer: a list of entities as an IGES 5.0 file in the fixed 80-column ASCII form, with
// its Start, Global, Directory Entry, Parameter Data and Terminate sections.  Points, lines, arcs
// and circles, ellipses, NURBS curves and point clouds are written; arcs, ellipses and NURBS curves
// in their own placement frame, each after the transformation-matrix entity (124) that places it.
// Any other kind is reported with a message box and skipped.
//
// The Parameter Data section is gathered in memory while the Directory Entry section is written and
// appended after it, so the export needs no file but its output.  Not reentrant: one export at a
// time.

#include "platform/String.h"

#include <string>

class CObList;

// The length units of the Global section, by the unit index of the point-file import.
enum IgesUnitIndex : int {
    IGES_UNIT_INCH = 0,
    IGES_UNIT_MILLIMETRE,
    IGES_UNIT_FOOT,
    IGES_UNIT_MILE,
    IGES_UNIT_METRE,
    IGES_UNIT_KILOMETRE,
    IGES_UNIT_MIL,
    IGES_UNIT_MICRON,
    IGES_UNIT_CENTIMETRE,
    IGES_UNIT_MICROINCH,
};

// The message of an entity kind the writer does not write.
constexpr const char* kIgesUnsupportedEntity = "Unsuppored entity in BV-IGESExport ";

// One Directory Entry: the seventeen numbers, the label and the subscript.
struct IgesDirectoryEntry {
    int entityType = 0;
    int deNumber = 0; // the entity's own first D line; held, not written
    int parameterPointer = 0;
    int structure = 0;
    int lineFont = 0;
    int level = 0;
    int view = 0;
    int matrix = 0; // D line of the placing 124 entity, 0 for none
    int labelDisplay = 0;
    int blankStatus = 0;
    int subordinate = 0;
    int entityUse = 0;
    int hierarchy = 0;
    int lineWeight = 0;
    int color = 0;
    int parameterLines = 0;
    int form = 0;
    CString label;
    int subscript = 0;
};

// Writes the entities to path.  unitIndex is an IgesUnitIndex (another value writes millimetres);
// the product name, author and organisation go into the Global section, the two start lines into
// the Start section.  A file that cannot be created or written is reported; nothing is returned.
void ExportIges(const char* path, const CObList& entities, int unitIndex, const char* productName,
                const char* author, const char* organisation, const char* startLine1, const char* startLine2);

// The text padded with blanks or cut to width characters.
std::string PadRight(const std::string& text, size_t width);
// The text as an IGES Hollerith string: its length, "H", the text.
std::string MakeHollerith(const std::string& text);
// The IGES colour number of a palette index.
int IgesColorNumber(int paletteIndex);
