#pragma once
// CDialog: a dialog built in code on a QDialog.  The derived dialog creates its controls in its
// constructor with the Add... helpers (or AddControl for any widget), each under its control id,
// lays them out with a Qt layout, and exchanges data with its members in DoDataExchange (DDX_ and
// DDV_ helpers, platform/DataExchange.h).  DoModal runs it through the user-interface service: the
// program shows it, tests drive it from a script; it returns IDOK or IDCANCEL.  OnInitDialog runs
// before it shows (the framework's fills the controls from the members), the button IDOK calls OnOK
// (takes the data back with validation; a refused value keeps the dialog open at that field),
// IDCANCEL, Esc and the close box call OnCancel.  Any other button, check box or radio button sends
// BN_CLICKED to the message map (ON_BN_CLICKED), an edit EN_CHANGE, a drop-down list CBN_SELCHANGE,
// a list LBN_SELCHANGE and LBN_DBLCLK.  F1 asks for help on the dialog's context (ID_HELP).  The
// caption is the string of the template id when the table has one.

#include "platform/MessageBox.h"
#include "platform/Wnd.h"

#include <QDialog>

#include <vector>

class CDataExchange;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CDialog : public QDialog, public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // A modeless dialog: OnInitDialog, then shown; DestroyWindow ends it.
    BOOL Create(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    // FALSE when a value was refused (the message has been shown).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    UINT GetTemplateId() const { return m_nIDTemplate; }

    // For the services that run the dialog: OnInitDialog in the modal state (FALSE when it ended the
    // dialog itself), and the end of the modal state.
    BOOL BeginModalState();
    void EndModalState();
    BOOL IsEnded() const { return m_bEnded; }
    // The result that ended the dialog; IDCANCEL when none did.
    int GetResult() const { return m_bEnded ? m_nModalResult : IDCANCEL; }

    // Controls.  bGroup starts a new radio group (a control that is no radio button ends one).
    void AddControl(int nID, QWidget* pControl, BOOL bGroup = FALSE);
    QLineEdit* AddEdit(int nID);
    // IDOK is the default button.
    QPushButton* AddButton(int nID, const char* lpszText);
    QRadioButton* AddRadio(int nID, const char* lpszText, BOOL bGroup = FALSE);
    QCheckBox* AddCheckBox(int nID, const char* lpszText);
    QComboBox* AddComboList(int nID);
    QListWidget* AddListBox(int nID);
    QLabel* AddStatic(const char* lpszText, int nID = -1);
    QWidget* GetDlgItem(int nID) const;

    void SetDlgItemText(int nID, const char* lpszString);
    CString GetDlgItemText(int nID) const;
    void SetDlgItemInt(int nID, int nValue);
    // The integer in the control; *pTrans FALSE when it holds none.
    int GetDlgItemInt(int nID, BOOL* pTrans = nullptr) const;
    void CheckDlgButton(int nID, UINT nCheck);
    UINT IsDlgButtonChecked(int nID) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    // The focus to the control; an edit's text is selected.
    void GotoDlgCtrl(int nID);
    // The radio buttons of the group that starts at nIDFirst, in order.
    std::vector<QAbstractButton*> GetRadioGroup(int nIDFirst) const;

    // Clicks a button as the user would (scripts of tests use it).
    void ClickButton(int nID);
    // F1: help on the dialog's context, through the main window's ID_HELP.
    void OnHelp();

    // The dialog first; commands (ids from 0x8000) then go to the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // While UpdateData(FALSE) fills the controls (list selection notifications are not sent).
    bool IsFillingControls() const { return m_bFillingControls; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    struct Control {
        int nID;
        QWidget* pWidget;
        bool bGroup;
    };
    void SendNotify(int nID, int nCode);

    std::vector<Control> m_controls;
    QButtonGroup* m_pRadioGroup = nullptr; // the group radio buttons join
    int m_nModalResult = -1;
    bool m_bEnded = false;
    bool m_bInModal = false;
    bool m_bFillingControls = false;
};
