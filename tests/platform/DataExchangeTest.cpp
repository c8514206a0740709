// Dialogs built in code and their data exchange: controls filled from the members, values taken back
// on OK, refused values reported with the framework's messages while the dialog stays open at the
// field, radio groups kept apart, button notifications, and the number parsers.
#include "platform/DataExchange.h"

#include "platform/Dialog.h"
#include "platform/UiRecorder.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The radio ids come in pairs, and GetCheckedRadioButton is given the first and last id of a pair.
constexpr int kLine = 1009, kRadius = 1038, kLabel = 1031, kCheck = 1100, kColour = 1061, kSave = 1063;
constexpr int kQualify = 1024, kNonQualify = 1025, kMetric = 1047, kInch = 1048;

// The constructor builds the controls, DoDataExchange ties them to the members in both directions,
// and the message map sends a click on Save to OnSave. The public members hold values that pass
// the validation, so a test changes only the field it is about.
class CSettingsTestDlg : public CDialog {
public:
    CSettingsTestDlg() : CDialog(20018) {
        AddStatic("Line:");
        AddEdit(kLine);
        AddEdit(kRadius);
        AddEdit(kLabel);
        AddCheckBox(kCheck, "Confirm");
        AddRadio(kQualify, "Qualify Mode", TRUE);
        AddRadio(kNonQualify, "Non-qualify Mode");
        // TRUE begins a new group. Without it here the four buttons would form one group, and
        // choosing Inch would clear the choice between the two modes.
        AddRadio(kMetric, "Metric", TRUE);
        AddRadio(kInch, "Inch");
        QComboBox* colours = AddComboList(kColour);
        colours->addItems({"GRAY", "RED", "GREEN"});
        AddButton(kSave, "&Save");
        AddButton(IDOK, "OK");
        AddButton(IDCANCEL, "Cancel");
    }
    // Two counters separate a click that arrived from an exchange that succeeded: m_nSaves rises
    // on each call, m_nSaved only when UpdateData accepts the fields.
    void OnSave() {
        ++m_nSaves;
        if (UpdateData(TRUE))
            ++m_nSaved;
    }

    int m_nLine = 3;
    double m_dRadius = 6.35;
    CString m_strLabel = "Top";
    int m_nCheck = 1;
    int m_nQualify = 1;
    // Radio members hold the position within their group, counted from 0, and -1 means no button
    // is chosen. So m_nQualify = 1 selects Non-qualify Mode, while neither unit starts out
    // selected.
    int m_nUnit = -1;
    int m_nColour = 2;
    int m_nSaves = 0, m_nSaved = 0;

protected:
    // Each range or length check directly follows the transfer of its own field, so a refusal
    // belongs to the field just read. The order also decides what a refusal leaves untouched: the
    // check box, radio groups and colour come after the label and stay unchanged when any edit
    // field is refused.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kLine, m_nLine);
        DDV_MinMaxInt(pDX, m_nLine, 2, 99999);
        DDX_Text(pDX, kRadius, m_dRadius);
        DDV_MinMaxDouble(pDX, m_dRadius, 0.0, 1000.0);
        DDX_Text(pDX, kLabel, m_strLabel);
        DDV_MaxChars(pDX, m_strLabel, 8);
        DDX_Check(pDX, kCheck, m_nCheck);
        DDX_Radio(pDX, kQualify, m_nQualify);
        DDX_Radio(pDX, kMetric, m_nUnit);
        DDX_CBIndex(pDX, kColour, m_nColour);
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CSettingsTestDlg, CDialog)
    ON_BN_CLICKED(kSave, &CSettingsTestDlg::OnSave)
END_MESSAGE_MAP()
// clang-format on

QLineEdit* Edit(CDialog& d, int nID) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(nID));
}

TEST(DataExchange, TheControlsShowTheMembersAndOkTakesThemBack) {
    CUiRecorder ui;
    CSettingsTestDlg dlg;
    // The script is registered before DoModal and runs while the dialog is open, with the controls
    // already filled from the members.
    ui.AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(kLine), "3");
        EXPECT_EQ(d.GetDlgItemText(kRadius), "6.35");
        EXPECT_EQ(d.GetDlgItemText(kLabel), "Top");
        EXPECT_EQ(d.IsDlgButtonChecked(kCheck), 1u);
        EXPECT_EQ(d.GetCheckedRadioButton(kQualify, kNonQualify), kNonQualify);
        EXPECT_EQ(d.GetCheckedRadioButton(kMetric, kInch), 0); // -1: none
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(kColour))->currentIndex(), 2);
        // Surrounding blanks are accepted, so " 12 " comes back as 12, and the radius may use an
        // exponent, so "1e-3" comes back as 0.001.
        d.SetDlgItemText(kLine, " 12 ");
        d.SetDlgItemText(kRadius, "1e-3");
        d.SetDlgItemText(kLabel, "Side");
        d.CheckDlgButton(kCheck, 0);
        d.ClickButton(kInch); // the other group keeps its choice
        qobject_cast<QComboBox*>(d.GetDlgItem(kColour))->setCurrentIndex(0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nLine, 12);
    EXPECT_DOUBLE_EQ(dlg.m_dRadius, 0.001);
    EXPECT_EQ(dlg.m_strLabel, "Side");
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.m_nQualify, 1);
    // Inch is the second button of its group, hence 1; m_nQualify above is still 1 because that
    // click did not reach the other group.
    EXPECT_EQ(dlg.m_nUnit, 1);
    EXPECT_EQ(dlg.m_nColour, 0);
    // The single event is the dialog itself, carrying its id 20018 as nType. A refusal message
    // would have added another.
    ASSERT_EQ(ui.Events().size(), 1u);
    EXPECT_EQ(ui.Events()[0].text, "Maximum Number of Measurement Points");
    EXPECT_EQ(ui.Events()[0].nType, 20018u);
}

TEST(DataExchange, ARefusedValueKeepsTheDialogOpenAtItsField) {
    struct Case {
        int nID;
        const char* text;
        const char* message;
    };
    // Text that does not parse and a number out of range give different messages. "1" and "100000"
    // lie just outside 2 to 99999, whereas "3.5", an empty field and "99999999999" are not
    // accepted as an int at all. "much too long" has 13 characters against a limit of 8.
    const Case cases[] = {
        {kLine, "1", "Please enter an integer between 2 and 99999."},
        {kLine, "100000", "Please enter an integer between 2 and 99999."},
        {kLine, "3.5", "Please enter an integer."},
        {kLine, "", "Please enter an integer."},
        {kLine, "99999999999", "Please enter an integer."},
        {kRadius, "abc", "Please enter a number."},
        {kRadius, "nan", "Please enter a number."},
        {kRadius, "-1", "Please enter a number between 0 and 1000."},
        {kLabel, "much too long", "Please enter no more than 8 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUiRecorder ui;
        CSettingsTestDlg dlg;
        ui.AnswerDialog([&](CDialog& d) {
            d.SetDlgItemText(c.nID, c.text);
            d.ClickButton(IDOK);
            EXPECT_FALSE(d.IsEnded());
            // The refused text stays in the field and is selected, so typing replaces it.
            EXPECT_EQ(Edit(d, c.nID)->selectedText(), QString::fromUtf8(c.text));
            d.ClickButton(kSave); // Save validates the same way and writes nothing
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The same message appears twice, once for OK and once for Save; Cancel closes the dialog
        // without validating and adds none.
        EXPECT_EQ(ui.MessageTexts(), (std::vector<CString>{c.message, c.message}));
        EXPECT_EQ(dlg.m_nSaves, 1);
        EXPECT_EQ(dlg.m_nSaved, 0);
        // The exchange stopped at the refused field: the members after it are as they were.
        EXPECT_EQ(dlg.m_nColour, 2);
        // This holds even for the label row, the last field that can be refused, because the check
        // box is exchanged after it.
        EXPECT_EQ(dlg.m_nCheck, 1);
    }
}

TEST(DataExchange, ADialogItsScriptLeavesOpenIsCancelledAndMarked) {
    CUiRecorder ui;
    CSettingsTestDlg dlg;
    // The script ends without a click on OK or Cancel. The "0" is below the minimum but is never
    // validated, so no message joins the single event.
    ui.AnswerDialog([](CDialog& d) { d.SetDlgItemText(kLine, "0"); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Events().size(), 1u);
    EXPECT_TRUE(ui.Events()[0].bLeftOpen);
    // And an unscripted one is cancelled without a script.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // A script serves one dialog, so the second DoModal finds none and is counted as unscripted.
    EXPECT_EQ(ui.UnscriptedCount(), 1);
    // Neither cancelled run copied its fields back, so the "0" typed in the first one is lost.
    EXPECT_EQ(dlg.m_nLine, 3);
}

TEST(DataExchange, NumberParsers) {
    struct Case {
        const char* text;
        bool isInt;
        int i;
        bool isDouble;
        double d;
    };
    // The rows mark the limits: 2147483648 is one above the largest int, so only the double parser
    // takes it, and 1e999 is too large for a double as well. A decimal comma, hexadecimal notation
    // and "inf" are refused by both.
    const Case cases[] = {
        {"42", true, 42, true, 42},
        {" -7\t", true, -7, true, -7},
        {"+5", true, 5, true, 5},
        {"2147483647", true, 2147483647, true, 2147483647},
        {"2147483648", false, 0, true, 2147483648.0},
        {"1.5", false, 0, true, 1.5},
        {"1e3", false, 0, true, 1000},
        {"1,5", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"  ", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"--1", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // The starting value -99 is no row's expected result, so a parser that reports success
        // without storing a value is caught. After a refusal the variable is not examined.
        int i = -99;
        double d = -99;
        EXPECT_EQ(AfxParseInt(c.text, i), c.isInt) << c.text;
        EXPECT_EQ(AfxParseDouble(c.text, d), c.isDouble) << c.text;
        if (c.isInt) {
            EXPECT_EQ(i, c.i) << c.text;
        }
        if (c.isDouble) {
            EXPECT_DOUBLE_EQ(d, c.d) << c.text;
        }
    }
    UINT u = 0;
    // A minus sign must be refused and not wrapped: converted to a 32-bit unsigned value, -1 would
    // become 4294967295, the very maximum accepted on the next line.
    EXPECT_FALSE(AfxParseUInt("-1", u));
    EXPECT_TRUE(AfxParseUInt("4294967295", u));
}

} // namespace
