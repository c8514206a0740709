#pragma once
// CPrintRecorder: the print service of tests.  While installed (it installs itself for its lifetime)
// its printer writes every job into one PDF file, and it records every print dialog, print set-up
// and print preview, in order, answering each from its script; nothing is ever shown.
//
//     CPrintRecorder print(scratch + "/page.pdf");
//     print.AnswerPrintDialog(IDOK);                  // or IDCANCEL
//     print.AnswerPreview([&](CPrintPreviewJob& job) { ...; job.PaintPages(&print.GetPrinter()); });
//     print.UsePrinter(&imagePrinter);                // jobs go to another printer (not owned)
//
// An unscripted print dialog or set-up is cancelled and counts in UnscriptedCount(); an unscripted
// preview paints its pages once on the printer and closes.

#include "platform/Print.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CPrintRecorder : public CPrintService {
public:
    enum Kind { PrintDialog, PrintSetupDialog, PrintPreview };
    struct Event {
        Kind kind = PrintDialog;
        int nAnswer = 0;    // IDOK or IDCANCEL; 0 for a preview
        CPrintDialog range; // a print dialog's range as the view offered it
        bool bScripted = true;
    };

    explicit CPrintRecorder(const CString& pdfPath);
    ~CPrintRecorder() override;
    CPrintRecorder(const CPrintRecorder&) = delete;
    CPrintRecorder& operator=(const CPrintRecorder&) = delete;

    // IDOK keeps the range the view offered (all pages); a script may choose another.
    void AnswerPrintDialog(int nAnswer);
    void AnswerPrintDialog(std::function<int(CPrintDialog&)> script) {
        m_printScripts.push_back(std::move(script));
    }
    void AnswerPrintSetupDialog(int nAnswer) { m_setupAnswers.push_back(nAnswer); }
    // The script runs while the preview is open; the preview closes when it returns.
    void AnswerPreview(std::function<void(CPrintPreviewJob&)> script) {
        m_previewScripts.push_back(std::move(script));
    }
    // Jobs go to this printer from now on (null: back to the PDF printer).
    void UsePrinter(QPrinter* pPrinter) { m_pUsed = pPrinter; }
    QPrinter& PdfPrinter() { return *m_pPdf; }

    const std::vector<Event>& Events() const { return m_events; }
    std::vector<Event> Events(Kind kind) const;
    int UnscriptedCount() const;

    QPrinter& GetPrinter() override;
    int RunPrintDialog(CPrintDialog& dlg) override;
    int RunPrintSetupDialog() override;
    void RunPrintPreview(CPrintPreviewJob& job) override;

private:
    CPrintService* m_pPrevious;
    std::unique_ptr<QPrinter> m_pPdf;
    QPrinter* m_pUsed = nullptr;
    std::vector<Event> m_events;
    std::deque<std::function<int(CPrintDialog&)>> m_printScripts;
    std::deque<int> m_setupAnswers;
    std::deque<std::function<void(CPrintPreviewJob&)>> m_previewScripts;
};
