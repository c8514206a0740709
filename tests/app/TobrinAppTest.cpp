// The application object: start-up by command line (register-and-quit, the automation switches, a
// file, help path, activation entry), a missing or taken bus, the idle hook's mode pairs and
// pattern 1, and the File commands New, Open, Close and the recent files with and without the
// save lock.
#include "AppFixture.h"

#include "app/CommandIds.h"
#include "foundation/PntCloud.h"
#include "platform/Automation.h"
#include "platform/DocTemplate.h"
#include "platform/FileDialog.h"
#include "platform/FrameworkIds.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// QStandardPaths' generic data location follows XDG_DATA_HOME, which the test main points into a
// scratch folder before anything reads it. The tests may therefore delete and rewrite this entry
// without touching the one in the user's own data folder.
fs::path ActivationFile() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
           "dbus-1/services/Tobrin.OleDataPort.service";
}

// A test runs the start-up with Start, sends commands to the main frame as its menus would, and
// reads the outcome from the document count, the events recorded in m_ui and the messages a
// CPostWatcher saw posted.
class TobrinAppTest : public AppTest {
protected:
    // A stored document with one point cloud, at a fresh path.
    std::string StoredDocument(const char* name) {
        std::string path = ScratchPath(name);
        // A local document, gone when the function returns, so what a test opens later can come
        // only from the file.
        CTobrinDoc doc;
        doc.AddEntity(new CPntCloud(20, 0, 0));
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and do not compile
        // in a function that returns a string.
        EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        return path;
    }
    std::vector<CPostedMessage> ModeChanges(const CPostWatcher& w) {
        return w.Posted(WM_COMMAND_MODE_CHANGED);
    }
};

TEST_F(TobrinAppTest, StartUpFollowsTheCommandLine) {
    // Only the exact raw line "/REGSERVER" quits at once; anything else is an ordinary command line.
    std::string stored = StoredDocument("start.qvt");
    // The result is what Start returns; the other three fields are what it leaves behind: open
    // documents, a posted WM_QUIT and the activation file on disk.
    struct Case {
        const char* what;
        std::vector<CString> args;
        BOOL result;
        int documents;
        bool quitPosted;
        bool activationWritten;
    };
    // "/REGSERVER" alone writes the entry, posts the quit and opens nothing. With "-Embedding"
    // after it the line no longer matches exactly, and the outcome is that of "-Embedding" alone:
    // no document, no quit, no entry. The missing document shows that the entry is written even
    // when Start returns FALSE.
    const Case cases[] = {
        {"no arguments", {}, TRUE, 1, false, true},
        {"register and quit", {"/REGSERVER"}, TRUE, 0, true, true},
        {"lower case", {"/regserver"}, TRUE, 1, false, true},
        {"followed by more", {"/REGSERVER", "-Embedding"}, TRUE, 0, false, false},
        {"embedding", {"-Embedding"}, TRUE, 0, false, false},
        {"automation", {"/Automation"}, FALSE, 0, false, false},
        {"a document", {stored.c_str()}, TRUE, 1, false, true},
        {"a missing document", {ScratchPath("missing.qvt").c_str()}, FALSE, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp for the test and will call TearDown after it, so
        // this order keeps the calls paired while each row gets a fresh start.
        TearDown();
        SetUp();
        // An entry left by the row before would make the existence check below pass or fail for
        // the wrong start. Removing a file that is not there is no error.
        fs::remove(ActivationFile());
        // Created before Start, because the quit is posted during the start-up itself.
        CPostWatcher watcher;
        EXPECT_EQ(Start(c.args), c.result);
        EXPECT_EQ(DocumentCount(), c.documents);
        EXPECT_EQ(watcher.Posted(WM_QUIT).size(), c.quitPosted ? 1u : 0u);
        EXPECT_EQ(fs::exists(ActivationFile()), c.activationWritten);
        // Locks set until the controller reports its own; the main window and its template exist.
        EXPECT_TRUE(m_app->m_bSaveLocked);
        EXPECT_TRUE(m_app->m_bMeasureLocked);
        ASSERT_NE(GetMainFrame(), nullptr);
        EXPECT_EQ(m_app->m_pDocTemplate->GetResourceId(), CTobrinApp::kDocTemplateId);
        QCoreApplication::removePostedEvents(AfxGetThreadMessageTarget(), 0); // no quit for a later loop
    }
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to open document."});
}

TEST_F(TobrinAppTest, ASuccessfulStartShowsTheMenusAndMovesTheHelpFileBesideTheProgram) {
    // Only the folder of this path survives: "/opt/varlix/" is kept and the file name is replaced.
    m_app->m_strHelpFilePath = "/opt/varlix/varlix.HLP";
    // Set to something first, so that the empty string expected below shows that the start-up
    // resets it.
    m_app->m_strDataDirectory = "/old/";
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_strHelpFilePath, "/opt/varlix/Hovlanek.HLP");
    EXPECT_EQ(m_app->m_strDataDirectory, "");
    EXPECT_EQ(m_app->m_strTipName, "Tip0");
    EXPECT_EQ(m_app->m_strDatumName, "UNKNOWN");
    CMainFrame* pFrame = GetMainFrame();
    EXPECT_TRUE(pFrame->IsWindowVisible());
    EXPECT_EQ(pFrame->GetMenuResource(), 20003u); // the document's menu, with File/New's document
    CString text;
    pFrame->GetMenu()->GetMenuString(5, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&View");
    // Positions count from zero and include separators, so an item inserted ahead of one of these
    // moves the check to a different entry.
    pFrame->GetMenu()->GetSubMenu(5)->GetSubMenu(10)->GetMenuString(8, text, MF_BYPOSITION);
    EXPECT_EQ(text, "empty");
    EXPECT_NE(m_app->GetAutomationServer(), nullptr);

    // Without a folder the help file is looked for where the program runs.
    TearDown();
    SetUp();
    m_app->m_strHelpFilePath = "varlix.HLP";
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_strHelpFilePath, "Hovlanek.HLP");
}

TEST_F(TobrinAppTest, WithoutTheAutomationLinkTheProgramStartsAndSaysWhy) {
    struct Case {
        const char* what;
        bool noBus;
        const char* cause;
    };
    const Case cases[] = {
        {"no bus", true, "there is no session bus"},
        {"name taken", false, "another program owns the name Tobrin.OleDataPort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The taken name needs a real bus to be taken on. Without a running private one this row
        // is passed over, and only the row without a bus is checked.
        if (!c.noBus && !PrivateBus::Instance().IsRunning())
            continue;
        TearDown();
        SetUp();
        QDBusConnection other =
            c.noBus ? QDBusConnection(QString()) : PrivateBus::Instance().Connect("holder");
        if (!c.noBus) {
            // The name is claimed on a second connection before Start, so the program finds it
            // already owned.
            ASSERT_TRUE(other.registerService(CTobrinApp::kBusName));
        }
        m_app->m_bNoBus = c.noBus;
        // The instance that owns the name keeps its activation entry.
        fs::create_directories(ActivationFile().parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Start could replace it.
        std::ofstream(ActivationFile()) << "the first instance's entry\n";
        EXPECT_TRUE(Start());
        EXPECT_EQ(m_app->GetAutomationServer(), nullptr);
        std::ifstream entry(ActivationFile());
        std::string text;
        std::getline(entry, text);
        EXPECT_EQ(text, "the first instance's entry");
        EXPECT_EQ(DocumentCount(), 1);
        EXPECT_TRUE(m_ui->MessageTexts().empty()); // shown once the message loop runs
        DeliverPosted();
        EXPECT_EQ(
            m_ui->MessageTexts(),
            std::vector<CString>{CString("The automation link could not start: ") + c.cause +
                                 ".\nThe CMM controller cannot connect to Varlix; everything else works."});
        // The comparison above is with the whole list of messages, so none may be left for the
        // next row.
        m_ui->Clear();
        // Closing the connection makes the bus release the name it held.
        if (!c.noBus)
            PrivateBus::Disconnect("holder");
    }
}

TEST_F(TobrinAppTest, TheIdleHookPostsModeChangesOnlyWithAnActiveDocument) {
    ASSERT_TRUE(Start({"-Embedding"})); // no document
    CMainFrame* pFrame = GetMainFrame();
    CPostWatcher watcher;
    CommandMode = MODE_TRANSFORM;
    // Without a document the pass posts nothing and also leaves LastPostedCommandMode at
    // MODE_IDLE, so the change is still there to report later.
    m_app->RunIdle();
    EXPECT_TRUE(ModeChanges(watcher).empty());
    EXPECT_EQ(LastPostedCommandMode, MODE_IDLE);

    // The first idle pass with a document reports the change as one (left, entered) pair.
    CTobrinDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    // A new document only requests the pattern; the idle pass that follows applies it and clears
    // the flag.
    EXPECT_TRUE(pFrame->m_bPendingPattern1);
    m_app->RunIdle();
    // The second pass finds the mode equal to the last one posted and must add nothing, hence one
    // message after two passes.
    m_app->RunIdle();
    auto posted = ModeChanges(watcher);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].pWnd, pFrame);
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(MODE_IDLE));
    EXPECT_EQ(posted[0].lParam, MODE_TRANSFORM);
    EXPECT_EQ(pFrame->m_nWindowPattern, 1);
    EXPECT_FALSE(pFrame->m_bPendingPattern1);

    CommandMode = MODE_EDIT;
    m_app->RunIdle();
    posted = ModeChanges(watcher);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].wParam, static_cast<WPARAM>(MODE_TRANSFORM));
    EXPECT_EQ(posted[1].lParam, MODE_EDIT);

    // A change while the document is gone waits for the next active document.
    m_app->CloseActiveDocument();
    CommandMode = MODE_IDLE;
    m_app->RunIdle();
    EXPECT_EQ(ModeChanges(watcher).size(), 2u);
    NewDocument();
    m_app->RunIdle();
    posted = ModeChanges(watcher);
    ASSERT_EQ(posted.size(), 3u);
    // The left mode is the last one posted, MODE_EDIT, although the mode changed while no document
    // was open.
    EXPECT_EQ(posted[2].wParam, static_cast<WPARAM>(MODE_EDIT));
    EXPECT_EQ(posted[2].lParam, MODE_IDLE);
}

TEST_F(TobrinAppTest, FileNewAndCloseDropAModifiedDocumentWithoutAPromptWhileSaveIsLocked) {
    ASSERT_TRUE(Start());
    CTobrinDoc* pOld = GetActiveDoc();
    // A copy of the title, since the old document is destroyed by File/New and must not be read
    // through pOld afterwards.
    const CString oldTitle = pOld->GetTitle();
    pOld->AddEntity(new CPntCloud(20, 0, 0));
    ASSERT_TRUE(pOld->IsModified());
    GetMainFrame()->SendCommand(ID_FILE_NEW);
    EXPECT_TRUE(m_ui->Events().empty());
    EXPECT_EQ(DocumentCount(), 1);
    // Titles are compared rather than pointers, because a new document could be allocated at the
    // address of the old one.
    EXPECT_NE(GetActiveDoc()->GetTitle(), oldTitle);
    EXPECT_TRUE(GetActiveDoc()->m_entities.IsEmpty());

    GetActiveDoc()->SetModifiedFlag();
    GetMainFrame()->SendCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(m_ui->Events().empty());
    EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(TobrinAppTest, UnlockedAModifiedDocumentIsAskedAboutAndCancelKeepsIt) {
    ASSERT_TRUE(Start());
    // Cleared only after Start, which leaves the lock set.
    m_app->m_bSaveLocked = FALSE;
    CTobrinDoc* pOld = GetActiveDoc();
    pOld->SetModifiedFlag();
    // File/New: Cancel keeps the old document beside the new one.
    m_ui->AnswerMessageBox(IDCANCEL);
    GetMainFrame()->SendCommand(ID_FILE_NEW);
    // Reading the title through pOld is valid here only because Cancel kept that document alive.
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Save changes to " + pOld->GetTitle() + "?"});
    EXPECT_EQ(DocumentCount(), 2);
    // File/Close: Cancel keeps it, No closes it.
    CTobrinDoc* pNew = GetActiveDoc();
    EXPECT_NE(pNew, pOld);
    // The new document is unmodified and would close without a question, so it is marked to bring
    // up the prompt.
    pNew->SetModifiedFlag();
    m_ui->AnswerMessageBox(IDCANCEL);
    GetMainFrame()->SendCommand(ID_FILE_CLOSE);
    EXPECT_EQ(DocumentCount(), 2);
    // The answer is queued before the command, because the prompt opens and is answered inside
    // SendCommand.
    m_ui->AnswerMessageBox(IDNO);
    GetMainFrame()->SendCommand(ID_FILE_CLOSE);
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(TobrinAppTest, FileOpenClosesTheActiveDocumentFirstAndKeepsTheFolderChosen) {
    ASSERT_TRUE(Start());
    m_app->m_strDataDirectory = "/data/parts/";
    m_ui->AnswerFileDialogCancel();
    GetMainFrame()->SendCommand(ID_FILE_OPEN);
    EXPECT_EQ(DocumentCount(), 0); // closed before the dialog, though nothing was opened
    auto dialogs = m_ui->Events(CUiRecorder::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "OPEN Varlix QVT File");
    EXPECT_EQ(dialogs[0].caption, "Varlix File (*.qvt)|*.qvt|All Files (*.*)|*.*|");
    EXPECT_EQ(dialogs[0].path, "/data/parts/");
    EXPECT_EQ(dialogs[0].nType, static_cast<UINT>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
    EXPECT_EQ(m_app->m_strDataDirectory, "/data/parts/");

    // A file that opens, and one that does not: the folder is kept either way.
    std::string good = StoredDocument("good.qvt");
    std::string bad = ScratchPath("bad.qvt");
    std::ofstream(bad) << "no document";
    m_ui->AnswerFileDialog(good.c_str());
    GetMainFrame()->SendCommand(ID_FILE_OPEN);
    ASSERT_EQ(DocumentCount(), 1);
    EXPECT_EQ(GetActiveDoc()->m_pointClouds.GetCount(), 1);
    EXPECT_EQ(m_app->m_strDataDirectory, FolderOfPath(good.c_str()));
    m_ui->AnswerFileDialog(bad.c_str());
    GetMainFrame()->SendCommand(ID_FILE_OPEN);
    // The good document was closed before the dialog and the bad file gave none in its place, so
    // the count falls from 1 to 0.
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Unexpected file format."});
    EXPECT_EQ(m_app->m_strDataDirectory, FolderOfPath(bad.c_str()));
}

TEST_F(TobrinAppTest, ARecentFileWithCancelAtThePromptOpensBesideTheModifiedDocument) {
    ASSERT_TRUE(Start());
    std::string recent = StoredDocument("recent.qvt");
    // The list is filled directly, so that the first recent-file command has this path to open.
    m_app->m_pRecentFileList->Add(recent.c_str());
    m_app->m_bSaveLocked = FALSE;
    CTobrinDoc* pOld = GetActiveDoc();
    pOld->SetModifiedFlag();
    m_ui->AnswerMessageBox(IDCANCEL);
    GetMainFrame()->SendCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(m_ui->MessageTexts().size(), 1u);
    ASSERT_EQ(DocumentCount(), 2);
    EXPECT_EQ(GetActiveDoc()->GetPathName(), recent.c_str());

    // With the save lock the modified document goes without a prompt.
    m_app->m_bSaveLocked = TRUE;
    // The active document is now the recent file itself, so the command closes and reopens that
    // one while the older document stays: 2 - 1 + 1 = 2.
    GetActiveDoc()->SetModifiedFlag();
    m_ui->Clear();
    GetMainFrame()->SendCommand(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    EXPECT_EQ(DocumentCount(), 2); // closed and opened again
}

TEST_F(TobrinAppTest, AboutShowsItsDialog) {
    ASSERT_TRUE(Start());
    m_ui->AnswerDialogOk();
    GetMainFrame()->SendCommand(ID_APP_ABOUT);
    auto dialogs = m_ui->Events(CUiRecorder::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "About Varlix");
    EXPECT_EQ(dialogs[0].nAnswer, IDOK);
}

TEST(FolderOfPath, CutsAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // Both slash and backslash count as separators and the separator stays in the result, so a
    // file name can be appended directly. A path without one gives an empty folder.
    const Case cases[] = {
        {"/data/parts/a.qvt", "/data/parts/"},
        {"C:\\cmm\\help\\x.hlp", "C:\\cmm\\help\\"},
        {"a.qvt", ""},
        {"/", "/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

TEST(HelpFileInDirectory, JoinsWithTheDirectorysOwnSeparator) {
    struct Case {
        const char* directory;
        const char* path;
    };
    // The separator added is the kind the directory already uses, and one at its end is not
    // doubled. "help" has none to copy and gets a slash; an empty directory gets none, since
    // "/Hovlanek.HLP" would point at the root.
    const Case cases[] = {
        {"/opt/cmm/help", "/opt/cmm/help/Hovlanek.HLP"},
        {"/opt/cmm/help/", "/opt/cmm/help/Hovlanek.HLP"},
        {"C:\\cmm\\help", "C:\\cmm\\help\\Hovlanek.HLP"},
        {"C:\\cmm\\help\\", "C:\\cmm\\help\\Hovlanek.HLP"},
        {"help", "help/Hovlanek.HLP"},
        {"", "Hovlanek.HLP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpFileInDirectory(c.directory), c.path) << c.directory;
}

} // namespace
