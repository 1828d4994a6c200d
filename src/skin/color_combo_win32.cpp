#include "skin/color_combo_win32.h"

namespace pelmo {
namespace {

std::u16string_view View(const wchar_t* text) {
  return text ? std::u16string_view(reinterpret_cast<const char16_t*>(text)) : std::u16string_view();
}

}  // namespace

CColorCombox::CColorCombox()
    : textColour(GetSysColor(COLOR_WINDOWTEXT)),
      backColour(GetSysColor(COLOR_WINDOW)),
      selectedTextColour(~GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF),
      selectedBackColour(GetSysColor(COLOR_HIGHLIGHT)) {
  UpdateBackgroundBrush();
}

void CColorCombox::UpdateBackgroundBrush() { background_.Reset(CreateSolidBrush(backColour)); }

void CColorCombox::UseDialogColours() {
  textColour = RGB(240, 240, 240);
  backColour = RGB(75, 75, 75);
  selectedTextColour = RGB(255, 255, 255);
  selectedBackColour = RGB(150, 15, 15);
  itemFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
  UpdateBackgroundBrush();
}

int CColorCombox::AddText(const wchar_t* text) {
  if (!text) return -1;
  int index = texts_.Add(View(text));
  if (index < 0) return -1;
  if (Handle()) {
    LRESULT added = SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts_.At(index)->c_str()));
    if (added == CB_ERR || added == CB_ERRSPACE) {
      texts_.Remove(index);
      return -1;
    }
  }
  return index;
}

int CColorCombox::FindText(const wchar_t* text) const {
  if (!text) return -1;
  return texts_.Find(View(text));
}

int CColorCombox::DeleteText(int index) {
  if (index < 0 || index >= texts_.Count()) return 0;
  if (!Handle()) return texts_.Remove(index) ? 1 : 0;
  SendMessageW(Handle(), CB_DELETESTRING, index, 0);
  // The text goes with WM_DELETEITEM; a box that did not send it still must
  // not keep a text for an item it no longer has.
  LRESULT items = SendMessageW(Handle(), CB_GETCOUNT, 0, 0);
  if (items >= 0 && texts_.Count() > items) texts_.Remove(index);
  return 1;
}

void CColorCombox::ClearTexts() {
  texts_.Clear();
  if (Handle()) SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

const wchar_t* CColorCombox::TextAt(int index) const {
  const std::u16string* text = texts_.At(index);
  return text ? reinterpret_cast<const wchar_t*>(text->c_str()) : nullptr;
}

void CColorCombox::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  COLORREF back = selected ? selectedBackColour : backColour;
  Brush fill(CreateSolidBrush(back));
  FillRect(dc, &r, fill.Get());
  SetTextColor(dc, selected ? selectedTextColour : textColour);
  SetBkColor(dc, back);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  if (const wchar_t* text = TextAt(static_cast<int>(item.itemID))) {
    RECT textRect = r;
    OffsetRect(&textRect, 3, 0);
    int mode = SetBkMode(dc, TRANSPARENT);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    SelectInto selectFont(dc, font);
    DrawTextW(dc, text, -1, &textRect, itemFormat);
    SetBkMode(dc, mode);
    FrameRect(dc, &r, background_.Get());
  }
}

HBRUSH CColorCombox::ColourRequest(HDC dc) {
  SetTextColor(dc, textColour);
  SetBkColor(dc, backColour);
  SetBkMode(dc, TRANSPARENT);
  int selection = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
  if (const wchar_t* text = TextAt(selection)) {
    RECT r{5, 2, 110, 15};
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
  }
  return background_.Get();
}

LRESULT CColorCombox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kReflectBase + WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case kReflectBase + WM_DELETEITEM: {
      auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      if (item) texts_.Remove(static_cast<int>(item->itemID));
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case kReflectBase + WM_CTLCOLOREDIT:
    case kReflectBase + WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(ColourRequest(reinterpret_cast<HDC>(wParam)));
    case WM_DESTROY:
      texts_.Clear();
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
