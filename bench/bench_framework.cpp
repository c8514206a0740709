// The cost of the framework's idle work: one command-UI pass over the main frame's actions, each
// routed through view, document, child frame, main frame and application, and one routed command.
// Runs offscreen with its own QApplication.
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Sets up a small program of frame, document and view, then times command routing from the main
// frame to the document's handlers. The message map covers ids 33000 to 42999, and both benchmarks
// stay within it. Each run builds its own Program, whose constructor makes the parts and whose
// destructor shuts the application down.
constexpr UINT kFirst = 33000;

class CBenchDoc : public CDocument {
    // Lets the document template create the class from its runtime class, as it also does for the
    // view and the frame.
    DECLARE_DYNCREATE(CBenchDoc)
public:
    // Enables odd ids and disables even ones, so a pass over consecutive ids meets both results.
    void OnUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable((pCmdUI->m_nID & 1) != 0); }
    void OnCommandRange(UINT) { ++m_nCommands; }
    long m_nCommands = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBenchDoc, CDocument)
// clang-format off
BEGIN_MESSAGE_MAP(CBenchDoc, CDocument)
    ON_UPDATE_COMMAND_UI_RANGE(kFirst, kFirst + 9999, &CBenchDoc::OnUpdate)
    ON_COMMAND_RANGE(kFirst, kFirst + 9999, &CBenchDoc::OnCommandRange)
END_MESSAGE_MAP()
// clang-format on

class CBenchView : public CView {
    DECLARE_DYNCREATE(CBenchView)
};
IMPLEMENT_DYNCREATE(CBenchView, CView)

class CBenchFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CBenchFrame)
};
IMPLEMENT_DYNCREATE(CBenchFrame, CMDIChildWnd)

struct Program {
    // The main frame is loaded and registered with the application before the template opens a
    // document, whose child frame belongs inside it. A null path asks for a new, empty document.
    Program() {
        main = new CMDIFrameWnd;
        main->LoadFrame(1);
        app.m_pMainWnd = main;
        auto* t = new CMultiDocTemplate(2, RUNTIME_CLASS(CBenchDoc), RUNTIME_CLASS(CBenchFrame),
                                        RUNTIME_CLASS(CBenchView));
        app.AddDocTemplate(t);
        doc = static_cast<CBenchDoc*>(t->OpenDocumentFile(nullptr));
    }
    // Runs while app still exists, since members are destroyed after this body.
    ~Program() { app.ShutDown(); }
    CWinApp app{"VarlixBench"};
    CMDIFrameWnd* main;
    CBenchDoc* doc;
};

void BM_IdleUpdatePass(benchmark::State& state) {
    Program p;
    // Called for its effect, not its result: the actions are requested before timing starts. The
    // largest argument, 10000, ends at 42999, the last id in the document's map.
    for (UINT i = 0; i < static_cast<UINT>(state.range(0)); ++i)
        p.main->GetCommandAction(kFirst + i);
    for (auto _ : state)
        p.main->OnIdleUpdateCmdUI();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleUpdatePass)->Arg(100)->Arg(1000)->Arg(10000);

// Sends 33001, an odd id, which OnUpdate enables and OnCommandRange counts.
void BM_RoutedCommand(benchmark::State& state) {
    Program p;
    for (auto _ : state)
        p.main->SendCommand(kFirst + 1);
    benchmark::DoNotOptimize(p.doc->m_nCommands);
}
BENCHMARK(BM_RoutedCommand);

} // namespace

int main(int argc, char** argv) {
    // The 0 leaves a platform already chosen in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
