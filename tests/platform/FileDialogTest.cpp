// The file dialog's description: filters, the default extension of a save, and what a derived dialog
// sets up in OnInitDialog, seen through the recorder.
#include "platform/FileDialog.h"

#include "platform/ColorDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiRecorder.h"

#include <gtest/gtest.h>

namespace {

// Checks the file and colour dialogs without a user: the filter and path functions are called
// directly, while DoModal takes its answers from a CUiRecorder made earlier in the test. Answers
// are queued before DoModal and used in the order given, and the recorder keeps an event for each
// call, cancelled ones included, from which the tests read how the dialog was set up.
TEST(FileDialog, FiltersAreReadAsPairsOfDescriptionAndPatterns) {
    struct Case {
        const char* filter;
        std::vector<std::pair<const char*, std::vector<CString>>> entries;
    };
    // The closing bar is optional. A description without patterns is dropped, and so are empty
    // patterns: "No patterns||Real|*.r;;|" splits into the pairs "No patterns" with nothing and
    // "Real" with "*.r;;", which leaves Real with "*.r" alone.
    const Case cases[] = {
        {"Varlix File (*.qvt)|*.qvt|All Files (*.*)|*.*|",
         {{"Varlix File (*.qvt)", {"*.qvt"}}, {"All Files (*.*)", {"*.*"}}}},
        {"(*.dat *.csv)|*.dat;*.csv|Comma Delimited (*.csv)|*.csv|",
         {{"(*.dat *.csv)", {"*.dat", "*.csv"}}, {"Comma Delimited (*.csv)", {"*.csv"}}}},
        {"IGES FILE (*.igs)|*.igs", {{"IGES FILE (*.igs)", {"*.igs"}}}},
        {"Dangling|", {}},
        {"No patterns||Real|*.r;;|", {{"Real", {"*.r"}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<CFileFilter> got = CFileDialog::ParseFilter(c.filter);
        // Has to be fatal, because the loop uses the index of got for the expected entries too.
        ASSERT_EQ(got.size(), c.entries.size()) << c.filter;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].description, c.entries[i].first);
            EXPECT_EQ(got[i].patterns, c.entries[i].second);
        }
    }
}

TEST(FileDialog, ASaveGetsTheDefaultExtensionWhenTheNameHasNone) {
    struct Case {
        BOOL open;
        const char* chosen;
        const char* path;
    };
    // Only a dot inside the file name counts: the one in the folder "/d.v" does not, nor does the
    // leading dot of ".hidden". An extension already there keeps its case, and a dialog for
    // opening leaves the path alone.
    const Case cases[] = {
        {FALSE, "/d/part", "/d/part.igs"},     {FALSE, "/d/part.IGS", "/d/part.IGS"},
        {FALSE, "/d.v/part", "/d.v/part.igs"}, {FALSE, "/d/.hidden", "/d/.hidden.igs"},
        {TRUE, "/d/part", "/d/part"},
    };
    for (const Case& c : cases) {
        CFileDialog dlg(c.open, "igs");
        dlg.SetPathName(c.chosen);
        EXPECT_EQ(dlg.GetPathName(), c.path) << c.chosen;
    }
    // A default extension given with its dot must not lead to "model..stp".
    CFileDialog dlg(FALSE, ".stp");
    dlg.SetPathName("/x/model");
    EXPECT_EQ(dlg.GetPathName(), "/x/model.stp");
    EXPECT_EQ(dlg.GetFileName(), "model.stp");
    EXPECT_EQ(dlg.GetFileTitle(), "model");
    EXPECT_EQ(dlg.GetFileExt(), "stp");
}

// As the program's own file dialog does: a help context set up in OnInitDialog.
class CHelpedFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    // Runs within DoModal, before the event is recorded, which is how the help id reaches dwData.
    BOOL OnInitDialog() override {
        CFileDialog::OnInitDialog();
        SetWindowContextHelpId(50011);
        return TRUE;
    }
};

TEST(FileDialog, TheRecorderSeesTheDialogAsItWouldBeShown) {
    CUiRecorder ui;
    CHelpedFileDialog dlg(TRUE, "DAT", nullptr, OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY,
                          "ASCII DATA FILES (*.dat)|*.dat|");
    dlg.m_ofn.lpstrInitialDir = "/data/";
    dlg.m_ofn.lpstrTitle = "READ POINTS";
    ui.AnswerFileDialog("/data/points.dat");
    ui.AnswerFileDialogCancel();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), "/data/points.dat");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // A cancelled run leaves no path, so the choice of the earlier run cannot be taken for a new
    // one.
    EXPECT_EQ(dlg.GetPathName(), "");
    auto events = ui.Events(CUiRecorder::FileDialog);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "READ POINTS");
    EXPECT_EQ(events[0].caption, "ASCII DATA FILES (*.dat)|*.dat|");
    EXPECT_EQ(events[0].nType, OFN_FILEMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY);
    EXPECT_EQ(events[0].dwData, 50011u);
    // The second call was cancelled; its event still has the initial folder as its path.
    EXPECT_EQ(events[1].path, "/data/");
}

TEST(FileDialog, TheColourDialogAnswersFromTheScriptToo) {
    CUiRecorder ui;
    CColorDialog dlg(0x0000FF); // red in the low byte
    ui.AnswerColorDialog(0x00FF00);
    ui.AnswerColorDialogCancel();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), 0x00FF00u);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel keeps the colour accepted last, unlike the file dialog, which empties its path.
    EXPECT_EQ(dlg.GetColor(), 0x00FF00u);
    EXPECT_EQ(ui.Events(CUiRecorder::ColorDialog).size(), 2u);
}

} // namespace
