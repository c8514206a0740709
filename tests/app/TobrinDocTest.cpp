// The document core: adding and deleting over a table of entity kinds, composites and referenced
// surfaces, undo copies and Undo, the selections, references that must not outlive a deleted entity,
// clearing, the lists after a load with the next id, and the measurement counts of the profile.
#include "AppFixture.h"

#include "foundation/DevCloud.h"
#include "foundation/Palette.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/CompositeCurve.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "geometry/PntCurve.h"
#include "geometry/SweptSurfaces.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "ui/GraphicsView.h"

#include <QMenu>

#include <functional>
#include <memory>

namespace {

// Every test starts with a running application and an unmodified active document. A failed ASSERT
// in SetUp makes GoogleTest skip the test body, so the tests can use m_doc without checking it for
// null.
class TobrinDocTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_doc = GetActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        // Start from a clear flag, so that a later IsModified answer tells only what the test
        // itself did.
        m_doc->SetModifiedFlag(FALSE);
    }
    // Find compares pointer values and never reads through them, so an entity that has already
    // been deleted can still be looked up by its old address.
    static bool In(const CObList& list, const CObject* p) { return list.Find(p) != nullptr; }
    // Which list of the document an entity went to, by name; "none" for the master list only.
    std::string TypeListOf(const CObject* p) const {
        const std::pair<const char*, const CObList*> lists[] = {
            {"clouds", &m_doc->m_pointClouds},    {"curves", &m_doc->m_curves},
            {"surfaces", &m_doc->m_surfaces},     {"vectors", &m_doc->m_vectors},
            {"transforms", &m_doc->m_transforms}, {"frames", &m_doc->m_refFrames},
        };
        // Every list is searched, even after a hit, and several hits are joined. An entity wrongly
        // put in two lists yields "curves+surfaces", which equals no expected name and so fails
        // the comparison.
        std::string found = "none";
        for (const auto& [name, list] : lists)
            if (In(*list, p))
                found = found == "none" ? name : found + "+" + name;
        return found;
    }

    CTobrinDoc* m_doc = nullptr;
};

// One entity kind: how to make it, the list it belongs to, whether DeleteEntity takes it and
// whether the undo list can copy it.
struct Kind {
    const char* name;
    // Makes a fresh entity on each call. The caller owns it until it is handed to the document, so
    // a test can delete one without spoiling the table for the next.
    std::function<CEntity*()> make;
    // Must be spelled exactly as TypeListOf returns it, since the two are compared as strings.
    const char* list;
    bool deletable;
    bool undoable;
};

// The table pairs real classes with entities that carry only a type code. The mismatched rows show
// that the list is chosen by what the object really is, while deletion can still accept such an
// entity by its code.
const Kind kKinds[] = {
    {"point cloud", [] { return new CPntCloud(20, 0, 0); }, "clouds", true, true},
    {"point", [] { return new CPntCurve(CPosition(1, 2, 3)); }, "curves", true, true},
    {"line", [] { return new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0)); }, "curves", true, true},
    {"arc", [] { return new CArc(CTransf(), 2.0, 0.0, 1.0); }, "curves", true, true},
    {"unlisted line",
     [] {
         auto* l = new CLine(CPosition(0, 0, 0), CPosition(0, 1, 0));
         // Being unlisted only keeps the line out of the curve list; deleting it and copying it
         // for undo work as for an ordinary line.
         l->SetUnlisted(TRUE);
         return l;
     },
     "none", true, true},
    {"member curve",
     [] {
         auto* l = new CLine(CPosition(0, 0, 0), CPosition(0, 0, 1));
         // The extra reference stands for a composite that holds the line. A use count of 1 is
         // enough to keep it out of the curve list and to make DeleteEntity refuse it, yet it can
         // still be copied for undo.
         l->AddRef();
         return l;
     },
     "none", false, true},
    {"vector", [] { return new CEntVector(1, 2, 3); }, "vectors", true, false},
    {"transform", [] { return new CEntTransf(CTransf::Translation(CVector(1, 0, 0))); }, "transforms", true,
     false},
    {"reference frame", [] { return new CRefFrame; }, "frames", true, false},
    {"vector code without vector", [] { return NewTypedEntity(ENT_VECTOR); }, "none", true, false},
    {"composite", [] { return new CCompositeCurve; }, "curves", true, false},
    {"plane", [] { return NewPlane(); }, "surfaces", true, true},
    {"deviation cloud", [] { return new CDevCloud(3); }, "none", false, false},
    {"group", [] { return NewTypedEntity(ENT_MIXEDGRP); }, "none", false, false},
    // A type code that claims a curve on an entity that is none stays out of the curve list.
    {"curve code without curve", [] { return NewTypedEntity(ENT_LINE); }, "none", true, false},
};

// The entities pile up in one document, so the newest is found at the tail of the master list and
// its type list is looked up by address rather than by counting.
TEST_F(TobrinDocTest, AddingPutsEachKindIntoItsListWithTheColourAndLayerGiven) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // The previous pass left the flag set, which would hide a kind whose addition does not
        // mark the document.
        m_doc->SetModifiedFlag(FALSE);
        CEntity* e = k.make();
        m_doc->AddEntityWithAttributes(e, PAL_BLUE, 42);
        EXPECT_EQ(m_doc->m_entities.GetTail(), e);
        EXPECT_EQ(TypeListOf(e), k.list);
        // Vectors and transforms carry no colour nor layer.
        if (auto* g = dynamic_cast<CGeoEntity*>(e)) {
            EXPECT_EQ(g->GetColorIndex(), PAL_BLUE);
            EXPECT_EQ(g->GetLayer(), 42);
        }
        EXPECT_TRUE(m_doc->IsModified());
    }
    // AddEntity takes the current colour and layer; a cloud always shows crosses.
    m_doc->m_nCurrentColour = PAL_RED;
    m_doc->m_nCurrentLayer = 7;
    auto* cloud = new CPntCloud(20, 0, 0);
    // Set to something other than crosses first, so that the crosses found afterwards can only
    // come from AddEntity.
    cloud->SetDisplayMode(CPntCloud::DISPLAY_POLYLINE);
    m_doc->AddEntity(cloud);
    EXPECT_EQ(cloud->GetColorIndex(), PAL_RED);
    EXPECT_EQ(cloud->GetLayer(), 7);
    EXPECT_EQ(cloud->GetDisplayMode(), CPntCloud::DISPLAY_CROSS);
}

// Refused kinds stay in the document while the loop goes on, so the count is taken afresh for each
// kind and compared with a drop of one or zero.
TEST_F(TobrinDocTest, DeletingRemovesTheHandledKindsAndKeepsTheOthers) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        CEntity* e = k.make();
        m_doc->AddEntity(e);
        // Adding has just set the flag. It is cleared here so that it shows the outcome of
        // DeleteEntity alone: set when the entity went, still clear when it was refused.
        m_doc->SetModifiedFlag(FALSE);
        const int before = m_doc->m_entities.GetCount();
        m_doc->DeleteEntity(e);
        EXPECT_EQ(m_doc->m_entities.GetCount(), before - (k.deletable ? 1 : 0));
        EXPECT_EQ(m_doc->IsModified(), k.deletable);
        // A refused entity must also keep its place in its type list; a refusal that had already
        // unhooked it would leave it in the master list but in no other.
        if (!k.deletable) {
            EXPECT_EQ(TypeListOf(e), k.list);
        }
    }
    // Deleting what is not (or no longer) the document's does nothing.
    CLine stranger(CPosition(0, 0, 0), CPosition(1, 1, 1));
    // The stranger lives on the stack, so DeleteEntity must recognise that it is not in the
    // document before it frees or unhooks anything.
    const int count = m_doc->m_entities.GetCount();
    m_doc->DeleteEntity(&stranger);
    EXPECT_EQ(m_doc->m_entities.GetCount(), count);
}

// The two victims cover both kinds of reference: lists, from which the entry must be removed, and
// single pointers, which must become null. The third line stays alive as a control.
TEST_F(TobrinDocTest, ADeletedEntityLeavesNoReferenceBehind) {
    // One line and one cloud that sit in every list and pointer that can refer to an entity.
    auto* line = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    auto* cloud = new CPntCloud(20, 0, 0);
    auto* keep = new CLine(CPosition(0, 1, 0), CPosition(1, 1, 0));
    m_doc->AddEntity(line);
    m_doc->AddEntity(cloud);
    m_doc->AddEntity(keep);
    // The casts give the braced list one common element type; a CLine pointer and a CPntCloud
    // pointer would not deduce one.
    for (CGeoEntity* e : {static_cast<CGeoEntity*>(line), static_cast<CGeoEntity*>(cloud)}) {
        e->SetSelected(TRUE);
        m_doc->m_selection.AddTail(e);
        m_doc->m_selection2.AddTail(e);
        m_doc->m_lastCreated.AddTail(e);
        m_doc->m_transformResults.AddTail(e);
    }
    // These pointers do not keep the entity alive, so DeleteEntity has to reset each one that
    // points to its victim.
    m_doc->m_pLastBuilt = line;
    m_doc->m_pExtensionLine = line;
    m_doc->m_pMeasureCloud = cloud;
    m_doc->m_pTransformHelper = cloud;
    // The candidates belong to the view and not to the document, so a deletion has to reach beyond
    // the document's own lists.
    CGraphicsView* view = GetActiveGraphicsView();
    ASSERT_NE(view, nullptr);
    view->m_candidates.AddTail(line);
    view->m_candidates.AddTail(keep);

    // After these two calls, line and cloud are only addresses: the checks below may compare them
    // but must not read through them.
    m_doc->DeleteEntity(line);
    m_doc->DeleteEntity(cloud);
    for (const CObList* list :
         {&m_doc->m_entities, &m_doc->m_curves, &m_doc->m_pointClouds, &m_doc->m_selection,
          &m_doc->m_selection2, &m_doc->m_lastCreated, &m_doc->m_transformResults, &view->m_candidates}) {
        EXPECT_FALSE(In(*list, line));
        EXPECT_FALSE(In(*list, cloud));
        // Touch every element left: the sanitizer build catches a dangling one.
        POSITION pos = list->GetHeadPosition();
        // GetNext returns the current element and moves pos on. GetId reads the entity's memory,
        // which is what makes a stale pointer show up.
        while (pos)
            EXPECT_GT(static_cast<CEntity*>(list->GetNext(pos))->GetId(), 0);
    }
    EXPECT_EQ(m_doc->m_pLastBuilt, nullptr);
    EXPECT_EQ(m_doc->m_pExtensionLine, nullptr);
    EXPECT_EQ(m_doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(m_doc->m_pTransformHelper, nullptr);
    // The control entry is still there, so the candidates were cleaned one by one and not simply
    // emptied.
    EXPECT_TRUE(In(view->m_candidates, keep));
}

// Builds a composite from curves in the given order. Appending raises each member's use count, but
// neither the members nor the composite enter a document here; the caller must add them all. The
// check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
CCompositeCurve* NewComposite(std::initializer_list<CCurve*> members) {
    auto* c = new CCompositeCurve;
    for (CCurve* m : members)
        EXPECT_TRUE(c->AppendCurve(m));
    return c;
}

// Deletion follows the use counts. The shared line starts with 2 and its neighbour with 1;
// deleting the first composite lowers them to 1 and 0, so only the neighbour goes with it.
TEST_F(TobrinDocTest, AMemberOfTwoCompositesSurvivesTheDeletionOfOne) {
    auto* shared = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    auto* own = new CLine(CPosition(1, 0, 0), CPosition(1, 1, 0));
    CCompositeCurve* first = NewComposite({shared, own});
    CCompositeCurve* second = NewComposite({shared});
    // The members are added after the composites were built, when their use counts are already
    // above zero. A line added with a count of zero would go into the curve list.
    m_doc->AddEntity(shared);
    m_doc->AddEntity(own);
    m_doc->AddEntity(first);
    m_doc->AddEntity(second);
    EXPECT_EQ(TypeListOf(shared), "none"); // members are drawn through their composites
    EXPECT_EQ(TypeListOf(first), "curves");
    // Selected so that its later removal, as a side effect of deleting the composite, also has to
    // clean the selection.
    m_doc->m_selection.AddTail(own);
    // A member is not deleted alone while a composite holds it.
    m_doc->DeleteEntity(own);
    EXPECT_TRUE(m_doc->Contains(own));
    m_doc->SetModifiedFlag(FALSE);
    m_doc->DeleteEntity(first);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(m_doc->Contains(first));
    EXPECT_FALSE(m_doc->Contains(own));
    EXPECT_FALSE(In(m_doc->m_curves, first));
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    ASSERT_TRUE(m_doc->Contains(shared));
    EXPECT_EQ(shared->GetUseCount(), 1);
    // This releases the last use of the shared line, so it goes together with the composite and
    // the document ends up empty.
    m_doc->DeleteEntity(second);
    EXPECT_EQ(m_doc->m_entities.GetCount(), 0);
}

TEST_F(TobrinDocTest, ACompositeTakesItsMemberCompositesAlong) {
    // outer = [inner, tail], inner = [a, b]; another composite keeps b; a composite that another
    // one uses is not deleted on its own.
    auto* a = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    auto* b = new CLine(CPosition(1, 0, 0), CPosition(2, 0, 0));
    auto* tail = new CLine(CPosition(2, 0, 0), CPosition(3, 0, 0));
    CCompositeCurve* inner = NewComposite({a, b});
    CCompositeCurve* outer = NewComposite({inner, tail});
    CCompositeCurve* keeper = NewComposite({b});
    for (CEntity* e : std::initializer_list<CEntity*>{a, b, tail, inner, outer, keeper})
        m_doc->AddEntity(e);
    EXPECT_EQ(TypeListOf(inner), "none");
    m_doc->DeleteEntity(inner);
    EXPECT_TRUE(m_doc->Contains(inner));
    // The deletion works down through the levels: inner drops from one use to none and goes,
    // taking a with it, while b drops from 2 to 1 because keeper still holds it.
    m_doc->DeleteEntity(outer);
    for (CEntity* gone : std::initializer_list<CEntity*>{outer, inner, a, tail})
        EXPECT_FALSE(m_doc->Contains(gone));
    ASSERT_TRUE(m_doc->Contains(b));
    EXPECT_EQ(b->GetUseCount(), 1);
    // What remains is b and keeper. Only keeper is in the curve list, since b is still a member.
    EXPECT_EQ(m_doc->m_entities.GetCount(), 2);
    EXPECT_EQ(m_doc->m_curves.GetCount(), 1);
}

TEST_F(TobrinDocTest, ASurfaceThatOthersReferToIsNotDeleted) {
    // Another curve lies on the plane: by the plane's own count, and by a count a stored file got
    // wrong; or a composite lies on it, counted there with each of its members.
    struct Case {
        const char* what;
        // When false, the plane's count is lowered by hand although the curve still lies on it, so
        // the refusal has to come from looking at the curves themselves.
        bool countKnowsIt;
        bool composite;
    };
    const Case cases[] = {{"counted", true, false}, {"count lies", false, false}, {"composite", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages of the previous case, so that the count of events below belongs to
        // this case alone.
        m_ui->Clear();
        CPlane* plane = NewPlane();
        m_doc->AddEntity(plane);
        CCurve* onIt = nullptr;
        if (c.composite) {
            auto* a = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
            auto* b = new CLine(CPosition(1, 0, 0), CPosition(1, 1, 0));
            m_doc->AddEntity(a);
            m_doc->AddEntity(b);
            onIt = NewComposite({a, b});
        } else {
            onIt = new CLine(CPosition(0, 0, 0), CPosition(1, 1, 0));
        }
        onIt->SetSurfaceFlags(CCurve::ON_SURFACE);
        onIt->SetSupportSurface(plane);
        // Setting the support surface raised the count to 1; this brings it back to 0 while the
        // curve still names the plane as its support.
        if (!c.countKnowsIt)
            plane->Release();
        m_doc->AddEntity(onIt);
        m_doc->DeleteEntity(plane);
        EXPECT_TRUE(m_doc->Contains(plane));
        EXPECT_TRUE(In(m_doc->m_surfaces, plane));
        // One refused deletion gives one message, even for the composite, where three curves refer
        // to the plane.
        ASSERT_EQ(m_ui->Events().size(), 1u);
        EXPECT_EQ(m_ui->Events()[0].text,
                  "Surface " + plane->GetName() + " is cross referenced,\n it can not be deleted!");
        // nType also carries the button bits, so only the icon part is compared.
        EXPECT_EQ(m_ui->Events()[0].nType & MB_ICONMASK, MB_ICONWARNING);
        // Once the curve is gone (a composite with its members) the plane goes too.
        m_doc->DeleteEntity(onIt);
        // Deleting the curve released the plane once more, which took the falsified count from 0
        // to -1. Adding a reference restores 0, as if the count had never been tampered with.
        if (!c.countKnowsIt)
            plane->AddRef();
        EXPECT_EQ(plane->GetOnSurfaceCount(), 0);
        m_doc->DeleteEntity(plane);
        EXPECT_FALSE(m_doc->Contains(plane));
        EXPECT_EQ(m_doc->m_entities.GetCount(), 0);
    }
}

// Three kinds of curve hang on the plane: a trim curve, a referenced curve of its own and one
// shared with another plane. Unlike a curve that lies on the surface, a shared referenced curve
// does not block the deletion; it merely loses one use.
TEST_F(TobrinDocTest, ASurfaceGoesWithItsTrimCurvesAndTheCurvesOnlyItReferences) {
    CPlane* plane = NewPlane();
    CPlane* other = NewPlane();
    CCurve* trim = AddTrimCurve(plane, 0.1, 0.1, 0.9, 0.1);
    auto* own = new CLine(CPosition(0, 0, 1), CPosition(1, 0, 1));
    auto* shared = new CLine(CPosition(0, 1, 1), CPosition(1, 1, 1));
    // Putting a curve in the referenced list does not count it, so the reference is added by hand.
    // With two planes the shared line ends up with a count of 2.
    for (CPlane* p : {plane, other})
        p->GetReferencedCurves().AddTail(shared), shared->AddRef();
    plane->GetReferencedCurves().AddTail(own);
    own->AddRef();
    plane->GetReferencedCurves().AddTail(trim); // lies on a surface: not deleted as a referenced curve
    for (CGeoEntity* e :
         {static_cast<CGeoEntity*>(plane), static_cast<CGeoEntity*>(other), static_cast<CGeoEntity*>(trim),
          static_cast<CGeoEntity*>(own), static_cast<CGeoEntity*>(shared)})
        m_doc->AddEntity(e);
    // Added surfaces get their natural boundary; curves that surfaces use stay out of the curve list.
    EXPECT_EQ(plane->GetBoundaryCurves().GetCount(), 4);
    EXPECT_TRUE(m_doc->m_curves.IsEmpty());
    m_doc->m_selection.AddTail(trim);

    // The trim curve can be reached through both the trim list and the referenced list, but it
    // must be removed only once.
    m_doc->DeleteEntity(plane);
    EXPECT_TRUE(m_ui->Events().empty());
    EXPECT_FALSE(m_doc->Contains(plane));
    EXPECT_FALSE(m_doc->Contains(trim));
    EXPECT_FALSE(m_doc->Contains(own));
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    ASSERT_TRUE(m_doc->Contains(shared));
    EXPECT_EQ(shared->GetUseCount(), 1);
    EXPECT_TRUE(m_doc->Contains(other));
    EXPECT_EQ(m_doc->m_surfaces.GetCount(), 1);
}

// The surfaces count the curves they are defined by, so a defining curve goes when its only
// surface goes. If another surface also uses it, the whole deletion is refused, which is stricter
// than for curves that are merely referenced.
TEST_F(TobrinDocTest, ASweptSurfaceGoesWithTheCurvesItIsMadeFromAndIsKeptWhileOneIsShared) {
    auto line = [](double x0, double x1) { return new CLine(CPosition(x0, 0, 0), CPosition(x1, 0, 5)); };
    CLine *directrix = line(0, 1), *axis = line(2, 2), *generatrix = line(3, 4), *rail1 = line(5, 6),
          *rail2 = line(7, 8), *twinAxis = line(9, 9);
    auto* tab = new CTabSurface;
    tab->SetDefinition(directrix, CPosition(0, 3, 0));
    auto* rev = new CRevSurface;
    rev->SetDefinition(axis, generatrix, 0.0, 3.0);
    auto* ruled = new CRuledSurface;
    ruled->SetDefinition(rail1, rail2, FALSE);
    // A second surface of revolution shares the generatrix.
    auto* twin = new CRevSurface;
    twin->SetDefinition(twinAxis, generatrix, 0.0, 1.0);
    // All definitions are set before anything is added, so the curves enter the document with
    // their uses already counted.
    for (CGeoEntity* e : std::initializer_list<CGeoEntity*>{directrix, axis, generatrix, rail1, rail2,
                                                            twinAxis, tab, rev, ruled, twin})
        m_doc->AddEntity(e);

    m_doc->DeleteEntity(tab);
    EXPECT_FALSE(m_doc->Contains(tab));
    EXPECT_FALSE(m_doc->Contains(directrix));
    m_doc->DeleteEntity(ruled);
    EXPECT_FALSE(m_doc->Contains(rail1));
    EXPECT_FALSE(m_doc->Contains(rail2));
    EXPECT_TRUE(m_ui->Events().empty());
    // Ten entities were added. The first deletion took two and the second took three, which leaves
    // both surfaces of revolution, their two axes and the common generatrix.
    EXPECT_EQ(m_doc->m_entities.GetCount(), 5);

    // While the generatrix is shared neither surface of revolution can go.
    for (CRevSurface* s : {rev, twin}) {
        m_ui->Clear();
        m_doc->DeleteEntity(s);
        EXPECT_EQ(m_ui->MessageTexts().size(), 1u);
        EXPECT_EQ(m_doc->m_entities.GetCount(), 5);
    }
    // A refusal must come before anything is released: the generatrix still has both uses and the
    // axis, which only one surface uses, is still there.
    EXPECT_EQ(generatrix->GetUseCount(), 2);
    EXPECT_TRUE(m_doc->Contains(axis));
}

// The refusal depends on the members of the loop and not only on the loop itself: one member held
// by another composite keeps the plane and everything on it.
TEST_F(TobrinDocTest, ASurfaceWithACompositeTrimLoopGoesWithItUnlessAMemberIsShared) {
    struct Case {
        const char* what;
        bool shareMember;
    };
    const Case cases[] = {{"own loop", false}, {"member shared", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        CPlane* plane = NewPlane();
        auto* a = new CLine(CPosition(0.1, 0.1, 0), CPosition(0.9, 0.1, 0));
        auto* b = new CLine(CPosition(0.9, 0.1, 0), CPosition(0.9, 0.9, 0));
        CCompositeCurve* loop = NewComposite({a, b});
        loop->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
        loop->SetSupportSurface(plane); // the loop and both members count on the plane
        // The trim list does not count its curves, so the plane's hold on the loop is added by
        // hand. It is this use that makes the document refuse to delete the loop alone.
        loop->AddRef();
        plane->GetTrimCurves().AddTail(loop);
        // In the shared case b gets a second use, from a composite that does not lie on the plane.
        CCompositeCurve* other = c.shareMember ? NewComposite({b}) : nullptr;
        for (CEntity* e : std::initializer_list<CEntity*>{plane, a, b, loop})
            m_doc->AddEntity(e);
        if (other)
            m_doc->AddEntity(other);
        // The loop is the plane's: it is not deleted on its own.
        m_doc->DeleteEntity(loop);
        EXPECT_TRUE(m_doc->Contains(loop));

        m_doc->DeleteEntity(plane);
        if (c.shareMember) {
            ASSERT_EQ(m_ui->MessageTexts().size(), 1u);
            for (CEntity* e : std::initializer_list<CEntity*>{plane, a, b, loop})
                EXPECT_TRUE(m_doc->Contains(e));
            // The loop and its two members each count once, so 3 shows that the refused deletion
            // released none of them.
            EXPECT_EQ(plane->GetOnSurfaceCount(), 3);
            // Once the other composite lets go, the plane goes with its whole loop.
            m_doc->DeleteEntity(other);
            EXPECT_TRUE(m_doc->Contains(b));
            // Removes the warning from the refused attempt, because the check for no messages
            // below serves both cases.
            m_ui->Clear();
            m_doc->DeleteEntity(plane);
        }
        // In the first case this also covers the attempt to delete the loop by itself, so that
        // refusal is silent, unlike the one for a surface.
        EXPECT_TRUE(m_ui->Events().empty());
        for (CEntity* e : std::initializer_list<CEntity*>{plane, a, b, loop})
            EXPECT_FALSE(m_doc->Contains(e));
        EXPECT_EQ(m_doc->m_entities.GetCount(), 0);
    }
}

TEST_F(TobrinDocTest, UndoCopiesTheSupportedKindsAndReportsTheOthers) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // The pointer owns the entity until its class is known: a kind that is skipped is freed on
        // leaving the pass, and the others are released to the document.
        std::unique_ptr<CEntity> made(k.make());
        auto* e = dynamic_cast<CGeoEntity*>(made.get());
        if (!e)
            continue; // a plain entity is never edited, so never copied
        m_doc->AddEntityWithAttributes(made.release(), PAL_ORANGE, 5);
        // Selected beforehand, to show that CopyToUndoList clears the flag on the original, even
        // for kinds it cannot copy.
        e->SetSelected(TRUE);
        m_ui->Clear();
        // Emptied for each kind, so that the count below is exactly 1 for a copied kind and 0 for
        // an unsupported one.
        m_doc->DiscardUndoList();
        m_doc->CopyToUndoList(e);
        EXPECT_FALSE(e->IsSelected());
        const bool copied = k.undoable;
        ASSERT_EQ(m_doc->m_undoList.GetCount(), copied ? 1 : 0);
        if (copied) {
            auto* copy = static_cast<CGeoEntity*>(m_doc->m_undoList.GetHead());
            // The copy is an entity in its own right with its own id; name, type, colour and layer
            // are what it shares with the original.
            EXPECT_NE(copy->GetId(), e->GetId());
            EXPECT_EQ(copy->GetName(), e->GetName());
            EXPECT_EQ(copy->GetType(), e->GetType());
            EXPECT_EQ(copy->GetColorIndex(), PAL_ORANGE);
            EXPECT_EQ(copy->GetLayer(), 5);
            EXPECT_TRUE(m_ui->Events().empty());
        } else {
            EXPECT_EQ(m_ui->MessageTexts(),
                      std::vector<CString>{"[Non-supported entity type in CopyToUndoList]"});
        }
    }
    m_doc->DiscardUndoList();
}

TEST_F(TobrinDocTest, UndoDeletesWhatTheEditMadeAndGivesBackWhatItChanged) {
    // An edit that broke a line into two pieces: the line's copy is kept, the pieces are the last
    // created entities, and one of them is also selected.
    auto* original = new CLine(CPosition(0, 0, 0), CPosition(2, 0, 0));
    m_doc->AddEntityWithAttributes(original, PAL_MAGENTA, 3);
    // Name and id are saved now because the original is deleted before they are compared.
    const CString name = original->GetName();
    const int oldId = original->GetId();
    // The copy has to be made before the deletion, since it is taken from the live line.
    m_doc->CopyToUndoList(original);
    m_doc->DeleteEntity(original);
    auto* piece1 = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
    auto* piece2 = new CLine(CPosition(1, 0, 0), CPosition(2, 0, 0));
    for (CLine* p : {piece1, piece2}) {
        m_doc->AddEntity(p);
        m_doc->m_lastCreated.AddTail(p);
    }
    // This piece is now in the last created list and in the selection, so Undo must delete it once
    // and clear it from both.
    piece2->SetSelected(TRUE);
    m_doc->m_selection.AddTail(piece2);
    m_doc->AddPreviewObject(new CPntCloud(20, 0, 0));
    m_doc->SetModifiedFlag(FALSE);

    m_doc->OnUndo();
    EXPECT_TRUE(m_doc->m_lastCreated.IsEmpty());
    EXPECT_TRUE(m_doc->m_undoList.IsEmpty());
    EXPECT_TRUE(m_doc->m_previewObjects.IsEmpty());
    EXPECT_TRUE(m_doc->m_selection.IsEmpty());
    // Both pieces are gone and the kept copy has taken their place, so one entity is left. It
    // keeps the copy's own id, which is why the id differs from the original's while the name is
    // the same.
    ASSERT_EQ(m_doc->m_entities.GetCount(), 1);
    auto* back = static_cast<CLine*>(m_doc->m_entities.GetHead());
    EXPECT_NE(back->GetId(), oldId);
    EXPECT_EQ(back->GetName(), name);
    EXPECT_EQ(back->GetColorIndex(), PAL_MAGENTA);
    EXPECT_EQ(back->GetLayer(), 3);
    EXPECT_TRUE(In(m_doc->m_curves, back));
    EXPECT_TRUE(m_doc->IsModified());

    // With nothing to undo, Undo only marks the document.
    m_doc->SetModifiedFlag(FALSE);
    m_doc->OnUndo();
    EXPECT_EQ(m_doc->m_entities.GetCount(), 1);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TobrinDocTest, SelectionsClearTheirFlagsAndUnselectTheLast) {
    using Call = std::function<void(CTobrinDoc&)>;
    struct Case {
        const char* name;
        // A pointer to member lets the same checks run on either selection list.
        CObList CTobrinDoc::*selection;
        Call clear;
        Call unselectLast;
    };
    const Case cases[] = {
        {"first", &CTobrinDoc::m_selection, [](CTobrinDoc& d) { d.ClearSelection(); },
         [](CTobrinDoc& d) { d.UnselectLast(); }},
        {"second", &CTobrinDoc::m_selection2, [](CTobrinDoc& d) { d.ClearSelection2(); },
         [](CTobrinDoc& d) { d.UnselectLast2(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dot binds tighter than the arrow-star, so the member pointer is read from the case
        // first and then applied to the document.
        CObList& sel = m_doc->*c.selection;
        std::vector<CGeoEntity*> picked;
        for (int i = 0; i < 3; ++i) {
            auto* p = new CPntCurve(CPosition(i, 0, 0));
            m_doc->AddEntity(p);
            p->SetSelected(TRUE);
            sel.AddTail(p);
            picked.push_back(p);
        }
        c.unselectLast(*m_doc);
        EXPECT_EQ(sel.GetCount(), 2);
        EXPECT_FALSE(picked[2]->IsSelected());
        EXPECT_TRUE(picked[1]->IsSelected());
        c.clear(*m_doc);
        EXPECT_TRUE(sel.IsEmpty());
        // Clearing a selection does not delete its entities, so the picked pointers are still
        // valid here.
        for (CGeoEntity* p : picked)
            EXPECT_FALSE(p->IsSelected());
        // Empty selections stay as they are.
        c.clear(*m_doc);
        c.unselectLast(*m_doc);
        EXPECT_TRUE(sel.IsEmpty());
    }
}

TEST_F(TobrinDocTest, ClearingDeletesEverythingTheDocumentOwnsAndTheUserViewMenu) {
    m_doc->AddEntity(new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0)));
    auto* cloud = new CPntCloud(20, 0, 0);
    m_doc->AddEntity(cloud);
    m_doc->m_pMeasureCloud = cloud;
    m_doc->m_selection.AddTail(cloud);
    m_doc->CopyToUndoList(cloud);
    m_doc->AddMarker(new CPntCloud(1, 0, 0));
    m_doc->AddPreviewObject(new CPntCloud(1, 0, 0));
    // These two clouds are held by plain pointers and are in no list, so clearing has to delete
    // and reset them separately.
    m_doc->m_pConstructPoints = new CPntCloud(1, 0, 0);
    m_doc->m_pRecognized = new CPntCloud(1, 0, 0);
    GetActiveGraphicsView()->m_candidates.AddTail(cloud);
    // The main frame's user-view submenu, as it builds it into View/Views.
    CMenu* views = GetMainFrame()->GetMenu()->GetSubMenu(5)->GetSubMenu(10);
    // Counted before the submenu goes in, so that clearing can be checked to bring the menu back
    // to exactly this size.
    const UINT items = views->GetMenuItemCount();
    auto* userViews = new QMenu;
    views->InsertMenu(8, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(userViews), "&User View");
    ASSERT_EQ(views->GetMenuItemCount(), items + 1);

    m_doc->DeleteContents();
    for (const CObList* list : {&m_doc->m_entities, &m_doc->m_pointClouds, &m_doc->m_curves,
                                &m_doc->m_selection, &m_doc->m_undoList, &m_doc->m_markers,
                                &m_doc->m_previewObjects, &GetActiveGraphicsView()->m_candidates})
        EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(m_doc->m_pMeasureCloud, nullptr);
    EXPECT_EQ(m_doc->m_pConstructPoints, nullptr);
    EXPECT_EQ(m_doc->m_pRecognized, nullptr);
    EXPECT_EQ(views->GetMenuItemCount(), items);
    CString text;
    views->GetMenuString(8, text, MF_BYPOSITION);
    EXPECT_EQ(text, "empty");
}

// The next id must be beyond the loaded ids before any new entity is built. Otherwise the boundary
// curves made during the rebuild could take ids that loaded entities already have.
TEST_F(TobrinDocTest, RebuildingTheListsRaisesTheNextIdPastTheLoadedOnes) {
    // The plane's natural boundary, built while the lists are rebuilt, takes four ids after the
    // loaded ones.
    struct Case {
        int counter;
        int firstFree; // the first id past the loaded ones
    };
    // The highest loaded id is 57 and the counter is raised to at least 10 past it: 57 and 40 both
    // become 67, while 80 is already higher and stays. The four boundary curves then take 67 to
    // 70, or 80 to 83.
    const Case cases[] = {{57, 67}, {40, 67}, {80, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        m_doc->DeleteContents();
        // Entities as a load leaves them: in the master list only, ids up to 57.
        NextEntityId = 40;
        CObList loaded;
        loaded.AddTail(new CEntTransf);
        loaded.AddTail(new CRefFrame);
        loaded.AddTail(NewTypedEntity(ENT_REFFRAME)); // a frame's code on another class: no list
        NextEntityId = 50;
        loaded.AddTail(new CPntCloud(20, 0, 0));
        auto* member = new CLine(CPosition(0, 0, 0), CPosition(1, 0, 0));
        member->AddRef();
        loaded.AddTail(member);
        loaded.AddTail(new CArc(CTransf(), 1.0, 0.0, 2.0));
        CPlane* plane = NewPlane();
        loaded.AddTail(plane);
        loaded.AddTail(new CDevCloud(2));
        NextEntityId = 57;
        loaded.AddTail(new CEntVector(1, 2, 3));
        // Only the pointers are appended. The local list does not own its elements, so they live
        // on in the document when it goes out of scope.
        m_doc->m_entities.AddTail(loaded);
        NextEntityId = c.counter;
        m_doc->RebuildTypeLists();
        EXPECT_EQ(NextEntityId, c.firstFree + 4);
        ASSERT_EQ(plane->GetBoundaryCurves().GetCount(), 4);
        EXPECT_EQ(static_cast<CEntity*>(plane->GetBoundaryCurves().GetHead())->GetId(), c.firstFree);
        EXPECT_EQ(m_doc->m_pointClouds.GetCount(), 1);
        EXPECT_EQ(m_doc->m_curves.GetCount(), 1); // the member stays out
        EXPECT_EQ(m_doc->m_surfaces.GetCount(), 1);
        EXPECT_EQ(m_doc->m_vectors.GetCount(), 1);
        EXPECT_EQ(m_doc->m_transforms.GetCount(), 1);
        EXPECT_EQ(m_doc->m_refFrames.GetCount(), 1);
        // Takes back the hold added by hand above, so that the line no longer counts as a member
        // when the document is cleared.
        member->Release();
    }
}

TEST_F(TobrinDocTest, EachNewDocumentReadsTheMeasurementCountsFromTheProfile) {
    struct Case {
        const char* key;
        const char* stored; // null: no value
        int expected;
    };
    // The order must match the indexes of AutoMeasureCounts, because the loop below compares the
    // two by position. Only positive numbers are accepted: a missing, zero, negative or
    // non-numeric value gives the default of its key, so "-3" for Arc yields 4.
    const Case cases[] = {
        {"Line", "5", 5},        {"Circle", "0", 4},      {"Arc", "-3", 4},
        {"Spline", nullptr, 50}, {"Ellipse", "seven", 6}, {"SetPlane", "9", 9},
    };
    // A null value removes the key, which makes sure that the Spline case really finds nothing
    // stored.
    for (const Case& c : cases)
        m_app->WriteProfileString(kAutoMeasureSection, c.key, c.stored);
    // The counts are read when a document is created, so the profile has to be written before this
    // call.
    NewDocument();
    for (int i = 0; i < AM_COUNT; ++i)
        EXPECT_EQ(AutoMeasureCounts[i], cases[i].expected) << cases[i].key;
    // A null key removes the whole section, so the values stored here do not reach documents
    // created later.
    m_app->WriteProfileString(kAutoMeasureSection, nullptr, nullptr);
}

} // namespace
