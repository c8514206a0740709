// The colour list, the colour-and-layer layout and exchange, and the layer test of the settings and attribute dialogs.
#include "ui/SettingsControls.h"

#include "foundation/Palette.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds the colour and layer controls that several dialogs share and moves their values to and
// from the dialogs' variables. Colours are added in palette order, which lets
// ExchangeColorAndLayer use the list index as the colour without a lookup. It must be given the
// same control ids as LayOutColorAndLayer, which creates the controls.
QComboBox* AddEntityColorList(CDialog& dlg, int nID) {
    QComboBox* list = dlg.AddComboList(nID);
    for (int i = 0; i < kEntityColorCount; ++i)
        list->addItem(QString::fromUtf8(PaletteColorName(i)));
    return list;
}

bool IsLayerShown(const int layerVisible[kLayerCount], int nLayer) {
    // The bounds are tested before the array is read, so -1 and 100 give false without touching
    // the flags.
    return nLayer >= 0 && nLayer < kLayerCount && layerVisible[nLayer] != 0;
}

QGridLayout* LayOutColorAndLayer(CDialog& dlg, int nColorID, int nLayerID, int nHelpID) {
    auto* layout = new QGridLayout(&dlg);
    layout->addWidget(dlg.AddStatic("Color:"), 0, 0);
    layout->addWidget(AddEntityColorList(dlg, nColorID), 0, 1);
    layout->addWidget(dlg.AddStatic("Layer:"), 1, 0);
    layout->addWidget(dlg.AddEdit(nLayerID), 1, 1);
    layout->addWidget(dlg.AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(dlg.AddButton(IDCANCEL, "Cancel"), 1, 2);
    layout->addWidget(dlg.AddButton(nHelpID, "&Help"), 2, 2);
    return layout;
}

void ExchangeColorAndLayer(CDataExchange* pDX, int nColorID, int nLayerID, int& nColor, int& nLayer) {
    DDX_CBIndex(pDX, nColorID, nColor);
    DDX_Text(pDX, nLayerID, nLayer);
    // Follows the layer's DDX_Text because it checks the value just transferred: 99 passes, 100 is
    // refused.
    DDV_MinMaxInt(pDX, nLayer, 0, kLayerCount - 1);
}
