#pragma once
// What the settings and attribute dialogs share: the drop-down list of the colours an entity may
// take, and the test of a layer against a copy of the document's layer flags.

class CDialog;
class QComboBox;

// The entity colours: the palette GRAY .. DKBLUE (indexes 0..14); YELLOW, the selection colour, is
// not offered, so a list index is the palette index.
constexpr int kEntityColorCount = 15;
// The layers a document has.
constexpr int kLayerCount = 100;

// A drop-down list of the entity colours under the control id.
QComboBox* AddEntityColorList(CDialog& dlg, int nID);
// Whether the layer is one of the 100 and shown in the flags; a layer outside 0..99 is never shown.
bool IsLayerShown(const int layerVisible[kLayerCount], int nLayer);
