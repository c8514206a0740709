#pragma once
// The framework's printing: the print dialog's record (CPrintDialog), the print information a view's
// print calls receive (CPrintInfo), and the print service that stands for the printer set-up, the
// print dialog and the print preview.  The program's GUI installs nothing and gets the Qt service
// (QtPrintService: QPrintDialog, QPrintPreviewDialog and the application's QPrinter); tests install a
// CPrintRecorder, which prints into a PDF file and answers the dialogs from a script, so that no
// test shows a window or reaches a printer.
//
// A view prints through CView::OnFilePrint, OnFilePrintDirect and OnFilePrintPreview
// (ViewPrint.cpp), which call its OnPreparePrinting, OnBeginPrinting, OnPrint for each page and
// OnEndPrinting.  Every paint of a preview is one such whole run on the preview's printer, so a
// view never keeps a printing context that has gone.

#include "platform/String.h"
#include "platform/Types.h"

class QPrinter;

// The framework's message when a print job cannot start.
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 61713;

// The print dialog's page range: what the view allows (min, max) and what the user chose (from, to).
struct CPrintDialog {
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1;
    UINT m_nToPage = 0xFFFF;
};

class CPrintInfo {
public:
    // The drawing rectangle of the page in device pixels, right and bottom excluded.
    struct DrawRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
    };

    void SetMinPage(UINT nMinPage) { m_pd.m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pd.m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_pd.m_nMinPage; }
    UINT GetMaxPage() const { return m_pd.m_nMaxPage; }
    // The range chosen, held within min .. max.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog m_pd;
    // Printing without the dialog (the framework's direct print) and printing for the preview.
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    // A view may end the run early by clearing it.
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    DrawRect m_rectDraw;
    // The printer of the run: the application's printer, or the preview's while it paints.
    QPrinter* m_pPrinter = nullptr;
};

// A running print preview: the service asks it for the pages whenever the preview shows them.
class CPrintPreviewJob {
public:
    virtual ~CPrintPreviewJob() = default;
    // Prints every page on the printer (the preview's, which records the pages).
    virtual void PaintPages(QPrinter* pPrinter) = 0;
};

class CPrintService {
public:
    virtual ~CPrintService() = default;

    // The application's printer: the one print set-up chose, used by every print and preview.
    virtual QPrinter& GetPrinter() = 0;
    // The print dialog on the application's printer; IDOK with the range chosen in dlg, or IDCANCEL.
    virtual int RunPrintDialog(CPrintDialog& dlg) = 0;
    // File/Print Setup: chooses the application's printer and its settings; IDOK or IDCANCEL.
    virtual int RunPrintSetupDialog() = 0;
    // Shows the preview of the job and returns when the user closes it.
    virtual void RunPrintPreview(CPrintPreviewJob& job) = 0;
};

// The service in use: the one installed last, or the Qt implementation.
CPrintService& AfxGetPrintService();
// Installs a service (not owned) and returns the previous one; null goes back to the Qt implementation.
CPrintService* AfxSetPrintService(CPrintService* pService);
