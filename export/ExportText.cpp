// The writers' shared text file, C-locale formatting, clock and reports.
#include "export/ExportText.h"

#include "foundation/Entity.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/NurbsData.h"
#include "geometry/PntCurve.h"
#include "platform/MessageBox.h"
#include "platform/Object.h"
#include "platform/String.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The texts of a failed export; the file's path follows.
constexpr const char* kCannotCreate = "Cannot create the export file ";
constexpr const char* kCannotWrite = "Cannot write the export file ";

std::time_t RealClock() {
    return std::time(nullptr);
}
// Never null: SetExportClock puts RealClock in place of a null argument, so ExportNow calls it
// without a test.
ExportClock g_clock = RealClock;

// The "C" locale, made once; null when the runtime cannot make it (then the global one is used).
locale_t CLocale() {
    // A function-local static, so the first call creates the locale and later calls share it. It
    // is never freed, since any later formatting may need it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Formats in the C locale for this thread while it lives.
class CNumericCLocale {
public:
    // uselocale switches only the calling thread and returns its previous locale. A null m_old
    // means no switch was made, and the destructor then restores nothing.
    CNumericCLocale() : m_old(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CNumericCLocale() {
        if (m_old)
            uselocale(m_old);
    }
    // A copy would restore the old locale a second time, possibly in the middle of another
    // object's life.
    CNumericCLocale(const CNumericCLocale&) = delete;
    CNumericCLocale& operator=(const CNumericCLocale&) = delete;

private:
    locale_t m_old;
};

// The file an export to path replaces: the path itself, or the file a symbolic link there names
// (so that the link stays); empty for an empty path.
std::string ReplacedFile(const std::string& path) {
    if (path.empty())
        return path;
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. If realpath cannot resolve the
    // link, as when its target is missing, the path is returned unchanged.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return path;
}

// The permissions of a newly created file under the process's umask.
mode_t NewFileMode() {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void Report(const char* text, const std::string& path) {
    AfxMessageBox((std::string(text) + path).c_str(), MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

std::string ExportFormat(const char* format, ...) {
    CNumericCLocale c;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass over the arguments needs its own copy,
    // made beforehand.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    // n leaves out the terminating zero: 255 characters still fit in small, while 256 take the
    // second pass with a 257-byte buffer.
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

CExportTextFile::~CExportTextFile() {
    Drop();
}

void CExportTextFile::Drop() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    // Close clears m_temp after a successful rename, so this removes only a temporary file that
    // never became the output.
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool CExportTextFile::Open(const char* path) {
    Drop();
    m_path = path ? path : "";
    m_failed = false;
    m_target = ReplacedFile(m_path);
    struct stat st {};
    const bool exists = !m_target.empty() && ::stat(m_target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe cannot be replaced: it is written to.  A folder is no output.
        if (!S_ISDIR(st.st_mode))
            m_file = std::fopen(m_target.c_str(), "wb");
    } else if (!m_target.empty() && (!exists || ::access(m_target.c_str(), W_OK) == 0)) {
        // A file the user may not write stays as it is.
        std::string temp = m_target + ".XXXXXX";
        // mkstemp replaces the X's in temp itself, so the real name is known only afterwards. The
        // file lies beside the target because rename cannot cross file systems.
        const int fd = ::mkstemp(temp.data());
        if (fd >= 0) {
            // Recorded before fdopen, so that Drop also removes the file when fdopen fails.
            m_temp = temp;
            // The new file gets the old one's permissions, or those a newly created file gets.
            ::fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
            m_file = ::fdopen(fd, "wb");
            if (!m_file)
                ::close(fd);
        }
    }
    if (!m_file) {
        Drop();
        Report(kCannotCreate, m_path);
    }
    return m_file != nullptr;
}

void CExportTextFile::Line(const std::string& text) {
    Write(text);
    Write("\r\n");
}

void CExportTextFile::Write(const std::string& text) {
    // After the first failed write the rest is ignored. The writers need not check each line,
    // because m_failed makes Close report the failure.
    if (!m_file || m_failed)
        return;
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        m_failed = true;
}

bool CExportTextFile::Close() {
    if (!m_file)
        return false;
    // False for a device or pipe opened in place: it is flushed and closed, but neither synced nor
    // renamed.
    const bool replacing = !m_temp.empty();
    // The order matters: buffered text goes to the system first, then fsync puts it on disk, and
    // only then may the rename below replace the old file.
    bool ok = !m_failed && std::fflush(m_file) == 0 && std::ferror(m_file) == 0 &&
              (!replacing || ::fsync(::fileno(m_file)) == 0);
    // fclose stands first in the condition so that the file is closed even when an earlier step
    // failed. Its own failure counts too.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    ok = ok && (!replacing || std::rename(m_temp.c_str(), m_target.c_str()) == 0);
    // The temporary name no longer exists after the rename. On failure it is kept, so that Drop
    // deletes the file.
    if (ok)
        m_temp.clear();
    Drop();
    if (!ok) {
        Report(kCannotWrite, m_path);
        return false;
    }
    return true;
}

ExportClock SetExportClock(ExportClock clock) {
    ExportClock old = g_clock;
    // Passing null brings back the real clock; passing the returned value restores the previous
    // one.
    g_clock = clock ? clock : RealClock;
    return old;
}

std::time_t ExportNow() {
    return g_clock();
}

CEntity* ExportedEntity(CObject* obj) {
    return dynamic_cast<CEntity*>(obj);
}

std::string ExportFileName(const char* path) {
    const std::string p = path ? path : "";
    // Both separators count on any platform: "a/b\c.igs" gives "c.igs", and a path ending in a
    // separator gives an empty name.
    const size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

CMatrix AppliedRotation(const CTransf& placement) {
    return placement.HasRotation() ? placement.GetMatrix() : CMatrix();
}

void CounterClockwise(double start, double sweep, double& from, double& to) {
    if (sweep < 0.0) {
        from = start + sweep;
        to = start;
    } else {
        from = start;
        to = start + sweep;
    }
}

void ReportUnsupportedEntity(const char* message) {
    AfxMessageBox(message, MB_OK);
}

namespace {
bool InRange(double v) {
    return std::isfinite(v) && std::fabs(v) <= kExportMaxMagnitude;
}

bool InRange(std::initializer_list<double> values) {
    for (double v : values)
        if (!InRange(v))
            return false;
    return true;
}

bool PositionInRange(const CPosition& p) {
    return InRange({p.X(), p.Y(), p.Z()});
}

bool PlacementWritable(const CTransf& t) {
    if (!InRange(t.GetScale()))
        return false;
    // The stored matrix, whatever the rotation flag says: some of the writers' frames use it as it is.
    const CMatrix& r = t.GetMatrix();
    for (int i = 0; i < 3; ++i) {
        if (!InRange(t.GetTranslation().Get(i)))
            return false;
        for (int j = 0; j < 3; ++j) {
            if (!InRange(r.Element(i, j)))
                return false;
            // The dot product of columns i and j must be 1 on the diagonal and 0 elsewhere. A
            // column of length 1.001 gives about 1.002 and is refused.
            double dot = 0.0;
            for (int k = 0; k < 3; ++k)
                dot += r.Element(k, i) * r.Element(k, j);
            // A NaN from a row not yet reached passes this comparison, but InRange refuses that
            // element when the loops come to it.
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > kExportRotationTolerance)
                return false;
        }
    }
    return true;
}

bool ArrayInRange(const double* values, int n) {
    // A null array or a count of zero or less passes, as there is no value to refuse.
    for (int i = 0; values && i < n; ++i)
        if (!InRange(values[i]))
            return false;
    return true;
}

bool SplineInRange(const NurbsCurveData* r) {
    if (!r)
        return true;
    // The knot array is longer than the others: 4 control points of degree 3 have 8 knots.
    return InRange({r->t0, r->t1}) && ArrayInRange(r->knots, r->count + r->degree + 1) &&
           ArrayInRange(r->x, r->count) && ArrayInRange(r->y, r->count) && ArrayInRange(r->z, r->count) &&
           ArrayInRange(r->w, r->count);
}
} // namespace

bool ExportedValuesAreWritable(CEntity* e) {
    if (const auto* g = dynamic_cast<const CGeoEntity*>(e); g && !PlacementWritable(g->GetPlacement()))
        return false;
    switch (e->GetType()) {
    case ENT_PNTCLOUD:
        // An entity whose class does not match its type code passes here and in the cases below.
        // The writer's own cast then fails, and it is reported there as unsupported.
        if (const auto* c = ExportedAs<CPntCloud>(e))
            for (int i = 0; i < c->GetCount(); ++i)
                if (!PositionInRange(c->GetPosition(i)))
                    return false;
        return true;
    case ENT_PNTCURVE: {
        const auto* p = ExportedAs<CPntCurve>(e);
        return !p || PositionInRange(p->GetPosition());
    }
    case ENT_LINE: {
        const auto* l = ExportedAs<CLine>(e);
        return !l || (PositionInRange(l->GetStartPoint()) && PositionInRange(l->GetEndPoint()));
    }
    case ENT_ARC: {
        const auto* a = ExportedAs<CArc>(e);
        // The centre and plane of an arc come from its placement, which was checked above.
        return !a || InRange({a->GetRadius(), a->GetStartAngle(), a->GetSweepAngle()});
    }
    case ENT_ELLIPSE: {
        const auto* el = ExportedAs<CEllipse>(e);
        // The writers divide by the major radius (the DXF axis ratio).
        return !el || (InRange({el->GetRadius(), el->GetMinorRadius(), el->GetStartAngle(1, 0),
                                el->GetSweepParameter()}) &&
                       el->GetRadius() > 0.0 && InRange(el->GetMinorRadius() / el->GetRadius()));
    }
    case ENT_NURBSCURVE: {
        const auto* n = ExportedAs<CNurbsCurve>(e);
        return !n || SplineInRange(n->GetData());
    }
    default:
        return true;
    }
}

void ReportUnwritableEntity(CEntity* e) {
    AfxMessageBox((CString(kExportUnwritable) + e->GetName()).c_str(), MB_OK);
}

// Meant for the condition of an export loop: on false the message has already been shown, and the
// caller just goes on to the next entity. e must not be null.
bool WritableOrReported(CEntity* e) {
    if (ExportedValuesAreWritable(e))
        return true;
    ReportUnwritableEntity(e);
    return false;
}
