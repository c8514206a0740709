#pragma once
// The palette of 16 named entity colours.  Entities hold RGB values; the document, the dialogs, the
// status bar and the exporters speak of palette numbers.  Index 16 stands for a colour outside the
// palette: it is named "UNKNOWN" and has GRAY's value, so that looking it up is defined.

#include "platform/Color.h"

enum PaletteColorIndex : int {
    PAL_GRAY = 0,
    PAL_RED,
    PAL_GREEN,
    PAL_BLUE,
    PAL_MAGENTA,
    PAL_CYAN,
    PAL_WHITE,
    PAL_ORANGE,
    PAL_PURPLE,
    PAL_DKGREEN,
    PAL_DKYELLOW,
    PAL_VIOLET,
    PAL_DKCYAN,
    PAL_BROWN,
    PAL_DKBLUE,
    PAL_YELLOW,
    PAL_UNKNOWN  // 16: not a palette colour
};

// Palette colours proper are 0 .. kPaletteColors - 1.
constexpr int kPaletteColors = 16;
constexpr int kPaletteEntries = 17;

extern const COLORREF EntityPalette[kPaletteEntries];
extern const char* const EntityColorNames[kPaletteEntries];

// The first palette index 0..15 with exactly this value; 16 when there is none.
int PaletteIndexOfColor(COLORREF color);
// The value and the name of a palette index; an index outside 0..16 is taken as 16.
COLORREF PaletteColor(int index);
const char* PaletteColorName(int index);
