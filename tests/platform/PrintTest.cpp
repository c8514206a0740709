// The framework's printing as a view sees it: the order of its print calls, the pages of the range
// the dialog chose, a view that never gave its page count, a preparation that stops the print, a
// printer that cannot start, and the preview, whose every paint is a whole run, through the
// recorders.
#include "platform/Print.h"
#include "platform/DeviceContext.h"
#include "platform/MessageBox.h"
#include "platform/Point.h"
#include "platform/PrintRecorder.h"
#include "platform/UiRecorder.h"
#include "platform/View.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A view that writes down each print call it gets.
class CPrintLogView : public CView {
public:
    // The entry goes into the log before the outcome is decided, so a refused preparation or a
    // cancelled dialog still leaves one "prepare" behind.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        m_log.push_back("prepare");
        // Zero plays the view that never gave its page count: pInfo then stays as the framework
        // filled it.
        if (m_nMaxPage)
            pInfo->SetMaxPage(m_nMaxPage);
        // With m_bPrepare false the && stops before DoPreparePrinting, so the view itself refuses
        // and no dialog is reached.
        return m_bPrepare && DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDeviceContext* pDC, CPrintInfo* pInfo) override {
        // A missing context, one that is not printing or a missing printer changes the logged
        // word, so the comparison of the log fails instead of the test crashing on a null pointer.
        m_log.push_back(pDC && pDC->IsPrinting() && pInfo->m_pPrinter ? "begin" : "begin without printer");
    }
    void OnPrint(CDeviceContext* pDC, CPrintInfo* pInfo) override {
        m_log.push_back("page " + std::to_string(pInfo->m_nCurPage));
        // Each page overwrites the rectangle and the device size, so after a run they are those of
        // the last page printed.
        m_rect = pInfo->m_rectDraw;
        m_nDeviceWidth = pDC->Width();
        m_nDeviceHeight = pDC->Height();
    }
    void OnEndPrinting(CDeviceContext*, CPrintInfo*) override { m_log.push_back("end"); }
    void OnEndPrintPreview(CDeviceContext* pDC, CPrintInfo* pInfo, CPoint, CView* pView) override {
        // The end of a preview comes without a device context, unlike the end of a print run; the
        // view passed must be this one.
        m_log.push_back(!pDC && pInfo->m_bPreview && pView == this ? "end preview" : "end preview wrongly");
    }

    std::vector<std::string> m_log;
    UINT m_nMaxPage = 0;
    bool m_bPrepare = true;
    CPrintInfo::DrawRect m_rect;
    int m_nDeviceWidth = 0, m_nDeviceHeight = 0;
};

using Log = std::vector<std::string>;

// The file name is declared before the recorder because members are initialized in declaration
// order and m_print takes m_pdf.c_str() in the constructor.
class PrintTest : public ::testing::Test {
protected:
    PrintTest() : m_pdf(ScratchFile()), m_print(m_pdf.c_str()) {}
    static std::string ScratchFile() {
        // The counter gives each fixture of the process its own file, job1.pdf, job2.pdf and so
        // on, so a test that expects no output does not find the output of the test before it.
        static int counter = 0;
        const char* scratch = std::getenv("VARLIX_TEST_SCRATCH");
        const std::filesystem::path dir = std::filesystem::path(scratch ? scratch : "/tmp") / "print";
        std::filesystem::create_directories(dir);
        return (dir / ("job" + std::to_string(++counter) + ".pdf")).string();
    }

    std::string m_pdf;
    CUiRecorder m_ui;
    CPrintRecorder m_print;
    CPrintLogView m_view;
};

TEST_F(PrintTest, ThePagesOfTheChosenRangePrintBetweenBeginAndEnd) {
    m_view.m_nMaxPage = 5;
    // The answer narrows five pages to 2 through 3, so neither page 1 nor pages 4 and 5 may appear
    // in the log.
    m_print.AnswerPrintDialog([](CPrintDialog& dlg) {
        dlg.m_nFromPage = 2;
        dlg.m_nToPage = 3;
        return IDOK;
    });
    m_view.OnFilePrint();
    EXPECT_EQ(m_view.m_log, (Log{"prepare", "begin", "page 2", "page 3", "end"}));
    // The drawing rectangle is the printable area of the page, in the printer's pixels.
    const QPrinter& printer = m_print.PdfPrinter();
    EXPECT_EQ(m_view.m_rect.left, 0);
    EXPECT_EQ(m_view.m_rect.top, 0);
    EXPECT_EQ(m_view.m_rect.Width(), printer.width());
    EXPECT_EQ(m_view.m_rect.Height(), printer.height());
    EXPECT_EQ(m_view.m_nDeviceWidth, printer.width());
    // The comparisons above would also hold for a printer of no size; this bound shows that the
    // page really has pixels.
    EXPECT_GT(printer.width(), 1000);
    EXPECT_GT(std::filesystem::file_size(m_pdf), 500u);
    const auto dialogs = m_print.Events(CPrintRecorder::PrintDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog already knew the 5 that OnPreparePrinting set, so the page count has to be given
    // before DoPreparePrinting is called.
    EXPECT_EQ(dialogs[0].range.m_nMaxPage, 5u);
}

TEST_F(PrintTest, AViewWithoutAPageCountPrintsOnePage) {
    // Direct printing goes through the same preparation but asks no dialog, hence the empty list
    // of events below.
    m_view.OnFilePrintDirect();
    EXPECT_EQ(m_view.m_log, (Log{"prepare", "begin", "page 1", "end"}));
    EXPECT_TRUE(m_print.Events().empty());
}

TEST_F(PrintTest, APreparationThatFailsOrACancelledDialogPrintsNothing) {
    m_view.m_bPrepare = false;
    m_view.OnFilePrint();
    m_view.OnFilePrintPreview();
    // One entry for the print and one for the preview: both stop at the preparation, with no begin
    // and no end.
    EXPECT_EQ(m_view.m_log, (Log{"prepare", "prepare"}));
    m_view.m_bPrepare = true;
    m_view.m_log.clear();
    m_view.OnFilePrint(); // unscripted: the dialog is cancelled
    EXPECT_EQ(m_view.m_log, (Log{"prepare"}));
    // Had the printer been started, it would have created its output file.
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
    EXPECT_TRUE(m_ui.Events().empty());
}

TEST_F(PrintTest, APrinterThatCannotStartGetsTheMessageAndNoCalls) {
    // The folder in this path does not exist, so the printer cannot open its output file and the
    // start of the job fails.
    m_print.PdfPrinter().setOutputFileName(QString::fromStdString(m_pdf + ".missing/page.pdf"));
    m_view.OnFilePrintDirect();
    // The start is tried before OnBeginPrinting; a view therefore gets no "end" to match a "begin"
    // it never had.
    EXPECT_EQ(m_view.m_log, (Log{"prepare"}));
    EXPECT_EQ(m_ui.MessageTexts(), std::vector<CString>{"Failed to start print job."});
}

TEST_F(PrintTest, EachPaintOfThePreviewIsAWholeRunAndTheEndComesAfterClosing) {
    m_view.m_nMaxPage = 1;
    // Two paints give two blocks from "begin" to "end", while "prepare" stands once ahead of both.
    m_print.AnswerPreview([&](CPrintPreviewJob& job) {
        job.PaintPages(&m_print.GetPrinter());
        job.PaintPages(&m_print.GetPrinter());
        // While the preview is still open the last entry is the "end" of the second paint; "end
        // preview" follows only after this answer returns.
        EXPECT_EQ(m_view.m_log.back(), "end");
    });
    m_view.OnFilePrintPreview();
    EXPECT_EQ(m_view.m_log,
              (Log{"prepare", "begin", "page 1", "end", "begin", "page 1", "end", "end preview"}));
    // The preview asks no dialog.
    EXPECT_EQ(m_print.Events().size(), 1u);
    EXPECT_EQ(m_print.Events()[0].kind, CPrintRecorder::PrintPreview);
}

} // namespace
