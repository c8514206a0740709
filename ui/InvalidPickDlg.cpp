// The notice of a missed pick, built in code.
#include "ui/InvalidPickDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

// Builds a frameless tool window around the notice text; its flags and attribute keep it from
// taking the focus when shown, and the zero margins let the frame border the window itself.
CInvalidPickDlg::CInvalidPickDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* inner = new QGridLayout(frame);
    inner->addWidget(AddStatic(kNotice), 0, 0);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame, 0, 0);
}
