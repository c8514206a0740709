// The STEP writer: the exact file of an empty list, the records of a single point, a document with
// every kind read back as entity instances whose references all resolve, long records broken after
// commas, units, the date and the offset from UTC in two time zones, rational splines and elliptic
// arcs, quoted names, skipped kinds with their message, and an output that cannot be created.
#include "export/StepWriter.h"

#include "ExportFixtures.h"
#include "IndependentReaders.h"
#include "platform/UiRecorder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>

using namespace varlix_test;

namespace {

// Passed to each export here. FixedPart repeats the text as a literal in its FILE_NAME lines, so
// the two must be changed together.
const char* const kOrganisation = "KORVEN, ALDMOOR MEASUREMENT DIVISION";

// The fixed lines of a millimetre file from "DATA;" to #61, at the fixed clock in UTC.
std::vector<std::string> FixedPart(const std::string& fileName, bool metric) {
    // Compared line by line, so spacing and order count. The clock's 2026-12-19 01:02:03 appears
    // in FILE_NAME, in #15 and in #17. CALENDAR_DATE takes year, day and month, hence 19 before
    // 12, and LOCAL_TIME leaves the seconds as $. The file name stands without its directory. The
    // numbers jump from #36 to #50, and later to #60; these gaps are part of the expected file.
    std::vector<std::string> l = {
        "ISO-10303-21;",
        "HEADER;",
        "FILE_DESCRIPTION(('Varlix STEP AP203 Part21 File'),'1');",
        "FILE_NAME('" + fileName + "',",
        "'2026-12-19 T01:02:03',",
        "(''),",
        "('KORVEN, ALDMOOR MEASUREMENT DIVISION'),",
        "'BV-STEP203Export by Brevant, Inc.',",
        "'',",
        "'');",
        "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));",
        "ENDSEC;",
        "DATA;",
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
        "#15=CALENDAR_DATE(2026,19,12);",
        "#16=COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.BEHIND.);",
        "#17=LOCAL_TIME(1,2,$,#16);",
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
    // Whichever branch is taken, #55 is the length unit, because #60 below refers to it by that
    // number.
    if (metric) {
        l.push_back("#55=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));");
        l.push_back("#56=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.001),#55,'closure',");
    } else {
        // An inch is defined through the centimetre of #52, as 2.54 of them. The tolerance in #56
        // is given in #52 as well: 0.0001 cm is 0.001 mm, the same distance as in the metric file.
        l.push_back("#52=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.CENTI.,.METRE.));");
        l.push_back("#53=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.54),#52);");
        l.push_back("#54=DIMENSIONAL_EXPONENTS(1.0,0.0,0.0,0.0,0.0,0.0,0.0);");
        l.push_back("#55=(CONVERSION_BASED_UNIT('INCH',#53)LENGTH_UNIT()NAMED_UNIT(#54));");
        l.push_back("#56=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.0001),#52,'closure',");
    }
    // The first string completes record #56, which both branches leave open after its comma.
    // Leading blanks and tabs are part of the expected text.
    for (const char* s :
         {"    'Maximum model space distance between geometric entities at asserted connectivities');",
          "#60=(GEOMETRIC_REPRESENTATION_CONTEXT(3)", "     GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#56))",
          "\t GLOBAL_UNIT_ASSIGNED_CONTEXT((#55,#50,#51))", "\t REPRESENTATION_CONTEXT('ID1','3'));",
          "#61=PRODUCT_DEFINITION_SHAPE('SHAPE','SHAPE',#14);"})
        l.push_back(s);
    return l;
}

// The geometry records from #500 on: number -> (entity name, parameters), the broken lines joined.
struct StepData {
    // The raw lines are kept beside the parsed records for the tests that look at line breaks or
    // at fixed positions in the header.
    std::vector<std::string> lines;
    // A number used twice would overwrite its record here but still appear twice in order, where a
    // check of the numbering can see it.
    std::map<long, std::pair<std::string, std::string>> records;
    // The numbers as they come in the file; the map alone would give them back sorted and hide a
    // wrong order.
    std::vector<long> order;

    explicit StepData(const std::string& text) : lines(CrLfLines(text)) {
        std::string record;
        bool data = false;
        for (const std::string& line : lines) {
            // Everything up to and including #61 is skipped, since FixedPart covers it in the
            // tests that compare whole files. Collecting starts on the line after it.
            if (line.rfind("#61=", 0) == 0) {
                data = true;
                continue;
            }
            if (!data || line == "ENDSEC;" || line == "END-ISO-10303-21;")
                continue;
            // Pieces are joined with nothing between them, so a record broken after a comma reads
            // as if it had been written on one line. A line ending in a semicolon closes the
            // record.
            record += line;
            if (record.back() != ';')
                continue;
            // #n=NAME(params);
            const size_t eq = record.find('='), open = record.find('(');
            // The first equals sign must come before the first bracket, and the record must end in
            // a bracket and semicolon. The length test keeps the two brackets from overlapping, so
            // the subtraction below cannot wrap around.
            const bool ok = record[0] == '#' && eq != std::string::npos && open != std::string::npos &&
                            eq < open && record.size() >= open + 3 &&
                            record.compare(record.size() - 2, 2, ");") == 0;
            EXPECT_TRUE(ok) << record;
            if (ok) {
                const long n = std::atol(record.substr(1, eq - 1).c_str());
                // In #7=ABC(x); the equals sign is at 2, the bracket at 6 and the length is 10:
                // the name is 3 characters from 3, the parameters 10 - 6 - 3 = 1 character from 7.
                // A complex record such as #7=(A()B()); has its bracket right after the equals
                // sign and gets an empty name.
                records[n] = {record.substr(eq + 1, open - eq - 1),
                              record.substr(open + 1, record.size() - open - 3)};
                order.push_back(n);
            }
            record.clear();
        }
        // Text left over here means that the last record never reached its semicolon.
        EXPECT_TRUE(record.empty()) << record;
    }
    // at throws for a number that is not there, which GoogleTest reports as a failure, whereas the
    // index operator would quietly add an empty record.
    const std::string& Name(long n) { return records.at(n).first; }
    const std::string& Params(long n) { return records.at(n).second; }
};

class StepWriter : public ExportTest {};

// With nothing to write, the data section ends right after #61: no geometric set and no
// representation follow.
TEST_F(StepWriter, EmptyListIsHeaderAndContext) {
    CUiRecorder ui;
    const std::string path = PathOf("empty.stp");
    // The argument after the list chooses the unit: 1 goes with the metric FixedPart, 0 with the
    // inch one.
    ExportStep(path.c_str(), CObList(), 1, "", "", "", kOrganisation);
    std::vector<std::string> expect = FixedPart("empty.stp", true);
    expect.push_back("ENDSEC;");
    expect.push_back("END-ISO-10303-21;");
    EXPECT_EQ(CrLfLines(ReadText(path)), expect);
    EXPECT_TRUE(ui.Events().empty());
}

// The coordinates are written as they are, since only the unit records tell inches from
// millimetres. The value 1e20 forces the exponent form, and 1 and -2.5 show that trailing zeros
// are kept up to 15 significant digits.
TEST_F(StepWriter, SinglePointInInches) {
    CUiRecorder ui;
    CPntCurve point(CPosition(1, -2.5, 1e20));
    point.SetName("P1");
    CObList list;
    list.AddTail(&point);
    const std::string path = PathOf("point.stp");
    ExportStep(path.c_str(), list, 0, "", "", "", kOrganisation);
    std::vector<std::string> expect = FixedPart("point.stp", false);
    // The shortest chain a file with geometry can have here: the item, the set that lists it, the
    // representation that joins the set to context #60, and the link from that to the product
    // shape #61.
    for (const char* s :
         {"#500=CARTESIAN_POINT('P1',(1.00000000000000,-2.50000000000000,1.00000000000000E+20));",
          "#501=GEOMETRIC_SET('',(#500));",
          "#502=GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION('',(#501),#60);",
          "#503=SHAPE_DEFINITION_REPRESENTATION(#61,#502);", "ENDSEC;", "END-ISO-10303-21;"})
        expect.push_back(s);
    EXPECT_EQ(CrLfLines(ReadText(path)), expect);
}

TEST_F(StepWriter, EveryKindAsEntityInstances) {
    CUiRecorder ui;
    ExportDocument doc;
    const std::string path = PathOf("part.stp");
    ExportStep(path.c_str(), doc.all, 1, "", "", "", kOrganisation);
    // The document holds entities the writer cannot express. The six equal messages show that each
    // report is made separately and that the export still carries on.
    EXPECT_EQ(ui.MessageTexts(), std::vector<CString>(6, CString(kStepUnsupportedEntity)));
    ExpectOcctReadsBack("step", path, doc.all);
    StepData s(ReadText(path));
    std::vector<std::string> names;
    for (long n : s.order)
        names.push_back(s.Name(n));
    // In numbers: the point is #500, the line #501 to #505, the arc #506 to #511, the circle #512
    // to #516, the ellipse #517 to #521, the spline #522 to #525 and the cloud #526 and #527. The
    // whole circle and ellipse have no TRIMMED_CURVE, because nothing is cut from them. The
    // parameter checks below use these numbers, so a record added or dropped shifts all that
    // follow it.
    EXPECT_EQ(names, (std::vector<std::string>{"CARTESIAN_POINT", // point
                                               "CARTESIAN_POINT",
                                               "DIRECTION",
                                               "VECTOR",
                                               "LINE",
                                               "TRIMMED_CURVE", // line
                                               "CARTESIAN_POINT",
                                               "DIRECTION",
                                               "DIRECTION",
                                               "AXIS2_PLACEMENT_3D",
                                               "CIRCLE", // arc
                                               "TRIMMED_CURVE",
                                               "CARTESIAN_POINT",
                                               "DIRECTION",
                                               "DIRECTION",
                                               "AXIS2_PLACEMENT_3D", // circle
                                               "CIRCLE",
                                               "CARTESIAN_POINT",
                                               "DIRECTION",
                                               "DIRECTION",
                                               "AXIS2_PLACEMENT_3D", // ellipse
                                               "ELLIPSE",
                                               "CARTESIAN_POINT",
                                               "CARTESIAN_POINT",
                                               "CARTESIAN_POINT", // spline
                                               "B_SPLINE_CURVE_WITH_KNOTS",
                                               "CARTESIAN_POINT",
                                               "CARTESIAN_POINT", // cloud
                                               "GEOMETRIC_SET",
                                               "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION",
                                               "SHAPE_DEFINITION_REPRESENTATION"}));
    ASSERT_EQ(s.order.front(), 500);
    // Numbered one by one, and every reference names an earlier record.
    for (size_t i = 0; i < s.order.size(); ++i) {
        EXPECT_EQ(s.order[i], 500 + static_cast<long>(i));
        const std::string& p = s.Params(s.order[i]);
        for (size_t at = p.find('#'); at != std::string::npos; at = p.find('#', at + 1)) {
            const long to = std::atol(p.c_str() + at + 1);
            // The context #60 and the product shape #61 lie in the part that StepData skips, so
            // they are allowed by number. Other references must point back to a record already
            // read.
            EXPECT_TRUE(to == 60 || to == 61 || (to < s.order[i] && s.records.count(to))) << p;
        }
    }
    const std::string line = doc.line.GetName().c_str(), arc = doc.arc.GetName().c_str();
    EXPECT_EQ(s.Params(500), "'" + std::string(doc.point.GetName().c_str()) +
                                 "',(1.00000000000000,2.00000000000000,3.00000000000000)");
    EXPECT_EQ(s.Params(501), "'',(0.00000000000000,0.00000000000000,0.00000000000000)");
    EXPECT_EQ(s.Params(502), "'',(1.00000000000000,0.00000000000000,0.00000000000000)");
    EXPECT_EQ(s.Params(503), "'',#502,1.00000000000000");
    EXPECT_EQ(s.Params(504), "'',#501,#503");
    EXPECT_EQ(
        s.Params(505),
        "'" + line +
            "',#504,(PARAMETER_VALUE(0.00000000000000)),(PARAMETER_VALUE(10.0000000000000)),.T.,.PARAMETER.");
    EXPECT_EQ(s.Params(509), "'',#506,#507,#508");
    EXPECT_EQ(s.Params(510), "'',#509,2.00000000000000");
    // The trim values are angles in radians, the unit set by #50: 1.5707... is pi / 2, a quarter
    // turn on the circle of radius 2.
    EXPECT_EQ(s.Params(511),
              "'" + arc +
                  "',#510,(PARAMETER_VALUE(0.00000000000000)),(PARAMETER_VALUE(1.57079632679490)),.T.,"
                  ".PARAMETER.");
    // Without a trimmed curve around it, the circle carries the entity's name itself; for the arc
    // above, the circle's name is empty and the trimmed curve has it.
    EXPECT_EQ(s.Params(516), "'" + std::string(doc.circle.GetName().c_str()) + "',#515,3.00000000000000");
    // The tiny last component is what the cosine of pi / 2 gives in double precision. Directions
    // are written with such residues and with a negative zero, not rounded to clean values.
    EXPECT_EQ(s.Params(513), "'',(-1.00000000000000,-0.00000000000000,6.12323399573677E-17)");
    EXPECT_EQ(s.Params(521),
              "'" + std::string(doc.ellipse.GetName().c_str()) + "',#520,4.00000000000000,2.00000000000000");
    // Degree 2 with three poles needs six knots, and the two distinct values 0 and 1 with
    // multiplicity 3 each make up that number.
    EXPECT_EQ(s.Params(525),
              "'" + std::string(doc.spline->GetName().c_str()) +
                  "',2,(#522,#523,#524),.UNSPECIFIED.,.F.,.F.,(3,3),(0.00000000000000,1.00000000000000),"
                  ".UNSPECIFIED.");
    // The cut at the first comma separates the name from the coordinates. The check after this one
    // then shows that both points of the cloud carry the same name.
    EXPECT_EQ(s.Params(526).substr(s.Params(526).find(',')),
              ",(1.00000000000000,1.00000000000000,1.00000000000000)");
    EXPECT_EQ(s.Params(526).substr(0, s.Params(526).find(',')),
              s.Params(527).substr(0, s.Params(527).find(',')));
    // Only finished items belong to the set. Helpers such as the line #504 or the circle #510 are
    // reached through the trimmed curves that use them.
    EXPECT_EQ(s.Params(528), "'',(#500,#505,#511,#516,#521,#525,#526,#527)");
    EXPECT_EQ(s.Params(529), "'',(#528),#60");
    EXPECT_EQ(s.Params(530), "#61,#529");
}

// Thirty poles make the list of references alone longer than one line, so the spline's record has
// to be broken.
TEST_F(StepWriter, LongRecordsBreakAfterACommaFromColumnSeventySeven) {
    CUiRecorder ui;
    const int n = 30;
    NurbsCurveData* r = nurbs_curve_new(3, n);
    // Gives 34 knots, as 30 poles of degree 3 require: four times 0, then 1 to 26 once each, then
    // four times 27.
    for (int i = 0; i < n + 4; ++i)
        r->knots[i] = i < 4 ? 0 : i >= n ? n - 3 : i - 3;
    for (int i = 0; i < n; ++i) {
        r->x[i] = i;
        r->y[i] = i % 2;
        r->z[i] = 0;
        r->w[i] = 1;
    }
    // The end of the parameter range is the last knot value, 27.
    r->t1 = n - 3;
    CNurbsCurve spline(r, 0);
    CObList list;
    list.AddTail(&spline);
    const std::string path = PathOf("long.stp");
    ExportStep(path.c_str(), list, 1, "", "", "", kOrganisation);
    ExpectOcctReadsBack("step", path, list);
    StepData s(ReadText(path));
    // The poles take #500 to #529, one record each, so the spline itself is #530. This is asserted
    // because the raw lines are searched for that number next.
    ASSERT_EQ(s.Name(530), "B_SPLINE_CURVE_WITH_KNOTS");
    // The record's lines: each but the last ends at the first comma at or after index 76.
    size_t first = 0;
    while (first < s.lines.size() && s.lines[first].rfind("#530=", 0) != 0)
        ++first;
    ASSERT_LT(first, s.lines.size());
    size_t last = first;
    // Stops at the line that closes the record, which is exempt from the length rule since it ends
    // where the text ends.
    while (s.lines[last].back() != ';')
        ++last;
    // Without this, a record written on one line would pass, because the loop below would have
    // nothing to check.
    EXPECT_GT(last, first);
    for (size_t i = first; i < last; ++i) {
        const std::string& l = s.lines[i];
        EXPECT_GE(l.size(), 77u) << l;
        EXPECT_EQ(l.back(), ',') << l;
        // The first comma from index 76 on must be the last character. This excludes a break that
        // comes later than necessary, while the size check above excludes one that comes too
        // early.
        EXPECT_EQ(l.find(',', 76), l.size() - 1) << l;
    }
    // The knots go as distinct values with their multiplicities.
    std::string mults = ",(4";
    // One entry for each of the 26 inner knots. Together with the 4 at either end this adds up to
    // the 34 knots set above.
    for (int i = 1; i < n - 3; ++i)
        mults += ",1";
    mults += ",4),";
    EXPECT_NE(s.Params(530).find(mults), std::string::npos);
}

TEST_F(StepWriter, LocalTimeAndOffsetInZonesAheadAndBehind) {
    CUiRecorder ui;
    // The last three fields are whole expected lines. Date, offset and local time are checked
    // together because they only name the right instant in combination.
    struct Case {
        const char* zone;
        std::time_t utc;
        const char* date;
        const char* offset;
        const char* local;
    };
    // 2026-12-19 12:05 UTC is 14:05 two hours east; 2026-01-01 03:30 UTC is 22:30 the day before five
    // hours west.
    const Case cases[] = {
        {"XXX-2", 1797681900, "#15=CALENDAR_DATE(2026,19,12);",
         "#16=COORDINATED_UNIVERSAL_TIME_OFFSET(2,0,.AHEAD.);", "#17=LOCAL_TIME(14,5,$,#16);"},
        {"YYY+5", 1767238200, "#15=CALENDAR_DATE(2025,31,12);",
         "#16=COORDINATED_UNIVERSAL_TIME_OFFSET(5,0,.BEHIND.);", "#17=LOCAL_TIME(22,30,$,#16);"},
    };
    for (const Case& c : cases) {
        // In a POSIX zone string the number is what must be added to local time to reach UTC, so
        // the sign is the reverse of the usual one: -2 lies two hours east and +5 five hours west.
        SetZone(c.zone);
        // Static storage lets a lambda without captures read the value, and keeps it alive for as
        // long as the clock function stays installed.
        static std::time_t when;
        when = c.utc;
        SetExportClock([]() { return when; });
        const std::string path = PathOf("zone.stp");
        ExportStep(path.c_str(), CObList(), 1, "", "", "", kOrganisation);
        const std::vector<std::string> lines = CrLfLines(ReadText(path));
        ASSERT_GT(lines.size(), 31u);
        // Twelve header lines and DATA; fill indexes 0 to 12. Record #2 takes two lines, so #1 to
        // #14 fill 13 to 27, and #15 to #17 stand at 28 to 30.
        EXPECT_EQ(lines[28], c.date) << c.zone;
        EXPECT_EQ(lines[29], c.offset) << c.zone;
        EXPECT_EQ(lines[30], c.local) << c.zone;
    }
}

TEST_F(StepWriter, RationalSplinesEllipticArcsNamesAndSkippedKinds) {
    CUiRecorder ui;
    NurbsCurveData* r = nurbs_curve_new(1, 2);
    const double knots[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        r->knots[i] = knots[i];
    // The weights differ, so a writer that dropped them or wrote ones would be noticed both in the
    // text and by Open CASCADE.
    r->x[0] = 0, r->y[0] = 0, r->z[0] = 0, r->w[0] = 1;
    r->x[1] = 1, r->y[1] = 0, r->z[1] = 0, r->w[1] = 3;
    r->rational = 1;
    CNurbsCurve spline(r, 0);
    // An apostrophe ends a string in a STEP file, so one inside a name has to be doubled. It is
    // expected below as it''s.
    spline.SetName("it's");
    spline.GetPlacement() = CTransf::Translation(CVector(0, 0, 2));
    CEllipse arc(CTransf(), 2.0, 1.0, 0.5, 1.0, 1);
    CArc backwards(CTransf(), 1.0, 0.25, -0.5);
    // The plane sits between two curves on purpose of the order: it costs one message but no
    // record number, and the ellipse's records follow the spline's #502 directly.
    CPlane plane;
    CObList list;
    for (CObject* o : std::initializer_list<CObject*>{&spline, &plane, &arc, &backwards})
        list.AddTail(o);
    const std::string path = PathOf("rational.stp");
    ExportStep(path.c_str(), list, 1, "", "", "", kOrganisation);
    EXPECT_EQ(ui.MessageTexts(), std::vector<CString>(1, CString(kStepUnsupportedEntity)));
    ExpectOcctReadsBack("step", path, list);
    StepData s(ReadText(path));
    // Control points through the placement; the weights in the rational complex entity.
    EXPECT_EQ(s.Params(501), "'',(1.00000000000000,0.00000000000000,2.00000000000000)");
    // A rational spline is a complex record, several partial entities inside one pair of brackets,
    // so StepData finds no name before the bracket. The entity's own name is then in the
    // REPRESENTATION_ITEM part.
    EXPECT_EQ(s.Name(502), "");
    EXPECT_EQ(
        s.Params(502),
        "BOUNDED_CURVE()B_SPLINE_CURVE(1,(#500,#501),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((2,2),"
        "(0.00000000000000,1.00000000000000),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()"
        "RATIONAL_B_SPLINE_CURVE((1.00000000000000,3.00000000000000))REPRESENTATION_ITEM('it''s')");
    // The elliptic arc trims an unnamed ellipse between its parameters.
    EXPECT_EQ(s.Name(507), "ELLIPSE");
    EXPECT_EQ(s.Params(507), "'',#506,2.00000000000000,1.00000000000000");
    // Start 0.5 and sweep 1.0 give the parameters 0.5 and 1.5. With 15 significant digits, 0.5
    // shows fifteen decimals but 1.5 only fourteen.
    EXPECT_EQ(s.Params(508),
              "'" + std::string(arc.GetName().c_str()) +
                  "',#507,(PARAMETER_VALUE(0.500000000000000)),(PARAMETER_VALUE(1.50000000000000)),.T.,"
                  ".PARAMETER.");
    // The arc from 0.25 back to -0.25 is trimmed from -0.25 (as 2 pi - 0.25) on to 0.25.
    EXPECT_EQ(s.Name(514), "TRIMMED_CURVE");
    // The first value, about 6.033, is larger than the second. In the positive sense the arc
    // passes through the zero angle, so the pair still describes the short piece of 0.5 and not
    // the rest of the circle.
    EXPECT_NE(s.Params(514).find("(PARAMETER_VALUE(" + ExportFormat("%#2.15G", 2 * kPi - 0.25) +
                                 ")),(PARAMETER_VALUE(0.250000000000000)),.T."),
              std::string::npos)
        << s.Params(514);
    // Three items for four entities: the plane is left out of the set, and the others keep the
    // order of the list.
    EXPECT_EQ(s.Params(515), "'',(#502,#508,#514)");

    // Surfaces alone: no geometric set.
    CUiRecorder only;
    CObList surfaces;
    surfaces.AddTail(&plane);
    ExportStep(path.c_str(), surfaces, 1, "", "", "", kOrganisation);
    EXPECT_EQ(only.MessageTexts().size(), 1u);
    // The file at the same path has been replaced, and it holds nothing after #61: a list with
    // only skipped kinds gives no set, just as an empty one does.
    EXPECT_TRUE(StepData(ReadText(path)).records.empty());
}

TEST_F(StepWriter, UnwritablePathIsReported) {
    CUiRecorder ui;
    // The directory named missing is not created by the test, so the file cannot be opened for
    // writing.
    const std::string path = PathOf("missing/part.stp");
    ExportStep(path.c_str(), CObList(), 1, "", "", "", kOrganisation);
    // Asserted, because the next line reads the first message. An empty list is enough here: the
    // failure must be reported even when there is no geometry to write.
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(std::string(ui.MessageTexts()[0].c_str()).find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
