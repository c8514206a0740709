#pragma once
// The clipboard: an image put on it through the user-interface service (the system clipboard in
// the program, a record in tests).

#include "platform/Types.h"

class QImage;

// FALSE for an empty image or when the clipboard refused it.
BOOL AfxSetClipboardImage(const QImage& image);
