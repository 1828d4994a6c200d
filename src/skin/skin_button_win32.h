#pragma once
// CxSkinButton: a push button drawn from one bitmap per state (normal,
// pressed, over, disabled), optionally shaped by a mask, with a tooltip.
// CUiKeyIndex: the command button variant that lights up as soon as the
// pointer rests on it and ignores double clicks.

#include <windows.h>

#include <string>

#include "platform/gdi_win32.h"
#include "platform/tooltip_win32.h"
#include "platform/window_win32.h"
#include "skin/button_logic.h"

namespace pelmo {

class CxSkinButton : public SubclassedWindow {
 public:
  // Bitmap resource ids, 0 for none; no disabled bitmap takes the normal one.
  // With a mask the button takes the mask's outline and size.
  bool SetStateBitmaps(int normal, int pressed, int over = 0, int disabled = 0, int mask = 0);
  void SetTipText(const wchar_t* text, bool activate = true);
  void SetTextColour(COLORREF colour) { textColour_ = colour; }

  SkinButtonKind Kind() const { return kind_; }
  bool IsChecked() const { return checked_; }
  bool IsOver() const { return over_; }
  bool IsPressed() const { return pressed_; }

 protected:
  void OnAttached() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void DrawItem(const DRAWITEMSTRUCT& item);
  // The mouse handling that CUiKeyIndex replaces.
  virtual LRESULT OnMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  void ReleaseBitmaps();
  // The picture of a state other than normal, loaded on first use.
  HBITMAP StatePicture(Bitmap& slot, int& id);
  bool PointerOver(LPARAM lParam) const;
  // Relays a mouse message to the tooltip, creating the control on the
  // first one: a window of many buttons starts without a tooltip window each.
  void RelayToTooltip(UINT msg, WPARAM wParam, LPARAM lParam);

  Tooltip tooltip_;
  bool over_ = false;
  bool pressed_ = false;

 private:
  void SetCheck(bool checked);

  SkinButtonKind kind_ = SkinButtonKind::kPush;
  bool checked_ = false;
  Bitmap normal_, pressedBitmap_, overBitmap_, disabled_, mask_;
  int pressedId_ = 0, overId_ = 0, disabledId_ = 0;
  bool hasRegion_ = false;
  int border_ = 0;
  int focusMargin_ = 0;
  int drawMode_ = 0;
  COLORREF textColour_ = GetSysColor(COLOR_BTNTEXT);
  std::wstring tipText_;
  std::wstring captionTip_;  // the whole caption, when the picture's is cut
  bool tipActive_ = true;
};

class CUiKeyIndex : public CxSkinButton {
 public:
  bool IsHovered() const { return hovered_ != 0; }
  int index = -1;

 protected:
  LRESULT OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int hovered_ = 0;
};

}  // namespace pelmo
