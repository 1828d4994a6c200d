#pragma once
// Window shaping: a region made of every pixel of a picture that is not the
// cut-out colour.

#include <windows.h>

#include <vector>

#include "skin/skin_messages.h"

namespace pelmo {

// RegionFromBitmap: the region of the bitmap resource `bitmapId` (of
// `module`, or the resource module) without the pixels of `keyColour`;
// null when the bitmap or a drawing context cannot be made. `size` receives
// the bitmap's size (the size the window takes). The caller owns the region.
// A picture's outline is made once per process and copied on later calls:
// the pictures of a module do not change while it is loaded.
HRGN RegionFromBitmap(int bitmapId, COLORREF keyColour = kDialogKeyColour, SIZE* size = nullptr,
                      HINSTANCE module = nullptr);
// The same for a bitmap the caller holds. A picture made only of the key
// colour gives an empty region.
HRGN RegionFromBitmapHandle(HBITMAP bitmap, COLORREF keyColour, SIZE* size = nullptr);

// Gives the window the outline of the picture (redrawn at once) and, when
// resize is set, the picture's size. Without a region the window keeps its
// rectangular shape; the result says whether it was shaped.
bool ShapeWindowFromBitmap(HWND window, int bitmapId, COLORREF keyColour = kDialogKeyColour,
                           bool resize = true, HINSTANCE module = nullptr);

// Loads a bitmap resource as a device-independent section (null on failure).
// A button face of Pelmo's own pictures comes with its caption drawn in the
// loaded language (skin/skin_button_faces_win32.h).
// The caller owns it.
HBITMAP LoadSkinBitmap(int bitmapId, HINSTANCE module = nullptr);

// Loads the bitmap resources `ids` (each as often as listed) on a worker, for
// LoadSkinBitmap to hand out (one caller each) instead of loading them then:
// a window can have its pictures loaded while the system makes its controls.
// A picture asked for before the worker has it is loaded as usual.
void PreloadSkinBitmaps(std::vector<int> ids, HINSTANCE module = nullptr);
// Waits for the worker and deletes the preloaded pictures nobody took.
void DropPreloadedSkinBitmaps();

}  // namespace pelmo
