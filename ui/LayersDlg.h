#pragma once
// CLayersDlg, "Show / Hide Layers": the document's 100 layers in a 10 x 10 grid and the current layer.
// The cell of row r and column c (1..10) stands for layer (r - 1) x 10 + (c - 1); it reads the layer's
// number when the layer is shown, "***" when hidden, and "C:n" for the current layer.  The caller
// fills m_nCurrentLayer and m_layerVisible (a copy of the document's flags) and takes both back after
// OK.  The current layer cannot be hidden, and OK makes it visible whatever its flag was.

#include "ui/GridCtrl.h"
#include "ui/HelpDialog.h"
#include "ui/SettingsControls.h"

class CLayersDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20028;
    static constexpr int IDC_GRID = 1037;
    static constexpr int IDC_SHOW = 1036;
    static constexpr int IDC_HIDE = 1035;
    static constexpr int IDC_SHOW_ALL = 1034;
    static constexpr int IDC_HIDE_ALL = 1033;
    static constexpr int IDC_HELP_BUTTON = 1011;
    static constexpr int IDC_CURRENT_LAYER = 1071;
    static constexpr int kHelpContext = 50013;
    // "You cannot hide the current layer"
    static constexpr UINT IDP_CANNOT_HIDE_CURRENT = 61536;
    // Layers per grid row, and rows of layers.
    static constexpr int kGridSide = 10;
    // The text of a hidden layer's cell.
    static constexpr const char* kHiddenText = "***";

    explicit CLayersDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // Every layer cell from m_layerVisible and m_nCurrentLayer.
    void RefreshGrid();
    void OnShow();
    void OnHide();
    void OnShowAll();
    void OnHideAll();
    void OnOK() override;
    void OnClickGrid();
    void OnChangeCurrentLayer();

    CGridCtrl m_grid;
    int m_nCurrentLayer = 0;
    int m_layerVisible[kLayerCount];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void SetCell(int nRow, int nCol, const char* lpszText);
    // The layer of a grid cell; -1 for a header cell or one outside the grid.
    static int LayerOfCell(int nRow, int nCol);
    // The selected cells' layers, row by row.
    template <class F> void ForEachSelectedLayer(F&& f);
};
