// The palette's values and names, and the lookups that never read outside them.
#include "foundation/Palette.h"

// Holds the fixed colours and their names, and maps a colour to its palette number and a number
// back to its colour or name. Both tables are read with the same index, so their entries must stay
// in the same order.
const COLORREF EntityPalette[kPaletteEntries] = {
    RGB(170, 170, 170), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 128, 255),   RGB(255, 0, 255),
    RGB(0, 255, 255),   RGB(255, 255, 255), RGB(255, 128, 0), RGB(128, 128, 255), RGB(0, 128, 0),
    RGB(128, 128, 0),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 0, 0),     RGB(0, 0, 255),
    RGB(255, 255, 0),   RGB(170, 170, 170),
};

const char* const EntityColorNames[kPaletteEntries] = {
    "GRAY",    "RED",      "GREEN",  "BLUE",   "MAGENTA", "CYAN",   "WHITE",  "ORANGE", "PURPLE",
    "DKGREEN", "DKYELLOW", "VIOLET", "DKCYAN", "BROWN",   "DKBLUE", "YELLOW", "UNKNOWN",
};

int PaletteIndexOfColor(COLORREF color) {
    // Stops before entry 16, which repeats GRAY's value; GRAY is found at 0.
    for (int i = 0; i < kPaletteColors; ++i)
        if (EntityPalette[i] == color)
            return i;
    return PAL_UNKNOWN;
}

// Turns -1 or 17, for example, into 16.
static int CheckedIndex(int index) { return index >= 0 && index < kPaletteEntries ? index : PAL_UNKNOWN; }

COLORREF PaletteColor(int index) { return EntityPalette[CheckedIndex(index)]; }

const char* PaletteColorName(int index) { return EntityColorNames[CheckedIndex(index)]; }
