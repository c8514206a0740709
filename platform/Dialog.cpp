// The dialog over QDialog: its controls by id, their notifications, OK and Cancel, the modal state.
#include "platform/Dialog.h"

#include "platform/DataExchange.h"
#include "platform/FrameworkIds.h"
#include "platform/Guard.h"
#include "platform/StringTable.h"
#include "platform/UiService.h"
#include "platform/WinApp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Turns Qt signals and key presses into calls of the framework's virtual handlers and message map,
// and keeps controls in one list that the access methods search by id. AddControl fills that list
// and connects each widget's signals to SendNotify, or to OnOK and OnCancel. Controls must
// therefore exist before OnInitDialog, whose UpdateData exchanges values with them. Modal and
// modeless runs share EndDialog, which records the result and then closes or hides the window
// according to m_bInModal. Handlers started from Qt run inside AfxCallGuarded.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
CString FromQt(const QString& s) {
    return CString(s.toUtf8().toStdString());
}

// Without a parent the main window is used, and without a main window the dialog has no parent. A
// parent that is given is final: if its widget is null, the main window is not tried.
QWidget* ParentWidget(CWnd* pParentWnd) {
    if (pParentWnd)
        return pParentWnd->GetSafeWidget();
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeWidget() : nullptr;
}
} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : QDialog(ParentWidget(pParentWnd)), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
    m_pWidget = this;
    CString caption = AfxLoadString(nIDTemplate);
    if (nIDTemplate && !caption.IsEmpty())
        setWindowTitle(Utf8(caption));
}

// Runs for modeless dialogs too, and again after a service has already ended the modal state, so
// PopModalWindow must accept a window that is not on its stack.
CDialog::~CDialog() {
    EndModalState();
}

INT_PTR CDialog::DoModal() {
    return AfxGetUiService().RunModalDialog(*this);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd*) {
    if (nIDTemplate) {
        m_nIDTemplate = nIDTemplate;
        CString caption = AfxLoadString(nIDTemplate);
        if (!caption.IsEmpty())
            setWindowTitle(Utf8(caption));
    }
    // Cleared before OnInitDialog, because that handler may call EndDialog; the dialog is then
    // never shown and the caller gets FALSE.
    m_bEnded = false;
    bool ok = AfxCallGuarded([&] { OnInitDialog(); });
    if (!ok || m_bEnded)
        return FALSE;
    show();
    return TRUE;
}

// The state is set before OnInitDialog runs, so an EndDialog called there already takes the modal
// path and its result survives. The return value reports only whether the dialog was ended, not
// what OnInitDialog returned.
BOOL CDialog::BeginModalState() {
    m_bEnded = false;
    m_nModalResult = -1;
    m_bInModal = true;
    PushModalWindow(this);
    AfxCallGuarded([&] { OnInitDialog(); });
    return !m_bEnded;
}

void CDialog::EndModalState() {
    m_bInModal = false;
    PopModalWindow(this);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    // Only the list row handler in AddControl looks at this flag; an edit filled here still sends
    // EN_CHANGE when its text changes.
    m_bFillingControls = !bSaveAndValidate;
    DoDataExchange(&dx);
    m_bFillingControls = false;
    return !dx.m_bFailed;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// The result and m_bEnded are stored before the window closes, so code that runs during the
// closing already sees them through GetResult and IsEnded.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_bInModal)
        QDialog::done(nResult);
    else
        hide();
}

// The base accept is not called: the dialog closes only if OnOK gets as far as EndDialog, so an
// override or a refused value can keep it open.
void CDialog::accept() {
    AfxCallGuarded([&] { OnOK(); });
}

void CDialog::reject() {
    AfxCallGuarded([&] { OnCancel(); });
}

void CDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        AfxCallGuarded([&] { OnHelp(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

// The message map sees the event first, and QDialog gets it only if it was not handled there. If
// the guarded call is cut short, the event counts as not handled.
bool CDialog::event(QEvent* e) {
    bool handled = false;
    AfxCallGuarded([&] { handled = DispatchMessageEvent(e) || QDialog::event(e); });
    return handled;
}

void CDialog::OnHelp() {
    // The dialog and the application are asked first; the main window gets the command only if
    // neither handled it.
    if (OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr))
        return;
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->OnCommand(ID_HELP, 0);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Control notifications such as EN_CHANGE stop here; only commands and their update requests
    // go on, with 0xEFFF as the highest id passed to the application.
    if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || !IsCommandId(nID) || nID >= 0xF000)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::SendNotify(int nID, int nCode) {
    // lParam 1: from a control, so no check against the command's update handler.
    AfxCallGuarded([&] { OnCommand(MakeWParam(static_cast<WORD>(nID), static_cast<WORD>(nCode)), 1); });
}

void CDialog::AddControl(int nID, QWidget* pControl, BOOL bGroup) {
    if (!pControl)
        return;
    if (pControl->parentWidget() == nullptr)
        pControl->setParent(this);
    auto* radio = qobject_cast<QRadioButton*>(pControl);
    if (radio) {
        // The first radio button after another kind of control starts a group even without bGroup.
        // The flag is then set as well, so that GetRadioGroup finds the same boundary as the
        // QButtonGroup.
        if (bGroup || !m_pRadioGroup) {
            m_pRadioGroup = new QButtonGroup(this);
            m_pRadioGroup->setExclusive(true);
            bGroup = TRUE;
        }
        m_pRadioGroup->addButton(radio);
    } else {
        // Any other control ends the radio group before it.
        m_pRadioGroup = nullptr;
    }
    m_controls.push_back({nID, pControl, bGroup != FALSE});
    if (auto* button = qobject_cast<QAbstractButton*>(pControl)) {
        // Qt emits clicked for the user and for click(), but not for setChecked, so CheckDlgButton
        // sends no BN_CLICKED.
        connect(button, &QAbstractButton::clicked, this, [this, nID] {
            if (nID == IDOK)
                AfxCallGuarded([&] { OnOK(); });
            else if (nID == IDCANCEL)
                AfxCallGuarded([&] { OnCancel(); });
            else
                SendNotify(nID, BN_CLICKED);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(pControl)) {
        connect(edit, &QLineEdit::textChanged, this, [this, nID] { SendNotify(nID, EN_CHANGE); });
    } else if (auto* combo = qobject_cast<QComboBox*>(pControl)) {
        // Unlike textChanged above, activated comes only from a choice by the user, so setting the
        // index in code sends nothing.
        connect(combo, &QComboBox::activated, this, [this, nID] { SendNotify(nID, CBN_SELCHANGE); });
    } else if (auto* list = qobject_cast<QListWidget*>(pControl)) {
        connect(list, &QListWidget::currentRowChanged, this, [this, nID] {
            if (!m_bFillingControls)
                SendNotify(nID, LBN_SELCHANGE);
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, nID] { SendNotify(nID, LBN_DBLCLK); });
    }
}

QLineEdit* CDialog::AddEdit(int nID) {
    auto* w = new QLineEdit(this);
    AddControl(nID, w);
    return w;
}

QPushButton* CDialog::AddButton(int nID, const char* lpszText) {
    auto* w = new QPushButton(Utf8(lpszText), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // focused one instead of the IDOK button.
    w->setAutoDefault(false);
    if (nID == IDOK)
        w->setDefault(true);
    AddControl(nID, w);
    return w;
}

QRadioButton* CDialog::AddRadio(int nID, const char* lpszText, BOOL bGroup) {
    auto* w = new QRadioButton(Utf8(lpszText), this);
    AddControl(nID, w, bGroup);
    return w;
}

QCheckBox* CDialog::AddCheckBox(int nID, const char* lpszText) {
    auto* w = new QCheckBox(Utf8(lpszText), this);
    AddControl(nID, w);
    return w;
}

QComboBox* CDialog::AddComboList(int nID) {
    auto* w = new QComboBox(this);
    w->setEditable(false);
    AddControl(nID, w);
    return w;
}

QListWidget* CDialog::AddListBox(int nID) {
    auto* w = new QListWidget(this);
    AddControl(nID, w);
    return w;
}

QLabel* CDialog::AddStatic(const char* lpszText, int nID) {
    auto* w = new QLabel(Utf8(lpszText), this);
    AddControl(nID, w);
    return w;
}

// The first control added under an id wins; of several labels left at the default id -1, only the
// first can be reached.
QWidget* CDialog::GetDlgItem(int nID) const {
    for (const Control& c : m_controls)
        if (c.nID == nID)
            return c.pWidget;
    return nullptr;
}

void CDialog::SetDlgItemText(int nID, const char* lpszString) {
    QWidget* w = GetDlgItem(nID);
    QString text = Utf8(lpszString);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
    else if (w)
        w->setWindowTitle(text);
}

CString CDialog::GetDlgItemText(int nID) const {
    QWidget* w = GetDlgItem(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return FromQt(edit->text());
    if (auto* label = qobject_cast<QLabel*>(w))
        return FromQt(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return FromQt(button->text());
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return FromQt(combo->currentText());
    return w ? FromQt(w->windowTitle()) : CString();
}

void CDialog::SetDlgItemInt(int nID, int nValue) {
    CString s;
    s.Format("%d", nValue);
    SetDlgItemText(nID, s);
}

// Text that does not parse gives 0, so a caller needs pTrans to tell it from a real 0.
int CDialog::GetDlgItemInt(int nID, BOOL* pTrans) const {
    int value = 0;
    bool ok = AfxParseInt(GetDlgItemText(nID), value);
    if (pTrans)
        *pTrans = ok;
    return ok ? value : 0;
}

void CDialog::CheckDlgButton(int nID, UINT nCheck) {
    // Check boxes are tested first because they are QAbstractButtons too, and only they have the
    // third state, 2.
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(nID))) {
        check->setCheckState(nCheck == 2 ? Qt::PartiallyChecked : nCheck ? Qt::Checked : Qt::Unchecked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(nID))) {
        QButtonGroup* group = button->group();
        bool exclusive = group && group->exclusive();
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for this one call and then restored.
        if (exclusive && !nCheck)
            group->setExclusive(false);
        button->setChecked(nCheck != 0);
        if (exclusive && !nCheck)
            group->setExclusive(true);
    }
}

UINT CDialog::IsDlgButtonChecked(int nID) const {
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(nID)))
        return check->checkState() == Qt::PartiallyChecked ? 2 : check->isChecked() ? 1 : 0;
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(nID));
    return button && button->isChecked() ? 1 : 0;
}

// Goes by id range, not by group. With ids 10 to 12 and 11 to check, 10 and 12 are cleared and 11
// is set; an nIDCheckButton outside the range clears them all.
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (const Control& c : m_controls)
        if (c.nID >= nIDFirstButton && c.nID <= nIDLastButton && qobject_cast<QRadioButton*>(c.pWidget))
            CheckDlgButton(c.nID, c.nID == nIDCheckButton ? 1 : 0);
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (const Control& c : m_controls)
        if (c.nID >= nIDFirstButton && c.nID <= nIDLastButton)
            if (auto* radio = qobject_cast<QRadioButton*>(c.pWidget); radio && radio->isChecked())
                return c.nID;
    return 0;
}

void CDialog::GotoDlgCtrl(int nID) {
    QWidget* w = GetDlgItem(nID);
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
}

// Depends on the order in which controls were added. With radios 10 (bGroup), 11 and 12 (bGroup),
// asking for 10 gives 10 and 11, since the flag on 12 ends the run; the flag on the starting
// button itself is ignored. An unknown id gives an empty list.
std::vector<QAbstractButton*> CDialog::GetRadioGroup(int nIDFirst) const {
    std::vector<QAbstractButton*> group;
    size_t i = 0;
    while (i < m_controls.size() && m_controls[i].nID != nIDFirst)
        ++i;
    for (size_t j = i; j < m_controls.size(); ++j) {
        auto* radio = qobject_cast<QRadioButton*>(m_controls[j].pWidget);
        if (!radio || (j > i && m_controls[j].bGroup))
            break;
        group.push_back(radio);
    }
    return group;
}

void CDialog::ClickButton(int nID) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(nID))) {
        // A disabled button swallows the click: the return below keeps it from reaching OnOK or
        // OnCancel directly.
        if (button->isEnabled())
            button->click();
        return;
    }
    // A dialog without the button still knows OK and Cancel.
    if (nID == IDOK)
        AfxCallGuarded([&] { OnOK(); });
    else if (nID == IDCANCEL)
        AfxCallGuarded([&] { OnCancel(); });
}
