#pragma once
// A small program on the framework for the tests: a document that stores a text and a number, its
// view and child frame, a main frame and an application.  Each of them handles the test commands it
// is told to (a set of ids), answers their updates (enable and check), and logs what it handled, so
// that a test sees the route a command took.  FrameworkTest runs them with a CUiRecorder.

#include "platform/Archive.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Menu.h"
#include "platform/UiRecorder.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Test commands: every target may handle any of them.
constexpr UINT kFirstTestCmd = 32800;
constexpr UINT kLastTestCmd = 32899;
// A plain ON_COMMAND of the document, a command nobody handles, and an ON_COMMAND_RANGE of the view.
constexpr UINT kDocPlainCmd = 32900;
constexpr UINT kUnhandledCmd = 32901;
constexpr UINT kViewRangeFirst = 32910;
constexpr UINT kViewRangeLast = 32915;
// A message the windows record.
constexpr UINT kTestMessage = 0x8600;
// Resources of the test program.
constexpr UINT kMainFrameResource = 901;
constexpr UINT kDocResource = 902;

// Who handled what, in order: "view 32800", "doc 32800", ...
std::vector<std::string>& Route();

// What one target does with the test commands.
struct CTargetBehaviour {
    explicit CTargetBehaviour(std::string n) : name(std::move(n)) {}
    std::string name;
    std::set<UINT> handled;
    std::map<UINT, std::pair<BOOL, int>> updates; // id -> (enable, check)
    std::map<UINT, std::string> texts;            // id -> text its update sets
    std::vector<std::pair<WPARAM, LPARAM>> messages;

    BOOL Command(UINT nID);
    void Update(CCmdUI* pCmdUI);
};

class CTestApp : public CWinApp {
public:
    CTestApp();
    BOOL OnIdle(LONG lCount) override;
    BOOL OnAny(UINT nID) { return m_behaviour.Command(nID); }
    void OnUpdateAny(CCmdUI* pCmdUI) { m_behaviour.Update(pCmdUI); }
    LRESULT OnTestMessage(WPARAM w, LPARAM l);

    CTargetBehaviour m_behaviour{"app"};
    bool m_bFrameworkIdle = true;
    std::vector<LONG> m_idleCounts;
    // Called at each idle pass (after it was recorded).
    std::function<void(LONG)> m_onIdle;

    DECLARE_MESSAGE_MAP()
};

class CTestMainFrame : public CMDIFrameWnd {
public:
    BOOL OnAny(UINT nID) { return m_behaviour.Command(nID); }
    void OnUpdateAny(CCmdUI* pCmdUI) { m_behaviour.Update(pCmdUI); }
    LRESULT OnTestMessage(WPARAM w, LPARAM l);

    CTargetBehaviour m_behaviour{"main"};
    DECLARE_MESSAGE_MAP()
};

class CTestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChildFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnAny(UINT nID) { return m_behaviour.Command(nID); }
    void OnUpdateAny(CCmdUI* pCmdUI) { m_behaviour.Update(pCmdUI); }

    CTargetBehaviour m_behaviour{"child"};
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnAny(UINT nID) { return m_behaviour.Command(nID); }
    void OnUpdateAny(CCmdUI* pCmdUI) { m_behaviour.Update(pCmdUI); }
    void OnRange(UINT nID);
    LRESULT OnTestMessage(WPARAM w, LPARAM l);

    CTargetBehaviour m_behaviour{"view"};
    int m_nInitialUpdates = 0;
    std::vector<BOOL> m_activations;
    DECLARE_MESSAGE_MAP()
};

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    BOOL OnAny(UINT nID) { return m_behaviour.Command(nID); }
    void OnUpdateAny(CCmdUI* pCmdUI) { m_behaviour.Update(pCmdUI); }
    void OnPlain();

    CTargetBehaviour m_behaviour{"doc"};
    CString m_strText;
    LONG m_nValue = 0;
    int m_nDeleteContents = 0;
    DECLARE_MESSAGE_MAP()
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CTestDoc* NewDocument();
    CTestView* ViewOf(CDocument* pDoc, int index = 0);
    CTestChildFrame* FrameOf(CDocument* pDoc, int index = 0);
    CTestChildFrame* ActiveChild();
    // A fresh path in the scratch folder.
    std::string ScratchPath(const std::string& name);
    // Writes a document with the text and value and returns its bytes.
    std::vector<uint8_t> WriteDocument(const std::string& path, const char* text, LONG value);

    std::unique_ptr<CTestApp> m_app;
    std::unique_ptr<CUiRecorder> m_ui;
    CTestMainFrame* m_main = nullptr;
    CMultiDocTemplate* m_template = nullptr;
};
