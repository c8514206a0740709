// The Qt implementation of the print service.
#include "platform/QtPrintService.h"

#include "platform/MessageBox.h"
#include "platform/QtDialogParent.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace {
// The application's printer.  A printer must not outlive the QApplication (its engine talks to the
// print system), so it goes with the application's post routines.
std::unique_ptr<QPrinter> g_pPrinter;

void ReleasePrinter() {
    g_pPrinter.reset();
}
} // namespace

QPrinter& CQtPrintService::GetPrinter() {
    if (!g_pPrinter) {
        g_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qAddPostRoutine(ReleasePrinter);
    }
    return *g_pPrinter;
}

int CQtPrintService::RunPrintDialog(CPrintDialog& dlg) {
    QPrinter& printer = GetPrinter();
    CArrowCursor arrow;
    QPrintDialog dialog(&printer, DialogParent(nullptr));
    dialog.setMinMax(static_cast<int>(dlg.m_nMinPage), static_cast<int>(dlg.m_nMaxPage));
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        dlg.m_nFromPage = static_cast<UINT>(printer.fromPage());
        dlg.m_nToPage = static_cast<UINT>(printer.toPage());
    } else {
        dlg.m_nFromPage = dlg.m_nMinPage;
        dlg.m_nToPage = dlg.m_nMaxPage;
    }
    return IDOK;
}

int CQtPrintService::RunPrintSetupDialog() {
    QPrinter& printer = GetPrinter();
    CArrowCursor arrow;
    QPrintDialog dialog(&printer, DialogParent(nullptr));
    dialog.setWindowTitle(QCoreApplication::translate("CQtPrintService", "Print Setup"));
    // Set-up chooses the printer and its settings; the page range belongs to each print.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CQtPrintService::RunPrintPreview(CPrintPreviewJob& job) {
    CArrowCursor arrow;
    QPrintPreviewDialog dialog(&GetPrinter(), DialogParent(nullptr));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&job](QPrinter* pPrinter) { job.PaintPages(pPrinter); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}
