// The Qt implementation of the user-interface service, and the service switch.
#include "platform/QtUiService.h"

#include "platform/BusyState.h"
#include "platform/Clipboard.h"
#include "platform/ColorDialog.h"
#include "platform/Dialog.h"
#include "platform/FileDialog.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/QtDialogParent.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QUrl>

namespace {
// Puts the program's questions to the user and its desktop requests through one switchable
// service. AfxGetUiService returns a fixed wrapper, which opens a busy scope around the modal
// calls and passes each call to the service set here, or to the Qt service while this is null. The
// Qt methods translate between the framework's dialog objects and Qt widgets: settings go in
// before exec, and the choice is written back after an accepting answer. The pointer does not own
// its service.
CUiService* g_pService = nullptr;

// Takes null as empty text; other input must be UTF-8.
QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}

// "Name (*.a *.b)" as QFileDialog reads it; a description that already ends in its patterns stays.
QString QtFilter(const CFileFilter& f) {
    QStringList patterns;
    for (const CString& p : f.patterns)
        patterns << Utf8(p);
    QString desc = Utf8(f.description).trimmed();
    // Patterns *.a and *.b give the tail "(*.a *.b)". The comparison is exact, so a description
    // that lists them in another order still gets the tail appended.
    QString tail = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    if (desc.endsWith(tail))
        return desc;
    return desc.isEmpty() ? tail : desc + QLatin1Char(' ') + tail;
}
} // namespace

namespace {
// The Qt service is made on the first call, even when another one is installed, and then lives
// until the program ends.
CUiService& InstalledService() {
    static CQtUiService qtService;
    return g_pService ? *g_pService : qtService;
}

// Every question to the user is a modal loop of the program's own: the program is busy while it
// lasts, whichever service answers it.
class CBusyUiService : public CUiService {
public:
    int ShowMessageBox(const CString& text, const CString& caption, UINT nType) override {
        CBusyScope busy;
        return InstalledService().ShowMessageBox(text, caption, nType);
    }
    int RunModalDialog(CDialog& dlg) override {
        CBusyScope busy;
        return InstalledService().RunModalDialog(dlg);
    }
    int RunFileDialog(CFileDialog& dlg) override {
        CBusyScope busy;
        return InstalledService().RunFileDialog(dlg);
    }
    int RunColorDialog(CColorDialog& dlg) override {
        CBusyScope busy;
        return InstalledService().RunColorDialog(dlg);
    }
    UINT TrackPopupMenu(CMenu& menu, int x, int y) override {
        CBusyScope busy;
        return InstalledService().TrackPopupMenu(menu, x, y);
    }
    // No busy scope here or for the clipboard image, as neither call asks the user a question.
    BOOL OpenHelpFile(const CString& path, UINT nCmd, DWORD dwData) override {
        return InstalledService().OpenHelpFile(path, nCmd, dwData);
    }
    BOOL SetClipboardImage(const QImage& image) override {
        return InstalledService().SetClipboardImage(image);
    }
};
} // namespace

CUiService& AfxGetUiService() {
    static CBusyUiService busyService;
    return busyService;
}

// Keep the returned pointer to put the former service back later; null stands for the Qt service
// and may be passed in again.
CUiService* AfxSetUiService(CUiService* pService) {
    CUiService* previous = g_pService;
    g_pService = pService;
    return previous;
}

BOOL AfxSetClipboardImage(const QImage& image) {
    return AfxGetUiService().SetClipboardImage(image);
}

// Splits nType into its icon, button and default-button fields, sets up the box from them and maps
// the pressed button back to its ID. Widgets need a QApplication, so without one nothing is shown
// and the caller gets the answer for Esc.
int CQtUiService::ShowMessageBox(const CString& text, const CString& caption, UINT nType) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return AfxEscapeAnswer(nType);
    CArrowCursor arrow;
    QMessageBox box(DialogParent(nullptr));
    box.setWindowTitle(Utf8(caption));
    box.setText(Utf8(text));
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Button {
        QMessageBox::StandardButton button;
        int answer;
    };
    // The order counts, since the default-button number is an index into this list. The same list
    // turns the pressed button into the answer after exec.
    std::vector<Button> buttons;
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Button& b : buttons)
        box.addButton(b.button);
    // The default-button field counts in steps of 0x100: MB_DEFBUTTON2 gives index 1, which is No
    // in a Yes/No box. An index past the end, such as 2 with a lone OK button, falls back to the
    // first button.
    size_t def = (nType & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    int pressed = box.exec();
    for (const Button& b : buttons)
        if (pressed == b.button)
            return b.answer;
    // Closed without a button (Esc, the close box, the loop ending).
    return AfxEscapeAnswer(nType);
}

// The dialog loop runs only if BeginModalState agrees. EndModalState is called either way, and the
// result is read after it.
int CQtUiService::RunModalDialog(CDialog& dlg) {
    CArrowCursor arrow;
    if (dlg.BeginModalState())
        dlg.exec();
    dlg.EndModalState();
    return dlg.GetResult();
}

// Copies the settings of dlg into a QFileDialog, runs it and stores the path only on acceptance;
// after a cancel SetPathName is not called.
int CQtUiService::RunFileDialog(CFileDialog& dlg) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    CArrowCursor arrow;
    QFileDialog fd(DialogParent(dlg.m_pParentWnd), Utf8(dlg.m_ofn.lpstrTitle),
                   Utf8(dlg.m_ofn.lpstrInitialDir));
    // Qt's own dialog is a real widget tree, which the F1 shortcut and the search for the button
    // box below rely on; a native dialog would have no such children.
    fd.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const CFileFilter& f : dlg.GetFilters())
        filters << QtFilter(f);
    if (!filters.isEmpty())
        fd.setNameFilters(filters);
    if (dlg.IsOpenDialog()) {
        fd.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile makes the dialog refuse a name that does not exist; AnyFile lets the user
        // type a new one.
        fd.setFileMode((dlg.m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
    } else {
        fd.setAcceptMode(QFileDialog::AcceptSave);
        fd.setFileMode(QFileDialog::AnyFile);
        // The extension may come with or without its dot: ".txt" and "txt" both give the suffix
        // "txt", which Qt adds to a name typed without one.
        QString ext = Utf8(dlg.m_strDefExt);
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        fd.setDefaultSuffix(ext);
        // The Qt option is the negative of the flag: the overwrite question appears only when
        // OFN_OVERWRITEPROMPT is set.
        fd.setOption(QFileDialog::DontConfirmOverwrite, !(dlg.m_ofn.Flags & OFN_OVERWRITEPROMPT));
    }
    if (!dlg.m_strFileName.IsEmpty())
        fd.selectFile(Utf8(dlg.m_strFileName));
    // Runs before the help context is read, so a context set in OnInitDialog still takes effect.
    dlg.OnInitDialog();
    if (DWORD context = dlg.GetWindowContextHelpId()) {
        // Holds the context by value and looks the application up when help is asked for. Shortcut
        // and button box belong to fd, so both connections end with it.
        auto openHelp = [context] {
            if (CWinApp* pApp = AfxGetApp())
                pApp->WinHelp(context, HELP_CONTEXT);
        };
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &fd);
        QObject::connect(f1, &QShortcut::activated, openHelp);
        // The dialog's own Help button opens the same context.
        if (auto* buttons = fd.findChild<QDialogButtonBox*>()) {
            buttons->addButton(QDialogButtonBox::Help);
            QObject::connect(buttons, &QDialogButtonBox::helpRequested, openHelp);
        }
    }
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return IDCANCEL;
    dlg.SetPathName(CString(fd.selectedFiles().front().toUtf8().toStdString()));
    return IDOK;
}

// Cancelling leaves the colour in dlg as it was.
int CQtUiService::RunColorDialog(CColorDialog& dlg) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    CArrowCursor arrow;
    COLORREF c = dlg.GetColor();
    // A COLORREF holds red in the low byte, then green, then blue: 0x00FF8000 is red 0, green 128,
    // blue 255. The code after exec packs the choice the same way.
    QColorDialog cd(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), DialogParent(dlg.m_pParentWnd));
    if (cd.exec() != QDialog::Accepted)
        return IDCANCEL;
    QColor chosen = cd.selectedColor();
    dlg.SetCurrentColor(static_cast<COLORREF>(chosen.red()) | (static_cast<COLORREF>(chosen.green()) << 8) |
                        (static_cast<COLORREF>(chosen.blue()) << 16));
    return IDOK;
}

// The position is in screen coordinates, as QMenu::exec expects. The result is 0 when there is no
// menu or no QApplication.
UINT CQtUiService::TrackPopupMenu(CMenu& menu, int x, int y) {
    QMenu* m = menu.GetSafeMenu();
    if (!m || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    CArrowCursor arrow;
    // Blocks until the menu closes; the action is null if the user dismisses it without choosing.
    QAction* chosen = m->exec(QPoint(x, y));
    return CMenu::GetActionId(chosen);
}

// A relative path is resolved against the current directory first, because the opener needs a
// complete file URL.
BOOL CQtUiService::OpenHelpFile(const CString& path, UINT, DWORD) {
    // The desktop's opener takes a file, not a topic: the context id stays with the application.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Utf8(path)).absoluteFilePath()));
}

BOOL CQtUiService::SetClipboardImage(const QImage& image) {
    // The clipboard needs only a QGuiApplication, not the QApplication that the widget dialogs
    // require.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (image.isNull() || !app)
        return FALSE;
    QGuiApplication::clipboard()->setImage(image);
    return TRUE;
}
