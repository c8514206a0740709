// The colour list and the layer test of the settings and attribute dialogs.
#include "ui/SettingsControls.h"

#include "foundation/Palette.h"
#include "platform/Dialog.h"

#include <QComboBox>

QComboBox* AddEntityColorList(CDialog& dlg, int nID) {
    QComboBox* list = dlg.AddComboList(nID);
    for (int i = 0; i < kEntityColorCount; ++i)
        list->addItem(QString::fromUtf8(PaletteColorName(i)));
    return list;
}

bool IsLayerShown(const int layerVisible[kLayerCount], int nLayer) {
    return nLayer >= 0 && nLayer < kLayerCount && layerVisible[nLayer] != 0;
}
