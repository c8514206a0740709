// The IGES writer: file assembly, the fixed-column line and parameter helpers, the Global section,
// the Directory Entry records and one writer per entity kind.
//
// Every line is 72 columns of text, the section letter and a 7-column sequence number.  A P line
// holds at most 61 characters of parameters, column 65 blank and the entity's DE pointer in columns
// 66-72.  Reals are "%2.15lg" in the C locale.
#include "export/IgesWriter.h"

#include "export/ExportText.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "platform/ObList.h"

#include <cmath>
#include <ctime>

namespace {
constexpr size_t kLineText = 72;       // columns before the section letter
constexpr size_t kParamText = 65;      // a P line's parameters and the blank before its DE pointer
constexpr size_t kParamItemLimit = 60; // a P line's parameters before the record end
constexpr size_t kGlobalText = 65;     // the longest text of a Global Hollerith string
constexpr int kIgesPoint = 116, kIgesLine = 110, kIgesArc = 100, kIgesConic = 104, kIgesSpline = 126,
              kIgesMatrix = 124;
constexpr int kEllipseForm = 1;
// A matrix entity's colour: outside the palette, written as IGES colour 0.
constexpr int kMatrixPaletteIndex = 16;

// Where lines go: the main file, or the Parameter Data section gathered in memory.
struct IgesSink {
    CExportTextFile* file = nullptr;
    std::string* text = nullptr;
    void Put(const std::string& line) const {
        if (file)
            file->Line(line);
        else
            *text += line + "\r\n";
    }
};

// Writer state of one export.
struct IgesState {
    IgesSink main, params;
    std::string buffer; // the parameters of the current P line
    long S = 1, D = 1, P = 1;
};
IgesState* g_iges = nullptr;

// Control characters would break the fixed columns: they become blanks.
std::string Printable(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return s;
}

void IgesWriteLine(const IgesSink& sink, const std::string& text, char letter, long& counter) {
    sink.Put(PadRight(text, kLineText) + ExportFormat("%c%7ld", letter, counter));
    ++counter;
}

void IgesWriteStartLine(const std::string& text, long& S) {
    IgesWriteLine(g_iges->main, Printable(text.c_str()), 'S', S);
}

// A Hollerith string of at most 65 characters, then the delimiter.
std::string GlobalText(const std::string& text) {
    return MakeHollerith(text.substr(0, kGlobalText)) + ",";
}

long IgesWriteGlobal(const char* productName, const std::string& fileName, const char* author,
                     const char* organisation, int unitIndex) {
    static const struct {
        int flag;
        const char* name;
    } units[] = {{1, "4HINCH,"}, {2, "2HMM,"},  {4, "2HFT,"}, {5, "2HMI,"},  {6, "1HM,"},
                 {7, "2HKM,"},   {8, "3HMIL,"}, {9, "2HUM,"}, {10, "2HCM,"}, {11, "3HUIN,"}};
    if (unitIndex < 0 || unitIndex > IGES_UNIT_MICROINCH)
        unitIndex = IGES_UNIT_MILLIMETRE;
    const std::time_t now = ExportNow();
    std::tm t{};
    localtime_r(&now, &t);
    const int year = t.tm_year + 1900;
    const int yy = year < 2000 ? year - 1900 : year - 2000;
    const std::string lines[] = {
        "1H,,1H;,",
        GlobalText("Product Name:" + Printable(productName)),
        GlobalText(Printable(fileName.c_str())),
        GlobalText(" BV-IGESExport by Brevant, Inc."),
        GlobalText(" Version 1.00"),
        "32,",
        "38,",
        "7,",
        "308,",
        "15,",
        "8HNot Used,",
        "1.0,",
        ExportFormat("%d,", units[unitIndex].flag),
        units[unitIndex].name,
        "1,",
        "1.0,",
        ExportFormat("13H%02d%02d%02d.%02d%02d%02d,", yy % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                     t.tm_sec),
        "1.0e-8,",
        "1.0e10,",
        GlobalText("Author:" + Printable(author)),
        GlobalText("Company:" + Printable(organisation)),
        "8,",
        "0,",
        // The 25th parameter, the date of the model's last change, is left empty.
        ";",
    };
    long G = 1;
    for (const std::string& line : lines)
        IgesWriteLine(g_iges->main, line, 'G', G);
    return G - 1;
}

// ---- parameter data ----

void IgesFlushParamLine(long de) {
    IgesWriteLine(g_iges->params, PadRight(g_iges->buffer, kParamText) + ExportFormat("%7ld", de), 'P',
                  g_iges->P);
    g_iges->buffer.clear();
}

void IgesBeginParams(int entityType) {
    g_iges->buffer = ExportFormat("%d", entityType);
}

void IgesAddItem(const std::string& item, long de) {
    if (g_iges->buffer.size() + item.size() > kParamItemLimit)
        IgesFlushParamLine(de);
    g_iges->buffer += item;
}

void IgesAddInt(long value, long de) {
    IgesAddItem(ExportFormat(",%ld", value), de);
}

void IgesAddReal(double value, long de) {
    IgesAddItem(ExportFormat(",%2.15lg", value), de);
}

void IgesEndParams(long de) {
    g_iges->buffer += ";";
    IgesFlushParamLine(de);
}

// ---- directory entries ----

void IgesWriteDirectoryEntry(const IgesDirectoryEntry& e, long& D) {
    const std::string line1 = ExportFormat(
        "%8d%8d%8d%8d%8d%8d%8d%8d%02d%02d%02d%02d", e.entityType, e.parameterPointer, e.structure, e.lineFont,
        e.level, e.view, e.matrix, e.labelDisplay, e.blankStatus, e.subordinate, e.entityUse, e.hierarchy);
    const std::string label = Printable(e.label.c_str()).substr(0, 8);
    const std::string line2 =
        ExportFormat("%8d%8d%8d%8d%8d%8s%8s%8s%8d", e.entityType, e.lineWeight, IgesColorNumber(e.color),
                     e.parameterLines, e.form, "", "", label.c_str(), e.subscript);
    IgesWriteLine(g_iges->main, line1, 'D', D);
    IgesWriteLine(g_iges->main, line2, 'D', D);
}

// The record of an entity whose parameters start at pStart, written with its two D lines.
void IgesFinishEntity(IgesDirectoryEntry& e, long de, long pStart) {
    e.deNumber = static_cast<int>(de);
    e.parameterPointer = static_cast<int>(pStart);
    e.parameterLines = static_cast<int>(g_iges->P - pStart);
    IgesWriteDirectoryEntry(e, g_iges->D);
}

IgesDirectoryEntry EntryOf(int type, int form, int font, const CGeoEntity& g, const CEntity& named) {
    IgesDirectoryEntry e;
    e.entityType = type;
    e.form = form;
    e.lineFont = font;
    e.level = g.GetLayer();
    e.color = g.GetColorIndex();
    e.label = named.GetName();
    e.subscript = named.GetId();
    return e;
}

// ---- entities ----

void IgesWriteMatrix(const CEntTransf& m) {
    const long de = g_iges->D, pStart = g_iges->P;
    const CMatrix r = AppliedRotation(m.GetTransf());
    const CVector t = m.GetTransf().GetTranslation();
    const double tr[3] = {t.X(), t.Y(), t.Z()};
    IgesBeginParams(kIgesMatrix);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            IgesAddReal(r.Element(row, col), de);
        IgesAddReal(tr[row], de);
    }
    IgesEndParams(de);
    IgesDirectoryEntry e;
    e.entityType = kIgesMatrix;
    e.color = kMatrixPaletteIndex;
    e.label = m.GetName();
    e.subscript = m.GetId();
    IgesFinishEntity(e, de, pStart);
}

// Writes the 124 of the curve's placement; the D line number it got.
long IgesWritePlacement(const CCurve& c) {
    const long de = g_iges->D;
    const CEntTransf m(c.GetPlacement());
    IgesWriteMatrix(m);
    return de;
}

void IgesWritePointAt(const CPosition& p, const CGeoEntity& attributes, const CEntity& named) {
    const long de = g_iges->D, pStart = g_iges->P;
    IgesBeginParams(kIgesPoint);
    IgesAddReal(p.X(), de);
    IgesAddReal(p.Y(), de);
    IgesAddReal(p.Z(), de);
    IgesAddInt(0, de);
    IgesEndParams(de);
    IgesDirectoryEntry e = EntryOf(kIgesPoint, 0, 0, attributes, named);
    IgesFinishEntity(e, de, pStart);
}

void IgesWritePoint(const CPntCurve& p) {
    IgesWritePointAt(p.GetPosition(), p, p);
}

void IgesWriteLineEntity(const CLine& l) {
    const long de = g_iges->D, pStart = g_iges->P;
    const CPosition a = l.GetStartPoint(), b = l.GetEndPoint();
    IgesBeginParams(kIgesLine);
    for (double v : {a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z()})
        IgesAddReal(v, de);
    IgesEndParams(de);
    IgesDirectoryEntry e = EntryOf(kIgesLine, 0, 1, l, l);
    IgesFinishEntity(e, de, pStart);
}

// A whole turn ends exactly where it starts, which IGES reads as the whole circle or ellipse; the
// end computed through the sine and cosine of 2 pi would miss the start by a rounding error.
bool IsWholeTurn(double sweep) {
    return std::fabs(sweep) >= kTwoPi;
}

void IgesWriteArc(const CArc& a) {
    const long matrix = IgesWritePlacement(a);
    const long de = g_iges->D, pStart = g_iges->P;
    const double r = a.GetRadius();
    double s, e;
    CounterClockwise(a.GetStartAngle(), a.GetSweepAngle(), s, e);
    if (IsWholeTurn(a.GetSweepAngle()))
        e = s;
    IgesBeginParams(kIgesArc);
    for (double v : {0.0, 0.0, 0.0, r * std::cos(s), r * std::sin(s), r * std::cos(e), r * std::sin(e)})
        IgesAddReal(v, de);
    IgesEndParams(de);
    IgesDirectoryEntry d = EntryOf(kIgesArc, 0, 1, a, a);
    d.matrix = static_cast<int>(matrix);
    IgesFinishEntity(d, de, pStart);
}

void IgesWriteEllipse(const CEllipse& el) {
    const long matrix = IgesWritePlacement(el);
    const long de = g_iges->D, pStart = g_iges->P;
    const double a = el.GetRadius(), b = el.GetMinorRadius();
    double t0, t1;
    CounterClockwise(el.GetStartAngle(1, 0), el.GetSweepParameter(), t0, t1);
    if (IsWholeTurn(el.GetSweepParameter()))
        t1 = t0;
    IgesBeginParams(kIgesConic);
    for (double v : {b * b, 0.0, a * a, 0.0, 0.0, -a * a * b * b, 0.0, a * std::cos(t0), b * std::sin(t0),
                     a * std::cos(t1), b * std::sin(t1)})
        IgesAddReal(v, de);
    IgesEndParams(de);
    IgesDirectoryEntry d = EntryOf(kIgesConic, kEllipseForm, 1, el, el);
    d.matrix = static_cast<int>(matrix);
    IgesFinishEntity(d, de, pStart);
}

// IGES's PROP3 is 0 for a rational curve and 1 for a polynomial one; a polynomial curve's weights
// are written as the 1s its evaluation uses.  False for a curve without a whole record.
bool IgesWriteSpline(const CNurbsCurve& c) {
    const NurbsCurveData* r = c.GetData();
    if (!r || r->count < 1 || r->degree < 0 || !r->knots || !r->x || !r->y || !r->z || !r->w)
        return false;
    const long matrix = IgesWritePlacement(c);
    const long de = g_iges->D, pStart = g_iges->P;
    const int n = r->count, p = r->degree;
    IgesBeginParams(kIgesSpline);
    for (long v : {static_cast<long>(n - 1), static_cast<long>(p), static_cast<long>(r->prop4),
                   static_cast<long>(r->prop3), r->rational ? 0L : 1L, 0L})
        IgesAddInt(v, de);
    for (int i = 0; i < n + p + 1; ++i)
        IgesAddReal(r->knots[i], de);
    for (int i = 0; i < n; ++i)
        IgesAddReal(r->rational ? r->w[i] : 1.0, de);
    for (int i = 0; i < n; ++i) {
        IgesAddReal(r->x[i], de);
        IgesAddReal(r->y[i], de);
        IgesAddReal(r->z[i], de);
    }
    IgesAddReal(r->t0, de);
    IgesAddReal(r->t1, de);
    const CVector normal = r->prop4 == 1 ? AppliedRotation(c.GetPlacement()).GetColumn(2) : CVector(1, 0, 0);
    IgesAddReal(normal.X(), de);
    IgesAddReal(normal.Y(), de);
    IgesAddReal(normal.Z(), de);
    IgesEndParams(de);
    IgesDirectoryEntry d = EntryOf(kIgesSpline, 0, 1, c, c);
    d.matrix = static_cast<int>(matrix);
    IgesFinishEntity(d, de, pStart);
    return true;
}

void IgesWritePointCloud(const CPntCloud& cloud) {
    CPntCurve point;
    point.SetLayer(cloud.GetLayer());
    point.SetColor(cloud.GetColor());
    for (int i = 0; i < cloud.GetCount(); ++i)
        IgesWritePointAt(cloud.GetPosition(i), point, point);
}

void IgesWriteEntity(CEntity* e) {
    switch (e->GetType()) {
    case ENT_PNTCLOUD:
        if (const auto* c = ExportedAs<CPntCloud>(e))
            return IgesWritePointCloud(*c);
        break;
    case ENT_PNTCURVE:
        if (const auto* p = ExportedAs<CPntCurve>(e))
            return IgesWritePoint(*p);
        break;
    case ENT_LINE:
        if (const auto* l = ExportedAs<CLine>(e))
            return IgesWriteLineEntity(*l);
        break;
    case ENT_ARC:
        if (const auto* a = ExportedAs<CArc>(e))
            return IgesWriteArc(*a);
        break;
    case ENT_ELLIPSE:
        if (const auto* el = ExportedAs<CEllipse>(e))
            return IgesWriteEllipse(*el);
        break;
    case ENT_NURBSCURVE:
        if (const auto* n = ExportedAs<CNurbsCurve>(e); n && IgesWriteSpline(*n))
            return;
        break;
    default:
        break;
    }
    ReportUnsupportedEntity(kIgesUnsupportedEntity);
}

void IgesWriteTerminate(long S, long G, long D, long P) {
    long T = 1;
    IgesWriteLine(g_iges->main, ExportFormat("S%7ldG%7ldD%7ldP%7ld", S - 1, G, D - 1, P - 1), 'T', T);
}
} // namespace

std::string PadRight(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

std::string MakeHollerith(const std::string& text) {
    return ExportFormat("%dH", static_cast<int>(text.size())) + text;
}

int IgesColorNumber(int paletteIndex) {
    switch (paletteIndex) {
    case PAL_RED:
        return 2;
    case PAL_GREEN:
        return 3;
    case PAL_BLUE:
        return 4;
    case PAL_MAGENTA:
        return 6;
    case PAL_CYAN:
        return 7;
    case PAL_WHITE:
        return 8;
    case PAL_YELLOW:
        return 5;
    default:
        return 0;
    }
}

void ExportIges(const char* path, const CObList& entities, int unitIndex, const char* productName,
                const char* author, const char* organisation, const char* startLine1,
                const char* startLine2) {
    CExportTextFile file;
    if (!file.Open(path))
        return;
    std::string params;
    IgesState state;
    state.main.file = &file;
    state.params.text = &params;
    g_iges = &state;
    IgesWriteStartLine(startLine1 ? startLine1 : "", state.S);
    IgesWriteStartLine(startLine2 ? startLine2 : "", state.S);
    const long G = IgesWriteGlobal(productName, ExportFileName(path), author, organisation, unitIndex);
    for (POSITION pos = entities.GetHeadPosition(); pos;)
        if (CEntity* e = ExportedEntity(entities.GetNext(pos)); e && WritableOrReported(e))
            IgesWriteEntity(e);
    file.Write(params);
    IgesWriteTerminate(state.S, G, state.D, state.P);
    g_iges = nullptr;
    file.Close();
}
