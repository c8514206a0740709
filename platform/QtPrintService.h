#pragma once
// The print service of the program: the application's QPrinter (made on first use, at high
// resolution, on the desktop's default printer, and released when the QApplication goes),
// QPrintDialog for printing and for the print set-up, and QPrintPreviewDialog for the preview, each
// modal above the main window.

#include "platform/Print.h"

class CQtPrintService : public CPrintService {
public:
    QPrinter& GetPrinter() override;
    int RunPrintDialog(CPrintDialog& dlg) override;
    int RunPrintSetupDialog() override;
    void RunPrintPreview(CPrintPreviewJob& job) override;
};
