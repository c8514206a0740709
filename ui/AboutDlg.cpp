// The About dialog, built in code.
#include "ui/AboutDlg.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {
const char* const kOwnershipNotice = "Copyright (C) the Varlix developers. All rights reserved.";
// Used for both width and height, so the pixmap is asked for as a square.
constexpr int kIconPixels = 48;
} // namespace

CAboutDlg::CAboutDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/res/varlix.svg")).pixmap(kIconPixels, kIconPixels));
    auto* layout = new QGridLayout(this);
    // The icon spans both text rows in column 0, so the version line and the notice stack beside
    // it; top alignment stops it from being centred between them.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(AddStatic(kVersionLine), 0, 1);
    layout->addWidget(AddStatic(kOwnershipNotice), 1, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2, Qt::AlignTop);
}
