// The scripted print service of tests.
#include "platform/PrintRecorder.h"

#include "platform/MessageBox.h"

#include <QPrinter>
#include <QString>

// Answers print requests from queues, one for each kind, first in first out, and logs them in a
// single event list. Construction installs the object as the print service and destruction puts
// the former one back, so nested recorders must end in reverse order. Answers have to be queued
// before the code under test asks for them.
CPrintRecorder::CPrintRecorder(const CString& pdfPath)
    : m_pPrevious(AfxSetPrintService(this)), m_pPdf(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    m_pPdf->setOutputFormat(QPrinter::PdfFormat);
    m_pPdf->setOutputFileName(QString::fromUtf8(pdfPath.c_str()));
}

CPrintRecorder::~CPrintRecorder() {
    AfxSetPrintService(m_pPrevious);
}

void CPrintRecorder::AnswerPrintDialog(int nAnswer) {
    AnswerPrintDialog([nAnswer](CPrintDialog&) { return nAnswer; });
}

std::vector<CPrintRecorder::Event> CPrintRecorder::Events(Kind kind) const {
    std::vector<Event> out;
    for (const Event& e : m_events)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

int CPrintRecorder::UnscriptedCount() const {
    int n = 0;
    for (const Event& e : m_events)
        n += !e.bScripted;
    return n;
}

QPrinter& CPrintRecorder::GetPrinter() {
    return m_pUsed ? *m_pUsed : *m_pPdf;
}

int CPrintRecorder::RunPrintDialog(CPrintDialog& dlg) {
    Event e;
    e.kind = PrintDialog;
    // Copied before the range is preset or a script changes it, so the event keeps what the view
    // offered.
    e.range = dlg;
    if (m_printScripts.empty()) {
        e.bScripted = false;
        e.nAnswer = IDCANCEL;
    } else {
        // Taken off the queue before it runs, so a script may queue further answers without
        // touching the one running.
        auto script = std::move(m_printScripts.front());
        m_printScripts.pop_front();
        // Presets the full range, so a script that just returns IDOK prints all pages the view
        // allows.
        dlg.m_nFromPage = dlg.m_nMinPage;
        dlg.m_nToPage = dlg.m_nMaxPage;
        // Whatever a script returns other than IDOK is logged and returned as IDCANCEL.
        e.nAnswer = script(dlg) == IDOK ? IDOK : IDCANCEL;
    }
    m_events.push_back(e);
    return e.nAnswer;
}

int CPrintRecorder::RunPrintSetupDialog() {
    Event e;
    e.kind = PrintSetupDialog;
    if (m_setupAnswers.empty()) {
        e.bScripted = false;
        e.nAnswer = IDCANCEL;
    } else {
        e.nAnswer = m_setupAnswers.front() == IDOK ? IDOK : IDCANCEL;
        m_setupAnswers.pop_front();
    }
    m_events.push_back(e);
    return e.nAnswer;
}

void CPrintRecorder::RunPrintPreview(CPrintPreviewJob& job) {
    Event e;
    e.kind = PrintPreview;
    e.bScripted = !m_previewScripts.empty();
    // Recorded first: a script may look at the events while the preview is open.
    m_events.push_back(e);
    if (m_previewScripts.empty()) {
        job.PaintPages(&GetPrinter());
        return;
    }
    auto script = std::move(m_previewScripts.front());
    m_previewScripts.pop_front();
    script(job);
}
