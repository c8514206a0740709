// The settings dialogs of the Configure and Entity menus and of the point-file import: what each
// shows from its members, what OK and Cancel give back, the refusals that keep it open, the counts
// its Save writes to the profile, and the help context every Help button opens.
#include "AppFixture.h"

#include "ui/CurrentSettingsDlg.h"
#include "ui/DataUnitDlg.h"
#include "ui/DefaultSettingsDlg.h"
#include "ui/EntityAttribDlg.h"
#include "ui/LayersDlg.h"
#include "ui/MaxMeasPointsDlg.h"
#include "ui/MousePickDlg.h"
#include "ui/OverrideFeatureDlg.h"
#include "ui/QualifyModeDlg.h"
#include "ui/RotationAngleDlg.h"
#include "ui/ScrollPickedDlg.h"
#include "ui/TranslationDlg.h"
#include "ui/UnitSystemDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <fstream>
#include <functional>
#include <memory>

namespace {

// Each test registers an answer with m_ui before calling DoModal, which runs that function against
// the open dialog; results are then read from the dialog's members or from program-wide values.
// The auto-measure section of the profile is emptied before and after, so counts saved by one test
// do not reach another.
class SettingsDlgTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        // A null key removes the whole section, not just one entry.
        m_app->WriteProfileString(kAutoMeasureSection, nullptr, nullptr);
    }
    void TearDown() override {
        // Done before the base class tears down, since it still needs m_app.
        m_app->WriteProfileString(kAutoMeasureSection, nullptr, nullptr);
        AppTest::TearDown();
    }
    // Returns -1 for a key that is not in the profile. The dialog accepts no count below 2, so -1
    // cannot be mistaken for a saved one.
    int Profile(const char* key) {
        return static_cast<int>(m_app->GetProfileInt(kAutoMeasureSection, key, -1));
    }
    // Gives null when the control is missing or is not a line edit. The callers dereference the
    // result directly, so nID must belong to a line edit of that dialog; Combo has the same rule.
    static QLineEdit* Edit(CDialog& d, int nID) { return qobject_cast<QLineEdit*>(d.GetDlgItem(nID)); }
    static QComboBox* Combo(CDialog& d, int nID) { return qobject_cast<QComboBox*>(d.GetDlgItem(nID)); }
};

TEST_F(SettingsDlgTest, DataUnitListsTheTenUnitsAndOkAloneChangesTheUnit) {
    // The dialog works on this program-wide value directly and has no member for it, so the
    // starting unit is set before it opens.
    DataUnitIndex = DU_FOOT;
    CDataUnitDlg dlg;
    m_ui->AnswerDialog([](CDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDataUnitDlg::IDC_UNIT_LIST));
        // A failed ASSERT inside an answer leaves only this function, not the test: the buttons
        // below are then not clicked and DoModal's result is still checked.
        ASSERT_NE(list, nullptr);
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        EXPECT_EQ(names, (QStringList{"Inch", "Millimeter", "Foot", "Mile", "Meter", "Kilometer", "Mil",
                                      "Micron", "Centimeter", "Microinch"}));
        EXPECT_EQ(list->currentRow(), DU_FOOT);
        EXPECT_EQ(d.GetDlgItem(IDCANCEL), nullptr);
        EXPECT_EQ(d.GetWindowContextHelpId(), 50016u);
        // The row number is used as the DU_ value in both directions, so the list must keep the
        // order of those constants. A unit inserted in the middle would shift the meaning of each
        // row after it.
        list->setCurrentRow(DU_MICRON);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(DataUnitIndex, DU_MICRON);
    EXPECT_EQ(m_ui->Events()[0].text, "Specify Data Unit");

    // The close box (and Esc) after another choice: the unit stays.
    CDataUnitDlg again;
    m_ui->AnswerDialog([](CDialog& d) {
        qobject_cast<QListWidget*>(d.GetDlgItem(CDataUnitDlg::IDC_UNIT_LIST))->setCurrentRow(DU_INCH);
        // reject is public and virtual in QDialog, so calling it through that type still reaches
        // an override in the dialog.
        static_cast<QDialog&>(d).reject(); // what the close box does
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(DataUnitIndex, DU_MICRON);
}

TEST_F(SettingsDlgTest, MaxMeasPointsRefusesACountBelowItsFeatureAndWritesNothing) {
    struct Case {
        int nID;
        const char* text;
        const char* message;
    };
    // The first five rows lie one below the smallest count of their feature, such as 3 for a
    // spline that needs 4. The sixth lies one above the common upper limit of 99999. The last is
    // no number at all and gets the message without a range.
    const Case cases[] = {
        {CMaxMeasPointsDlg::IDC_LINE, "1", "Please enter an integer between 2 and 99999."},
        {CMaxMeasPointsDlg::IDC_CIRCLE, "2", "Please enter an integer between 3 and 99999."},
        {CMaxMeasPointsDlg::IDC_ARC, "2", "Please enter an integer between 3 and 99999."},
        {CMaxMeasPointsDlg::IDC_SPLINE, "3", "Please enter an integer between 4 and 99999."},
        {CMaxMeasPointsDlg::IDC_ELLIPSE, "4", "Please enter an integer between 5 and 99999."},
        {CMaxMeasPointsDlg::IDC_SET_PLANE, "100000", "Please enter an integer between 3 and 99999."},
        {CMaxMeasPointsDlg::IDC_LINE, "two", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_ui->Clear();
        CMaxMeasPointsDlg dlg;
        // The other fields keep valid defaults, so a refusal can come only from the field that the
        // row changes.
        dlg.SetCounts(kAutoMeasureDefaults);
        m_ui->AnswerDialog([&](CDialog& d) {
            d.SetDlgItemText(c.nID, c.text);
            // OK and Save must refuse in the same way: the dialog stays open and the rejected text
            // stays selected, ready to be overtyped. Two clicks therefore give the same message
            // twice.
            d.ClickButton(IDOK);
            EXPECT_FALSE(d.IsEnded());
            d.ClickButton(CMaxMeasPointsDlg::IDC_SAVE);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(Edit(d, c.nID)->selectedText(), QString::fromUtf8(c.text));
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(m_ui->MessageTexts(), (std::vector<CString>{c.message, c.message}));
        // Covers all keys, not just that of the bad field: a single invalid count must keep the
        // valid ones from being written too.
        for (const char* key : kAutoMeasureKeys)
            EXPECT_EQ(Profile(key), -1) << key;
    }
}

TEST_F(SettingsDlgTest, MaxMeasPointsSaveWritesTheProfileAndStaysOpen) {
    CMaxMeasPointsDlg dlg;
    dlg.SetCounts(AutoMeasureCounts);
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CMaxMeasPointsDlg::IDC_SPLINE), "50");
        EXPECT_EQ(d.GetWindowContextHelpId(), 50008u);
        // Line, ellipse and set-plane get their lowest allowed counts and spline the highest, so
        // both ends of the range are shown to be accepted.
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_LINE, "2");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_CIRCLE, "7");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_ARC, "8");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_SPLINE, "99999");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_ELLIPSE, "5");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_SET_PLANE, "3");
        d.ClickButton(CMaxMeasPointsDlg::IDC_SAVE);
        EXPECT_FALSE(d.IsEnded());
        // Cancel comes after Save and must not take the saved counts back; the profile is read
        // only once the dialog has closed.
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    const struct {
        const char* key;
        int value;
    } expected[] = {{"Line", 2},       {"Circle", 7},  {"Arc", 8},
                    {"Spline", 99999}, {"Ellipse", 5}, {"SetPlane", 3}};
    for (const auto& e : expected)
        EXPECT_EQ(Profile(e.key), e.value) << e.key;
    // Cancel: the program-wide counts are the caller's to change, and it does not.
    EXPECT_TRUE(std::equal(std::begin(AutoMeasureCounts), std::end(AutoMeasureCounts),
                           std::begin(kAutoMeasureDefaults)));
    // Every new document reads what was saved.
    ReadAutoMeasureCounts();
    // Saving changed the profile alone. The program-wide counts take the new values only through
    // the read just above, which turns the circle's count into 7.
    EXPECT_EQ(AutoMeasureCounts[AM_CIRCLE], 7);
    EXPECT_EQ(AutoMeasureCounts[AM_SPLINE], 99999);

    // OK gives the counts back in the order of AutoMeasureCounts.
    CMaxMeasPointsDlg ok;
    // Starts from the defaults, not from AutoMeasureCounts, which by now holds the saved values
    // such as 7 and 99999. The expected result is therefore the defaults with 12 in the ellipse's
    // place.
    ok.SetCounts(kAutoMeasureDefaults);
    m_ui->AnswerDialog([](CDialog& d) {
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_ELLIPSE, "12");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(ok.DoModal(), IDOK);
    int counts[AM_COUNT];
    ok.GetCounts(counts);
    EXPECT_EQ(std::vector<int>(counts, counts + AM_COUNT), (std::vector<int>{3, 4, 4, 50, 12, 4}));
}

TEST_F(SettingsDlgTest, RadioDialogsShowTheChoiceAndGiveBackTheOneClicked) {
    // The dialogs share no common member for their choice, so each row brings one function to
    // build its dialog and another to cast it back and read the result.
    struct Case {
        const char* what;
        // Returns a new dialog owned by the caller; the loop hands it to a unique_ptr.
        std::function<CDialog*()> make;
        std::function<int(CDialog&)> result;
        // They are passed as the ends of the id range searched for a checked button, so the lower
        // id comes first.
        int first, second; // the two radio buttons
        int start;         // the button checked when the dialog opens, 0 for none
        int click;
        // The meaning of the buttons differs by dialog. In the qualify and unit-system dialogs the
        // first button gives 0 and the second 1; in the pick dialog the first gives TRUE and the
        // second FALSE.
        int expected;
    };
    const Case cases[] = {
        {"qualify, non-qualify chosen",
         [] {
             auto* d = new CQualifyModeDlg;
             d->m_nChoice = 1;
             return d;
         },
         [](CDialog& d) { return static_cast<CQualifyModeDlg&>(d).m_nChoice; }, 1024, 1025, 1025, 1024, 0},
        {"qualify, nothing chosen", [] { return new CQualifyModeDlg; },
         [](CDialog& d) { return static_cast<CQualifyModeDlg&>(d).m_nChoice; }, 1024, 1025, 0, 1025, 1},
        {"unit system of an empty document",
         [] {
             auto* d = new CUnitSystemDlg;
             // Needed for the click to count: with m_bEnable FALSE both unit buttons are disabled.
             d->m_bEnable = TRUE;
             d->m_nChoice = 0;
             return d;
         },
         [](CDialog& d) { return static_cast<CUnitSystemDlg&>(d).m_nChoice; }, 1047, 1048, 1047, 1048, 1},
        {"unit system back to metric",
         [] {
             auto* d = new CUnitSystemDlg;
             d->m_bEnable = TRUE;
             d->m_nChoice = 1;
             return d;
         },
         [](CDialog& d) { return static_cast<CUnitSystemDlg&>(d).m_nChoice; }, 1047, 1048, 1048, 1047, 0},
        {"pick confirmation switched off",
         [] {
             auto* d = new CMousePickDlg;
             d->m_bConfirm = TRUE;
             return d;
         },
         [](CDialog& d) { return static_cast<CMousePickDlg&>(d).m_bConfirm; }, 1053, 1054, 1053, 1054, FALSE},
        {"pick confirmation switched on", [] { return new CMousePickDlg; },
         [](CDialog& d) { return static_cast<CMousePickDlg&>(d).m_bConfirm; }, 1053, 1054, 1054, 1053, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CDialog> dlg(c.make());
        m_ui->AnswerDialog([&](CDialog& d) {
            // The start state is checked before the click. In the qualify row whose m_nChoice is
            // left unset no button is checked, so the dialog must not preselect one.
            EXPECT_EQ(d.GetCheckedRadioButton(c.first, c.second), c.start);
            d.ClickButton(c.click);
            EXPECT_EQ(d.GetCheckedRadioButton(c.first, c.second), c.click);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg->DoModal(), IDOK);
        EXPECT_EQ(c.result(*dlg), c.expected);
    }
    // Cancel gives nothing back.
    CMousePickDlg pick;
    pick.m_bConfirm = TRUE;
    m_ui->AnswerDialog([](CDialog& d) {
        d.ClickButton(CMousePickDlg::IDC_NON_CONFIRMATION);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(pick.DoModal(), IDCANCEL);
    // The other button was clicked before Cancel, yet the member keeps TRUE: a click alone must
    // not write to it.
    EXPECT_TRUE(pick.m_bConfirm);
}

TEST_F(SettingsDlgTest, UnitSystemOfADocumentWithEntitiesCannotChange) {
    CUnitSystemDlg dlg;
    dlg.m_bEnable = FALSE;
    // 0 is metric. If the click on the inch button took effect, OK would give back 1, so the
    // unchanged 0 proves that it was ignored.
    dlg.m_nChoice = 0;
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CUnitSystemDlg::IDC_METRIC)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(CUnitSystemDlg::IDC_INCH)->isEnabled());
        d.ClickButton(CUnitSystemDlg::IDC_INCH); // a disabled button takes no click
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nChoice, 0);
}

TEST_F(SettingsDlgTest, CurrentSettingsUseDefaultWithAHiddenDefaultLayer) {
    struct Case {
        int answer;
        // Layer and visibility expected after OK. On No the current layer stays 3 and layer 42
        // stays hidden; on Yes layer 42 becomes current and its flag turns to 1. The default
        // colour is taken either way.
        int layer;
        int defaultVisible;
    };
    for (const Case& c : {Case{IDNO, 3, 0}, Case{IDYES, 42, 1}}) {
        SCOPED_TRACE(c.answer);
        m_ui->Clear();
        CCurrentSettingsDlg dlg;
        dlg.m_nColor = 1;
        dlg.m_nLayer = 3;
        dlg.m_nDefaultColor = 9;
        dlg.m_nDefaultLayer = 42;
        // Layers are indexed by number and 0 means hidden. Hiding the default layer is what brings
        // up the question.
        dlg.m_layerVisible[42] = 0;
        // Registered before DoModal because the question appears while the dialog is open, when
        // the test can no longer step in.
        m_ui->AnswerMessageBox(c.answer);
        m_ui->AnswerDialog([](CDialog& d) {
            EXPECT_EQ(Combo(d, CCurrentSettingsDlg::IDC_COLOR)->currentText(), "RED");
            d.ClickButton(CCurrentSettingsDlg::IDC_USE_DEFAULT);
            // The colour list changes on the button itself, before OK is clicked.
            EXPECT_EQ(Combo(d, CCurrentSettingsDlg::IDC_COLOR)->currentText(), "DKGREEN");
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(
            m_ui->MessageTexts(),
            std::vector<CString>{"The default layer is in hidden status.  Would you like\nto set 'show' on "
                                 "the default layer and then set it as\nthe current layer?"});
        // The mask strips the icon and default-button bits, so only the set of buttons is
        // compared.
        EXPECT_EQ(m_ui->Events(CUiRecorder::MessageBox)[0].nType & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(dlg.m_nColor, 9);
        EXPECT_EQ(dlg.m_nLayer, c.layer);
        EXPECT_EQ(dlg.m_layerVisible[42], c.defaultVisible);
    }
    // A shown default layer is taken without a question.
    m_ui->Clear();
    // m_layerVisible is left untouched, so this part relies on layer 7 being visible in a fresh
    // dialog.
    CCurrentSettingsDlg shown;
    shown.m_nDefaultColor = 4;
    shown.m_nDefaultLayer = 7;
    m_ui->AnswerDialog([](CDialog& d) {
        d.ClickButton(CCurrentSettingsDlg::IDC_USE_DEFAULT);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(shown.DoModal(), IDOK);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    EXPECT_EQ(shown.m_nColor, 4);
    EXPECT_EQ(shown.m_nLayer, 7);
}

TEST_F(SettingsDlgTest, SettingsDialogsRefuseAHiddenLayerAndOneOutsideTheRange) {
    struct Case {
        const char* what;
        std::function<CDialog*()> make;
        const char* layer;
        const char* message;
    };
    // Both limits are valid layers, so the rows below use the nearest values outside them, -1 and
    // 100.
    const char* const kRange = "Please enter an integer between 0 and 99.";
    // Layer 12 lies inside the range and is hidden here, so its refusal can come only from the
    // visibility check. The defaults function below does the same for the other dialog.
    auto current = [] {
        auto* d = new CCurrentSettingsDlg;
        d->m_layerVisible[12] = 0;
        return d;
    };
    auto defaults = [] {
        auto* d = new CDefaultSettingsDlg;
        d->m_layerVisible[12] = 0;
        return d;
    };
    const Case cases[] = {
        {"current, hidden", current, "12",
         "The layer is in hidden status.\n You cannot set it as the current layer."},
        {"current, 100", current, "100", kRange},
        {"default, hidden", defaults, "12",
         "The layer is in hidden status.\n You cannot set it as the default layer."},
        {"default, -1", defaults, "-1", kRange},
        {"attributes, 100", [] { return new CEntityAttribDlg; }, "100", kRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui->Clear();
        std::unique_ptr<CDialog> dlg(c.make());
        m_ui->AnswerDialog([&](CDialog& d) {
            // 1056 is the layer field in all three dialogs, which lets one loop serve rows of
            // different classes.
            d.SetDlgItemText(1056, c.layer);
            d.ClickButton(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(Edit(d, 1056)->selectedText(), QString::fromUtf8(c.layer));
            // The refused dialog must still be usable: 11, the visible neighbour of 12, is
            // accepted by the same dialog, and the message list stays at one entry.
            d.SetDlgItemText(1056, "11");
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg->DoModal(), IDOK);
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{c.message});
    }
}

TEST_F(SettingsDlgTest, ColourListsOfferThePaletteWithoutTheSelectionColour) {
    CEntityAttribDlg dlg;
    // Colours are list rows counted from 0. 14 is the last of the 15 rows and shows as DKBLUE, and
    // row 2 chosen below comes back as colour 2. An entry added in the middle would change the
    // number of each colour after it.
    dlg.m_nColor = 14;
    dlg.m_nLayer = 5;
    m_ui->AnswerDialog([](CDialog& d) {
        QComboBox* list = Combo(d, CEntityAttribDlg::IDC_COLOR);
        ASSERT_EQ(list->count(), 15);
        EXPECT_EQ(list->itemText(0), "GRAY");
        EXPECT_EQ(list->itemText(7), "ORANGE");
        EXPECT_EQ(list->currentText(), "DKBLUE");
        EXPECT_EQ(list->findText("YELLOW"), -1);
        EXPECT_EQ(d.GetDlgItemText(CEntityAttribDlg::IDC_LAYER), "5");
        list->setCurrentIndex(2);
        // 99 is the highest layer allowed and must be accepted; the other tests cover what lies
        // beyond it.
        d.SetDlgItemText(CEntityAttribDlg::IDC_LAYER, "99");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nColor, 2);
    EXPECT_EQ(dlg.m_nLayer, 99);
    EXPECT_EQ(dlg.m_nHelpContextId, 50002);
}

// Every Help button opens the help file at its dialog's context; those without one at the general page.
TEST_F(SettingsDlgTest, HelpButtonsOpenTheirContext) {
    m_app->m_strHelpFilePath = ScratchPath("Hovlanek.HLP").c_str();
    // The temporary stream closes at the end of the statement, so the help file is complete on
    // disk before a dialog opens.
    std::ofstream(m_app->m_strHelpFilePath.c_str()) << "help";
    struct Case {
        std::function<CDialog*()> make;
        int button;
        DWORD context;
    };
    auto scroll = [] {
        // Static because the dialog keeps pointers to the list after this function returns; a
        // plain local would leave them dangling. One empty list serves as both candidates and
        // selection.
        static CObList none;
        auto* d = new CScrollPickedDlg;
        d->m_pCandidates = &none;
        d->m_pSelection = &none;
        return d;
    };
    const Case cases[] = {
        {[] { return new CDataUnitDlg; }, 1069, 50016},
        {[] { return new CMaxMeasPointsDlg; }, 1011, 50008},
        {[] { return new CQualifyModeDlg; }, 1023, 50015},
        {[] { return new CUnitSystemDlg; }, 1049, 50014},
        {[] { return new CMousePickDlg; }, 1055, 50009},
        {[] { return new CCurrentSettingsDlg; }, 1070, 50003},
        {[] { return new CDefaultSettingsDlg; }, 1069, 50004},
        {[] { return new CEntityAttribDlg; }, 1068, 50002},
        {[] { return new CLayersDlg; }, 1011, 50013},
        {[] { return new COverrideFeatureDlg; }, 1011, 50001},
        {scroll, 1052, 50001},
        {[] { return new CRotationAngleDlg; }, 1044, 50001},
        {[] { return new CTranslationDlg; }, 1043, 50001},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialog> dlg(c.make());
        // The rows carry no name, so the template id tells which dialog failed.
        SCOPED_TRACE(dlg->GetTemplateId());
        // Drops the help event of the previous row, so that a count of one below means this
        // dialog's button opened help exactly once.
        m_ui->Clear();
        m_ui->AnswerDialog([&](CDialog& d) {
            d.ClickButton(c.button);
            // Help must leave the dialog open; the Cancel that follows is what ends it.
            EXPECT_FALSE(d.IsEnded());
            d.ClickButton(IDCANCEL);
        });
        dlg->DoModal();
        const auto help = m_ui->Events(CUiRecorder::Help);
        // Stops here when no event was recorded, since the lines below read the first element.
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0].nType, HELP_CONTEXT);
        EXPECT_EQ(help[0].dwData, c.context);
    }
}

} // namespace
