#pragma once
// Scroll codes of the framework's scroll messages (SB_LINEUP .. SB_ENDSCROLL, platform/Message.h)
// from what a Qt scroll bar does.  A Qt slider reports each action as it happens but never says that
// a scroll has ended; CScrollCodeSource watches one scroll bar and turns its actions into the
// framework's sequence: the action codes while the user scrolls, and after an arrow or page click,
// a key or a thumb drag the end-of-scroll code once the button or key is released.  The thumb only
// moves where the receiver puts it (SetPos), as a framework scroll bar's does.

#include "platform/Types.h"

#include <QObject>

#include <functional>

class QScrollBar;

// The scroll code of a QAbstractSlider::SliderAction; -1 for SliderNoAction or an unknown action.
int AfxScrollCodeOfSliderAction(int action);

class CScrollCodeSource : public QObject {
public:
    // Receives (scroll code, position); the position is the thumb's for SB_THUMBTRACK and
    // SB_THUMBPOSITION and 0 for the other codes.
    using Handler = std::function<void(UINT nSBCode, int nPos)>;

    CScrollCodeSource(QScrollBar* pBar, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAction(int action);
    void OnReleased();

    QScrollBar* m_pBar;
    Handler m_handler;
    // A step or page scroll since the button or key went down: its end is due on release.
    bool m_bEndPending = false;
};
