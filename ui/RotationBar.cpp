// The rotation bars: a scroll bar whose scroll codes are posted to the active view.
#include "ui/RotationBar.h"

#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/ScrollCodes.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

// Puts a Qt scroll bar into a control bar of the frame and turns its scroll codes into messages
// for the active view. A scroll reaches the lambda set up in Create, goes on to OnScroll, and from
// there is posted as m_nMessage while the thumb is moved or put back. The thumb shows only the
// current drag, not a lasting angle, so it rests at 0. Until Create succeeds there is no scroll
// bar: SetRange then just stores its limits and SetPosition does nothing.
IMPLEMENT_DYNAMIC(CRotationBar, CDialogBar)

namespace {
// The templates' sizes in dialog units: 150 x 10 for the bottom bar, 10 x 150 for the side bars.
constexpr int kTemplateLength = 150;
constexpr int kTemplateThickness = 10;

// Dialog units to pixels by the font's average character: 4 units across it, 8 down.
QSize DialogUnitsToPixels(const QWidget* pWidget, int cx, int cy) {
    // The multiplication comes before the integer division to keep the precision. With an average
    // width of 6 and a height of 16 pixels, 150 x 10 units become 150 * 6 / 4 = 225 by 10 * 16 / 8
    // = 20 pixels.
    const QFontMetrics fm = pWidget->fontMetrics();
    return QSize(cx * fm.averageCharWidth() / 4, cy * fm.height() / 8);
}
} // namespace

CRotationBar::~CRotationBar() = default;

BOOL CRotationBar::Create(CMDIFrameWnd* pParentWnd, UINT nIDTemplate, DWORD dwStyle, UINT nMessage) {
    m_nMessage = nMessage;
    // The sides are tested first, so a style that has both a side bit and the bottom bit gives a
    // vertical bar.
    if (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
        m_nBar = 1;
    else if (dwStyle & CBRS_ALIGN_BOTTOM)
        m_nBar = 0;
    else
        return FALSE;
    if (!pParentWnd || nIDTemplate == 0)
        return FALSE;
    auto* bar = new QScrollBar(m_nBar == 1 ? Qt::Vertical : Qt::Horizontal);
    bar->setObjectName(QStringLiteral("rotbar%1").arg(nIDTemplate));
    bar->setPageStep(10);
    // The callback keeps this object's address, so the bar must not scroll once the object is
    // gone. A negative position survives the cast to UINT: -90 travels as 4294967206, and OnScroll
    // casts it back to -90.
    new CScrollCodeSource(bar, [this](UINT nSBCode, int nPos) {
        if (m_nBar == 1)
            OnVScroll(nSBCode, static_cast<UINT>(nPos));
        else
            OnScroll(nSBCode, static_cast<UINT>(nPos));
    });
    if (!CDialogBar::Create(pParentWnd, bar, dwStyle | WS_VISIBLE, nMessage)) {
        // The scroll bar is still ours here, and m_pScrollBar stays null, so the setters go on
        // doing nothing after a failure.
        delete bar;
        return FALSE;
    }
    // Set before the calls below, because SetRange and SetPosition return early without it.
    m_pScrollBar = bar;
    m_sizeDefault = m_nBar == 1 ? DialogUnitsToPixels(bar, kTemplateThickness, kTemplateLength)
                                : DialogUnitsToPixels(bar, kTemplateLength, kTemplateThickness);
    // Applies the limits held in the members, so a SetRange made before Create takes effect here.
    SetRange(m_nRangeLow, m_nRangeHigh, FALSE);
    SetPosition(0, TRUE);
    return TRUE;
}

void CRotationBar::SetPosition(int nPos, BOOL bRedraw) {
    if (!m_pScrollBar)
        return;
    // Qt clamps the value to the range: 200 ends up as 180 with the default limits.
    m_pScrollBar->setValue(nPos);
    if (bRedraw)
        m_pScrollBar->update();
}

int CRotationBar::GetPosition() const {
    return m_pScrollBar ? m_pScrollBar->value() : 0;
}

void CRotationBar::SetRange(int nLow, int nHigh, BOOL bRedraw) {
    m_nRangeLow = nLow;
    m_nRangeHigh = nHigh;
    if (!m_pScrollBar)
        return;
    m_pScrollBar->setRange(nLow, nHigh);
    if (bRedraw)
        m_pScrollBar->update();
}

QSize CRotationBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!bStretch)
        return m_sizeDefault;
    QStyle* style = m_pScrollBar ? m_pScrollBar->style() : QApplication::style();
    // With an extent of 16 a stretched horizontal bar is 32767 x 17 and a vertical one 16 x 32767.
    const int extent = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    return bHorz ? QSize(32767, extent + 1) : QSize(extent, 32767);
}

void CRotationBar::OnScroll(UINT nSBCode, UINT nPos) {
    // Any missing link, from the main window to the view, ends in a null pView and drops the
    // scroll.
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pMain ? pMain->MDIGetActive() : nullptr;
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    if (!pView) {
        // Nothing to turn: the thumb stays at rest.
        SetPosition(0, TRUE);
        return;
    }
    // The position travels as a signed value (-180..180).
    const int position = static_cast<int>(nPos);
    // Only the thumb goes back to 0 on release; the local position keeps the released value, which
    // is what gets posted below.
    if (nSBCode == SB_THUMBPOSITION)
        SetPosition(0, TRUE);
    else if (nSBCode == SB_THUMBTRACK)
        SetPosition(position, TRUE);
    // Posting only queues the message, so the view handles it after this method has returned.
    pView->PostMessage(m_nMessage, nSBCode, static_cast<LPARAM>(position));
}

void CRotationBar::OnVScroll(UINT nSBCode, UINT nPos) {
    OnScroll(nSBCode, nPos);
}
