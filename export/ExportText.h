#pragma once
// What the three exchange-file writers share: a text file whose lines end in CR LF, numbers
// formatted in the C locale whatever locale the program runs in, the clock that dates an export
// (replaceable for tests), the entity kinds the writers know and the reports of a writer.
//
// A writer opens its output once; an output that cannot be created, or a write that fails on the
// way, is reported with a message box naming the file, and the writer stops.

#include "foundation/Matrix.h"
#include "foundation/Transf.h"

#include <cstdio>
#include <ctime>
#include <string>

class CEntity;
class CObject;

// printf-style formatting in the C locale (decimal point '.', no grouping).
std::string ExportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An output text file written through the C runtime; each Line ends in CR LF.  The text goes to a
// temporary file in the output's folder, which replaces the output only when all of it is written:
// an export that fails on the way (a full disk, a file-size limit) leaves the old file as it was and
// no temporary file behind.  An output that is a symbolic link has its target replaced; a device or
// a pipe is written to in place; a folder, or a file the user may not write, is refused.
class CExportTextFile {
public:
    CExportTextFile() = default;
    // A file that was not closed is dropped: its temporary file goes, the output stays as it was.
    ~CExportTextFile();
    CExportTextFile(const CExportTextFile&) = delete;
    CExportTextFile& operator=(const CExportTextFile&) = delete;

    // Starts the file; false, with a message box, when it cannot be created.
    bool Open(const char* path);
    bool IsOpen() const { return m_file != nullptr; }
    void Line(const std::string& text);
    // Raw text, line ends included.
    void Write(const std::string& text);
    // Writes out the rest and puts the file in place of the output; false, with a message box, when
    // anything could not be written (the output then stays as it was).
    bool Close();

private:
    void Drop();

    std::FILE* m_file = nullptr;
    std::string m_path;   // as given, for the messages
    std::string m_target; // the file replaced
    std::string m_temp;   // the temporary file while open
    bool m_failed = false;
};

// The clock of the writers' dates; the real clock unless a test set another.  Returns the old one.
using ExportClock = std::time_t (*)();
ExportClock SetExportClock(ExportClock clock);
std::time_t ExportNow();

// The entity behind a list element, or null when the element is none.
CEntity* ExportedEntity(CObject* obj);

// The entity as the class its type code names, or null when it is not of that class.
template <class T> const T* ExportedAs(CEntity* e) {
    return dynamic_cast<const T*>(e);
}

// The text after the last path separator ('/' or '\'), or the whole path.
std::string ExportFileName(const char* path);

// The rotation a placement applies: its matrix, or the identity when its rotation flag is clear.
CMatrix AppliedRotation(const CTransf& placement);

// An arc or elliptic arc from `start` over `sweep` as the counter-clockwise run the exchange formats
// describe: a negative sweep runs from its end to its start.
void CounterClockwise(double start, double sweep, double& from, double& to);

// The message box of a writer that met an entity kind it does not write.
void ReportUnsupportedEntity(const char* message);

// Whether the writers can write the entity's values as numbers: its placement's matrix is a rotation
// (orthonormal to kExportRotationTolerance, with or without the rotation flag), every value they take from it
// (placement, points, radii, angles, spline record) is finite and at most kExportMaxMagnitude, so that no sum
// or product they form overflows, and an ellipse has a major radius to divide by.  A loaded document can hold
// anything there, and written out it would make "nan" or "inf" that no reader takes; the writers skip such an
// entity with kExportUnwritable and its name.  Other kinds: true.
constexpr double kExportMaxMagnitude = 1e100;
constexpr double kExportRotationTolerance = 1e-6;
bool ExportedValuesAreWritable(CEntity* e);
constexpr const char* kExportUnwritable = "Not exported, its coordinates are not numbers in range: ";
void ReportUnwritableEntity(CEntity* e);
// ExportedValuesAreWritable(e), reporting the entity with ReportUnwritableEntity when it is not.
bool WritableOrReported(CEntity* e);
