#pragma once
// What the sensitivity, lighting and power dialogs share as windows: a
// modal dialog without a caption, laid out from its template at 96 dots per
// inch, cut from its background picture and centred on the screen, with
// Apply, Cancel and OK as picture buttons and the picture as its background.
// The main window can close it with its cancel action when the mouse goes.

#include <windows.h>

// Before the skin headers: the memory map's Rgb type and the skin's Rgb()
// share a name, and the type must be seen first.
#include "device/memory_map.h"
#include "dialogs/layout_win32.h"
#include "platform/dialog_win32.h"
#include "platform/gdi_win32.h"
#include "resources/art/art_layout.h"
#include "settings/desktop_contract.h"
#include "skin/hover_button_win32.h"
#include "skin/text_fit_win32.h"

#include <vector>

namespace pelmo {

class CSettingsDialogWin32 : public Dialog {
 public:
  CSettingsDialogWin32(int templateId, int backgroundId);

  // The main window's close with the cancel action (the mouse is gone, or
  // the program ends): Cancel runs as if the user had pressed it.
  void CancelByOwner();
  // The owner's close found an edit the user had not confirmed with OK: it
  // is gone with the dialog, and the owner says so.
  bool EditLostToOwner() const { return editLostToOwner_; }

 protected:
  // Layout, outline, size and title; false when the template is missing.
  bool SetUpWindow(const wchar_t* title);
  void SetUpButton(CHoverButtonEx& button, int id, int picture, const art::PixelRect& rect);
  void Place(int id, const art::PixelRect& rect, bool keepSize = false);
  // Redraws a part of the dialog with the children on it.
  void RedrawArea(const RECT& rect);
  void RedrawArea(const art::PixelRect& r) { RedrawArea(RECT{r.x, r.y, r.x + r.w, r.y + r.h}); }
  // Sets a transparent static's text and moves it; the background under its
  // old and new place is drawn again.
  void SetFloatingText(int id, const wchar_t* text, int x, int y);
  // The picture's pixel at (x, y) of the dialog.
  COLORREF BackgroundPixel(int x, int y) const;

  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Drawn over the background picture when the dialog's background is drawn.
  virtual void PaintOver(HDC dc) {}
  // The words the background picture leaves out, drawn into it once.
  virtual std::vector<PlacedText> BackgroundWords() const { return {}; }
  // The user changed something since the dialog opened (or tried it).
  virtual bool Edited() const { return false; }
  // The height of the band at the top that drags the window.
  static constexpr int kDragBand = 34;

  CDialogLayout layout_;
  Bitmap background_;
  MemoryDC backgroundDC_;
  Brush editBrush_;

 private:
  int backgroundId_;
  bool editLostToOwner_ = false;
  HGDIOBJ backgroundOld_ = nullptr;
};

// Colours the dialogs draw their own texts and edits in.
inline constexpr COLORREF kEditWell = RGB(38, 38, 38);
inline constexpr COLORREF kEditText = RGB(235, 235, 240);
inline constexpr COLORREF kValueText = RGB(230, 0, 32);

}  // namespace pelmo
