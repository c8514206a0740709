// The layer dialog, built in code around the grid control.
#include "ui/LayersDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

// clang-format off
BEGIN_MESSAGE_MAP(CLayersDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_SHOW, &CLayersDlg::OnShow)
    ON_BN_CLICKED(IDC_HIDE, &CLayersDlg::OnHide)
    ON_BN_CLICKED(IDC_SHOW_ALL, &CLayersDlg::OnShowAll)
    ON_BN_CLICKED(IDC_HIDE_ALL, &CLayersDlg::OnHideAll)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CLayersDlg::OnHelpButton)
    ON_EN_CHANGE(IDC_CURRENT_LAYER, &CLayersDlg::OnChangeCurrentLayer)
    ON_CONTROL(CGridCtrl::GN_CLICK, IDC_GRID, &CLayersDlg::OnClickGrid)
END_MESSAGE_MAP()
// clang-format on

CLayersDlg::CLayersDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    std::fill(std::begin(m_layerVisible), std::end(m_layerVisible), 1);
    // One row and one column more than the layers need, for the fixed header cells.
    m_grid.Create("", WS_CHILD | WS_VISIBLE, QRect(), this, IDC_GRID, kGridSide + 1, kGridSide + 1);
    AddControl(IDC_GRID, m_grid.GetSafeWidget());
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid.GetSafeWidget(), 0, 0, 7, 2);
    layout->addWidget(AddStatic("Current Layer:"), 7, 0);
    layout->addWidget(AddEdit(IDC_CURRENT_LAYER), 7, 1);
    layout->addWidget(AddButton(IDC_SHOW, "&Show"), 0, 2);
    layout->addWidget(AddButton(IDC_HIDE, "&Hide"), 1, 2);
    layout->addWidget(AddButton(IDC_SHOW_ALL, "Show &All"), 2, 2);
    layout->addWidget(AddButton(IDC_HIDE_ALL, "Hi&de All"), 3, 2);
    layout->addWidget(AddButton(IDOK, "OK"), 4, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 5, 2);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 6, 2);
}

BOOL CLayersDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    CString text;
    // A row is headed by its first layer and a column by its offset, so the two add up to the
    // cell's layer. With a side of 10, row 3 reads 20, column 5 reads 4, and their cell is layer
    // 24.
    for (int i = 1; i <= kGridSide; ++i) {
        text.Format("%d", (i - 1) * kGridSide);
        SetCell(i, 0, text);
        text.Format("%d", i - 1);
        SetCell(0, i, text);
    }
    RefreshGrid();
    for (short c = 0; c <= kGridSide; ++c) {
        // Column 0 has only fixed cells, so it gets no body alignment.
        if (c > 0)
            m_grid.SetColAlignment(c, CGridCtrl::kAlignCenter);
        m_grid.SetFixedAlignment(c, CGridCtrl::kAlignCenter);
    }
    return TRUE;
}

// The range check makes UpdateData fail for a number that is no layer, which OnChangeCurrentLayer
// relies on.
void CLayersDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_CURRENT_LAYER, m_nCurrentLayer);
    DDV_MinMaxInt(pDX, m_nCurrentLayer, 0, kLayerCount - 1);
}

// Moves the grid's current cell and leaves it there, but does not touch the user's selection.
void CLayersDlg::SetCell(int nRow, int nCol, const char* lpszText) {
    m_grid.SetRow(static_cast<short>(nRow));
    m_grid.SetCol(static_cast<short>(nCol));
    m_grid.SetText(lpszText);
}

// Layers run row by row from cell (1, 1), which is layer 0. Header cells and positions outside
// give -1, which must not be used as an index.
int CLayersDlg::LayerOfCell(int nRow, int nCol) {
    if (nRow < 1 || nRow > kGridSide || nCol < 1 || nCol > kGridSide)
        return -1;
    return (nRow - 1) * kGridSide + (nCol - 1);
}

void CLayersDlg::RefreshGrid() {
    CString text;
    for (int r = 1; r <= kGridSide; ++r) {
        for (int c = 1; c <= kGridSide; ++c) {
            const int layer = LayerOfCell(r, c);
            if (m_layerVisible[layer])
                text.Format("%d", layer);
            else
                text = kHiddenText;
            SetCell(r, c, text);
        }
    }
    // A current layer that is no layer (a refused entry) marks no cell.
    if (m_nCurrentLayer < 0 || m_nCurrentLayer >= kLayerCount)
        return;
    // Written last so that it replaces the number or the hidden text. With a side of 10, layer 37
    // is marked in row 4, column 8.
    text.Format("C:%d", m_nCurrentLayer);
    SetCell(m_nCurrentLayer / kGridSide + 1, m_nCurrentLayer % kGridSide + 1, text);
}

// Calls f once for each layer in the selection's rectangle, or for the grid's current cell if
// nothing is selected. The limits are cut to the body, so a lone header cell gives an empty range
// (1 to 0) and f is not called.
template <class F> void CLayersDlg::ForEachSelectedLayer(F&& f) {
    // The selection is read once: writing cells moves the grid's current cell.
    const int r1 = std::max<int>(m_grid.GetSelStartRow(), 1),
              r2 = std::min<int>(m_grid.GetSelEndRow(), kGridSide);
    const int c1 = std::max<int>(m_grid.GetSelStartCol(), 1),
              c2 = std::min<int>(m_grid.GetSelEndCol(), kGridSide);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            f(LayerOfCell(r, c));
}

void CLayersDlg::OnShow() {
    ForEachSelectedLayer([this](int layer) { m_layerVisible[layer] = 1; });
    RefreshGrid();
}

void CLayersDlg::OnHide() {
    // The current layer is skipped with a message, while the rest of the selection is still
    // hidden.
    ForEachSelectedLayer([this](int layer) {
        if (layer == m_nCurrentLayer)
            AfxMessageBox(IDP_CANNOT_HIDE_CURRENT);
        else
            m_layerVisible[layer] = 0;
    });
    RefreshGrid();
}

void CLayersDlg::OnShowAll() {
    std::fill(std::begin(m_layerVisible), std::end(m_layerVisible), 1);
    RefreshGrid();
}

// The current layer keeps its state, here without a message.
void CLayersDlg::OnHideAll() {
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (layer != m_nCurrentLayer)
            m_layerVisible[layer] = 0;
    RefreshGrid();
}

void CLayersDlg::OnClickGrid() {
    // A selection of several cells is left for the Show and Hide buttons; only a single cell
    // toggles.
    if (m_grid.GetSelStartRow() != m_grid.GetSelEndRow() || m_grid.GetSelStartCol() != m_grid.GetSelEndCol())
        return;
    const int layer = LayerOfCell(m_grid.GetRow(), m_grid.GetCol());
    if (layer < 0)
        return;
    if (layer == m_nCurrentLayer) {
        AfxMessageBox(IDP_CANNOT_HIDE_CURRENT);
        return;
    }
    m_layerVisible[layer] = !m_layerVisible[layer];
    CString text;
    if (m_layerVisible[layer])
        text.Format("%d", layer);
    else
        text = kHiddenText;
    // The clicked cell is still the grid's current one, so the text goes straight there.
    // RefreshGrid would move the current cell away.
    m_grid.SetText(text);
}

void CLayersDlg::OnChangeCurrentLayer() {
    // Filling the edit from the member is no change by the user.
    if (IsFillingControls())
        return;
    // After a refused entry the grid keeps its old marks.
    if (UpdateData(TRUE))
        RefreshGrid();
}

void CLayersDlg::OnOK() {
    // The grid is the truth: a cell is shown unless it reads "***", so the "C:" cell always is.
    for (int r = 1; r <= kGridSide; ++r) {
        for (int c = 1; c <= kGridSide; ++c) {
            m_grid.SetRow(static_cast<short>(r));
            m_grid.SetCol(static_cast<short>(c));
            // This can turn a flag back on: a hidden layer that was then made current reads "C:"
            // and is stored as shown. Until OK its flag stays 0, so choosing another current layer
            // shows it as hidden again.
            m_layerVisible[LayerOfCell(r, c)] = m_grid.GetText() == kHiddenText ? 0 : 1;
        }
    }
    CHelpDialog::OnOK();
}
