// View/Redraw and the graphics view's printing: the curves sampled again at the view's tolerance, the
// picture on one page scaled to the page (read back from a printer whose page is a QImage), prints
// into a PDF file with and without the print dialog, a cancelled dialog and a printer that cannot
// start, pages of odd sizes, print set-up, and the preview with the main frame's bars around it.
#include "ViewClickFixture.h"

#include "app/CommandIds.h"
#include "app/PickMarker.h"
#include "foundation/Palette.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "platform/DeviceContext.h"
#include "platform/MDIChildWnd.h"
#include "platform/MessageBox.h"
#include "platform/Print.h"
#include "platform/PrintRecorder.h"
#include "ui/GraphicsView.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>

#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// The print engine of a page that is a QImage: it reports the image's size at 600 dpi.
class CImagePrintEngine : public QPrintEngine {
public:
    CImagePrintEngine(int w, int h) : m_w(w), m_h(h) {}
    bool newPage() override { return false; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override {
        switch (m) {
        case QPaintDevice::PdmWidth:
            return m_w;
        case QPaintDevice::PdmHeight:
            return m_h;
        case QPaintDevice::PdmWidthMM:
            return m_w * 254 / 6000;
        case QPaintDevice::PdmHeightMM:
            return m_h * 254 / 6000;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return 600;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    QVariant property(PrintEnginePropertyKey) const override { return {}; }

private:
    int m_w, m_h;
};

// A printer whose page is a white QImage: what a view prints can be read back pixel by pixel.  It
// is a real QPrinter (a paged device), so the view prints on it exactly as on paper.
class CImagePrinter : public QPrinter {
public:
    CImagePrinter(int w, int h)
        : m_image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32), m_engine(w, h) {
        m_image.fill(Qt::white);
        setEngines(&m_engine, m_image.paintEngine());
    }
    // A copy: the page itself belongs to the painting engine.
    QImage Page() const { return m_image.copy(); }

private:
    QImage m_image;
    CImagePrintEngine m_engine;
};

COLORREF ColorAt(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

int CountColour(const QImage& img, COLORREF colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x)
            n += ColorAt(img, x, y) == colour;
    return n;
}

int CountNonWhite(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x)
            n += ColorAt(img, x, y) != RGB(255, 255, 255);
    return n;
}

std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

std::string FileStart(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// The running program with its view of 800 x 600 (ViewClickTest), printing through a recorder.
class GraphicsViewPrintTest : public ViewClickTest {
protected:
    void SetUp() override {
        m_pdf = ScratchPath("page.pdf");
        m_print = std::make_unique<CPrintRecorder>(m_pdf.c_str());
        ASSERT_NO_FATAL_FAILURE(ViewClickTest::SetUp());
        ASSERT_EQ(m_view->m_nClientHeight, kHeight);
        m_frame = GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override {
        ViewClickTest::TearDown();
        m_print.reset();
    }
    // The top view at scale 1 with the pivot (world origin) at the client centre.
    void CentreTopView() {
        m_view->SendCommand(ID_VIEW_TOP);
        m_view->m_offset = CPoint{kWidth / 2, kHeight / 2};
        m_view->m_dScale = 1.0;
    }
    QImage Screen() {
        m_view->DrawOffscreen();
        return m_view->m_device.GetOffscreenContext()->Image()->copy();
    }
    QImage PrintOn(int pageWidth, int pageHeight) {
        CImagePrinter printer(pageWidth, pageHeight);
        m_print->UsePrinter(&printer);
        m_view->SendCommand(ID_FILE_PRINT_DIRECT);
        m_print->UsePrinter(nullptr);
        return printer.Page();
    }
    CLine* AddLine(const CPosition& a, const CPosition& b, int colour = PAL_RED) {
        return Add(new CLine(a, b), colour);
    }

    std::string m_pdf;
    std::unique_ptr<CPrintRecorder> m_print;
    CMainFrame* m_frame = nullptr;
};

// ---- View/Redraw ----

TEST_F(GraphicsViewPrintTest, RedrawSamplesTheAdaptiveCurvesAtTheViewsTolerance) {
    auto* circle = new CArc(CTransf(), 100.0, 0.0, 2 * std::numbers::pi);
    m_doc->AddEntityWithAttributes(circle, PAL_RED, 0);
    auto* uniform = new CArc(CTransf(), 50.0, 0.0, 2 * std::numbers::pi);
    m_doc->AddEntityWithAttributes(uniform, PAL_RED, 0);
    uniform->SetTessellationMode(TESS_UNIFORM);
    uniform->SetSegmentCount(12);
    const double uniformTolerance = uniform->GetChordTolerance();
    m_doc->m_previewObjects.AddTail(new CPickMarker(CPosition(), CPickMarker::MARK_CROSS));

    m_view->m_dScale = 1.0;
    m_view->SendCommand(ID_REDRAW);
    EXPECT_TRUE(m_doc->m_previewObjects.IsEmpty());
    EXPECT_DOUBLE_EQ(circle->GetChordTolerance(), m_view->GetDisplayTolerance());
    const int coarse = circle->GetDisplayPointCount();

    // Zooming alone keeps the samples; Redraw takes the finer tolerance.
    m_view->m_dScale = 40.0;
    EXPECT_EQ(circle->GetDisplayPointCount(), coarse);
    m_view->SendCommand(ID_REDRAW);
    EXPECT_DOUBLE_EQ(circle->GetChordTolerance(), m_view->GetDisplayTolerance());
    const int fine = circle->GetDisplayPointCount();
    EXPECT_GT(fine, 4 * coarse);
    // Chords of a circle of radius R within tolerance t: about pi / acos(1 - t / R) of them.
    const double expected = std::numbers::pi / std::acos(1.0 - m_view->GetDisplayTolerance() / 100.0);
    EXPECT_GE(fine, expected);
    EXPECT_LE(fine, 4 * expected);

    // The uniformly divided curve keeps its tolerance and its segments.
    EXPECT_EQ(uniform->GetChordTolerance(), uniformTolerance);
    EXPECT_EQ(uniform->GetDisplayPointCount(), 12);
}

// ---- the picture on the page ----

TEST_F(GraphicsViewPrintTest, TheViewPrintsScaledToThePageAndComesBackUnchanged) {
    CentreTopView();
    // A green line from (-100, 50) to (100, 50): on the screen y = 250, x 300 .. 500.
    AddLine(CPosition(-100, 50, 0), CPosition(100, 50, 0), PAL_GREEN);
    const QImage before = Screen();
    const CPoint offset = m_view->m_offset;

    // 800 x 600 on 4000 x 6000: the smaller ratio is 5, the picture 4000 x 3000 at the top.
    const QImage page = PrintOn(4000, 6000);
    const COLORREF green = PaletteColor(PAL_GREEN);
    EXPECT_GT(CountColour(page, green, 1500, 1245, 2500, 1255), 900);
    EXPECT_EQ(CountColour(page, green, 0, 0, 1490, 6000), 0);
    EXPECT_EQ(CountColour(page, green, 2510, 0, 4000, 6000), 0);
    // The part axes: an eighth of the printed width (500 pixels) from the pivot at (2000, 1500).  The
    // letter at the end of an axis spans its character cell, 6.25 times the screen's at 600 dpi,
    // about the end: nothing red lies beyond it.
    EXPECT_EQ(ColorAt(page, 2470, 1500), RGB(255, 0, 0));
    EXPECT_EQ(ColorAt(page, 2000, 1030), RGB(0, 255, 0));
    EXPECT_GT(CountColour(page, RGB(255, 0, 0), 2475, 1460, 2530, 1550), 50);
    EXPECT_EQ(CountColour(page, RGB(255, 0, 0), 2530, 1495, 2600, 1505), 0);
    // The scale bar in its printing sizes: width / 16 = 250 pixels is 50 units at scale 5, from
    // x = 3000 / 40 = 75 at y = 3000 - 75, with ticks of 3000 / 150 = 20 pixels up and down.
    const COLORREF yellow = PaletteColor(PAL_YELLOW);
    EXPECT_EQ(CountColour(page, yellow, 75, 2925, 326, 2926), 251);
    EXPECT_GE(CountColour(page, yellow, 75, 2905, 76, 2946), 40);
    EXPECT_GE(CountColour(page, yellow, 325, 2905, 326, 2946), 40);
    EXPECT_EQ(CountColour(page, yellow, 327, 2910, 340, 2940), 0);
    // Its label "50.0" near (325 + 2 * 20, 2925 - 2 * 20), right of the bar's end; the size of the
    // text on paper is checked on the PDF below.
    EXPECT_GT(CountColour(page, yellow, 327, 2700, 1200, 2960), 20);
    // Nothing of the picture below it.
    EXPECT_EQ(CountNonWhite(page, 0, 3100, 4000, 6000), 0);

    // The screen shows what it showed, and the device draws off-screen again.
    EXPECT_EQ(m_view->m_device.GetMode(), CGraphicsDevice::kOffscreenMode);
    EXPECT_EQ(m_view->m_offset, offset);
    EXPECT_EQ(m_view->m_dScale, 1.0);
    EXPECT_EQ(m_view->m_nClientWidth, kWidth);
    EXPECT_EQ(m_view->m_nClientHeight, kHeight);
    EXPECT_EQ(Screen(), before);
}

// A mark written as text grows with the printer's resolution and stays centred on its point: at
// 600 dpi the text is 6.25 times its screen size.
TEST_F(GraphicsViewPrintTest, AnOMarkOnThePageIsReadableAndOnItsPoint) {
    CentreTopView();
    m_doc->m_markers.AddTail(new CPickMarker(CPosition(-100, -100, 0), CPickMarker::MARK_CIRCLE));
    const QImage screen = Screen();
    const QImage page = PrintOn(4000, 6000);
    const COLORREF yellow = PaletteColor(PAL_YELLOW);
    // The bounding box of the mark's pixels about the point: (300, 400) on the screen and
    // (1500, 2000) on the page.
    auto box = [&](const QImage& img, int cx, int cy, int r) {
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (ColorAt(img, x, y) == yellow) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return std::array<int, 4>{x0, y0, x1, y1};
    };
    const auto s = box(screen, 300, 400, 15);
    const auto p = box(page, 1500, 2000, 150);
    ASSERT_GE(s[2], 0);
    ASSERT_GE(p[2], 0);
    const double k = 600.0 / 96.0;
    EXPECT_NEAR(p[2] - p[0] + 1, (s[2] - s[0] + 1) * k, 1.5 * k);
    EXPECT_NEAR(p[3] - p[1] + 1, (s[3] - s[1] + 1) * k, 1.5 * k);
    EXPECT_NEAR((p[0] + p[2]) / 2.0, 1500, 1.5 * k);
    EXPECT_NEAR((p[1] + p[3]) / 2.0, 2000, 1.5 * k);
}

// The words of a PDF page with their boxes in points, as poppler's pdftotext finds them.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

std::vector<PdfWord> PdfWords(const std::string& pdf) {
    std::vector<PdfWord> words;
    const std::string command = "pdftotext -bbox '" + pdf + "' - 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return words;
    }
    std::string html;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        html.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << html;
    // Each word is <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>.
    auto number = [&](size_t at, const char* name) {
        const std::string key = std::string(name) + "=\"";
        const size_t from = html.find(key, at);
        return from == std::string::npos ? NAN : std::strtod(html.c_str() + from + key.size(), nullptr);
    };
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const size_t open = html.find('>', at), close = html.find("</word>", at);
        if (open == std::string::npos || close == std::string::npos || close < open)
            break;
        words.push_back(PdfWord{html.substr(open + 1, close - open - 1), number(at, "xMin"),
                                number(at, "yMin"), number(at, "xMax"), number(at, "yMax")});
    }
    return words;
}

// On paper the axis letters and the scale bar's label are text of about the size the screen shows
// at 96 dpi (8 to 10 points), whatever the printer's resolution: its own context sizes them.  A box
// of pdftotext spans the font's ascent and descent, 1.16 times the size of this font.
TEST_F(GraphicsViewPrintTest, PrintedTextHasAReadableSizeOnThePage) {
    CentreTopView();
    AddLine(CPosition(-100, 50, 0), CPosition(100, 50, 0), PAL_GREEN);
    m_doc->m_nDisplayFlags |=
        CGraphicsView::SHOW_PART_AXES | CGraphicsView::SHOW_ORIENTATION_AXES | CGraphicsView::SHOW_VIEW_SCALE;
    m_view->SendCommand(ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(m_print->PdfPrinter().resolution(), 1200);
    const std::vector<PdfWord> words = PdfWords(m_pdf);
    std::vector<std::string> texts;
    for (const PdfWord& w : words) {
        texts.push_back(w.text);
        SCOPED_TRACE(w.text + " at " + std::to_string(w.xMin) + ", " + std::to_string(w.yMin));
        const double height = w.yMax - w.yMin;
        EXPECT_GE(height, 8.0 * 1.1) << w.text;
        EXPECT_LE(height, 10.0 * 1.25) << w.text;
        // A character of 8 to 10 points is 5 to 6 points wide in a fixed-pitch font.
        const double width = (w.xMax - w.xMin) / static_cast<double>(w.text.size());
        EXPECT_GE(width, 4.5) << w.text;
        EXPECT_LE(width, 6.5) << w.text;
    }
    // The part axes, the orientation triad and the scale bar's label (a length such as "50.0").
    for (const std::string t : {"X", "Y", "Z", "x", "y", "z"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) {
                                const size_t point = t.find('.');
                                return point != std::string::npos && point > 0 && point + 1 < t.size() &&
                                       t.find_first_not_of("0123456789.") == std::string::npos &&
                                       t.find('.', point + 1) == std::string::npos;
                            }),
              1);
}

TEST_F(GraphicsViewPrintTest, ThePageRatioFollowsTheTighterDirection) {
    struct Case {
        int pageWidth, pageHeight;
        double r;
    };
    // A wide page: the height limits; an exact fit; a page smaller than the screen.
    const Case cases[] = {{8000, 1200, 2.0}, {1600, 1200, 2.0}, {400, 600, 0.5}};
    CentreTopView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        const QImage page = PrintOn(c.pageWidth, c.pageHeight);
        const int w = static_cast<int>(kWidth * c.r), h = static_cast<int>(kHeight * c.r);
        // The part axes from the pivot at the scaled centre, w / 8 long, beyond the letter at its end
        // nothing red.
        EXPECT_EQ(ColorAt(page, w / 2 + w / 8 - 30, h / 2), RGB(255, 0, 0));
        EXPECT_EQ(
            CountColour(page, RGB(255, 0, 0), w / 2 + w / 8 + 30, h / 2 - 2, w / 2 + w / 8 + 40, h / 2 + 2),
            0);
        EXPECT_EQ(CountNonWhite(page, w + 2, 0, c.pageWidth, c.pageHeight), 0);
    }
    EXPECT_EQ(m_view->m_dScale, 1.0);
}

TEST_F(GraphicsViewPrintTest, PagesOfOddSizesPrintWithoutHangingAndTheViewStaysWhole) {
    CentreTopView();
    AddLine(CPosition(-100, 50, 0), CPosition(100, 50, 0));
    const QImage before = Screen();
    // Narrower than the scale bar's divisor, one pixel, a sliver: the bar has no length, the
    // ratios come near zero; each print ends.
    const int sizes[][2] = {{10, 4000}, {1, 1}, {4000, 1}, {3, 2}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s[0] * 10000 + s[1]);
        PrintOn(s[0], s[1]);
        EXPECT_EQ(m_view->m_device.GetMode(), CGraphicsDevice::kOffscreenMode);
    }
    // A view without a size prints a blank page.
    m_view->m_nClientWidth = 0;
    const QImage blank = PrintOn(400, 300);
    EXPECT_EQ(CountNonWhite(blank, 0, 0, 400, 300), 0);
    m_view->m_nClientWidth = kWidth;
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(GraphicsViewPrintTest, AScreenScaleNearItsLimitPrintsBeyondIt) {
    // At the screen's largest scale a page five times the client prints at five times that scale.
    m_view->SendCommand(ID_VIEW_TOP);
    m_view->m_offset = CPoint{kWidth / 2, kHeight / 2};
    m_view->m_dScale = CGraphicsView::kMaxScale;
    AddLine(CPosition(-0.01, 0.01, 0), CPosition(0.01, 0.01, 0), PAL_GREEN);
    // On the page: y = 1500 - 0.01 * 50000 = 1000, x = 2000 -+ 500.
    const QImage page = PrintOn(4000, 3000);
    EXPECT_GT(CountColour(page, PaletteColor(PAL_GREEN), 1510, 995, 2490, 1005), 900);
    EXPECT_EQ(m_view->m_dScale, CGraphicsView::kMaxScale);
}

// ---- printing through the framework ----

TEST_F(GraphicsViewPrintTest, PrintWithTheDialogWritesThePdfOfOnePage) {
    AddLine(CPosition(-100, 50, 0), CPosition(100, 50, 0));
    m_print->AnswerPrintDialog(IDOK);
    m_view->SendCommand(ID_FILE_PRINT);
    const auto dialogs = m_print->Events(CPrintRecorder::PrintDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].range.m_nMinPage, 1u);
    EXPECT_EQ(dialogs[0].range.m_nMaxPage, 1u);
    EXPECT_GT(FileSize(m_pdf), 500u);
    EXPECT_EQ(FileStart(m_pdf, 5), "%PDF-");
    EXPECT_EQ(m_view->m_device.GetMode(), CGraphicsDevice::kOffscreenMode);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(GraphicsViewPrintTest, DirectPrintAsksNothingAndCancelPrintsNothing) {
    struct Case {
        UINT command;
        int answer; // 0: no dialog is asked
        bool printed;
    };
    const Case cases[] = {{ID_FILE_PRINT_DIRECT, 0, true}, {ID_FILE_PRINT, IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(m_pdf);
        const size_t before = m_print->Events().size();
        if (c.answer)
            m_print->AnswerPrintDialog(c.answer);
        m_view->SendCommand(c.command);
        EXPECT_EQ(m_print->Events().size() - before, c.answer ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(m_pdf), c.printed);
        if (c.printed) {
            EXPECT_GT(FileSize(m_pdf), 500u);
        }
    }
    EXPECT_EQ(m_print->UnscriptedCount(), 0);
    EXPECT_TRUE(m_ui->MessageTexts().empty());
}

TEST_F(GraphicsViewPrintTest, APrinterThatCannotStartShowsTheFrameworksMessage) {
    m_print->PdfPrinter().setOutputFileName(QString::fromStdString(ScratchPath("x") + "/missing/page.pdf"));
    m_view->SendCommand(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to start print job."});
    EXPECT_EQ(m_view->m_device.GetMode(), CGraphicsDevice::kOffscreenMode);
}

TEST_F(GraphicsViewPrintTest, PrintSetupRunsTheSetupDialogFromTheMenu) {
    m_print->AnswerPrintSetupDialog(IDOK);
    m_frame->SendCommand(ID_FILE_PRINT_SETUP);
    const auto setups = m_print->Events(CPrintRecorder::PrintSetupDialog);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].nAnswer, IDOK);
}

// ---- print preview ----

TEST_F(GraphicsViewPrintTest, PreviewHidesTheBarsWhileItRunsAndShowsThePermanentOnesAfter) {
    m_frame->ApplyPattern(1);
    m_view = GetActiveGraphicsView();
    ASSERT_NE(m_view, nullptr);
    CentreTopView();
    m_frame->ShowConstructPointBar();
    ASSERT_TRUE(m_frame->m_wndConstructPointBar.IsVisible());
    auto* child = dynamic_cast<CMDIChildWnd*>(m_view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    ASSERT_FALSE(child->isMaximized());
    CControlBar* const permanent[] = {&m_frame->m_wndEditBar,     &m_frame->m_wndCmmBar,
                                      &m_frame->m_wndMeasureBar,  &m_frame->m_wndPlaneBar,
                                      &m_frame->m_wndViewBar,     &m_frame->m_wndRotBarBottom,
                                      &m_frame->m_wndRotBarRight, &m_frame->m_wndRotBarLeft};
    CControlBar* const context[] = {&m_frame->m_wndConstructPointBar, &m_frame->m_wndPointSourceBar,
                                    &m_frame->m_wndPlaneFromEntitiesBar};

    bool ran = false;
    m_print->AnswerPreview([&](CPrintPreviewJob& job) {
        ran = true;
        EXPECT_TRUE(m_frame->m_bPrintPreview);
        EXPECT_EQ(m_frame->m_pPreviewView, m_view);
        for (CControlBar* bar : permanent)
            EXPECT_FALSE(bar->IsVisible());
        for (CControlBar* bar : context)
            EXPECT_FALSE(bar->IsVisible());
        EXPECT_TRUE(child->isMaximized());
        // The maximised view prints its own client scaled to the page: the part axes from the
        // pivot's place on the page, an eighth of the picture's width long.
        QApplication::processEvents();
        const int w = m_view->m_nClientWidth, h = m_view->m_nClientHeight;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        const double r = std::min(1600.0 / w, 1200.0 / h);
        const int pw = static_cast<int>(w * r), ph = static_cast<int>(h * r);
        const int px = static_cast<int>(m_view->m_offset.x / static_cast<double>(w) * pw);
        const int py = static_cast<int>(m_view->m_offset.y / static_cast<double>(h) * ph);
        // The preview paints as often as it likes: each time the whole page.
        for (int k = 0; k < 2; ++k) {
            CImagePrinter printer(1600, 1200);
            job.PaintPages(&printer);
            const QImage page = printer.Page();
            EXPECT_EQ(ColorAt(page, px + pw / 8 - 3, py), RGB(255, 0, 0));
            EXPECT_EQ(ColorAt(page, px, py - pw / 8 + 3), RGB(0, 255, 0));
            EXPECT_EQ(m_view->m_device.GetMode(), CGraphicsDevice::kOffscreenMode);
        }
    });
    m_view->SendCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(ran);

    EXPECT_FALSE(m_frame->m_bPrintPreview);
    for (CControlBar* bar : permanent)
        EXPECT_TRUE(bar->IsVisible());
    for (CControlBar* bar : context)
        EXPECT_FALSE(bar->IsVisible());
    // The views are tiled again and the previewed one is active.
    EXPECT_FALSE(child->isMaximized());
    EXPECT_EQ(GetActiveGraphicsView(), m_view);
    EXPECT_EQ(m_print->UnscriptedCount(), 0);
}

} // namespace
