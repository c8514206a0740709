// The layer dialog and its grid: the 100 layer cells with their headers and the current layer's
// mark, clicks and selections that show and hide, the current layer that cannot be hidden, the
// current-layer edit that moves the mark, and the flags OK reads back from the grid.
#include "AppFixture.h"

#include "ui/LayersDlg.h"

#include <QTableWidget>

#include <functional>

namespace {

// Drives the layer dialog with scripts and checks both what its grid shows while it is open and
// what its members hold once it has ended. A test sets the current layer and the visibility flags
// on the one dialog object, and Run queues the script before it opens that dialog modally. The
// script therefore acts on the same object that the test inspects afterwards. The cell helpers
// turn a layer number into a grid position and give the text expected there. A script presses a
// button such as OK as its last act to end the dialog.
class LayersDlgTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        // The tests count hidden layers from this all-visible start, so a count of zeros is
        // exactly what the test itself hid.
        std::fill(std::begin(m_dlg.m_layerVisible), std::end(m_dlg.m_layerVisible), 1);
    }
    // Runs the dialog with the script; its result.
    int Run(std::function<void(CLayersDlg&)> script) {
        // The script must be queued before DoModal, which returns only when the dialog ends. The
        // unchecked cast holds because the next dialog to open is m_dlg.
        m_ui->AnswerDialog([script](CDialog& d) { script(static_cast<CLayersDlg&>(d)); });
        return static_cast<int>(m_dlg.DoModal());
    }
    static CString Cell(CLayersDlg& d, int row, int col) {
        // Reading a cell moves the grid's current row and column.
        d.m_grid.SetRow(static_cast<short>(row));
        d.m_grid.SetCol(static_cast<short>(col));
        return d.m_grid.GetText();
    }
    // Row 0 and column 0 are headers, hence the added ones: layer 57 stands at row 6, column 8.
    static CString CellOfLayer(CLayersDlg& d, int layer) { return Cell(d, layer / 10 + 1, layer % 10 + 1); }
    static CString Expected(int layer, bool visible, int current) {
        CString s;
        // The current layer is tested first, so its mark is expected whatever its flag says.
        if (layer == current)
            s.Format("C:%d", layer);
        else if (visible)
            s.Format("%d", layer);
        else
            s = "***";
        return s;
    }

    CLayersDlg m_dlg;
};

TEST_F(LayersDlgTest, TheGridShowsEveryLayerWithItsHeadersAndTheCurrentMark) {
    m_dlg.m_nCurrentLayer = 37;
    for (int layer : {0, 9, 37, 58, 99})
        m_dlg.m_layerVisible[layer] = 0;
    const int result = Run([](CLayersDlg& d) {
        EXPECT_EQ(d.m_grid.GetRows(), 11);
        EXPECT_EQ(d.m_grid.GetCols(), 11);
        for (int i = 1; i <= 10; ++i) {
            CString row, col;
            row.Format("%d", (i - 1) * 10);
            col.Format("%d", i - 1);
            EXPECT_EQ(Cell(d, i, 0), row);
            EXPECT_EQ(Cell(d, 0, i), col);
        }
        for (int layer = 0; layer < 100; ++layer)
            EXPECT_EQ(CellOfLayer(d, layer), Expected(layer, d.m_layerVisible[layer] != 0, 37)) << layer;
        EXPECT_EQ(d.GetDlgItemText(CLayersDlg::IDC_CURRENT_LAYER), "37");
        EXPECT_EQ(d.GetWindowContextHelpId(), 50013u);
        // The layer cells and every header are centred.
        QTableWidget* table = d.m_grid.GetTable();
        EXPECT_EQ(table->item(4, 6)->textAlignment(), static_cast<int>(Qt::AlignCenter));
        EXPECT_EQ(table->horizontalHeaderItem(0)->textAlignment(), static_cast<int>(Qt::AlignCenter));
        EXPECT_EQ(table->verticalHeaderItem(9)->textAlignment(), static_cast<int>(Qt::AlignCenter));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The hidden current layer is shown again: its cell reads "C:37".
    EXPECT_EQ(m_dlg.m_layerVisible[37], 1);
    EXPECT_EQ(m_dlg.m_layerVisible[58], 0);
    // Five layers were hidden and 37 came back, which leaves 0, 9, 58 and 99.
    EXPECT_EQ(std::count(std::begin(m_dlg.m_layerVisible), std::end(m_dlg.m_layerVisible), 0), 4);
}

TEST_F(LayersDlgTest, AClickTogglesALayerButNeverTheCurrentOne) {
    m_dlg.m_nCurrentLayer = 3;
    Run([](CLayersDlg& d) {
        d.m_grid.Click(6, 8);
        EXPECT_EQ(CellOfLayer(d, 57), "***");
        EXPECT_EQ(d.m_layerVisible[57], 0);
        d.m_grid.Click(6, 8);
        EXPECT_EQ(CellOfLayer(d, 57), "57");
        EXPECT_EQ(d.m_layerVisible[57], 1);
        d.m_grid.Click(1, 4);
        EXPECT_EQ(CellOfLayer(d, 3), "C:3");
        // The table's own click notification takes the same road.
        emit d.m_grid.GetTable()->cellClicked(9, 9);
        // The table counts without the header row and column: its cell (9, 9) is the grid's (10,
        // 10), layer 99.
        EXPECT_EQ(CellOfLayer(d, 99), "***");
        d.ClickButton(IDOK);
    });
    // Only the click at (1, 4), layer 3, was refused.
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"You cannot hide the current layer"});
    EXPECT_EQ(m_dlg.m_layerVisible[99], 0);
    EXPECT_EQ(m_dlg.m_layerVisible[3], 1);
}

TEST_F(LayersDlgTest, HideAndShowActOnTheSelection) {
    m_dlg.m_nCurrentLayer = 14;
    Run([](CLayersDlg& d) {
        // Two whole rows are layers 0 to 19, with the current layer 14 among them.
        d.m_grid.SetSelection(1, 1, 2, 10);
        d.ClickButton(CLayersDlg::IDC_HIDE);
        for (int layer = 0; layer < 100; ++layer)
            EXPECT_EQ(d.m_layerVisible[layer], layer >= 20 || layer == 14 ? 1 : 0) << layer;
        // A click inside a selection of many cells toggles nothing.
        d.m_grid.SetSelection(1, 1, 2, 10);
        d.OnClickGrid();
        EXPECT_EQ(d.m_layerVisible[0], 0);
        // Row 2, columns 3 and 4 are layers 12 and 13.
        d.m_grid.SetSelection(2, 3, 2, 4);
        d.ClickButton(CLayersDlg::IDC_SHOW);
        EXPECT_EQ(CellOfLayer(d, 12), "12");
        EXPECT_EQ(CellOfLayer(d, 13), "13");
        EXPECT_EQ(CellOfLayer(d, 11), "***");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"You cannot hide the current layer"});
    // 20 selected, less the current layer and the two shown again, leaves 17.
    EXPECT_EQ(std::count(std::begin(m_dlg.m_layerVisible), std::end(m_dlg.m_layerVisible), 0), 17);
}

TEST_F(LayersDlgTest, HideAllLeavesTheCurrentLayerAndShowAllBringsEveryLayerBack) {
    m_dlg.m_nCurrentLayer = 61;
    EXPECT_EQ(Run([](CLayersDlg& d) {
                  d.ClickButton(CLayersDlg::IDC_HIDE_ALL);
                  EXPECT_EQ(CellOfLayer(d, 60), "***");
                  d.ClickButton(IDOK);
              }),
              IDOK);
    for (int layer = 0; layer < 100; ++layer)
        EXPECT_EQ(m_dlg.m_layerVisible[layer], layer == 61 ? 1 : 0) << layer;

    // The second run opens the same object, so it starts from the flags the first OK left.
    EXPECT_EQ(Run([](CLayersDlg& d) {
                  EXPECT_EQ(CellOfLayer(d, 0), "***");
                  d.ClickButton(CLayersDlg::IDC_SHOW_ALL);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(std::count(std::begin(m_dlg.m_layerVisible), std::end(m_dlg.m_layerVisible), 1), 100);
}

TEST_F(LayersDlgTest, TheCurrentLayerEditMovesTheMarkOrIsRefused) {
    m_dlg.m_layerVisible[42] = 0;
    EXPECT_EQ(Run([](CLayersDlg& d) {
                  d.SetDlgItemText(CLayersDlg::IDC_CURRENT_LAYER, "42");
                  EXPECT_EQ(Cell(d, 5, 3), "C:42");
                  // The mark has moved before OK is pressed, and layer 0 shows its plain number.
                  EXPECT_EQ(CellOfLayer(d, 0), "0");
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(m_dlg.m_nCurrentLayer, 42);
    EXPECT_EQ(m_dlg.m_layerVisible[42], 1);
    EXPECT_TRUE(m_ui->MessageTexts().empty());

    m_ui->Clear();
    m_dlg.m_nCurrentLayer = 5;
    EXPECT_EQ(Run([](CLayersDlg& d) {
                  d.SetDlgItemText(CLayersDlg::IDC_CURRENT_LAYER, "100");
                  EXPECT_EQ(CellOfLayer(d, 5), "C:5");
                  // OK is refused while the edit holds 100, one past the last layer, so the script
                  // needs Cancel to leave.
                  d.ClickButton(IDOK);
                  EXPECT_FALSE(d.IsEnded());
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
    const CString range = "Please enter an integer between 0 and 99.";
    // One message comes from the edit and one from the refused OK.
    EXPECT_EQ(m_ui->MessageTexts(), (std::vector<CString>{range, range}));
}

} // namespace
