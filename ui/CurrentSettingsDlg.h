#pragma once
// CCurrentSettingsDlg, "Current Settings": the colour and layer new entities get.  The caller fills
// the current and default colour and layer and a copy of the document's layer flags, and takes the
// colour, the layer and the flags back after OK.  A hidden layer cannot become the current one; Use
// Default offers to show the default layer when it is hidden.

#include "ui/HelpDialog.h"
#include "ui/SettingsControls.h"

class CCurrentSettingsDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20048;
    static constexpr int IDC_COLOR = 1061;
    static constexpr int IDC_LAYER = 1056;
    static constexpr int IDC_USE_DEFAULT = 1060;
    static constexpr int IDC_HELP_BUTTON = 1070;
    static constexpr int kHelpContext = 50003;
    // "The layer is in hidden status. You cannot set it as the current layer."
    static constexpr UINT IDP_HIDDEN_CURRENT_LAYER = 61534;
    // "The default layer is in hidden status. Would you like to set 'show' on ..." (Yes, No).
    static constexpr UINT IDP_SHOW_DEFAULT_LAYER = 61538;

    explicit CCurrentSettingsDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUseDefault();

    int m_nDefaultColor = 0;
    int m_nDefaultLayer = 0;
    int m_layerVisible[kLayerCount];
    int m_nColor = -1;
    int m_nLayer = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
