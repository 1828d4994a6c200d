#include "skin/color_combo_win32.h"

#include "platform/dialog_win32.h"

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

void CColorCombox::SetLineHeight(int pixels) {
  if (Handle() && pixels > 0) SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, pixels);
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

std::wstring CColorCombox::ItemText(int index) const {
  if (const wchar_t* own = TextAt(index)) return own;
  // A box filled with CB_ADDSTRING by its owner keeps the texts itself.
  if (!Handle() || index < 0 || !(GetWindowLongW(Handle(), GWL_STYLE) & CBS_HASSTRINGS)) return {};
  const LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length <= 0 || length > 4096) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
  return text;
}

void CColorCombox::DrawItem(const DRAWITEMSTRUCT& item) {
  if ((item.itemState & ODS_COMBOBOXEDIT) && !drawField) return;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  COLORREF back = selected ? selectedBackColour : backColour;
  Brush fill(CreateSolidBrush(back));
  FillRect(dc, &r, fill.Get());
  SetTextColor(dc, selected ? selectedTextColour : textColour);
  SetBkColor(dc, back);
  // The dotted focus frame only for keyboard users: over the accent of
  // the line under the pointer it is noise.
  if ((item.itemState & ODS_FOCUS) && KeyboardCuesShown()) DrawFocusRect(dc, &r);
  const std::wstring text = item.itemID == static_cast<UINT>(-1) ? std::wstring() : ItemText(static_cast<int>(item.itemID));
  if (!text.empty()) {
    RECT textRect = r;
    OffsetRect(&textRect, 3, 0);
    int mode = SetBkMode(dc, TRANSPARENT);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    SelectInto selectFont(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, itemFormat | DT_NOPREFIX);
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
    case WM_CTLCOLORLISTBOX:  // from the dropped list, on its way to the owner
    case kReflectBase + WM_CTLCOLORLISTBOX: {
      // The dropped list's own background below the last line.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, textColour);
      SetBkColor(dc, backColour);
      return reinterpret_cast<LRESULT>(background_.Get());
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case kReflectBase + WM_CTLCOLOREDIT:
    case kReflectBase + WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(ColourRequest(reinterpret_cast<HDC>(wParam)));
    case WM_ERASEBKGND:
      if (!drawField) return 1;
      break;
    case WM_PAINT:
      // The box paints its field on its own as it closes, gains or loses
      // the focus; with a button standing for the field that would wipe the
      // button's picture (a window region does not keep it off everywhere).
      if (!drawField && wParam == 0) {
        PAINTSTRUCT ps;
        BeginPaint(Handle(), &ps);
        EndPaint(Handle(), &ps);
        return 0;
      }
      break;
    case WM_DESTROY:
      texts_.Clear();
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
