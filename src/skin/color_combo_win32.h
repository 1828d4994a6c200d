#pragma once
// CColorCombox: an owner-drawn drop-down list in chosen colours that keeps
// its own copies of the item texts (at most 50).

#include <windows.h>

#include <string>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"
#include "skin/combo_texts.h"

namespace pelmo {

// Line height of the dropped lists under the dialogs' picture buttons.
inline constexpr int kDropListLineHeight = 20;

class CColorCombox : public SubclassedWindow {
 public:
  CColorCombox();

  // The new index, or -1 when the limit (50 unless set) is reached.
  int AddText(const wchar_t* text);
  // ComboTexts::kUnlimited: no limit.
  void SetTextCapacity(int capacity) { texts_.SetCapacity(capacity); }
  // Index of the first item with exactly this text, or -1.
  int FindText(const wchar_t* text) const;
  // Removes the item; 0 for an index out of range.
  int DeleteText(int index);
  void ClearTexts();
  int Count() const { return texts_.Count(); }
  const wchar_t* TextAt(int index) const;

  // The owner sets the colours and the item format, then calls
  // UpdateBackgroundBrush.
  COLORREF textColour;
  COLORREF backColour;
  COLORREF selectedTextColour;
  COLORREF selectedBackColour;
  UINT itemFormat = 0;
  // False when a picture button stands over the box for its closed field:
  // only the dropped list is drawn, and the field leaves the button's
  // pixels alone even when the box repaints it (as it does on Escape).
  bool drawField = true;
  void UpdateBackgroundBrush();

  // The colours every dialog of this system uses.
  void UseDialogColours();
  // Height of the dropped list's lines (the box's own field keeps its height).
  void SetLineHeight(int pixels);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& item);
  // Its own copy, or the box's text for a box that keeps the texts.
  std::wstring ItemText(int index) const;
  HBRUSH ColourRequest(HDC dc);

  ComboTexts texts_;
  Brush background_;
};

}  // namespace pelmo
