// The STEP writer: the header, the fixed context records, the record writer with its line breaking,
// the geometry helpers and one writer per entity kind.
//
// Reals are "%#2.15G" in the C locale (15 significant digits, the point and trailing zeros kept).
// Texts in quotes are escaped as the exchange format wants them: a quote doubled, a backslash
// doubled, a byte outside ASCII as \X\hh, a control character as a blank.
#include "export/StepWriter.h"

#include "algorithms/CurvePoints.h"
#include "export/ExportText.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "platform/ObList.h"

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr long kFirstGeometryRecord = 500;
// A record longer than this is broken after a comma at or beyond kBreakFrom.
constexpr size_t kRecordWidth = 80;
constexpr size_t kBreakFrom = 76;

struct StepState {
    CExportTextFile* file = nullptr;
    long counter = kFirstGeometryRecord;
};
StepState* g_step = nullptr;

std::string Real(double v) {
    return ExportFormat("%#2.15G", v);
}

std::string Ref(long n) {
    return ExportFormat("#%ld", n);
}

std::string Quoted(const char* text) {
    std::string out = "'";
    for (const char* p = text ? text : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\'')
            out += "''";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x80)
            out += ExportFormat("\\X\\%02X", c);
        else if (c < 0x20 || c == 0x7F)
            out += ' ';
        else
            out += static_cast<char>(c);
    }
    return out + "'";
}

void StepWriteLine(const std::string& text) {
    g_step->file->Line(text);
}

// Writes "#n=NAME(params);" and returns n.
long StepWriteRecord(const std::string& name, const std::string& params) {
    const long n = g_step->counter++;
    const std::string text = "#" + std::to_string(n) + "=" + name + "(" + params + ");";
    // The rest from `from` on is broken again, so a long member list costs time in its length.
    size_t from = 0;
    while (text.size() - from > kRecordWidth) {
        const size_t comma = text.find(',', from + kBreakFrom);
        if (comma == std::string::npos)
            break;
        StepWriteLine(text.substr(from, comma + 1 - from));
        from = comma + 1;
    }
    StepWriteLine(text.substr(from));
    return n;
}

std::string Triple(double x, double y, double z) {
    return "(" + Real(x) + "," + Real(y) + "," + Real(z) + ")";
}

long StepWriteCartesianPoint(const CPosition& p, const char* name = "") {
    return StepWriteRecord("CARTESIAN_POINT", Quoted(name) + "," + Triple(p.X(), p.Y(), p.Z()));
}

long StepWriteDirection(const CVector& v) {
    return StepWriteRecord("DIRECTION", "''," + Triple(v.X(), v.Y(), v.Z()));
}

long StepWriteVector(const CVector& v) {
    const long dir = StepWriteDirection(v);
    return StepWriteRecord("VECTOR", "''," + Ref(dir) + "," + Real(v.Length()));
}

long StepWriteLineGeometry(const CLine& l) {
    const long point = StepWriteCartesianPoint(l.GetStartPoint());
    const CVector chord = CurveChord(&l);
    const double length = chord.Length();
    // A line of no length still needs a direction the format accepts.
    const long vector = StepWriteVector(length > 0.0 ? chord / length : CVector(1, 0, 0));
    return StepWriteRecord("LINE", "''," + Ref(point) + "," + Ref(vector));
}

long StepWriteAxisPlacement(const CTransf& placement) {
    const CMatrix r = AppliedRotation(placement);
    const long point = StepWriteCartesianPoint(CPosition() + placement.GetTranslation());
    const long axis = StepWriteDirection(r.GetColumn(2));
    const long ref = StepWriteDirection(r.GetColumn(0));
    return StepWriteRecord("AXIS2_PLACEMENT_3D", "''," + Ref(point) + "," + Ref(axis) + "," + Ref(ref));
}

// A curve trimmed between two parameters, in the sense of the curve.  The trimming values are
// written typed, PARAMETER_VALUE(t): a trimming value is a choice between a point and a parameter,
// and the exchange format wants a choice that is a plain number named by its type, so that readers
// can tell which one is meant.
long StepWriteTrimmed(const CEntity& named, long curve, double from, double to) {
    return StepWriteRecord("TRIMMED_CURVE", Quoted(named.GetName()) + "," + Ref(curve) +
                                                ",(PARAMETER_VALUE(" + Real(from) + ")),(PARAMETER_VALUE(" +
                                                Real(to) + ")),.T.,.PARAMETER.");
}

void StepWritePoint(const CPntCurve& p) {
    StepWriteCartesianPoint(p.GetPosition(), p.GetName());
}

void StepWriteLineEntity(const CLine& l) {
    const long line = StepWriteLineGeometry(l);
    StepWriteTrimmed(l, line, 0.0, l.GetLength());
}

// An arc of negative sweep is the same arc run from its end: the trimmed curve follows the circle's
// own sense.  A whole turn either way is the circle itself.
void StepWriteArc(const CArc& a) {
    const long placement = StepWriteAxisPlacement(a.GetPlacement());
    if (std::fabs(a.GetSweepAngle()) >= CArc::kFullSweep) {
        StepWriteRecord("CIRCLE", Quoted(a.GetName()) + "," + Ref(placement) + "," + Real(a.GetRadius()));
        return;
    }
    const long circle = StepWriteRecord("CIRCLE", "''," + Ref(placement) + "," + Real(a.GetRadius()));
    double from, to;
    CounterClockwise(a.GetStartAngle(), a.GetSweepAngle(), from, to);
    StepWriteTrimmed(a, circle, angle_from(0.0, from), angle_from(0.0, to));
}

// A whole ellipse is the ELLIPSE itself; an elliptic arc trims it between its parameters, which are
// the ellipse's own parameters in the exchange format too.
void StepWriteEllipse(const CEllipse& e) {
    const long placement = StepWriteAxisPlacement(e.GetPlacement());
    const std::string axes =
        "," + Ref(placement) + "," + Real(e.GetRadius()) + "," + Real(e.GetMinorRadius());
    if (std::fabs(e.GetSweepParameter()) >= CEllipse::kFullSweep) {
        StepWriteRecord("ELLIPSE", Quoted(e.GetName()) + axes);
        return;
    }
    const long ellipse = StepWriteRecord("ELLIPSE", "''" + axes);
    double from, to;
    CounterClockwise(e.GetStartAngle(1, 0), e.GetSweepParameter(), from, to);
    StepWriteTrimmed(e, ellipse, angle_from(0.0, from), angle_from(0.0, to));
}

// The control points in world coordinates (through the curve's placement), the knots as distinct
// values with their multiplicities, and for a rational curve the weights in the complex entity the
// format has for it.  False for a curve without a whole record.
bool StepWriteSpline(const CNurbsCurve& c) {
    const NurbsCurveData* r = c.GetData();
    if (!r || r->count < 1 || r->degree < 0 || !r->knots || !r->x || !r->y || !r->z || !r->w)
        return false;
    const int n = r->count, p = r->degree;
    std::string points = "(";
    for (int i = 0; i < n; ++i) {
        const long id = StepWriteCartesianPoint(c.GetPlacement() * CPosition(r->x[i], r->y[i], r->z[i]));
        points += (i ? "," : "") + Ref(id);
    }
    points += ")";
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i < n + p + 1; ++i) {
        if (!knots.empty() && r->knots[i] == knots.back()) {
            ++mults.back();
        } else {
            knots.push_back(r->knots[i]);
            mults.push_back(1);
        }
    }
    std::string m = "(", k = "(";
    for (size_t i = 0; i < knots.size(); ++i) {
        m += (i ? "," : "") + std::to_string(mults[i]);
        k += (i ? "," : "") + Real(knots[i]);
    }
    m += ")";
    k += ")";
    const std::string degree = std::to_string(p);
    if (!r->rational) {
        StepWriteRecord("B_SPLINE_CURVE_WITH_KNOTS", Quoted(c.GetName()) + "," + degree + "," + points +
                                                         ",.UNSPECIFIED.,.F.,.F.," + m + "," + k +
                                                         ",.UNSPECIFIED.");
        return true;
    }
    std::string w = "(";
    for (int i = 0; i < n; ++i)
        w += (i ? "," : "") + Real(r->w[i]);
    w += ")";
    StepWriteRecord("", "BOUNDED_CURVE()B_SPLINE_CURVE(" + degree + "," + points +
                            ",.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS(" + m + "," + k +
                            ",.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE(" +
                            w + ")REPRESENTATION_ITEM(" + Quoted(c.GetName()) + ")");
    return true;
}

// The cloud's points as named points, each its own member of the geometric set.
void StepWritePointCloud(const CPntCloud& cloud, std::vector<long>* members) {
    CPntCurve point;
    for (int i = 0; i < cloud.GetCount(); ++i) {
        point.SetPosition(cloud.GetPosition(i));
        StepWritePoint(point);
        if (members)
            members->push_back(g_step->counter - 1);
    }
}

// True when the entity produced records.
bool StepWriteEntity(CEntity* e) {
    switch (e->GetType()) {
    case ENT_PNTCLOUD:
        if (const auto* c = ExportedAs<CPntCloud>(e)) {
            StepWritePointCloud(*c, nullptr);
            return c->GetCount() > 0;
        }
        break;
    case ENT_PNTCURVE:
        if (const auto* p = ExportedAs<CPntCurve>(e)) {
            StepWritePoint(*p);
            return true;
        }
        break;
    case ENT_LINE:
        if (const auto* l = ExportedAs<CLine>(e)) {
            StepWriteLineEntity(*l);
            return true;
        }
        break;
    case ENT_ARC:
        if (const auto* a = ExportedAs<CArc>(e)) {
            StepWriteArc(*a);
            return true;
        }
        break;
    case ENT_ELLIPSE:
        if (const auto* el = ExportedAs<CEllipse>(e)) {
            StepWriteEllipse(*el);
            return true;
        }
        break;
    case ENT_NURBSCURVE:
        if (const auto* n = ExportedAs<CNurbsCurve>(e); n && StepWriteSpline(*n))
            return true;
        break;
    default:
        break;
    }
    ReportUnsupportedEntity(kStepUnsupportedEntity);
    return false;
}

void StepWriteContext(int metric, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    const char* const head[] = {
        "#1=APPLICATION_CONTEXT('CONFIGURATION MANAGEMENT');",
        "#2=APPLICATION_PROTOCOL_DEFINITION('international standard',",
        "   'config_control_design',1994,#1);",
        "#3=DESIGN_CONTEXT('Reverse Engineering',#1,'design');",
        "#4=MECHANICAL_CONTEXT('',#1,'mechanical');",
        "#5=PRODUCT('Unspecified','Unspecified','Unspecified',(#4));",
        "#6=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('1','Unspecified',#5,.MADE.);",
        "#7=PRODUCT_RELATED_PRODUCT_CATEGORY('detail','',(#5));",
        "#8=SECURITY_CLASSIFICATION_LEVEL('unclassified');",
        "#9=SECURITY_CLASSIFICATION('','',#8);",
        "#10=CC_DESIGN_SECURITY_CLASSIFICATION(#9,(#6));",
        "#11=APPROVAL_STATUS('approved');",
        "#12=APPROVAL(#11,'');",
        "#13=CC_DESIGN_APPROVAL(#12,(#9,#6,#14));",
        "#14=PRODUCT_DEFINITION('design','',#6,#3);",
    };
    for (const char* line : head)
        StepWriteLine(line);
    StepWriteLine(
        ExportFormat("#15=CALENDAR_DATE(%d,%d,%d);", local.tm_year + 1900, local.tm_mday, local.tm_mon + 1));
    // Hours by which UTC lies ahead of local time, truncated toward zero; negative east of Greenwich.
    const long behind = -local.tm_gmtoff / 3600;
    if (behind < 0)
        StepWriteLine(ExportFormat("#16=COORDINATED_UNIVERSAL_TIME_OFFSET(%ld,0,.AHEAD.);", -behind));
    else
        StepWriteLine(ExportFormat("#16=COORDINATED_UNIVERSAL_TIME_OFFSET(%ld,0,.BEHIND.);", behind));
    StepWriteLine(ExportFormat("#17=LOCAL_TIME(%d,%d,$,#16);", local.tm_hour, local.tm_min));
    const char* const people[] = {
        "#18=DATE_AND_TIME(#15,#17);",
        "#19=APPROVAL_DATE_TIME(#18,#12);",
        "#20=DATE_TIME_ROLE('creation_date');",
        "#21=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#18,#20,(#14));",
        "#22=DATE_TIME_ROLE('classification_date');",
        "#23=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#18,#22,(#9));",
        "#24=PERSON('UNSPECIFIED','UNSPECIFIED',$,$,$,$);",
        "#25=ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED');",
        "#26=PERSON_AND_ORGANIZATION(#24,#25);",
        "#27=APPROVAL_ROLE('approver');",
        "#28=APPROVAL_PERSON_ORGANIZATION(#26,#12,#27);",
        "#29=PERSON_AND_ORGANIZATION_ROLE('creator');",
        "#30=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#26,#29,(#6,#14));",
        "#31=PERSON_AND_ORGANIZATION_ROLE('design_supplier');",
        "#32=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#26,#31,(#6));",
        "#33=PERSON_AND_ORGANIZATION_ROLE('classification_officer');",
        "#34=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#26,#33,(#9));",
        "#35=PERSON_AND_ORGANIZATION_ROLE('design_owner');",
        "#36=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#26,#35,(#5));",
        "#50=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));",
        "#51=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());",
    };
    for (const char* line : people)
        StepWriteLine(line);
    if (metric == 1) {
        StepWriteLine("#55=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));");
        StepWriteLine("#56=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.001),#55,'closure',");
    } else {
        // The centimetre is a length unit, which readers need to see in the uncertainty's unit.
        StepWriteLine("#52=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.CENTI.,.METRE.));");
        StepWriteLine("#53=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.54),#52);");
        StepWriteLine("#54=DIMENSIONAL_EXPONENTS(1.0,0.0,0.0,0.0,0.0,0.0,0.0);");
        StepWriteLine("#55=(CONVERSION_BASED_UNIT('INCH',#53)LENGTH_UNIT()NAMED_UNIT(#54));");
        StepWriteLine("#56=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.0001),#52,'closure',");
    }
    StepWriteLine(
        "    'Maximum model space distance between geometric entities at asserted connectivities');");
    StepWriteLine("#60=(GEOMETRIC_REPRESENTATION_CONTEXT(3)");
    StepWriteLine("     GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#56))");
    StepWriteLine("\t GLOBAL_UNIT_ASSIGNED_CONTEXT((#55,#50,#51))");
    StepWriteLine("\t REPRESENTATION_CONTEXT('ID1','3'));");
    StepWriteLine("#61=PRODUCT_DEFINITION_SHAPE('SHAPE','SHAPE',#14);");
}

std::string TimeStamp(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "'%Y-%m-%d T%H:%M:%S',", &local);
    return text;
}
} // namespace

void ExportStep(const char* path, const CObList& entities, int metric, const char*, const char*, const char*,
                const char* organisation) {
    CExportTextFile file;
    if (!file.Open(path))
        return;
    StepState state;
    state.file = &file;
    g_step = &state;
    const std::time_t now = ExportNow();
    StepWriteLine("ISO-10303-21;");
    StepWriteLine("HEADER;");
    StepWriteLine("FILE_DESCRIPTION(('Varlix STEP AP203 Part21 File'),'1');");
    StepWriteLine("FILE_NAME(" + Quoted(ExportFileName(path).c_str()) + ",");
    StepWriteLine(TimeStamp(now));
    StepWriteLine("(''),");
    StepWriteLine("(" + Quoted(organisation) + "),");
    StepWriteLine("'BV-STEP203Export by Brevant, Inc.',");
    StepWriteLine("'',");
    StepWriteLine("'');");
    StepWriteLine("FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));");
    StepWriteLine("ENDSEC;");
    StepWriteLine("DATA;");
    StepWriteContext(metric, now);

    std::vector<long> members;
    for (POSITION pos = entities.GetHeadPosition(); pos;) {
        CEntity* e = ExportedEntity(entities.GetNext(pos));
        if (!e || !WritableOrReported(e))
            continue;
        if (const auto* cloud = e->GetType() == ENT_PNTCLOUD ? ExportedAs<CPntCloud>(e) : nullptr)
            StepWritePointCloud(*cloud, &members);
        else if (StepWriteEntity(e))
            members.push_back(state.counter - 1);
    }
    if (!members.empty()) {
        std::string list = "(";
        for (size_t i = 0; i < members.size(); ++i)
            list += (i ? "," : "") + Ref(members[i]);
        list += ")";
        const long set = StepWriteRecord("GEOMETRIC_SET", "''," + list);
        const long rep = StepWriteRecord("GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION",
                                         "'',(" + Ref(set) + "),#60");
        StepWriteRecord("SHAPE_DEFINITION_REPRESENTATION", "#61," + Ref(rep));
    }
    StepWriteLine("ENDSEC;");
    StepWriteLine("END-ISO-10303-21;");
    g_step = nullptr;
    file.Close();
}
