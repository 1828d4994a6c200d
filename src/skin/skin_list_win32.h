#pragma once
// The dark list of the macro editor: a report-view list with its own header
// drawing and its own 17-pixel vertical scroll bar beside it.

#include <windows.h>
#include <commctrl.h>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"
#include "skin/list_scrolling.h"

namespace pelmo {

// Bitmap resources of the header and the scroll bar.
inline constexpr int kHeaderTileBitmap = 274;   // 1 x 18
inline constexpr int kHeaderLeftBitmap = 275;   // 4 x 18, left edge of the first column
inline constexpr int kHeaderRightBitmap = 276;  // 4 x 18, right edge of each column
inline constexpr int kScrollTrackBitmap = 282;  // 17 x 1
inline constexpr int kScrollThumbBitmap = 283;  // 17 x 25
inline constexpr int kScrollBarControlId = 0xFFFF;

class CSkinHeaderCtrl : public SubclassedWindow {
 public:
  COLORREF backColour = RGB(0, 0, 0);
  HFONT font = nullptr;                 // the caller's
  UINT textFormat = 0x8821;             // centred, single line, no prefix, end ellipsis
  COLORREF textColour = RGB(163, 163, 163);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  Bitmap tile_, left_, right_;
};

class CSkinListCtrl;

class CSkinVerticleScrollbar : public SubclassedWindow {
 public:
  // Creates the bar as a child of the list's parent at the list's right edge.
  bool Create(CSkinListCtrl* list);
  void SyncThumb();

  COLORREF backColour = RGB(0, 0, 0);
  int ThumbTop() const { return thumbTop_; }
  const ScrollPress& Press() const { return press_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  ScrollBarClient Client() const;
  void Send(ScrollCommand command);
  void Paint();
  void EndPress();

  CSkinListCtrl* list_ = nullptr;
  int thumbTop_ = 0;
  double ratio_ = 0;
  ScrollPress press_;
  Bitmap track_, thumb_;
};

class CSkinListCtrl : public SubclassedWindow {
 public:
  // After the owner set the font: flat scroll bars hidden, the own scroll bar
  // created, colours and font set, full-row select and header drag-and-drop.
  bool InitSkin();
  void SetListFont(HFONT f) { font_ = f; }

  COLORREF backColour = RGB(0, 0, 0);
  COLORREF textColour = RGB(165, 165, 165);
  COLORREF selectedTextColour = RGB(188, 153, 151);
  COLORREF selectedBackColour = RGB(64, 0, 0);

  CSkinHeaderCtrl& Header() { return header_; }
  CSkinVerticleScrollbar& ScrollBar() { return scrollBar_; }
  // Rows, full rows per page, first visible row, and the scroll limit.
  int RowCount() const;
  int RowsPerPage() const;
  int TopRow() const;
  int ScrollLimit() const { return ListScrollLimit(RowCount(), RowsPerPage()); }
  // Pixels per row: a thumb drag scrolls whole rows of the list's real height
  // (17 with the macro editor's font, more or less with another).
  int RowHeight() const;

 protected:
  void OnAttached() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT CustomDraw(NMLVCUSTOMDRAW* draw);
  void Paint();
  void HideFlatScrollBars();

  CSkinHeaderCtrl header_;
  CSkinVerticleScrollbar scrollBar_;
  HFONT font_ = nullptr;
  bool itemWasSelected_ = false;
};

}  // namespace pelmo
