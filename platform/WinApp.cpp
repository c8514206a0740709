// The application object: start-up and the message loop with its idle hook, documents, the
// command line, profile settings and help.
#include "platform/WinApp.h"

#include "platform/BusyState.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FileDialog.h"
#include "platform/FrameWnd.h"
#include "platform/FrameworkIds.h"
#include "platform/Guard.h"
#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"
#include "platform/StringTable.h"
#include "platform/UiService.h"
#include "platform/View.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <clocale>

// Carries the program from start-up to clean-up: AfxWinMain makes the QApplication, then
// AfxRunApplication sets the command line, initialises, runs the loop and shuts down, in that
// order. While the loop runs, a driver watches the events and turns each drained queue into an
// OnIdle pass. Requests for documents, from the shell, the menus or the recent files, walk the
// application's template list. Profile calls open their settings anew each time from the two names
// kept in the object.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()
// clang-format on

namespace {
// The newest living application object. Each one remembers the one before it and its destructor
// puts that back, so they must be destroyed in the reverse order of their making.
CWinApp* g_pApp = nullptr;

const QEvent::Type kIdleEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
CString FromQt(const QString& s) {
    return CString(s.toUtf8().toStdString());
}

// Runs the idle passes of the message loop: once the queue has drained (the dispatcher is about to
// block), a low-priority idle event is posted; its handler runs one OnIdle pass.  Any other event
// than a repaint or a timer tick means something happened, and the count starts at 0 again.
//
// A pass runs only at the top of the event loop: never inside another pass (whose command-UI update
// may call the controller and wait for it), nor while the program is busy (platform/BusyState.h: a
// message box, a dialog, an outgoing call's wait, an incoming call) or a modal widget or popup menu
// has its own loop.  The nested loops of those pieces of work emit aboutToBlock too; without these
// checks each of them would start a pass inside the one that waits.
class CIdleDriver : public QObject {
public:
    // Needs a living application object, which Run checks first. A filter installed there sees the
    // events of every object in the main thread, so input to any window restarts the count.
    explicit CIdleDriver(CWinApp* pApp) : m_pApp(pApp) {
        QCoreApplication::instance()->installEventFilter(this);
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnAboutToBlock(); });
    }
    ~CIdleDriver() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        // An idle pass that changes a window brings a repaint after it; if repaints counted as
        // activity, each such pass would set off the next.
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Timer:
            break;
        default:
            // The driver's own idle event comes through this filter too. Counted as activity, it
            // would put m_nCount back to 0 before each pass and the passes would never end.
            if (e->type() != kIdleEventType) {
                m_bMore = true;
                m_nCount = 0;
            }
        }
        return false;
    }

    bool event(QEvent* e) override {
        if (e->type() != kIdleEventType)
            return QObject::event(e);
        m_bPosted = false;
        // A pass refused here is not lost: m_bMore keeps its value and m_bPosted is already
        // cleared, so the next aboutToBlock outside the busy work can post again.
        if (m_bInPass || Blocked())
            return true;
        m_bInPass = true;
        BOOL more = FALSE;
        AfxCallGuarded([&] { more = m_pApp->OnIdle(m_nCount); });
        m_bInPass = false;
        // The base OnIdle returns TRUE for 0, which makes the count 1, and FALSE for 1, which ends
        // the round. An OnIdle that always wants more is stopped after counts 0 to 999, until
        // another event starts the count again.
        m_bMore = more && ++m_nCount < CWinApp::kMaxIdlePasses;
        return true;
    }

private:
    static bool Blocked() {
        if (AfxBusyDepth() > 0)
            return true;
        // The cast keeps the widget queries for programs that run on a QApplication; a plain
        // QCoreApplication has no modal widgets or popups.
        return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
               (QApplication::activeModalWidget() || QApplication::activePopupWidget());
    }

    void OnAboutToBlock() {
        if (!m_bMore || m_bPosted || m_bInPass || Blocked())
            return;
        m_bPosted = true;
        // Posting keeps the loop from blocking, and the low priority lets waiting events of normal
        // priority go first. m_bPosted holds the queue to one idle event at a time.
        QCoreApplication::postEvent(this, new QEvent(kIdleEventType), Qt::LowEventPriority);
    }

    CWinApp* m_pApp;
    LONG m_nCount = 0;
    bool m_bMore = true;
    bool m_bPosted = false;
    bool m_bInPass = false;
};

// QSettings cannot be copied, so this must stay a single return expression that builds the object
// directly in the caller's variable.
QSettings OpenSettings(const CWinApp& app) {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Utf8(app.m_strRegistryKey),
                     Utf8(app.m_strProfileName));
}

// QSettings separates groups with a slash, so section "Main\Window" and entry "Left" give
// "Main/Window/Left". Without an entry the key names the group itself, which remove() deletes with
// everything under it.
QString SettingsKey(const char* lpszSection, const char* lpszEntry) {
    QString section = Utf8(lpszSection);
    section.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!lpszEntry)
        return section;
    return section + QLatin1Char('/') + Utf8(lpszEntry);
}

// An empty argument becomes a pair of quotes so that it still shows in the joined line. Quotes
// inside an argument are not escaped, so code that needs the exact text must use m_args.
QString QuoteArgument(const CString& arg) {
    QString a = Utf8(arg);
    if (a.isEmpty() || a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('\t')))
        return QLatin1Char('"') + a + QLatin1Char('"');
    return a;
}
} // namespace

CWinApp* AfxGetApp() {
    return g_pApp;
}
CWnd* AfxGetMainWnd() {
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}
const char* AfxGetAppName() {
    return g_pApp ? g_pApp->m_strAppName.c_str() : "";
}

CWinApp::CWinApp(const char* lpszAppName) : m_strAppName(lpszAppName) {
    // A static application object is built before main(): nothing here may need Qt or the strings.
    m_strProfileName = m_strAppName;
    // One application at a time; a later one (a test's) stands in until it goes.
    m_pPreviousApp = g_pApp;
    g_pApp = this;
}

CWinApp::~CWinApp() {
    // The order matters: the driver goes first so that no idle pass reaches an object being
    // destroyed, and the templates go last because ShutDown closes the documents through them.
    m_pIdleDriver.reset();
    ShutDown();
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    if (g_pApp == this)
        g_pApp = m_pPreviousApp;
}

void CWinApp::ShutDown() {
    CloseAllDocuments(TRUE);
    if (QWidget* w = m_pMainWnd ? m_pMainWnd->GetSafeWidget() : nullptr) {
        // Cleared before the delete, so that code running during the window's destruction gets
        // null from AfxGetMainWnd and not a half-destroyed window.
        m_pMainWnd = nullptr;
        delete w;
    }
    m_pMainWnd = nullptr;
    // The event loop has ended by now, so objects waiting on deleteLater are deleted by hand; the
    // null receiver means those of every object.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    if (!QCoreApplication::instance())
        return ExitInstance();
    // The driver lives only as long as exec(), so it starts no passes during InitInstance or
    // ExitInstance.
    m_pIdleDriver = std::make_unique<CIdleDriver>(this);
    m_nExitCode = QCoreApplication::exec();
    m_pIdleDriver.reset();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0)
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
            pFrame->OnIdleUpdateCmdUI();
    return lCount < 1;
}

// With the base OnIdle this returns 2: count 0 asks for more and count 1 does not. Unlike the
// driver it looks at neither the busy depth nor modal windows, so the caller has to choose the
// moment.
int CWinApp::RunIdle() {
    int passes = 0;
    BOOL more = TRUE;
    while (more && passes < kMaxIdlePasses) {
        LONG count = passes++;
        AfxCallGuarded([&] { more = OnIdle(count); });
    }
    return passes;
}

LRESULT CWinApp::OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    DispatchMapMessage(message, wParam, lParam, result);
    return result;
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    SetCommandLine(args);
}

void CWinApp::SetCommandLine(const std::vector<CString>& args) {
    m_args = args;
    QStringList parts;
    for (const CString& a : args)
        parts << QuoteArgument(a);
    m_lpCmdLine = FromQt(parts.join(QLatin1Char(' ')));
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (size_t i = 0; i < m_args.size(); ++i) {
        const char* arg = m_args[i].c_str();
        bool bFlag = CCommandLineInfo::IsSwitch(arg);
        // The last parameter is TRUE only for the final argument. An empty command line makes no
        // call at all and leaves rCmdInfo as the caller set it up.
        rCmdInfo.ParseParam(bFlag ? arg + 1 : arg, bFlag, i + 1 == m_args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The message map is tried first so that an application's own File/New handler wins;
        // OnFileNew serves those that name none.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Print the document and end: the program quits after a print from the shell.
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd)
            m_pMainWnd->SendCommand(ID_FILE_PRINT_DIRECT);
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    default:
        return TRUE;
    }
}

// The list owns its templates and the destructor deletes them, so they must come from new.
// Refusing a duplicate also prevents a second delete.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate && !m_templateList.Find(pTemplate))
        m_templateList.AddTail(pTemplate);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate* pBest = nullptr;
    CDocument* pOpenDoc = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        CDocTemplate::Confidence c = pTemplate->MatchDocType(lpszFileName, pMatch);
        // Strictly greater, so among templates of equal confidence the one added first wins, and
        // one that answers noAttempt is never chosen.
        if (c > best) {
            best = c;
            pBest = pTemplate;
            pOpenDoc = pMatch;
        }
    }
    if (best == CDocTemplate::yesAlreadyOpen) {
        // A document without a view has no frame to activate and is simply returned.
        POSITION vpos = pOpenDoc->GetFirstViewPosition();
        if (vpos)
            if (CFrameWnd* pFrame = pOpenDoc->GetNextView(vpos)->GetParentFrame())
                pFrame->ActivateFrame();
        return pOpenDoc;
    }
    if (!pBest) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    // The template gets an absolute path, so the document's name does not depend on a later change
    // of directory: "a.txt" opened in /work becomes "/work/a.txt".
    CString path = FromQt(QFileInfo(Utf8(lpszFileName)).absoluteFilePath());
    return pBest->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

// Stops at the first template that refuses; the ones after it are not asked.
BOOL CWinApp::SaveAllModified() {
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

int CWinApp::GetOpenDocumentCount() const {
    int n = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        n += GetNextDocTemplate(pos)->GetDocumentCount();
    return n;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    CString filter, defExt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        if (pTemplate && t != pTemplate)
            continue;
        CString name, ext;
        if (t->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
            t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            // Name "Text" and extension ".txt" add "Text|*.txt|" and, from the first template that
            // has both strings, the default extension "txt". The extension needs its own dot here,
            // since only the star is put before it.
            filter += name + "|*" + ext + "|";
            if (defExt.IsEmpty())
                defExt = ext.GetAt(0) == '.' ? ext.Mid(1) : ext;
        }
    }
    filter += AfxLoadString(AFX_IDS_ALLFILTER) + "|*.*|";
    CFileDialog dlg(bOpenFileDialog, defExt, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags,
                    filter, m_pMainWnd);
    dlg.m_ofn.lpstrTitle = AfxLoadString(nIDSTitle);
    // On cancel fileName keeps the name the caller passed in, which also served as the dialog's
    // initial name.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::AddToRecentFileList(const char* lpszPathName) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

// Call this before any profile read or write, since both names decide where the settings lie. It
// also resets the profile name to the application's name, so a different one must be set
// afterwards.
void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_strProfileName = m_strAppName;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    nMaxMRU = std::min<UINT>(nMaxMRU, CRecentFileList::kMaxSize);
    // An existing list is dropped without being written. With 0 entries none replaces it, and the
    // recent-file handlers and SaveStdProfileSettings allow for the null pointer.
    m_pRecentFileList.reset();
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List", "File%d",
                                                          static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

UINT CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) {
    QSettings settings = OpenSettings(*this);
    QVariant v = settings.value(SettingsKey(lpszSection, lpszEntry));
    bool ok = false;
    // Read through text, so a stored number and the string " 12 " both work, while "12px" fails to
    // convert and gives the default. A negative value comes back wrapped to unsigned; the caller
    // casts it to int to recover it.
    int n = v.isValid() ? v.toString().trimmed().toInt(&ok) : 0;
    return static_cast<UINT>(ok ? n : nDefault);
}

BOOL CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue) {
    QSettings settings = OpenSettings(*this);
    settings.setValue(SettingsKey(lpszSection, lpszEntry), nValue);
    // Writes the change out now, so that the status below covers the write itself and not just the
    // change in memory.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

CString CWinApp::GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault) {
    QSettings settings = OpenSettings(*this);
    QVariant v = settings.value(SettingsKey(lpszSection, lpszEntry));
    // Only a missing entry gives the default; a stored empty string is returned as empty.
    if (!v.isValid())
        return CString(lpszDefault);
    // An unquoted value with commas reads back as a list.
    if (v.metaType().id() == QMetaType::QStringList)
        return FromQt(v.toStringList().join(QLatin1String(", ")));
    return FromQt(v.toString());
}

BOOL CWinApp::WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue) {
    QSettings settings = OpenSettings(*this);
    if (!lpszEntry)
        settings.remove(SettingsKey(lpszSection, nullptr));
    else if (!lpszValue)
        settings.remove(SettingsKey(lpszSection, lpszEntry));
    else
        settings.setValue(SettingsKey(lpszSection, lpszEntry), Utf8(lpszValue));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
    // Recorded before anything can fail, so the last request can be read even when no help file
    // opens.
    m_nLastHelpCommand = nCmd;
    m_dwLastHelpData = dwData;
    if (nCmd == HELP_QUIT)
        return;
    if (!QFileInfo(Utf8(m_strHelpFilePath)).isFile() ||
        !AfxGetUiService().OpenHelpFile(m_strHelpFilePath, nCmd, dwData))
        AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

void CWinApp::OnFileNew() {
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos)
        GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString newName;
    if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(newName);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList)
        return FALSE;
    // The command IDs run in step with the list, so ID_FILE_MRU_FILE1 + 2 is index 2. An empty
    // slot still returns TRUE, as the command was handled; only a missing list returns FALSE.
    int nIndex = static_cast<int>(nID) - static_cast<int>(ID_FILE_MRU_FILE1);
    CString path = (*m_pRecentFileList)[nIndex];
    if (path.IsEmpty())
        return TRUE;
    // A file that no longer opens leaves the list.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // In a menu the first ID stands for the whole list, which UpdateMenu fills in one go. Other
    // IDs, and updates without a menu, only enable or disable their own slot.
    if (pCmdUI->m_pMenu && pCmdUI->m_nID == ID_FILE_MRU_FILE1) {
        m_pRecentFileList->UpdateMenu(pCmdUI);
        return;
    }
    int nIndex = static_cast<int>(pCmdUI->m_nID) - static_cast<int>(ID_FILE_MRU_FILE1);
    pCmdUI->Enable(!(*m_pRecentFileList)[nIndex].IsEmpty());
}

void CWinApp::OnAppExit() {
    // Closing goes through the main window's own WM_CLOSE handling and does not quit the loop
    // directly; without a main window the command does nothing.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() {
    CWnd* pWnd = CWnd::GetActiveWindow();
    DWORD context = pWnd ? pWnd->GetWindowContextHelpId() : 0;
    if (context)
        WinHelp(context, HELP_CONTEXT);
    else
        WinHelp(0, HELP_FINDER);
}

int AfxRunApplication(CWinApp* pApp, int argc, char** argv) {
    // Numbers in files and texts are written and read in the C locale, whatever Qt adopted.
    std::setlocale(LC_NUMERIC, "C");
    // The name is filled in here because a static application object is built too early to load
    // strings. It must be set before InitInstance, whose profile calls use it.
    if (pApp->m_strAppName.IsEmpty()) {
        pApp->m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
        pApp->m_strProfileName = pApp->m_strAppName;
    }
    // The help file lies beside the program and is named after it, unless the program chose one.
    if (pApp->m_strHelpFilePath.IsEmpty()) {
        // Only the last suffix is cut, so a program file "view.2.exe" gives "view.2.HLP".
        QFileInfo program(QCoreApplication::applicationFilePath());
        if (!program.fileName().isEmpty())
            pApp->m_strHelpFilePath =
                FromQt(program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".HLP")));
    }
    pApp->SetCommandLine(argc, argv);
    BOOL started = FALSE;
    AfxCallGuarded([&] { started = pApp->InitApplication() && pApp->InitInstance(); });
    // When initialisation fails the loop is skipped but ExitInstance still runs; the base one
    // returns m_nExitCode, which is 0 unless the program has set it.
    int code = started ? pApp->Run() : pApp->ExitInstance();
    pApp->ShutDown();
    return code;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    // Must outlive every widget: AfxRunApplication has shut the windows down before this local
    // object is destroyed on return.
    QApplication qapp(argc, argv);
    return AfxRunApplication(pApp, argc, argv);
}
