// The application object's services: shell commands, the framework's File/Open, closing the main
// window, help, the wait cursor and the clipboard.
#include "FrameworkFixture.h"

#include "platform/Clipboard.h"
#include "platform/Dialog.h"
#include "platform/FileDialog.h"
#include "platform/FrameworkIds.h"
#include "platform/Message.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>

#include <fstream>

namespace {

class WinAppTest : public FrameworkTest {};

TEST_F(WinAppTest, ShellCommandsMakeOpenOrLeaveDocuments) {
    std::string path = ScratchPath("shell.tst");
    WriteDocument(path, "s", 2);
    struct Case {
        int command;
        std::string file;
        BOOL result;
        int documents;
    };
    // A failed open and an unhandled command both return FALSE and leave no document, while
    // FileNothing succeeds without one.
    const Case cases[] = {
        {CCommandLineInfo::FileNew, "", TRUE, 1},
        {CCommandLineInfo::FileOpen, path, TRUE, 1},
        {CCommandLineInfo::FileOpen, ScratchPath("missing.tst"), FALSE, 0},
        {CCommandLineInfo::FileNothing, "", TRUE, 0},
        {CCommandLineInfo::AppUnregister, "", FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CCommandLineInfo info;
        info.m_nShellCommand = c.command;
        info.m_strFileName = c.file;
        EXPECT_EQ(m_app->ProcessShellCommand(info), c.result);
        EXPECT_EQ(m_template->GetDocumentCount(), c.documents);
        // Closing everything lets the next case start from zero documents, so its count is its
        // own.
        m_app->CloseAllDocuments(TRUE);
    }
}

TEST_F(WinAppTest, FileOpenAsksForAFileOfTheTemplates) {
    std::string path = ScratchPath("asked.tst");
    WriteDocument(path, "asked", 3);
    // The answer is scripted before the command, because the dialog is asked while SendCommand
    // runs.
    m_ui->AnswerFileDialog(path.c_str());
    m_main->SendCommand(ID_FILE_OPEN);
    ASSERT_EQ(m_template->GetDocumentCount(), 1);
    auto events = m_ui->Events(CUiRecorder::FileDialog);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "Open");
    // The filter is built from pairs of a name and a pattern, each part ended by "|": first the
    // template's, then the one for all files.
    EXPECT_EQ(events[0].caption, "Test Files (*.tst)|*.tst|All Files (*.*)|*.*|");
    EXPECT_TRUE(events[0].nType & OFN_FILEMUSTEXIST);
}

TEST_F(WinAppTest, ClosingTheMainWindowAsksForEachModifiedDocumentThenEndsTheLoop) {
    // Only the first document is modified, so each attempt to close asks exactly one question. The
    // two attempts below make two messages in all.
    NewDocument()->SetModifiedFlag();
    NewDocument();
    // The watcher is made before the first attempt, so the single WM_QUIT found later covers both:
    // the cancelled close posted none.
    CPostWatcher watcher;
    // Cancel stops the whole close: even the unmodified document stays open, and so does the main
    // window.
    m_ui->AnswerMessageBox(IDCANCEL);
    m_main->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_template->GetDocumentCount(), 2);
    EXPECT_EQ(AfxGetMainWnd(), m_main);

    // Answering No drops the changes and lets the close go on; this time it comes through the exit
    // command instead of WM_CLOSE.
    m_ui->AnswerMessageBox(IDNO);
    m_main->SendCommand(ID_APP_EXIT);
    EXPECT_EQ(m_template->GetDocumentCount(), 0);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(watcher.Posted(WM_QUIT).size(), 1u);
    EXPECT_EQ(m_ui->MessageTexts().size(), 2u);
    QCoreApplication::removePostedEvents(AfxGetThreadMessageTarget()); // the quit is not for a later loop
    // Objects waiting for their deferred deletion are destroyed here, while the test still runs,
    // as no event loop follows to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is closed by now, so the fixture's pointer to it must not be used again.
    m_main = nullptr;
}

TEST_F(WinAppTest, HelpOpensTheFileAtTheContextOrReportsAMissingFile) {
    // The file does not exist yet, so the first call ends in the message; the context it asked for
    // is remembered all the same.
    m_app->m_strHelpFilePath = ScratchPath("Hovlanek.HLP").c_str();
    m_app->WinHelp(50008);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to launch help."});
    EXPECT_EQ(m_app->m_dwLastHelpData, 50008u);
    // The temporary stream is closed at the end of this statement, so the file is there when
    // WinHelp looks for it.
    std::ofstream(m_app->m_strHelpFilePath.c_str()) << "help";
    m_app->WinHelp(50003);
    auto help = m_ui->Events(CUiRecorder::Help);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].text, m_app->m_strHelpFilePath);
    EXPECT_EQ(help[0].nType, HELP_CONTEXT);
    EXPECT_EQ(help[0].dwData, 50003u);

    // F1 in a dialog asks for the dialog's own context.
    CDialog dlg(20047);
    // The script runs while the dialog is open. It must end by pressing Cancel, otherwise DoModal
    // would not return.
    m_ui->AnswerDialog([](CDialog& d) {
        d.SetWindowContextHelpId(50009);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &f1);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    help = m_ui->Events(CUiRecorder::Help);
    // The recorder keeps the earlier help event, so the one from F1 is the second.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[1].dwData, 50009u);
    // With no window that has a context, the help finder.
    m_app->OnHelp();
    EXPECT_EQ(m_ui->Events(CUiRecorder::Help).back().nType, HELP_FINDER);
}

TEST_F(WinAppTest, TheWaitCursorNestsAndTheClipboardTakesAnImage) {
    {
        // Each cursor object lasts as long as its block, so leaving the inner one takes the depth
        // from 2 to 1 and still shows the wait cursor.
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_EQ(CWaitCursor::GetDepth(), 2);
        }
        // This has to stop the test on failure, because the next line dereferences the pointer.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(CWaitCursor::GetDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_TRUE(AfxSetClipboardImage(QImage(40, 30, QImage::Format_RGB32)));
    // A null image is refused before anything is recorded, so the size below is still the 40 by 30
    // of the first one.
    EXPECT_FALSE(AfxSetClipboardImage(QImage()));
    EXPECT_EQ(m_ui->m_nClipboardWidth, 40);
    EXPECT_EQ(m_ui->m_nClipboardHeight, 30);
}

} // namespace

namespace {

// An application as the program's would be: a main frame, the command line's shell command, then the
// message loop until something posts the quit.
class CStartApp : public CWinApp {
public:
    CStartApp() : CWinApp("VarlixStart") {}
    BOOL InitInstance() override {
        ++m_nInit;
        // The refusal comes before any window exists, which lets a test see the shutdown of an
        // application that never started.
        if (!m_bStart)
            return FALSE;
        auto* pMain = new CTestMainFrame;
        if (!pMain->LoadFrame(kMainFrameResource))
            return FALSE;
        // The main window and the template are both in place before the shell command, since
        // File/New makes its document from the template.
        m_pMainWnd = pMain;
        AddDocTemplate(new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CTestDoc),
                                             RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
        // The count is taken here because the documents are closed by the time AfxRunApplication
        // returns.
        m_nDocuments = GetOpenDocumentCount();
        // The quit is posted before the loop starts and waits in the queue, so the loop ends with
        // code 4 as soon as it reads it.
        AfxPostQuitMessage(4);
        return TRUE;
    }
    int ExitInstance() override {
        ++m_nExit;
        // Adding 10 shows in the result that the code passed through here: 4 becomes 14 after a
        // normal quit, and 0 becomes 10 after a failed start.
        return CWinApp::ExitInstance() + 10;
    }
    bool m_bStart = true;
    // The -1 of m_nDocuments cannot be a real count, so it tells a start that never got as far as
    // its documents.
    int m_nInit = 0, m_nExit = 0, m_nDocuments = -1;
};

TEST(StartUp, InitInstanceThenTheLoopUntilTheQuitThenTheCleanUp) {
    CUiRecorder ui;
    CStartApp app;
    char prog[] = "varlix";
    char* argv[] = {prog};
    EXPECT_EQ(AfxRunApplication(&app, 1, argv), 14); // the quit's code through ExitInstance
    EXPECT_EQ(app.m_nInit, 1);
    EXPECT_EQ(app.m_nExit, 1);
    EXPECT_EQ(app.m_nDocuments, 1); // File/New of the empty command line
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    // The help file lies beside the program, named after it.
    QFileInfo program(QCoreApplication::applicationFilePath());
    // Only the last suffix of the program's name is replaced, so a name with several dots keeps
    // the others.
    EXPECT_EQ(app.m_strHelpFilePath,
              (program.absolutePath() + "/" + program.completeBaseName() + ".HLP").toStdString());
}

TEST(StartUp, AFailedInitInstanceEndsWithoutTheLoop) {
    CUiRecorder ui;
    CStartApp app;
    app.m_bStart = false;
    char prog[] = "varlix", sw[] = "-Automation";
    char* argv[] = {prog, sw};
    // No loop ran, so there is no quit code and the 10 comes from ExitInstance alone.
    EXPECT_EQ(AfxRunApplication(&app, 2, argv), 10);
    // The command line leaves out the program's name and is kept even though InitInstance failed.
    EXPECT_EQ(app.m_lpCmdLine, "-Automation");
    EXPECT_EQ(app.m_nExit, 1);
}

} // namespace
