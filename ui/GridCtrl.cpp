// The grid control over a QTableWidget: header cells as the fixed row and column, the current cell
// kept apart from Qt's so that writing cells never disturbs the user's selection.
#include "ui/GridCtrl.h"

#include "platform/Guard.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <climits>

// Wraps a Qt table so that its headers act as row 0 and column 0 of a single grid. Outside numbers
// count the fixed cells, so the code shifts by one at each crossing into Qt. Create must come
// first; before it, sizes read as 0 and cell access finds nothing. Text goes through CellItem at
// m_nRow and m_nCol, which the caller sets freely and which clicks and Qt's own current-cell
// changes overwrite. The selection stays in Qt and is read from there on demand. Clicks end in
// OnCellClicked, which notifies the parent window.
IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

namespace {
// The width of a cell in pixels: room for "C:99".
constexpr int kCellWidth = 44;

// A value other than right or centre falls back to left, so a stored alignment needs no range
// check.
Qt::Alignment QtAlignment(short nValue) {
    switch (nValue) {
    case CGridCtrl::kAlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CGridCtrl::kAlignCenter:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

// m_pTable is a QPointer, so it is already null here if a Qt parent has destroyed the table.
CGridCtrl::~CGridCtrl() {
    if (!m_pTable)
        return;
    // The table may outlive this wrapper inside its dialog: it must no longer call back.
    m_pTable->disconnect();
    // A table with a Qt parent is left for that parent to delete; one without is owned here.
    if (!m_pTable->parent())
        delete m_pTable;
}

BOOL CGridCtrl::Create(const char* lpszWindowName, DWORD dwStyle, const QRect& rect, CWnd* pParentWnd,
                       UINT nID, short nRows, short nCols) {
    // A second call is refused, as is a size without room for the fixed row and column.
    if (m_pTable || nRows < 1 || nCols < 1)
        return FALSE;
    QWidget* parent = pParentWnd ? pParentWnd->GetSafeWidget() : nullptr;
    // Qt counts only the body cells: 11 rows and 11 columns asked for give a table of 10 by 10
    // plus its headers.
    m_pTable = new QTableWidget(nRows - 1, nCols - 1, parent);
    m_pWidget = m_pTable.data();
    m_pParent = pParentWnd;
    m_nID = nID;
    // Indexed by grid column with the fixed one included, so CellItem and SetColAlignment use nCol
    // unshifted.
    m_colAlignment.assign(static_cast<size_t>(nCols), kAlignLeft);
    m_pTable->setWindowTitle(QString::fromUtf8(lpszWindowName ? lpszWindowName : ""));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid is sized to show every cell.
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QHeaderView* header : {m_pTable->horizontalHeader(), m_pTable->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setDefaultSectionSize(kCellWidth);
        header->setMinimumSectionSize(kCellWidth / 2);
    }
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 8);
    m_pTable->verticalHeader()->setFixedWidth(kCellWidth);
    // Header items are made up front because CellItem creates only body items; without them,
    // header text would have nowhere to go.
    for (short c = 1; c < nCols; ++c)
        m_pTable->setHorizontalHeaderItem(c - 1, new QTableWidgetItem);
    for (short r = 1; r < nRows; ++r)
        m_pTable->setVerticalHeaderItem(r - 1, new QTableWidgetItem);
    if (!rect.isNull())
        m_pTable->setGeometry(rect);
    // The row header is as wide as a cell, so nCols counts it too: 11 columns need 484 pixels plus
    // the frame and a margin of 4.
    const int width = kCellWidth * nCols + 2 * m_pTable->frameWidth() + 4;
    const int height =
        m_pTable->verticalHeader()->defaultSectionSize() * nRows + 2 * m_pTable->frameWidth() + 4;
    m_pTable->setMinimumSize(width, height);
    m_pTable->setVisible((dwStyle & WS_VISIBLE) != 0);
    // The lambdas hold this while the table is the connection's context, which is why the
    // destructor must disconnect the table.
    QObject::connect(m_pTable, &QTableWidget::cellClicked, m_pTable,
                     [this](int r, int c) { OnCellClicked(r, c); });
    QObject::connect(m_pTable, &QTableWidget::currentCellChanged, m_pTable, [this](int r, int c, int, int) {
        // Qt reports -1 when no cell is current; the last position is then kept.
        if (r >= 0 && c >= 0) {
            m_nRow = static_cast<short>(r + 1);
            m_nCol = static_cast<short>(c + 1);
        }
    });
    return TRUE;
}

short CGridCtrl::GetRows() const {
    return m_pTable ? static_cast<short>(m_pTable->rowCount() + 1) : 0;
}

short CGridCtrl::GetCols() const {
    return m_pTable ? static_cast<short>(m_pTable->columnCount() + 1) : 0;
}

// Shares the creating lookup, so even reading an empty body cell adds an item to the table.
const QTableWidgetItem* CGridCtrl::CellItem(short nRow, short nCol) const {
    return const_cast<CGridCtrl*>(this)->CellItem(nRow, nCol);
}

QTableWidgetItem* CGridCtrl::CellItem(short nRow, short nCol) {
    // Relies on GetRows and GetCols including the fixed cells. The corner (0, 0) belongs to
    // neither header and has no item.
    if (!m_pTable || nRow < 0 || nCol < 0 || nRow >= GetRows() || nCol >= GetCols() ||
        (nRow == 0 && nCol == 0))
        return nullptr;
    if (nRow == 0)
        return m_pTable->horizontalHeaderItem(nCol - 1);
    if (nCol == 0)
        return m_pTable->verticalHeaderItem(nRow - 1);
    QTableWidgetItem* item = m_pTable->item(nRow - 1, nCol - 1);
    if (!item) {
        item = new QTableWidgetItem;
        // Items made here can be selected but not edited.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // Picks up an alignment that SetColAlignment stored before this item existed.
        item->setTextAlignment(QtAlignment(m_colAlignment[static_cast<size_t>(nCol)]));
        m_pTable->setItem(nRow - 1, nCol - 1, item);
    }
    return item;
}

CString CGridCtrl::GetText() const {
    const QTableWidgetItem* item = CellItem(m_nRow, m_nCol);
    return item ? CString(item->text().toUtf8().toStdString()) : CString();
}

void CGridCtrl::SetText(const char* lpszText) {
    if (QTableWidgetItem* item = CellItem(m_nRow, m_nCol))
        item->setText(QString::fromUtf8(lpszText ? lpszText : ""));
}

// Gives the smallest rectangle around all selected ranges, in grid numbers. Table rows 2 to 4 and
// columns 1 to 3 become {3, 2, 5, 4}. The fallback to the current cell can yield 0 when SetRow or
// SetCol points at a fixed cell, so callers must allow for that.
CGridCtrl::Bounds CGridCtrl::SelectionBounds() const {
    const QList<QTableWidgetSelectionRange> ranges =
        m_pTable ? m_pTable->selectedRanges() : QList<QTableWidgetSelectionRange>();
    if (ranges.isEmpty())
        return {m_nRow, m_nCol, m_nRow, m_nCol};
    // Starts inside out so that the first range replaces all four limits.
    Bounds b{SHRT_MAX, SHRT_MAX, 0, 0};
    for (const QTableWidgetSelectionRange& r : ranges) {
        b.r1 = std::min(b.r1, static_cast<short>(r.topRow() + 1));
        b.c1 = std::min(b.c1, static_cast<short>(r.leftColumn() + 1));
        b.r2 = std::max(b.r2, static_cast<short>(r.bottomRow() + 1));
        b.c2 = std::max(b.c2, static_cast<short>(r.rightColumn() + 1));
    }
    return b;
}

short CGridCtrl::GetSelStartRow() const {
    return SelectionBounds().r1;
}

short CGridCtrl::GetSelEndRow() const {
    return SelectionBounds().r2;
}

short CGridCtrl::GetSelStartCol() const {
    return SelectionBounds().c1;
}

short CGridCtrl::GetSelEndCol() const {
    return SelectionBounds().c2;
}

void CGridCtrl::SetColAlignment(short nIndex, short nValue) {
    if (!m_pTable || nIndex < 1 || nIndex >= GetCols())
        return;
    m_colAlignment[static_cast<size_t>(nIndex)] = nValue;
    // Only items that exist are realigned; CellItem gives the stored value to those made later.
    for (int r = 0; r < m_pTable->rowCount(); ++r)
        if (QTableWidgetItem* item = m_pTable->item(r, nIndex - 1))
            item->setTextAlignment(QtAlignment(nValue));
}

void CGridCtrl::SetFixedAlignment(short nIndex, short nValue) {
    if (!m_pTable || nIndex < 0 || nIndex >= GetCols())
        return;
    // Column 0 is the row header; the other columns have their fixed cell in the column header.
    if (nIndex == 0) {
        for (int r = 0; r < m_pTable->rowCount(); ++r)
            if (QTableWidgetItem* item = m_pTable->verticalHeaderItem(r))
                item->setTextAlignment(QtAlignment(nValue));
    } else if (QTableWidgetItem* item = m_pTable->horizontalHeaderItem(nIndex - 1)) {
        item->setTextAlignment(QtAlignment(nValue));
    }
}

// The corners may come in any order and are pulled into the body: (5, 3) to (2, 1) selects table
// rows 1 to 4 and columns 0 to 2. The current cell does not move.
void CGridCtrl::SetSelection(short r1, short c1, short r2, short c2) {
    if (!m_pTable)
        return;
    m_pTable->clearSelection();
    const int last = m_pTable->rowCount() - 1, lastCol = m_pTable->columnCount() - 1;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    auto clampRow = [&](short r) { return std::clamp(r - 1, 0, std::max(last, 0)); };
    auto clampCol = [&](short c) { return std::clamp(c - 1, 0, std::max(lastCol, 0)); };
    m_pTable->setRangeSelected(
        QTableWidgetSelectionRange(clampRow(std::min(r1, r2)), clampCol(std::min(c1, c2)),
                                   clampRow(std::max(r1, r2)), clampCol(std::max(c1, c2))),
        true);
}

void CGridCtrl::Click(short nRow, short nCol) {
    if (!m_pTable || nRow < 1 || nCol < 1 || nRow >= GetRows() || nCol >= GetCols())
        return;
    // setCurrentCell does not emit cellClicked, so the notification is sent by the direct call
    // that follows.
    m_pTable->setCurrentCell(nRow - 1, nCol - 1, QItemSelectionModel::ClearAndSelect);
    OnCellClicked(nRow - 1, nCol - 1);
}

// Sets the position even if Qt's current cell has not changed, since SetRow and SetCol may have
// moved m_nRow and m_nCol away from it.
void CGridCtrl::OnCellClicked(int row, int col) {
    m_nRow = static_cast<short>(row + 1);
    m_nCol = static_cast<short>(col + 1);
    // Without a parent the click still moves the current cell, but nobody is told.
    if (!m_pParent)
        return;
    // Like a control's notification: the parent's message map handles it, guarded.
    AfxCallGuarded(
        [&] { m_pParent->OnCommand(MakeWParam(static_cast<WORD>(m_nID), static_cast<WORD>(GN_CLICK)), 1); });
}
