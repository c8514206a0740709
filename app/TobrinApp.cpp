// The application object: the program's static objects in their order, start-up, the idle hook,
// the File commands and About.
#include "app/TobrinApp.h"

#include "app/CmmControllerDriver.h"
#include "app/CommandMode.h"
#include "app/OleDataPort.h"
#include "app/TobrinDoc.h"
#include "platform/Automation.h"
#include "platform/DocTemplate.h"
#include "platform/FrameworkIds.h"
#include "platform/MDIChildWnd.h"
#include "platform/Message.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "ui/AboutDlg.h"
#include "ui/GraphicsView.h"
#include "ui/GraphicsViewFrame.h"
#include "ui/MainFrame.h"
#include "ui/MenuResources.h"
#include "ui/TobrinFileDialog.h"

#include <QCoreApplication>

// The program's static objects, built in this order and destroyed in the reverse one: the
// controller driver first, so that it outlives the application that calls it.  (The data port's
// class factory is the automation server the application starts.)
CCmmControllerDriver theController;
CTobrinApp theApp;

// clang-format off
BEGIN_MESSAGE_MAP(CTobrinApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CTobrinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CTobrinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_CLOSE, &CTobrinApp::CloseActiveDocument)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CTobrinApp::OnOpenRecentFile)
    ON_COMMAND(ID_APP_ABOUT, &CTobrinApp::OnAppAbout)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()
// clang-format on

namespace {
const char* const kRegistryKey = "Brevant";
// The raw command line that registers the automation server and quits, exactly.
const char* const kRegServerLine = "/REGSERVER";

const char* const kOpenDefaultExt = "QVT";
const char* const kOpenFilter = "Varlix File (*.qvt)|*.qvt|All Files (*.*)|*.*|";
const char* const kOpenTitle = "OPEN Varlix QVT File";

} // namespace

CTobrinApp* GetTobrinApp() {
    return dynamic_cast<CTobrinApp*>(AfxGetApp());
}

CString FolderOfPath(const CString& path) {
    const std::string& s = path.str();
    size_t cut = s.find_last_of("/\\");
    return cut == std::string::npos ? CString() : CString(s.substr(0, cut + 1));
}

CString HelpFileInDirectory(const CString& directory) {
    const std::string& d = directory.str();
    if (d.empty())
        return CTobrinApp::kHelpFileName;
    // A controller on this system names its folders with slashes; a backslash before the name
    // would make a file name that never exists.
    const char separator = d.find('/') == std::string::npos && d.find('\\') != std::string::npos ? '\\' : '/';
    std::string path = d;
    if (path.back() != separator)
        path += separator;
    return CString(path + CTobrinApp::kHelpFileName);
}

CTobrinApp::CTobrinApp() = default;

CTobrinApp::~CTobrinApp() {
    // The link goes before the application object: its bus connection needs no Qt afterwards.
    m_pAutomationServer.reset();
}

QDBusConnection CTobrinApp::ConnectAutomationBus() {
    return QDBusConnection::sessionBus();
}

bool CTobrinApp::StartAutomation() {
    m_automationBus = ConnectAutomationBus();
    const char* cause = nullptr;
    if (!m_automationBus.isConnected()) {
        cause = "there is no session bus";
    } else {
        m_pAutomationServer = std::make_unique<CAutomationServer>(
            m_automationBus, kBusName, kFactoryPath, kObjectInterface, DataPortMethods(), CreateDataPort);
        KeepForAttachedController(*m_pAutomationServer);
        if (!m_pAutomationServer->Register()) {
            m_pAutomationServer.reset();
            cause = "another program owns the name Tobrin.OleDataPort";
        }
    }
    if (!cause)
        return true;
    // Reported once the message loop runs; the program works on without a controller.
    CString text;
    AfxFormatString1(text, kIdsAutomationUnavailable, cause);
    AfxPostMessageBox(text, MB_OK | MB_ICONWARNING);
    return false;
}

bool CTobrinApp::WriteActivationEntry() {
    QString why;
    const QString exec = QCoreApplication::applicationFilePath();
    if (exec.isEmpty())
        why = "the program's path is unknown";
    else if (RegisterBusActivation(kBusName, exec, &why))
        return true;
    qWarning("The bus activation entry of %s was not written: %s.", kBusName, qUtf8Printable(why));
    return false;
}

BOOL CTobrinApp::InitInstance() {
    // 1. Saving, exporting and measuring stay disabled until the controller reports its locks.
    m_bSaveLocked = TRUE;
    m_bMeasureLocked = TRUE;
    // 2, 6. The automation link (the OLE start and the class factory): a missing bus or a name that
    // another program holds is reported and the program goes on.
    StartAutomation();
    // 3. Control containment and the dialogs' look.
    AfxEnableControlContainer();
    Enable3dControls();
    // 4. Settings under the registry key, with the recent-file list.
    SetRegistryKey(kRegistryKey);
    LoadStdProfileSettings(kRecentFiles);
    // 5. The document template.
    RegisterMenuResources();
    m_pDocTemplate = new CMultiDocTemplate(kDocTemplateId, RUNTIME_CLASS(CTobrinDoc),
                                           RUNTIME_CLASS(CGraphicsViewFrame), RUNTIME_CLASS(CGraphicsView));
    AddDocTemplate(m_pDocTemplate);
    // 7. The main frame.
    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(CMainFrame::kResourceId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return FALSE;
    m_pMainWnd = pMainFrame;
    // 8. The command line; unless the automation system started the program, its activation entry
    // is written again, by the process that owns the bus name only (another instance, or a build
    // started beside the running program, leaves the entry alone), and always for "/REGSERVER".
    m_cmdInfo = CCommandLineInfo();
    ParseCommandLine(m_cmdInfo);
    const bool registerServer = m_lpCmdLine == kRegServerLine;
    if (registerServer || (m_pAutomationServer && !m_cmdInfo.m_bRunEmbedded && !m_cmdInfo.m_bRunAutomated))
        WriteActivationEntry();
    // 9. Exactly "/REGSERVER": the message loop starts and ends at once.
    if (registerServer) {
        AfxPostQuitMessage(0);
        return TRUE;
    }
    // 10. A new document, the document named, or nothing for the automation switches.
    if (!ProcessShellCommand(m_cmdInfo))
        return FALSE;
    // 11.
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    // 12. The help file beside the framework's.
    m_strHelpFilePath = FolderOfPath(m_strHelpFilePath) + kHelpFileName;
    // 13.
    m_strDataDirectory.Empty();
    // 14. A start by the automation switch ends here.
    return m_cmdInfo.m_bRunAutomated ? FALSE : TRUE;
}

int CTobrinApp::ExitInstance() {
    // The link and its bus connection go while the application object of Qt still exists.
    m_pAutomationServer.reset();
    m_automationBus = QDBusConnection(QString());
    return CWinApp::ExitInstance();
}

BOOL CTobrinApp::OnIdle(LONG lCount) {
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame || !pFrame->MDIGetActive())
        return FALSE;
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pDoc)
        return FALSE;
    if (pFrame->m_bPendingPattern1 && pDoc->GetViewCount() > 0) {
        pFrame->OnPattern1();
        pFrame->m_bPendingPattern1 = FALSE;
    }
    if (CommandMode != LastPostedCommandMode) {
        pFrame->PostMessage(WM_COMMAND_MODE_CHANGED, static_cast<WPARAM>(LastPostedCommandMode),
                            static_cast<LPARAM>(CommandMode));
        LastPostedCommandMode = CommandMode;
    }
    return CWinApp::OnIdle(lCount);
}

void CTobrinApp::CloseActiveDocument() {
    CTobrinDoc* pDoc = GetActiveDoc();
    if (!pDoc)
        return;
    if (pDoc->IsModified() && !m_bSaveLocked && !pDoc->SaveModified())
        return;
    // With the save lock set a modified document goes without a prompt: its changes are lost.
    pDoc->OnCloseDocument();
}

void CTobrinApp::OnFileNew() {
    // A Cancel at the save prompt keeps the old document open beside the new one.
    CloseActiveDocument();
    CWinApp::OnFileNew();
}

void CTobrinApp::OnFileOpen() {
    CloseActiveDocument();
    CTobrinFileDialog dlg(TRUE, kOpenDefaultExt, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kOpenFilter,
                          m_pMainWnd);
    dlg.m_ofn.lpstrInitialDir = m_strDataDirectory;
    dlg.m_ofn.lpstrTitle = kOpenTitle;
    if (dlg.DoModal() != IDOK)
        return;
    const CString path = dlg.GetPathName();
    if (path.IsEmpty())
        return;
    OpenDocumentFile(path);
    // The folder is kept whether the file opened or not.
    const CString folder = FolderOfPath(path);
    if (!folder.IsEmpty())
        m_strDataDirectory = folder;
}

BOOL CTobrinApp::OnOpenRecentFile(UINT nID) {
    // Closed as File/Close closes it; a Cancel at the prompt keeps it open beside the recent file.
    CloseActiveDocument();
    CWinApp::OnOpenRecentFile(nID);
    return TRUE;
}

void CTobrinApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd);
    dlg.DoModal();
}
