#pragma once
// CTobrinApp: the application object.  It starts the automation link that the CMM controller
// connects to, creates the main frame and the one document template, holds what the controller
// reports (probe tip, datum, the save and measure locks, the data directory), runs the idle hook
// that tells the main frame about command-mode changes, and handles File New, Open, Close, the
// recent files and Help/About.  The program's one instance is theApp; the rest of the program
// reaches the application that runs through GetTobrinApp.

#include "platform/CommandLineInfo.h"
#include "platform/WinApp.h"

#include <QDBusConnection>

#include <memory>

class CAutomationServer;
class CMultiDocTemplate;

class CTobrinApp : public CWinApp {
public:
    // The document template's resource: its description string and the document menu.
    static constexpr UINT kDocTemplateId = 20003;
    // "OLE initialization failed.  Make sure that the OLE libraries are the correct version."
    static constexpr UINT kIdsOleInitFailed = 20001;
    // The automation link could not start; the program goes on without a controller.
    static constexpr UINT kIdsAutomationUnavailable = 20004;
    // The name of the help file, beside the program and later in the controller's help directory.
    static constexpr const char* kHelpFileName = "Hovlanek.HLP";
    // The automation object on the bus.
    static constexpr const char* kBusName = "Tobrin.OleDataPort";
    static constexpr const char* kFactoryPath = "/Tobrin/OleDataPort";
    static constexpr const char* kObjectInterface = "Tobrin.OleDataPort";
    static constexpr int kRecentFiles = 8;

    CTobrinApp();
    ~CTobrinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    // Closes the active document; a modified one is asked about unless the save lock is set, in
    // which case its changes are dropped.  Nothing without an active document.
    void CloseActiveDocument();
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT nID);
    void OnAppAbout();

    // The automation link: running while the program owns its bus name.
    CAutomationServer* GetAutomationServer() const { return m_pAutomationServer.get(); }
    const QDBusConnection& GetAutomationBus() const { return m_automationBus; }

    CMultiDocTemplate* m_pDocTemplate = nullptr;
    double m_dTipDiameter = 0.0;
    CString m_strTipName = "Tip0";
    CString m_strDatumName = "UNKNOWN";
    BOOL m_bSaveLocked = TRUE;
    BOOL m_bMeasureLocked = TRUE;
    CString m_strDataDirectory;
    // The command line as the last InitInstance parsed it.
    CCommandLineInfo m_cmdInfo;

protected:
    // The bus the automation link runs on: the user's session bus.
    virtual QDBusConnection ConnectAutomationBus();
    // Starts the automation link; false (reported, not fatal) without a bus or with the name taken.
    bool StartAutomation();
    // Writes the session bus's activation entry for this program; false, with a warning on the
    // standard error that says why, when it cannot (a path that a service file cannot hold).
    bool WriteActivationEntry();

    QDBusConnection m_automationBus{QString()};
    std::unique_ptr<CAutomationServer> m_pAutomationServer;

    DECLARE_MESSAGE_MAP()
};

// The running application as a CTobrinApp; null when the application is another.
CTobrinApp* GetTobrinApp();
// The folder part of a path: up to and including its last separator ('/' or '\'); the path has none:
// empty.
CString FolderOfPath(const CString& path);
// The help file in a directory, joined with the separator the directory itself uses (a backslash
// only for a directory written with backslashes alone), none doubled; only the name for no directory.
CString HelpFileInDirectory(const CString& directory);

extern CTobrinApp theApp;
