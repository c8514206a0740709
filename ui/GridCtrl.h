#pragma once
// CGridCtrl: a grid of text cells over a QTableWidget, driven the way the layer dialog drives it:
// a current cell (SetRow, SetCol) whose text is read and written (GetText, SetText), a rectangular
// selection the user makes with the mouse (GetSelStartRow .. GetSelEndCol), column alignments and a
// click notification.  Row 0 and column 0 are the fixed header cells: row 0 is the table's column
// header and column 0 its row header, so cell (r, c) with r, c >= 1 is the table's item (r - 1,
// c - 1).  A click on a cell makes it the current cell and sends GN_CLICK to the parent's message map
// (ON_CONTROL(CGridCtrl::GN_CLICK, id, handler)).  Rows and columns outside the grid hold nothing:
// setting their text does nothing and reading it gives "".

#include "platform/String.h"
#include "platform/Wnd.h"

#include <QPointer>
#include <QTableWidget>

#include <vector>

class CGridCtrl : public CWnd {
    DECLARE_DYNCREATE(CGridCtrl)
public:
    // The notification code of a click on a cell.
    static constexpr int GN_CLICK = 0x0700;
    // Alignment values of SetColAlignment and SetFixedAlignment.
    static constexpr short kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2;

    CGridCtrl() = default;
    ~CGridCtrl() override;

    // The grid as a child of the parent with the control id; rows and columns count the fixed ones.
    BOOL Create(const char* lpszWindowName, DWORD dwStyle, const QRect& rect, CWnd* pParentWnd, UINT nID,
                short nRows = 2, short nCols = 2);
    QTableWidget* GetTable() const { return m_pTable; }
    short GetRows() const;
    short GetCols() const;

    CString GetText() const;
    void SetText(const char* lpszText);
    short GetRow() const { return m_nRow; }
    void SetRow(short nRow) { m_nRow = nRow; }
    short GetCol() const { return m_nCol; }
    void SetCol(short nCol) { m_nCol = nCol; }
    // The selection's rows and columns; without a selection, the current cell.
    short GetSelStartRow() const;
    short GetSelEndRow() const;
    short GetSelStartCol() const;
    short GetSelEndCol() const;
    // The alignment of the cells of a column (1 ..), and of the fixed cells of a column (0 ..).
    void SetColAlignment(short nIndex, short nValue);
    void SetFixedAlignment(short nIndex, short nValue);

    // Selects the cells from (r1, c1) to (r2, c2), as a drag of the mouse does.
    void SetSelection(short r1, short c1, short r2, short c2);
    // A click on the cell as the user gives it: the cell alone selected and current, then GN_CLICK.
    void Click(short nRow, short nCol);

private:
    struct Bounds {
        short r1, c1, r2, c2;
    };
    Bounds SelectionBounds() const;
    // The item that shows the cell, made on first use; null for (0, 0) and cells outside the grid.
    QTableWidgetItem* CellItem(short nRow, short nCol);
    const QTableWidgetItem* CellItem(short nRow, short nCol) const;
    void OnCellClicked(int row, int col);

    QPointer<QTableWidget> m_pTable;
    CWnd* m_pParent = nullptr;
    UINT m_nID = 0;
    short m_nRow = 0;
    short m_nCol = 0;
    // Alignment of the cells of each column, kept for the items made later.
    std::vector<short> m_colAlignment;
};
