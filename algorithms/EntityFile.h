#pragma once
// Reader of entity exchange files: a sequence of records, each a code, a comma, an optional name and
// comma-separated values over as many lines as needed, that become entities of the system (vectors,
// transforms, reference frames, points, lines, arcs and circles, ellipses, parabolas, hyperbolas,
// NURBS curves and polylines, planes, spheres, cylinders, cones and NURBS surfaces).  A record's
// last value carries a ";"; without it a 3 x 4 matrix follows that moves the entity (vectors,
// transforms, frames and NURBS surfaces take none).  Lines between records are ignored, and a
// malformed record is dropped alone.

#include "algorithms/TextLines.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CCurve;
class CObList;

// The reader's position in a file: the current line and where its next field starts.
//
// A value line may begin like a record start ("300,0,0,12.5;" holds a sphere's centre), so a record
// reads such lines as its values.  When the record then fails (a value missing, a form not listed,
// values that make no entity, an incomplete matrix, or its end in the middle of a line after such a
// line), the lines from the first such line on are read again as the next records: the record after
// a truncated one is still read.  The lines kept for that
// are bounded (kMaxKeptBytes), and so is the text read again over the whole file (twice what was read
// from the file, plus kReplaySlack), so any file is read in time linear in its size; beyond those
// bounds a failed record is dropped together with the lines it took.
class EntityFileCursor {
public:
    static constexpr size_t kMaxKeptBytes = size_t(1) << 24;
    static constexpr uint64_t kReplaySlack = uint64_t(1) << 16;

    explicit EntityFileCursor(std::FILE* f) : m_reader(std::make_unique<text_lines::LineReader>(f)) {}

    // Moves to the next line that starts a record; false at the end of the file.
    bool NextRecordStart();
    // The current line and the place of its next field.
    const std::string& Line() const { return m_line; }
    size_t& Pos() { return m_pos; }
    // The next field of the record (see ReadRealParam); false when the file has no more.
    bool NextField(std::string& field, bool fromStart);
    // Reads the next line into the cursor; false at the end of the file.
    bool NextLine();
    // The record whose start line is the current line begins; it ends complete (its lines are used)
    // or failed (the lines it took from the first record-start-like one on are read again).
    void BeginRecord();
    void EndRecord(bool complete);
    // True when the record took a line that starts like a record as values and its last value is
    // followed by more fields on the current line: records end at a line end, so that line is the
    // start of the next record and this one was cut short.
    bool CutShort() const;

private:
    // The next line from the lines to be read again, else from the file.
    bool Fetch(std::string& line);
    void Keep(const std::string& line);

    std::unique_ptr<text_lines::LineReader> m_reader;
    std::string m_line;
    size_t m_pos = 0;
    // Lines to be read again before the file's next one: their text and lengths, and the read place.
    std::string m_replay;
    std::vector<uint16_t> m_replayLengths;
    size_t m_replayLine = 0, m_replayAt = 0;
    // The current record's lines from its first record-start-like value line on.
    bool m_inRecord = false, m_keptTooMuch = false;
    std::string m_kept;
    std::vector<uint16_t> m_keptLengths;
    uint64_t m_fileBytes = 0, m_replayedBytes = 0;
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
// first field of the next non-blank line.  0: no value (at the end of the file); 1: a value; 2: a
// value whose field holds ";", the record's last.
int ReadIntParam(EntityFileCursor& cursor, int* out, int fromStart);
int ReadRealParam(EntityFileCursor& cursor, double* out, int fromStart);

// The general conic of a record: A, B, C, D, E, F, the z level, the start point and the end point.
// A new ellipse, parabola or hyperbola by the conic's invariants, or none for a missing value, a
// degenerate conic or coefficients that give no finite curve.  lastStatus receives the status of
// the last value read.
CCurve* ReadConicRecord(EntityFileCursor& cursor, int* lastStatus);
