// A reader of IGES and STEP files that is not ours: Open CASCADE reads the file, transfers every root
// and prints what it got as lines of text, for the export tests to compare with the document.
//
//     occt_dump iges|step FILE
//
// Output, one item per line, numbers with 17 significant digits, lengths in millimetres (the reader
// converts the file's unit):
//     message load|transfer fail|warning TEXT   every check the reader reported
//     roots N                                   roots the file offers for transfer
//     shape I valid 0|1                         the I-th shape transferred (from 1), checked
//     vertex X Y Z
//     edge TYPE first F last L reversed 0|1
//       start X Y Z / mid X Y Z / end X Y Z     the curve at F, (F + L) / 2 and L
//       circle CX CY CZ AX AY AZ XX XY XZ R     centre, axis, x direction, radius
//       ellipse CX CY CZ AX AY AZ XX XY XZ A B  centre, axis, major direction, semi-axes
//       line PX PY PZ DX DY DZ
//       bspline DEGREE RATIONAL PERIODIC N      then N lines "pole X Y Z W" and "knots K..."
//     end
// An IGES file transfers root by root, each root one shape; a STEP file's geometric set comes as one
// compound whose members are listed in their order.
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Xyz(const char* tag, const gp_XYZ& p) {
    std::printf("%s %.17g %.17g %.17g\n", tag, p.X(), p.Y(), p.Z());
}

void Messages(const char* stage, const Interface_CheckIterator& checks) {
    Interface_CheckIterator it = checks;
    for (it.Start(); it.More(); it.Next()) {
        const Handle(Interface_Check)& c = it.Value();
        for (int i = 1; i <= c->NbFails(); ++i)
            std::printf("message %s fail %s\n", stage, c->CFail(i));
        for (int i = 1; i <= c->NbWarnings(); ++i)
            std::printf("message %s warning %s\n", stage, c->CWarning(i));
    }
}

void DumpCurve(const Handle(Geom_Curve) & curve) {
    Handle(Geom_Curve) c = curve;
    while (auto t = Handle(Geom_TrimmedCurve)::DownCast(c))
        c = t->BasisCurve();
    if (auto circle = Handle(Geom_Circle)::DownCast(c)) {
        const gp_Ax2 ax = circle->Position();
        std::printf("circle %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", ax.Location().X(),
                    ax.Location().Y(), ax.Location().Z(), ax.Direction().X(), ax.Direction().Y(),
                    ax.Direction().Z(), ax.XDirection().X(), ax.XDirection().Y(), ax.XDirection().Z(),
                    circle->Radius());
    } else if (auto ellipse = Handle(Geom_Ellipse)::DownCast(c)) {
        const gp_Ax2 ax = ellipse->Position();
        std::printf("ellipse %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n",
                    ax.Location().X(), ax.Location().Y(), ax.Location().Z(), ax.Direction().X(),
                    ax.Direction().Y(), ax.Direction().Z(), ax.XDirection().X(), ax.XDirection().Y(),
                    ax.XDirection().Z(), ellipse->MajorRadius(), ellipse->MinorRadius());
    } else if (auto line = Handle(Geom_Line)::DownCast(c)) {
        const gp_Ax1 ax = line->Position();
        std::printf("line %.17g %.17g %.17g %.17g %.17g %.17g\n", ax.Location().X(), ax.Location().Y(),
                    ax.Location().Z(), ax.Direction().X(), ax.Direction().Y(), ax.Direction().Z());
    } else if (auto b = Handle(Geom_BSplineCurve)::DownCast(c)) {
        std::printf("bspline %d %d %d %d\n", b->Degree(), b->IsRational() ? 1 : 0, b->IsPeriodic() ? 1 : 0,
                    b->NbPoles());
        for (int i = 1; i <= b->NbPoles(); ++i) {
            const gp_Pnt p = b->Pole(i);
            std::printf("pole %.17g %.17g %.17g %.17g\n", p.X(), p.Y(), p.Z(), b->Weight(i));
        }
        TColStd_Array1OfReal knots(1, b->NbKnots() == 0 ? 1 : b->KnotSequence().Length());
        b->KnotSequence(knots);
        std::printf("knots");
        for (int i = knots.Lower(); i <= knots.Upper(); ++i)
            std::printf(" %.17g", knots(i));
        std::printf("\n");
    } else {
        std::printf("curve %s\n", c.IsNull() ? "none" : c->DynamicType()->Name());
    }
}

void DumpShape(const TopoDS_Shape& s) {
    if (s.ShapeType() == TopAbs_VERTEX) {
        Xyz("vertex", BRep_Tool::Pnt(TopoDS::Vertex(s)).XYZ());
        return;
    }
    if (s.ShapeType() == TopAbs_COMPOUND || s.ShapeType() == TopAbs_WIRE) {
        for (TopoDS_Iterator it(s); it.More(); it.Next())
            DumpShape(it.Value());
        return;
    }
    if (s.ShapeType() != TopAbs_EDGE) {
        std::printf("other %d\n", static_cast<int>(s.ShapeType()));
        return;
    }
    const TopoDS_Edge& e = TopoDS::Edge(s);
    double first = 0, last = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(e, first, last);
    if (c.IsNull()) {
        std::printf("edge none\n");
        return;
    }
    std::printf("edge %s first %.17g last %.17g reversed %d\n", c->DynamicType()->Name(), first, last,
                e.Orientation() == TopAbs_REVERSED ? 1 : 0);
    Xyz("start", c->Value(first).XYZ());
    Xyz("mid", c->Value((first + last) / 2).XYZ());
    Xyz("end", c->Value(last).XYZ());
    DumpCurve(c);
}

void Shapes(XSControl_Reader& reader) {
    for (int i = 1; i <= reader.NbShapes(); ++i) {
        const TopoDS_Shape s = reader.Shape(i);
        std::printf("shape %d valid %d\n", i, s.IsNull() ? 0 : BRepCheck_Analyzer(s).IsValid() ? 1 : 0);
        if (!s.IsNull())
            DumpShape(s);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "iges") != 0 && std::strcmp(argv[1], "step") != 0)) {
        std::fprintf(stderr, "usage: occt_dump iges|step FILE\n");
        return 2;
    }
    const bool iges = std::strcmp(argv[1], "iges") == 0;
    // The reader's own progress texts would mix with the dump.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    IGESControl_Reader igesReader;
    STEPControl_Reader stepReader;
    // Splines are read as written: no splitting at their kinks.  (The readers make the setting.)
    if (!Interface_Static::SetIVal("read.iges.bspline.continuity", 0)) {
        std::printf("message setup fail read.iges.bspline.continuity\n");
        return 1;
    }
    XSControl_Reader& reader = iges ? static_cast<XSControl_Reader&>(igesReader) : stepReader;
    if (reader.ReadFile(argv[2]) != IFSelect_RetDone) {
        std::printf("read failed\n");
        return 1;
    }
    Messages("load", reader.WS()->ModelCheckList());
    const int roots = reader.NbRootsForTransfer();
    std::printf("roots %d\n", roots);
    for (int i = 1; i <= roots; ++i)
        if (!reader.TransferOneRoot(i))
            std::printf("root %d not transferred\n", i);
    Messages("transfer", reader.WS()->TransferReader()->TransientProcess()->CheckList(Standard_False));
    Shapes(reader);
    std::printf("end\n");
    return 0;
}
