// Scroll codes from the actions of a Qt scroll bar, with the end of scroll on release.
#include "platform/ScrollCodes.h"

#include "platform/Message.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

int AfxScrollCodeOfSliderAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return static_cast<int>(SB_LINEUP);
    case QAbstractSlider::SliderSingleStepAdd:
        return static_cast<int>(SB_LINEDOWN);
    case QAbstractSlider::SliderPageStepSub:
        return static_cast<int>(SB_PAGEUP);
    case QAbstractSlider::SliderPageStepAdd:
        return static_cast<int>(SB_PAGEDOWN);
    case QAbstractSlider::SliderToMinimum:
        return static_cast<int>(SB_TOP);
    case QAbstractSlider::SliderToMaximum:
        return static_cast<int>(SB_BOTTOM);
    case QAbstractSlider::SliderMove:
        return static_cast<int>(SB_THUMBTRACK);
    default:
        return -1;
    }
}

CScrollCodeSource::CScrollCodeSource(QScrollBar* pBar, Handler handler)
    : QObject(pBar), m_pBar(pBar), m_handler(std::move(handler)) {
    connect(pBar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
    connect(pBar, &QAbstractSlider::sliderReleased, this, [this] { OnReleased(); });
    pBar->installEventFilter(this);
}

void CScrollCodeSource::OnAction(int action) {
    const int code = AfxScrollCodeOfSliderAction(action);
    if (code < 0)
        return;
    if (code == static_cast<int>(SB_THUMBTRACK)) {
        // A move without the thumb held (the wheel) is no drag: the thumb stays.
        if (!m_pBar->isSliderDown()) {
            m_pBar->setSliderPosition(m_pBar->value());
            return;
        }
        m_handler(SB_THUMBTRACK, m_pBar->sliderPosition());
        return;
    }
    // The step and page actions leave the thumb where the receiver keeps it.
    const int rest = m_pBar->value();
    m_bEndPending = true;
    m_handler(static_cast<UINT>(code), 0);
    if (m_pBar->value() == rest)
        m_pBar->setSliderPosition(rest);
}

void CScrollCodeSource::OnReleased() {
    m_bEndPending = false;
    m_handler(SB_THUMBPOSITION, m_pBar->sliderPosition());
    m_handler(SB_ENDSCROLL, 0);
}

bool CScrollCodeSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBar) {
        switch (event->type()) {
        case QEvent::Wheel:
            // The bars scroll by their buttons and thumb only.
            return true;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
                break;
            [[fallthrough]];
        case QEvent::MouseButtonRelease:
            if (m_bEndPending && !m_pBar->isSliderDown()) {
                m_bEndPending = false;
                m_handler(SB_ENDSCROLL, 0);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
