#pragma once
// Reader of entity exchange files: a sequence of records, each a code, a comma, an optional name and
// comma-separated values over as many lines as needed, that become entities of the system (vectors,
// transforms, reference frames, points, lines, arcs and circles, ellipses, parabolas, hyperbolas,
// NURBS curves and polylines, planes, spheres, cylinders, cones and NURBS surfaces).  A record's
// last value carries a ";"; without it a 3 x 4 matrix follows that moves the entity (vectors,
// transforms, frames and NURBS surfaces take none).  Lines between records are ignored, and a
// malformed record is dropped alone.

#include "algorithms/TextLines.h"

#include <cstdio>
#include <memory>
#include <string>

class CCurve;
class CObList;

// The reader's position in a file: the current line and where its next field starts.  A line that
// starts a record is never read as a value: the record before it has then run out of values.
class EntityFileCursor {
public:
    explicit EntityFileCursor(std::FILE* f) : m_reader(std::make_unique<text_lines::LineReader>(f)) {}

    // Moves to the next line that starts a record; false at the end of the file.
    bool NextRecordStart();
    // The current line and the place of its next field.
    const std::string& Line() const { return m_line; }
    size_t& Pos() { return m_pos; }
    // The next field of the record (see ReadRealParam); false when the record has no more.
    bool NextField(std::string& field, bool fromStart);
    // Reads the next line into the cursor; false at the end of the file.
    bool NextLine();

private:
    std::unique_ptr<text_lines::LineReader> m_reader;
    std::string m_line;
    size_t m_pos = 0;
    bool m_pending = false; // the current line starts a record and has not been taken as one
};

// A new list of the file's entities in file order, owned by the caller; null when the file cannot
// be opened.
CObList* ReadEntityFile(const char* path);
// The same over an open stream.
CObList* ReadEntityStream(std::FILE* f);

// 1 for a record start: not a single character, a digit first after blanks and tabs, and the text up
// to the first comma digits only, naming one of the record codes 110, 120, 130, 200 to 207, 209,
// 300 to 304.
int IsEntityRecordStart(const char* line);

// The record's next value: the next comma- or line-end-separated field of the current line (from
// the line's start with fromStart), or, when the line is used up or the field holds only spaces, the
// first field of the next non-blank line.  0: no value (also at the end of the file or at the next
// record); 1: a value; 2: a value whose field holds ";", the record's last.
int ReadIntParam(EntityFileCursor& cursor, int* out, int fromStart);
int ReadRealParam(EntityFileCursor& cursor, double* out, int fromStart);

// The general conic of a record: A, B, C, D, E, F, the z level, the start point and the end point.
// A new ellipse, parabola or hyperbola by the conic's invariants, or none for a missing value, a
// degenerate conic or coefficients that give no finite curve.  lastStatus receives the status of
// the last value read.
CCurve* ReadConicRecord(EntityFileCursor& cursor, int* lastStatus);
