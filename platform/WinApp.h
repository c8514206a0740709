#pragma once
// CWinApp: the application object.  The program defines exactly one, as a static object, derived
// from CWinApp; main() calls AfxWinMain, which makes the QApplication, runs InitInstance and then the
// message loop (Run) until WM_QUIT, and ExitInstance.
//
// The idle hook: whenever the event queue has drained, Run calls OnIdle(0), OnIdle(1), ... until it
// returns FALSE; any event but a repaint or a timer starts the count at 0 again.  CWinApp::OnIdle does
// the framework's idle work at count 0 (the main frame's command-UI update of menus, toolbar buttons
// and status panes, and its caption) and asks for no more after count 1; a derived OnIdle decides
// whether the framework's work runs at all by calling it or not.  A pass never starts inside another
// one, nor while the program is busy (platform/BusyState.h: a box, a dialog, a call's wait), since a
// pass may call the controller and wait for it.  RunIdle runs the passes by hand.
//
// Besides: the document templates and File/New, File/Open and the recent files; the command line;
// profile settings (QSettings under the registry key, "Brevant"); the help file.  This header
// includes no widget header.

#include "platform/CmdTarget.h"
#include "platform/CommandLineInfo.h"
#include "platform/ObList.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;
class QObject;

// Help commands of WinHelp.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Without a name, AfxWinMain gives it the string AFX_IDS_APP_TITLE.  Constructing one makes it the
    // application (AfxGetApp).
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    // The framework's steps.
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // The message loop with the idle hook; returns ExitInstance's result.
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL OnIdle(LONG lCount);
    // Idle passes by hand: OnIdle(0), OnIdle(1), ... until one returns FALSE (at most kMaxIdlePasses);
    // returns the number of passes.
    int RunIdle();
    static constexpr int kMaxIdlePasses = 1000;
    // Closes every document without asking, deletes the main window and the windows waiting to be
    // deleted (AfxWinMain does it after the loop; a test may call it).
    void ShutDown();
    // A message posted to the application (AfxPostThreadMessage): its ON_MESSAGE handler.
    virtual LRESULT OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The command line: m_lpCmdLine is the raw line (the arguments after the program, separated by
    // blanks, an argument with a blank quoted), m_args the arguments themselves.
    void SetCommandLine(int argc, char** argv);
    void SetCommandLine(const std::vector<CString>& args);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Runs File/New (through the application's own handler when it has one), opens the file, or
    // does nothing; FALSE when it failed (no main window after File/New, a file that did not open).
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // Opens a file: the document already open with that path is activated, else a template opens it.
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);
    BOOL SaveAllModified();
    int GetOpenDocumentCount() const;
    // The framework's file dialog for Open and Save As; FALSE when cancelled.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate);
    virtual void AddToRecentFileList(const char* lpszPathName);

    // Profile settings under organisation m_strRegistryKey and application m_strProfileName.
    void SetRegistryKey(const char* lpszRegistryKey);
    // Creates the recent-file list with nMaxMRU entries (at most 16) and reads it.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    // A missing or unreadable value gives the default.
    UINT GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault);
    BOOL WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);
    CString GetProfileString(const char* lpszSection, const char* lpszEntry,
                             const char* lpszDefault = nullptr);
    // A null value removes the entry, a null entry the whole section.
    BOOL WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue);

    // Help: the file is kept in m_strHelpFilePath (AfxRunApplication starts it beside the program, named
    // after it, with ".HLP"); WinHelp remembers the command and context and opens
    // the file with the desktop's opener when it exists ("Failed to launch help." otherwise).
    virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);

    // The framework's command handlers, named in the application's message map as needed:
    // ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew) and so on.
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnAppExit();
    // Help on the active window's context, or the help contents.
    void OnHelp();
    // The print service's set-up dialog for the application's printer (Print.cpp).
    void OnFilePrintSetup();

    // Nothing to do on this platform: dialog controls look as the desktop makes them.
    BOOL Enable3dControls() { return TRUE; }

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strHelpFilePath;
    CString m_lpCmdLine;
    std::vector<CString> m_args;
    int m_nCmdShow = 1;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    // The last help request.
    UINT m_nLastHelpCommand = 0;
    DWORD m_dwLastHelpData = 0;

protected:
    CObList m_templateList;
    int m_nExitCode = 0;
    CWinApp* m_pPreviousApp = nullptr;
    std::unique_ptr<QObject> m_pIdleDriver;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
// The program's main: QApplication, then AfxRunApplication.
int AfxWinMain(int argc, char** argv);
// The start-up once the QApplication exists: C numbers, the command line, InitApplication and
// InitInstance, the message loop when they succeed (else ExitInstance), and the clean-up of documents
// and windows; returns the exit code.
int AfxRunApplication(CWinApp* pApp, int argc, char** argv);
// Dialogs host no foreign controls here; kept for the start-up sequence.
inline void AfxEnableControlContainer() {}
