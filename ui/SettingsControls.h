#pragma once
// What the settings and attribute dialogs share: the drop-down list of the colours an entity may
// take, and the test of a layer against a copy of the document's layer flags.

class CDataExchange;
class CDialog;
class QComboBox;
class QGridLayout;

// The entity colours: the palette GRAY .. DKBLUE (indexes 0..14); YELLOW, the selection colour, is
// not offered, so a list index is the palette index.
constexpr int kEntityColorCount = 15;
// The layers a document has.
constexpr int kLayerCount = 100;

// A drop-down list of the entity colours under the control id.
QComboBox* AddEntityColorList(CDialog& dlg, int nID);
// The layout of the colour-and-layer dialogs: the colour list and the layer field in the first column,
// OK, Cancel and Help in the last; row 2 of column 1 is free for a button of the dialog's own.
QGridLayout* LayOutColorAndLayer(CDialog& dlg, int nColorID, int nLayerID, int nHelpID);
// The colour index and the layer of those dialogs; the layer must be one of the 100.
void ExchangeColorAndLayer(CDataExchange* pDX, int nColorID, int nLayerID, int& nColor, int& nLayer);
// Whether the layer is one of the 100 and shown in the flags; a layer outside 0..99 is never shown.
bool IsLayerShown(const int layerVisible[kLayerCount], int nLayer);
