// The test program's classes and the fixture that starts and ends it.
#include "FrameworkFixture.h"

#include "platform/FrameworkIds.h"
#include "platform/StringTable.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Builds a small MDI program whose application, frames, view and document can be told which
// commands to take, and starts and ends it around each test. A target that takes a command appends
// a line to the list returned by Route(), so the order of the lines shows the path of the
// commands. The list is one static object for the whole process and outlives a test, which is why
// SetUp empties it first. SetUp then registers strings and menus before creating the objects that
// need them, and TearDown shuts the application down before the recorder goes.
std::vector<std::string>& Route() {
    static std::vector<std::string> route;
    return route;
}

// FALSE tells the command map that this target declines, so routing goes on to the next one; a
// declined command leaves no line in the route. A target named "view" taking command 5 would log
// "view 5".
BOOL CTargetBehaviour::Command(UINT nID) {
    if (!handled.count(nID))
        return FALSE;
    Route().push_back(name + " " + std::to_string(nID));
    return TRUE;
}

// An entry in either map is enough to answer for the item. With neither, ContinueRouting is
// needed, because a handler that merely returns counts as having dealt with the item and later
// targets would not be asked.
void CTargetBehaviour::Update(CCmdUI* pCmdUI) {
    auto it = updates.find(pCmdUI->m_nID);
    auto text = texts.find(pCmdUI->m_nID);
    if (it == updates.end() && text == texts.end()) {
        pCmdUI->ContinueRouting();
        return;
    }
    if (it != updates.end()) {
        // The pair holds the enabled state first and the check state second. An item with just a
        // text entry gets neither call.
        pCmdUI->Enable(it->second.first);
        pCmdUI->SetCheck(it->second.second);
    }
    if (text != texts.end())
        pCmdUI->SetText(text->second.c_str());
}

// clang-format off
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
    ON_COMMAND_EX_RANGE(kFirstTestCmd, kLastTestCmd, &CTestApp::OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstTestCmd, kLastTestCmd, &CTestApp::OnUpdateAny)
    ON_MESSAGE(kTestMessage, &CTestApp::OnTestMessage)
END_MESSAGE_MAP()
// clang-format on

CTestApp::CTestApp() : CWinApp("VarlixTest") {
    // The key decides where profile settings such as the recent file list are kept, so it is set
    // before any are read or written.
    SetRegistryKey("Brevant");
}

// Records the count and runs the test's hook before anything else. FALSE means that no more idle
// time is wanted, so with m_bFrameworkIdle off the framework's own idle work is skipped.
BOOL CTestApp::OnIdle(LONG lCount) {
    m_idleCounts.push_back(lCount);
    if (m_onIdle)
        m_onIdle(lCount);
    if (!m_bFrameworkIdle)
        return FALSE;
    return CWinApp::OnIdle(lCount);
}

// Messages are kept as parameter pairs in the behaviour and do not appear in Route().
LRESULT CTestApp::OnTestMessage(WPARAM w, LPARAM l) {
    m_behaviour.messages.emplace_back(w, l);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_COMMAND_EX_RANGE(kFirstTestCmd, kLastTestCmd, &CTestMainFrame::OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstTestCmd, kLastTestCmd, &CTestMainFrame::OnUpdateAny)
    ON_MESSAGE(kTestMessage, &CTestMainFrame::OnTestMessage)
END_MESSAGE_MAP()
// clang-format on

LRESULT CTestMainFrame::OnTestMessage(WPARAM w, LPARAM l) {
    m_behaviour.messages.emplace_back(w, l);
    return 0;
}

// The document template creates frame, view and document from their runtime classes, which needs
// this macro for each of the three.
IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CTestChildFrame, CMDIChildWnd)
    ON_COMMAND_EX_RANGE(kFirstTestCmd, kLastTestCmd, &CTestChildFrame::OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstTestCmd, kLastTestCmd, &CTestChildFrame::OnUpdateAny)
END_MESSAGE_MAP()
// clang-format on

BOOL CTestChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // Replaces the whole style before the base class sees it, so other bits that came in with cs
    // are dropped.
    cs.style = WS_CHILD | WS_VISIBLE;
    return CMDIChildWnd::PreCreateWindow(cs);
}

IMPLEMENT_DYNCREATE(CTestView, CView)

// clang-format off
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND_EX_RANGE(kFirstTestCmd, kLastTestCmd, &CTestView::OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstTestCmd, kLastTestCmd, &CTestView::OnUpdateAny)
    ON_COMMAND_RANGE(kViewRangeFirst, kViewRangeLast, &CTestView::OnRange)
    ON_MESSAGE(kTestMessage, &CTestView::OnTestMessage)
END_MESSAGE_MAP()
// clang-format on

void CTestView::OnInitialUpdate() {
    ++m_nInitialUpdates;
    CView::OnInitialUpdate();
}

void CTestView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    m_activations.push_back(bActivate);
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Mapped as a plain range handler without a result, so unlike Command() it cannot decline.
void CTestView::OnRange(UINT nID) {
    Route().push_back("view range " + std::to_string(nID));
}

LRESULT CTestView::OnTestMessage(WPARAM w, LPARAM l) {
    m_behaviour.messages.emplace_back(w, l);
    return 0;
}

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

// clang-format off
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(kDocPlainCmd, &CTestDoc::OnPlain)
    ON_COMMAND_EX_RANGE(kFirstTestCmd, kLastTestCmd, &CTestDoc::OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstTestCmd, kLastTestCmd, &CTestDoc::OnUpdateAny)
END_MESSAGE_MAP()
// clang-format on

void CTestDoc::Serialize(CArchive& ar) {
    // Both branches must keep the same order, text and then value, as nothing in the stream names
    // the fields. WriteDocument writes by hand in this order too and has to change along with it.
    if (ar.IsStoring()) {
        ar << m_strText << m_nValue;
    } else {
        ar >> m_strText >> m_nValue;
    }
}

// Puts the fields back to those of a blank document; the counter is left out because it counts the
// calls.
void CTestDoc::DeleteContents() {
    ++m_nDeleteContents;
    m_strText.Empty();
    m_nValue = 0;
}

void CTestDoc::OnPlain() {
    Route().push_back("doc plain");
}

namespace {
// A flat list in which MF_POPUP opens a menu and MF_END closes the one opened last. The text
// behind the tab is the shortcut.
const CMenuItemDesc kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_NEW, "&New\tCtrl+N"},
    {MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_MRU_FILE1, "Recent File"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_APP_EXIT, "E&xit"},
    {MF_END, 0, nullptr},
};

// "&More" is nested in "&Test": its MF_END returns to "&Test", where "&Plain" follows. The
// shortcut of "&Third" has a space after the tab.
const CMenuItemDesc kDocMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_NEW, "&New\tCtrl+N"},
    {MF_STRING, ID_FILE_CLOSE, "&Close"},
    {MF_STRING, ID_FILE_SAVE, "&Save\tCtrl+S"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_MRU_FILE1, "Recent File"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Test"},
    {MF_STRING, kFirstTestCmd, "&First\tCtrl+T"},
    {MF_STRING, kFirstTestCmd + 1, "Se&cond"},
    {MF_POPUP, 0, "&More"},
    {MF_STRING, kFirstTestCmd + 2, "&Third\t Ctrl+D"},
    {MF_END, 0, nullptr},
    {MF_STRING, kDocPlainCmd, "&Plain"},
    {MF_END, 0, nullptr},
};
} // namespace

void FrameworkTest::SetUp() {
    Route().clear();
    // Seven fields separated by newlines, the first of them empty. The second is the base of new
    // titles such as "Test1", the fourth and fifth are the file filter and its extension.
    CStringTable::Instance().Set(kDocResource,
                                 "\nTest\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document");
    AfxRegisterMenu(kMainFrameResource, kMainMenu, std::size(kMainMenu));
    AfxRegisterMenu(kDocResource, kDocMenu, std::size(kDocMenu));
    m_app = std::make_unique<CTestApp>();
    m_ui = std::make_unique<CUiRecorder>();
    m_main = new CTestMainFrame;
    // A fatal failure here makes the test framework skip the test body, but TearDown still runs.
    ASSERT_TRUE(m_main->LoadFrame(kMainFrameResource));
    m_app->m_pMainWnd = m_main;
    m_template = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChildFrame),
                                       RUNTIME_CLASS(CTestView));
    // The application takes over the template; the fixture keeps a plain pointer and does not
    // delete it.
    m_app->AddDocTemplate(m_template);
}

// The recorder is released last, so it is still there for whatever the shutdown asks.
void FrameworkTest::TearDown() {
    m_app->ShutDown();
    m_app.reset();
    m_ui.reset();
}

// A null path asks the template for a new untitled document instead of reading a file.
CTestDoc* FrameworkTest::NewDocument() {
    return dynamic_cast<CTestDoc*>(m_template->OpenDocumentFile(nullptr));
}

// GetNextView returns the view at pos and moves pos on, so index 1 takes two rounds. The loop also
// ends when pos runs out: an index past the end gives the last view, and a document without views
// gives null.
CTestView* FrameworkTest::ViewOf(CDocument* pDoc, int index) {
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = nullptr;
    for (int i = 0; i <= index && pos; ++i)
        pView = pDoc->GetNextView(pos);
    return dynamic_cast<CTestView*>(pView);
}

CTestChildFrame* FrameworkTest::FrameOf(CDocument* pDoc, int index) {
    CTestView* pView = ViewOf(pDoc, index);
    return pView ? dynamic_cast<CTestChildFrame*>(pView->GetParentFrame()) : nullptr;
}

CTestChildFrame* FrameworkTest::ActiveChild() {
    return dynamic_cast<CTestChildFrame*>(m_main->MDIGetActive());
}

// The counter makes a new directory on each call, so the same name asked for twice gives two
// paths, such as /tmp/t1/a.tst and /tmp/t2/a.tst without the environment variable. Files that must
// lie side by side have to be derived from one returned path.
std::string FrameworkTest::ScratchPath(const std::string& name) {
    static int counter = 0;
    const char* scratch = std::getenv("VARLIX_TEST_SCRATCH");
    std::filesystem::path dir =
        std::filesystem::path(scratch ? scratch : "/tmp") / ("t" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Makes a document file without any document object, so a test can open it without having had it
// open before. The temporary stream is closed at the end of its statement, so the file is complete
// when the bytes are returned.
std::vector<uint8_t> FrameworkTest::WriteDocument(const std::string& path, const char* text, LONG value) {
    CArchive ar(CArchive::store);
    ar << CString(text) << value;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(ar.Bytes().data()),
               static_cast<std::streamsize>(ar.Bytes().size()));
    return ar.Bytes();
}
