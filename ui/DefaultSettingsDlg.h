#pragma once
// CDefaultSettingsDlg, "Default Settings": the colour and layer that Use Default of the current
// settings offers.  The caller fills the default colour and layer and a copy of the document's layer
// flags and takes the colour and layer back after OK; a hidden layer cannot become the default one.

#include "ui/HelpDialog.h"
#include "ui/SettingsControls.h"

class CDefaultSettingsDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20049;
    static constexpr int IDC_COLOR = 1061;
    static constexpr int IDC_LAYER = 1056;
    static constexpr int IDC_HELP_BUTTON = 1069;
    static constexpr int kHelpContext = 50004;
    // "The layer is in hidden status. You cannot set it as the default layer."
    static constexpr UINT IDP_HIDDEN_DEFAULT_LAYER = 61539;

    explicit CDefaultSettingsDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_layerVisible[kLayerCount];
    int m_nColor = -1;
    int m_nLayer = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
