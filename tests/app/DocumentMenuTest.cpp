// The document's menu commands that start no command mode, end to end through its command map:
// the Configure dialogs and the layer and entity settings with their answers landing in the
// document or the program-wide counts, the exports writing the file the save dialog names (and
// nothing after Cancel), Copy to Clipboard taking the area between the rotation bars, the display
// toggles, Read Points zooming every view, and the CMM commands reaching the controller by their
// dispatch ids.
#include "AppFixture.h"
#include "ControllerFixture.h"

#include "app/CommandIds.h"
#include "geometry/PntCurve.h"
#include "platform/FileDialog.h"
#include "platform/UiService.h"
#include "ui/CurrentSettingsDlg.h"
#include "ui/DefaultSettingsDlg.h"
#include "ui/GraphicsView.h"
#include "ui/LayersDlg.h"
#include "ui/MaxMeasPointsDlg.h"
#include "ui/MousePickDlg.h"
#include "ui/QualifyModeDlg.h"
#include "ui/UnitSystemDlg.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Opened as binary so that the text comes back byte for byte. A file that does not exist gives an
// empty string, which then fails the search for the expected texts.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program without a controller and without needing the private bus. Commands go straight
// to the document's command map, so a test scripts the answers of the dialogs first and then calls
// Command, which returns when the dialogs are closed.
class DocumentMenuTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_doc = GetActiveDoc();
        ASSERT_NE(m_doc, nullptr);
    }
    // An ASSERT in a helper leaves just the helper. The test goes on after a command nobody
    // handled, but it is marked as failed and the command's id is printed.
    void Command(UINT nID) { ASSERT_TRUE(m_doc->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) << nID; }
    // The menu item's state after an idle pass.
    std::pair<bool, bool> State(UINT nID) {
        // Enabled and checked states are brought up to date by the idle pass. Without it the
        // action would still show what held before the last command.
        m_app->RunIdle();
        QAction* a = GetMainFrame()->GetCommandAction(nID);
        return {a->isEnabled(), a->isChecked()};
    }
    // Gives null if the control is missing or is no combo box. The callers use the result
    // directly, so the id has to belong to a colour list of the dialog at hand.
    static QComboBox* Combo(CDialog& d, int nID) { return qobject_cast<QComboBox*>(d.GetDlgItem(nID)); }

    CTobrinDoc* m_doc = nullptr;
};

TEST_F(DocumentMenuTest, MaxMeasPointsOkSetsTheProgramWideCountsAndCancelKeepsThem) {
    // The value is set in the program-wide array before the dialog opens, and its appearance in
    // the edit field shows that the dialog starts from that array.
    AutoMeasureCounts[AM_SPLINE] = 60;
    // The answer is queued here and runs when the command opens its dialog, so it has to stand
    // before the Command call.
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CMaxMeasPointsDlg::kTemplateId);
        EXPECT_EQ(d.GetDlgItemText(CMaxMeasPointsDlg::IDC_SPLINE), "60");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_LINE, "5");
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_SET_PLANE, "9");
        d.ClickButton(IDOK);
    });
    Command(ID_MAX_MEAS_POINTS);
    EXPECT_EQ(std::vector<int>(std::begin(AutoMeasureCounts), std::end(AutoMeasureCounts)),
              (std::vector<int>{5, 4, 4, 60, 6, 9}));

    m_ui->AnswerDialog([](CDialog& d) {
        d.SetDlgItemText(CMaxMeasPointsDlg::IDC_LINE, "7");
        d.ClickButton(IDCANCEL);
    });
    Command(ID_MAX_MEAS_POINTS);
    EXPECT_EQ(AutoMeasureCounts[AM_LINE], 5);
    // Nothing came up that the test had not scripted an answer for.
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(DocumentMenuTest, RadioSettingsLandInTheDocument) {
    struct Case {
        const char* what;
        UINT nID;
        // A pointer to member lets one loop set and check a different document field in every row.
        int CTobrinDoc::*member;
        int before;
        int first, second; // the radio buttons
        // Follows from the value before: a set flag checks the first button of the pair, a cleared
        // one the second.
        int checkedAtStart;
        int click;   // 0: none
        int closeBy; // IDOK or IDCANCEL
        int after;
    };
    const Case cases[] = {
        {"qualify chosen", ID_QUALIFY_MODE, &CTobrinDoc::m_bQualify, 0, 1024, 1025, 1025, 1024, IDOK, 1},
        {"non-qualify chosen", ID_QUALIFY_MODE, &CTobrinDoc::m_bQualify, 1, 1024, 1025, 1024, 1025, IDOK, 0},
        // The qualify mode is taken from the dialog whatever button closed it: its radio buttons set
        // the choice as they are clicked.
        {"qualify cancelled", ID_QUALIFY_MODE, &CTobrinDoc::m_bQualify, 1, 1024, 1025, 1024, 1025, IDCANCEL,
         0},
        {"qualify closed unchanged", ID_QUALIFY_MODE, &CTobrinDoc::m_bQualify, 1, 1024, 1025, 1024, 0,
         IDCANCEL, 1},
        {"inch chosen", ID_UNIT, &CTobrinDoc::m_bMetric, 1, 1047, 1048, 1047, 1048, IDOK, 0},
        {"metric chosen", ID_UNIT, &CTobrinDoc::m_bMetric, 0, 1047, 1048, 1048, 1047, IDOK, 1},
        {"unit cancelled", ID_UNIT, &CTobrinDoc::m_bMetric, 1, 1047, 1048, 1047, 1048, IDCANCEL, 1},
        {"confirmation off", ID_MOUSE_PICK, &CTobrinDoc::m_bConfirmPick, 1, 1053, 1054, 1053, 1054, IDOK, 0},
        {"confirmation on", ID_MOUSE_PICK, &CTobrinDoc::m_bConfirmPick, 0, 1053, 1054, 1054, 1053, IDOK, 1},
        {"pick cancelled", ID_MOUSE_PICK, &CTobrinDoc::m_bConfirmPick, 1, 1053, 1054, 1053, 1054, IDCANCEL,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->*c.member = c.before;
        // The rows write m_bMetric directly, past the code that keeps the factor in step with it.
        // It is set here by hand, so that a cancelled unit dialog is seen to leave a matching pair
        // of 1 and 25.4.
        m_doc->m_dUnitFactor = m_doc->m_bMetric ? 25.4 : 1.0;
        m_ui->AnswerDialog([&](CDialog& d) {
            EXPECT_EQ(d.GetCheckedRadioButton(c.first, c.second), c.checkedAtStart);
            // The unit buttons can be chosen here because the document has no entities. The next
            // test covers the other case.
            EXPECT_TRUE(d.GetDlgItem(c.second)->isEnabled());
            d.ClickButton(c.click);
            // Cancel differs between the dialogs: the qualify row that clicks 1025 and cancels
            // goes from 1 to 0, while the unit row that clicks 1048 and cancels stays at 1.
            d.ClickButton(c.closeBy);
        });
        Command(c.nID);
        EXPECT_EQ(m_doc->*c.member, c.after);
        if (c.nID == ID_UNIT) {
            EXPECT_EQ(m_doc->m_dUnitFactor, c.after ? 25.4 : 1.0);
        }
    }
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(DocumentMenuTest, TheUnitOfADocumentWithEntitiesStays) {
    // A single point is enough to fix the unit, because its coordinates are already stored in it.
    m_doc->AddEntity(new CPntCurve(CPosition(1, 2, 3)));
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CUnitSystemDlg::IDC_METRIC)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(CUnitSystemDlg::IDC_INCH)->isEnabled());
        // The click goes to a disabled button and has no effect, so the OK that follows hands back
        // the unit the document already had.
        d.ClickButton(CUnitSystemDlg::IDC_INCH);
        d.ClickButton(IDOK);
    });
    Command(ID_UNIT);
    EXPECT_EQ(m_doc->m_bMetric, 1);
    EXPECT_EQ(m_doc->m_dUnitFactor, 25.4);
}

TEST_F(DocumentMenuTest, LayersOkCopiesFlagsAndCurrentLayerBackAndCancelNothing) {
    m_doc->m_layerVisible[12] = 0;
    m_doc->m_nCurrentLayer = 3;
    m_ui->AnswerDialog([](CDialog& d) {
        // The cast relies on the command below opening the layers dialog. It reaches the dialog's
        // own copy of the flags, which goes back to the document on OK.
        auto& layers = static_cast<CLayersDlg&>(d);
        EXPECT_EQ(layers.m_layerVisible[12], 0);
        EXPECT_EQ(d.GetDlgItemText(CLayersDlg::IDC_CURRENT_LAYER), "3");
        // The first row of the grid holds ten layers from column 1 on, so a layer's column is its
        // number plus 1. Layer 10 lies outside the selection and stays visible.
        layers.m_grid.SetSelection(1, 1, 1, 10); // layers 0..9
        d.ClickButton(CLayersDlg::IDC_HIDE);     // all but the current one
        // Layer 12 was hidden before the dialog opened. Making it the current layer is enough to
        // show it again.
        d.SetDlgItemText(CLayersDlg::IDC_CURRENT_LAYER, "12");
        d.ClickButton(IDOK);
    });
    Command(ID_SHOW_HIDE_LAYERS);
    EXPECT_EQ(m_doc->m_nCurrentLayer, 12);
    EXPECT_EQ(m_doc->m_layerVisible[12], 1); // the current layer is shown
    EXPECT_EQ(m_doc->m_layerVisible[0], 0);
    EXPECT_EQ(m_doc->m_layerVisible[9], 0);
    EXPECT_EQ(m_doc->m_layerVisible[10], 1);

    m_ui->AnswerDialog([](CDialog& d) {
        d.ClickButton(CLayersDlg::IDC_SHOW_ALL);
        d.ClickButton(IDCANCEL);
    });
    Command(ID_SHOW_HIDE_LAYERS);
    // Show All changed the dialog's copy alone. After Cancel layer 0 is still hidden, as the first
    // round left it.
    EXPECT_EQ(m_doc->m_layerVisible[0], 0);
    EXPECT_EQ(m_doc->m_nCurrentLayer, 12);
}

TEST_F(DocumentMenuTest, CurrentAndDefaultSettingsCopyBackWhatOkGives) {
    m_doc->m_nCurrentColour = 1;
    m_doc->m_nCurrentLayer = 3;
    m_doc->m_nDefaultColour = 9;
    m_doc->m_nDefaultLayer = 42;
    // The default layer is hidden so that Use Default has to ask, which is the question answered
    // with Yes below.
    m_doc->m_layerVisible[42] = 0;
    // Use Default with the default layer hidden: Yes shows it, and OK copies the flag back.
    m_ui->AnswerMessageBox(IDYES);
    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(Combo(d, CCurrentSettingsDlg::IDC_COLOR)->currentText(), "RED");
        EXPECT_EQ(d.GetDlgItemText(CCurrentSettingsDlg::IDC_LAYER), "3");
        d.ClickButton(CCurrentSettingsDlg::IDC_USE_DEFAULT);
        d.ClickButton(IDOK);
    });
    Command(ID_CURRENT_SETTINGS);
    EXPECT_EQ(m_doc->m_nCurrentColour, 9);
    EXPECT_EQ(m_doc->m_nCurrentLayer, 42);
    EXPECT_EQ(m_doc->m_layerVisible[42], 1);

    m_ui->AnswerDialog([](CDialog& d) {
        EXPECT_EQ(Combo(d, CDefaultSettingsDlg::IDC_COLOR)->currentText(), "DKGREEN");
        EXPECT_EQ(d.GetDlgItemText(CDefaultSettingsDlg::IDC_LAYER), "42");
        // The position in the list is the colour's number: index 4 is stored as colour 4, just as
        // colour 1 showed as RED and colour 9 as DKGREEN.
        Combo(d, CDefaultSettingsDlg::IDC_COLOR)->setCurrentIndex(4);
        d.SetDlgItemText(CDefaultSettingsDlg::IDC_LAYER, "7");
        d.ClickButton(IDOK);
    });
    Command(ID_DEFAULT_SETTINGS);
    EXPECT_EQ(m_doc->m_nDefaultColour, 4);
    EXPECT_EQ(m_doc->m_nDefaultLayer, 7);
    // Changing the defaults leaves the current colour alone, even though it was taken from the
    // default a moment ago.
    EXPECT_EQ(m_doc->m_nCurrentColour, 9);

    // Cancel changes nothing.
    for (UINT nID : {ID_CURRENT_SETTINGS, ID_DEFAULT_SETTINGS}) {
        // One answer serves both dialogs although it uses the ids of the current settings dialog.
        // This works as long as the default settings dialog gives its colour and layer controls
        // the same ids, so the two must be kept alike.
        m_ui->AnswerDialog([](CDialog& d) {
            Combo(d, CCurrentSettingsDlg::IDC_COLOR)->setCurrentIndex(0);
            d.SetDlgItemText(CCurrentSettingsDlg::IDC_LAYER, "0");
            d.ClickButton(IDCANCEL);
        });
        Command(nID);
    }
    EXPECT_EQ(m_doc->m_nCurrentColour, 9);
    EXPECT_EQ(m_doc->m_nCurrentLayer, 42);
    EXPECT_EQ(m_doc->m_nDefaultColour, 4);
    EXPECT_EQ(m_doc->m_nDefaultLayer, 7);
    EXPECT_EQ(m_ui->UnscriptedCount(), 0);
}

TEST_F(DocumentMenuTest, EachExportWritesTheFileTheSaveDialogNames) {
    struct Case {
        UINT nID;
        const char* title;
        const char* filter;
        DWORD help;
        const char* name;
        int metric;
        std::vector<std::string> expected; // texts the file holds
    };
    // IGES writes a text as its length, the letter H and the characters, so 4HINCH is the four
    // letters INCH and 2HMM the two letters MM. IGES and STEP appear twice, once for each unit,
    // because the unit is written into the file.
    const Case cases[] = {
        {ID_EXPORT_IGES,
         "Export IGES File",
         "IGES FILE (*.igs)|*.igs|",
         50006,
         "part.igs",
         0,
         {"Varlix IGES File", "by KORVEN, ALDMOOR MEASUREMENT DIVISION", "4HINCH,"}},
        {ID_EXPORT_IGES, "Export IGES File", "IGES FILE (*.igs)|*.igs|", 50006, "part.igs", 1, {"2HMM,"}},
        {ID_EXPORT_DXF,
         "Export DXF File",
         "DXF FILE (*.dxf)|*.dxf|",
         50005,
         "part.dxf",
         1,
         {"ENTITIES", "POINT"}},
        {ID_EXPORT_STEP,
         "Export STEP AP203 Part21 File",
         "STEP AP203 Part21 FILE (*.stp)|*.stp|",
         50007,
         "part.stp",
         1,
         {"ISO-10303-21;", "KORVEN, ALDMOOR MEASUREMENT DIVISION", "SI_UNIT(.MILLI.,.METRE.)"}},
        {ID_EXPORT_STEP,
         "Export STEP AP203 Part21 File",
         "STEP AP203 Part21 FILE (*.stp)|*.stp|",
         50007,
         "part.stp",
         0,
         {"CONVERSION_BASED_UNIT('INCH'"}},
    };
    m_doc->AddEntity(new CPntCurve(CPosition(1, 2, 3)));
    m_doc->SetTitle("bracket.rev2.qvt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Forgets the dialogs of the row before, so that exactly one file dialog is counted for
        // each export.
        m_ui->Clear();
        m_doc->m_bMetric = c.metric;
        // A folder that differs from the one the file goes to. The check below can then hold only
        // if the export took the folder from the path that was chosen.
        m_app->m_strDataDirectory = "/nowhere/";
        const std::string path = ScratchPath(c.name);
        m_ui->AnswerFileDialog(path.c_str());
        Command(c.nID);
        const auto dialogs = m_ui->Events(CUiRecorder::FileDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].text, c.title);
        // The recorder keeps the filter of a file dialog in its caption field and the help context
        // in dwData.
        EXPECT_EQ(dialogs[0].caption, c.filter);
        EXPECT_EQ(dialogs[0].dwData, c.help);
        EXPECT_EQ(dialogs[0].nType,
                  static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_SHOWHELP | OFN_HIDEREADONLY));
        // The title without its extension; with two dots everything before the last one.
        EXPECT_EQ(dialogs[0].fileName, "bracket.rev2");
        EXPECT_EQ(m_app->m_strDataDirectory, FolderOfPath(CString(path.c_str())));
        const std::string text = ReadAll(path);
        for (const std::string& e : c.expected)
            EXPECT_NE(text.find(e), std::string::npos) << e;
        EXPECT_TRUE(m_ui->MessageTexts().empty());
    }
}

TEST_F(DocumentMenuTest, ACancelledExportWritesNothing) {
    m_doc->SetTitle("Qvt1");
    for (UINT nID : {ID_EXPORT_IGES, ID_EXPORT_DXF, ID_EXPORT_STEP}) {
        SCOPED_TRACE(nID);
        m_ui->Clear();
        // An empty name gives the scratch folder itself. It holds nothing at the start, which
        // is_empty below depends on.
        const std::string folder = ScratchPath("");
        m_app->m_strDataDirectory = folder.c_str();
        m_ui->AnswerFileDialogCancel();
        Command(nID);
        const auto dialogs = m_ui->Events(CUiRecorder::FileDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].path, folder.c_str()); // opened on the data folder
        EXPECT_EQ(dialogs[0].fileName, "Qvt1");     // a title without a dot stays whole
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        // The data folder moves to the chosen file's folder only when a file was chosen, so after
        // Cancel it is still the old one.
        EXPECT_EQ(m_app->m_strDataDirectory, folder.c_str());
    }
}

TEST_F(DocumentMenuTest, CopyToClipboardTakesTheAreaBetweenTheRotationBars) {
    CMainFrame* frame = GetMainFrame();
    // The window gets a fixed size and its posted messages are served before anything is measured,
    // because the bars have their final places only after the layout.
    frame->showNormal();
    frame->resize(900, 700);
    DeliverPosted();
    const QRect left = frame->m_wndRotBarLeft.GetWindowRect();
    const QRect right = frame->m_wndRotBarRight.GetWindowRect();
    // From the right edge of the left bar to the left edge of the right bar. With a left bar at x
    // 10 that is 20 wide and a right bar at x 880, the width is 880 - 30 = 850. The height runs
    // from the top of the left bar to the bottom of the right one.
    const int width = right.x() - (left.x() + left.width());
    const int height = right.y() + right.height() - left.y();
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    m_doc->m_nEditOp = EDIT_BREAK;
    // Break is shown as pressed first, so that its release after the copy is a real change.
    ASSERT_TRUE(State(ID_BREAK).second);
    Command(ID_COPY_TO_CLIPBOARD);
    ASSERT_EQ(m_ui->Events(CUiRecorder::Clipboard).size(), 1u);
    EXPECT_EQ(m_ui->m_nClipboardWidth, width);
    EXPECT_EQ(m_ui->m_nClipboardHeight, height);
    EXPECT_EQ(m_doc->m_nEditOp, EDIT_NONE);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
    // No edit button stays down, Copy included.
    EXPECT_FALSE(frame->GetCommandAction(ID_COPY_TO_CLIPBOARD)->isChecked());
    // The buttons are looked at once before an idle pass and again through State after one. The
    // command itself must release them, and the next update must not press them again.
    EXPECT_FALSE(frame->GetCommandAction(ID_BREAK)->isChecked());
    EXPECT_EQ(State(ID_COPY_TO_CLIPBOARD), std::make_pair(true, false));
    EXPECT_FALSE(State(ID_BREAK).second);
}

// The program's own clipboard service: offscreen, the clipboard lives inside this process.
TEST_F(DocumentMenuTest, TheClipboardHoldsThePictureOfTheViews) {
    // On a real desktop the clipboard is shared with other programs, and the test would overwrite
    // what the user has there.
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "the clipboard is the desktop's";
    CMainFrame* frame = GetMainFrame();
    frame->showNormal();
    frame->resize(900, 700);
    frame->ApplyPattern(3);
    DeliverPosted();
    m_doc->AddEntity(new CPntCurve(CPosition(0, 0, 0)));
    const QRect left = frame->m_wndRotBarLeft.GetWindowRect();
    const QRect right = frame->m_wndRotBarRight.GetWindowRect();
    const QPoint origin(left.x() + left.width(), left.y()); // of the area, on screen
    // Emptied first, so that the picture found below can only come from this command.
    QGuiApplication::clipboard()->clear();
    // Passing null puts the program's own service to work and returns the recorder, which would
    // otherwise catch the picture.
    CUiService* recorder = AfxSetUiService(nullptr);
    m_doc->OnCmdMsg(ID_COPY_TO_CLIPBOARD, CN_COMMAND, nullptr, nullptr);
    // Put back before the first ASSERT, because an early return would leave the following tests
    // without their recorder.
    AfxSetUiService(recorder);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(right.x() - origin.x(), right.y() + right.height() - origin.y()));
    // Each view's own picture sits in the image where the view lies on screen.
    for (CGraphicsView* view : m_doc->GraphicsViews()) {
        // Both pictures are brought to the same format before they are compared, because images of
        // different formats do not count as equal.
        const QImage own = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = view->mapToGlobal(QPoint(0, 0)) - origin;
        ASSERT_GT(own.width(), 50);
        // Checked before the copy, since QImage fills whatever lies outside the image with blank
        // pixels and the comparison would then fail without showing why.
        ASSERT_TRUE(QRect(QPoint(0, 0), image.size()).contains(QRect(at, own.size())));
        EXPECT_EQ(image.copy(QRect(at, own.size())).convertToFormat(QImage::Format_RGB32), own);
    }
}

TEST_F(DocumentMenuTest, DisplayTogglesFlipTheirBitAndCheckTheirItem) {
    struct Case {
        UINT nID;
        int flag;
    };
    const Case cases[] = {{ID_ORIENTATION_AXES, 0x02}, {ID_PART_AXES, 0x01}, {ID_VIEW_SCALE, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // Starting from 0x04, the view scale gives 0x04 | 0x10 = 0x14 and then 0x04 again. A
        // command that assigned the flags instead of flipping its bit would lose the 0x04.
        m_doc->m_nDisplayFlags = 0x04; // a bit no toggle touches
        Command(c.nID);
        EXPECT_EQ(m_doc->m_nDisplayFlags, 0x04 | c.flag);
        EXPECT_EQ(State(c.nID), std::make_pair(true, true));
        for (const Case& other : cases)
            if (other.nID != c.nID) {
                EXPECT_FALSE(State(other.nID).second) << other.nID;
            }
        Command(c.nID);
        EXPECT_EQ(m_doc->m_nDisplayFlags, 0x04);
        EXPECT_EQ(State(c.nID), std::make_pair(true, false));
    }
}

TEST_F(DocumentMenuTest, ReadPointsZoomsEveryViewToTheNewPoints) {
    CMainFrame* frame = GetMainFrame();
    frame->showNormal();
    frame->resize(900, 700);
    frame->ApplyPattern(8);
    DeliverPosted();
    const std::vector<CGraphicsView*> views = m_doc->GraphicsViews();
    // With a single view the test could not tell whether the others are zoomed as well.
    ASSERT_GE(views.size(), 2u);
    const std::string path = ScratchPath("far.dat");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the command reads it.
    std::ofstream(path) << "5000 5000 0\n5010 5000 0\n5000 5010 0\n";
    m_ui->AnswerFileDialog(path.c_str());
    m_ui->AnswerDialogOk(); // the file's unit: millimetres, as the document's
    Command(ID_READ_POINTS);
    ASSERT_EQ(m_doc->m_pointClouds.GetCount(), 1);
    for (size_t k = 0; k < views.size(); ++k) {
        SCOPED_TRACE(k);
        // Far from the origin, the points come into view only when the view zoomed to them.
        CBox box;
        // The box is in the view's own pixels, so it can be compared with the client area. One
        // pixel of slack on each side allows for rounding.
        ASSERT_TRUE(views[k]->ComputeViewBox(box));
        const QRect client = views[k]->GetClientRect();
        EXPECT_GE(box.x.lo, -1.0);
        EXPECT_LE(box.x.hi, client.width() + 1.0);
        EXPECT_GE(box.y.lo, -1.0);
        EXPECT_LE(box.y.hi, client.height() + 1.0);
    }
}

TEST_F(DocumentMenuTest, WithoutAControllerTheCmmCommandsDoNothing) {
    for (UINT nID : {ID_SELECT_TIP, ID_CALIBRATE_TIP, ID_LOCATE_SPHERE, ID_XYZ_DISPLAY, ID_ACTIVE_TIP_INFO,
                     ID_SAVE_DATUM, ID_RECALL_DATUM, ID_ESTABLISH_DATUM, ID_CLEAR_MP_ERROR})
        Command(nID);
    // The qualify dialog opens without a controller too and needs an answer. Only the call that
    // would tell the controller is left out.
    m_ui->AnswerDialogOk();
    Command(ID_QUALIFY_MODE);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(DocumentMenuTest, UpdateRulesOfTheMenuCommands) {
    struct Case {
        const char* what;
        BOOL measureLocked, saveLocked;
        UINT nID;
        bool enabled;
    };
    // The lock that should not matter is set the other way round: the exports are enabled with
    // measuring locked, and the XYZ display with saving locked. A rule looking at the wrong lock
    // would fail both.
    const Case cases[] = {
        {"IGES save locked", FALSE, TRUE, ID_EXPORT_IGES, false},
        {"DXF save locked", FALSE, TRUE, ID_EXPORT_DXF, false},
        {"STEP save locked", FALSE, TRUE, ID_EXPORT_STEP, false},
        {"IGES", TRUE, FALSE, ID_EXPORT_IGES, true},
        {"DXF", TRUE, FALSE, ID_EXPORT_DXF, true},
        {"STEP", TRUE, FALSE, ID_EXPORT_STEP, true},
        {"XYZ display locked", TRUE, FALSE, ID_XYZ_DISPLAY, false},
        {"XYZ display", FALSE, TRUE, ID_XYZ_DISPLAY, true},
        // Everything else is always there.
        {"select tip locked", TRUE, TRUE, ID_SELECT_TIP, true},
        {"clear MP error locked", TRUE, TRUE, ID_CLEAR_MP_ERROR, true},
        {"unit locked", TRUE, TRUE, ID_UNIT, true},
        {"layers locked", TRUE, TRUE, ID_SHOW_HIDE_LAYERS, true},
        {"current settings locked", TRUE, TRUE, ID_CURRENT_SETTINGS, true},
        {"copy locked", TRUE, TRUE, ID_COPY_TO_CLIPBOARD, true},
        {"read points locked", TRUE, TRUE, ID_READ_POINTS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->m_bMeasureLocked = c.measureLocked;
        m_app->m_bSaveLocked = c.saveLocked;
        EXPECT_EQ(State(c.nID).first, c.enabled);
    }
}

// Takes its setup from ControllerTest, so these tests have a substitute controller attached and
// are skipped when there is no private bus. The document is called doc here.
class DocumentMenuControllerTest : public ControllerTest {};

TEST_F(DocumentMenuControllerTest, CmmCommandsReachTheControllerByTheirDispatchIds) {
    struct Case {
        UINT nID;
        int dispid;
    };
    const Case cases[] = {
        {ID_SELECT_TIP, 0x6003000F},   {ID_CALIBRATE_TIP, 0x60030011},   {ID_LOCATE_SPHERE, 0x60030012},
        {ID_XYZ_DISPLAY, 0x60030013},  {ID_ACTIVE_TIP_INFO, 0x60030010}, {ID_SAVE_DATUM, 0x60030014},
        {ID_RECALL_DATUM, 0x60030015}, {ID_ESTABLISH_DATUM, 0x60030016}, {ID_CLEAR_MP_ERROR, 0x60030017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // Taken before the command, because the controller may have been asked other things
        // already. The difference must be exactly one call.
        const size_t calls = controller->Calls().size();
        ASSERT_TRUE(doc->OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(controller->Calls().size(), calls + 1);
        const SubstituteController::Call& call = controller->Calls().back();
        EXPECT_EQ(call.dispid, c.dispid);
        EXPECT_FALSE(call.propertyGet);
        EXPECT_TRUE(call.args.isEmpty());
    }
}

TEST_F(DocumentMenuControllerTest, QualifyAndUnitTellTheController) {
    struct Case {
        UINT nID;
        int click; // the radio button chosen
        int closeBy;
        int dispid;
        QVariantList args;
    };
    // The arguments are the chosen mode and a second flag that is true in all rows. The row that
    // clicks nothing expects qualify because the row before it left the document in that mode, so
    // the order of the rows matters.
    const Case cases[] = {
        {ID_QUALIFY_MODE, CQualifyModeDlg::IDC_QUALIFY, IDOK, 0x6003002C, {true, true}},
        {ID_QUALIFY_MODE, CQualifyModeDlg::IDC_NON_QUALIFY, IDOK, 0x6003002C, {false, true}},
        // The controller hears the mode after Cancel too.
        {ID_QUALIFY_MODE, CQualifyModeDlg::IDC_QUALIFY, IDCANCEL, 0x6003002C, {true, true}},
        {ID_QUALIFY_MODE, 0, IDCANCEL, 0x6003002C, {true, true}},
        {ID_UNIT, CUnitSystemDlg::IDC_INCH, IDOK, 0x6003002A, {false, true}},
        {ID_UNIT, CUnitSystemDlg::IDC_METRIC, IDOK, 0x6003002A, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        const size_t calls = controller->Calls().size();
        m_ui->AnswerDialog([&](CDialog& d) {
            d.ClickButton(c.click);
            d.ClickButton(c.closeBy);
        });
        ASSERT_TRUE(doc->OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr));
        // An ASSERT, since the lines below read the last call and would otherwise look at an older
        // one.
        ASSERT_EQ(controller->Calls().size(), calls + 1);
        EXPECT_EQ(controller->Calls().back().dispid, c.dispid);
        EXPECT_EQ(controller->Calls().back().args, c.args);
    }
    // A cancelled unit dialog tells the controller nothing.
    const size_t calls = controller->Calls().size();
    // Unlike the qualify dialog, Cancel here ends the command without a call, so the count stays
    // where it was.
    m_ui->AnswerDialogCancel();
    ASSERT_TRUE(doc->OnCmdMsg(ID_UNIT, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(controller->Calls().size(), calls);
}

TEST_F(DocumentMenuControllerTest, ScanItemsAskTheControllerOnlyWhileUnlocked) {
    CMainFrame* frame = GetMainFrame();
    controller->Answer(0x68030003, true);
    struct Case {
        BOOL locked;
        bool enabled;
        bool asked;
    };
    // The unlocked row comes first. The driver may then still hold the answer true, and the items
    // must be disabled by the lock in spite of it.
    for (const Case& c : {Case{FALSE, true, true}, Case{TRUE, false, false}}) {
        SCOPED_TRACE(c.locked);
        m_app->m_bMeasureLocked = c.locked;
        const int asked = controller->CountOf(0x68030003);
        // The first idle pass just sends the question. The items become enabled with a later pass,
        // after the answer has come in.
        m_app->RunIdle();
        // Unlocked, the answer comes back while the loop runs, and a later update shows it.
        if (c.enabled)
            WaitFor([&] {
                // The idle pass is part of the condition: WaitFor serves the events that bring the
                // answer, and this pass then carries it over to the menu items.
                m_app->RunIdle();
                return frame->GetCommandAction(ID_SHAPE)->isEnabled();
            });
        EXPECT_EQ(frame->GetCommandAction(ID_SHAPE)->isEnabled(), c.enabled);
        EXPECT_EQ(frame->GetCommandAction(ID_RECTANGULAR_PATTERN)->isEnabled(), c.enabled);
        // While measuring is locked the count must not move, so the lock is looked at before the
        // controller is asked.
        EXPECT_EQ(controller->CountOf(0x68030003) > asked, c.asked);
    }
}

} // namespace
