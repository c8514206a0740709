// The print information's page range, the print service switch and the application's print set-up
// command.
#include "platform/Print.h"

#include "platform/BusyState.h"
#include "platform/QtPrintService.h"
#include "platform/WinApp.h"

#include <algorithm>

namespace {
// Sends each print call to the one installed service, or to the Qt service while this pointer is
// null. Callers get a fixed wrapper from AfxGetPrintService, which holds the program busy during
// dialogs and previews and looks the service up anew on each call, so a reference kept across a
// switch reaches the new service. The pointer does not own its service.
CPrintService* g_pPrintService = nullptr;
} // namespace

// std::clamp needs an upper bound not below the lower one, hence the inner max: min 3 and max 1
// give 3. With a range of 1 to 5, a from page of 9 gives 5.
UINT CPrintInfo::GetFromPage() const {
    return std::clamp(m_pd.m_nFromPage, m_pd.m_nMinPage, std::max(m_pd.m_nMinPage, m_pd.m_nMaxPage));
}

UINT CPrintInfo::GetToPage() const {
    return std::clamp(m_pd.m_nToPage, m_pd.m_nMinPage, std::max(m_pd.m_nMinPage, m_pd.m_nMaxPage));
}

namespace {
CPrintService& InstalledPrintService() {
    static CQtPrintService qtService;
    return g_pPrintService ? *g_pPrintService : qtService;
}

// The print dialogs and the preview are modal loops of the program's own (platform/BusyState.h).
class CBusyPrintService : public CPrintService {
public:
    QPrinter& GetPrinter() override { return InstalledPrintService().GetPrinter(); }
    int RunPrintDialog(CPrintDialog& dlg) override {
        CBusyScope busy;
        return InstalledPrintService().RunPrintDialog(dlg);
    }
    int RunPrintSetupDialog() override {
        CBusyScope busy;
        return InstalledPrintService().RunPrintSetupDialog();
    }
    void RunPrintPreview(CPrintPreviewJob& job) override {
        CBusyScope busy;
        InstalledPrintService().RunPrintPreview(job);
    }
};
} // namespace

CPrintService& AfxGetPrintService() {
    static CBusyPrintService busyService;
    return busyService;
}

CPrintService* AfxSetPrintService(CPrintService* pService) {
    CPrintService* previous = g_pPrintService;
    g_pPrintService = pService;
    return previous;
}

void CWinApp::OnFilePrintSetup() {
    AfxGetPrintService().RunPrintSetupDialog();
}
