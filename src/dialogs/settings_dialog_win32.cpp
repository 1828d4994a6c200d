/*
 * Gives the sensitivity, lighting and power dialogs their shared window behaviour. SetUpWindow
 * titles the window and applies the template layout. It loads the background picture with its
 * words drawn in, reusing a cached copy per picture while the UiTexts generation is unchanged. It
 * then shapes the window from the picture and centres it. OnMessage paints that picture through a
 * memory DC with the subclass's PaintOver on top, makes the top band drag the window, and colours
 * edits and statics unless ReflectToChild supplies an answer. WM_DESTROY restores the layout and
 * selects the original object back into the picture's DC.
 */
#include "dialogs/settings_dialog_win32.h"

#include <map>

#include "platform/window_win32.h"
#include "settings/ui_texts.h"
#include "skin/memdc_win32.h"
#include "skin/region_win32.h"

namespace pelmo {
namespace {

// The backgrounds with their words drawn, by picture, for the language
// loaded: a dialog opened again copies its picture instead of fitting and
// drawing its words again.
struct WordedPicture {
  // The UiTexts generation the words were drawn for; any other generation means the words are
  // drawn again.
  uint32_t generation = 0;
  Bitmap picture;
};
// One map for the whole process, keyed by background picture id, so every dialog using the same
// picture shares one entry.
std::map<int, WordedPicture>& WordedPictures() {
  static std::map<int, WordedPicture> pictures;
  return pictures;
}

// A separate DIB-section copy, so the cache and the dialog each hold their own bitmap handle.
HBITMAP CopyPicture(HBITMAP picture) {
  return static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

CSettingsDialogWin32::CSettingsDialogWin32(int templateId, int backgroundId)
    : Dialog(templateId), backgroundId_(backgroundId) {}

// Does nothing when the window does not exist. Edited is read before OnCancel runs, so the owner
// can still learn afterwards that unconfirmed edits were lost.
void CSettingsDialogWin32::CancelByOwner() {
  if (!Handle()) return;
  editLostToOwner_ = Edited();
  OnCancel();
}

bool CSettingsDialogWin32::SetUpWindow(const wchar_t* title) {
  HWND hwnd = Handle();
  SetWindowTextW(hwnd, title);
  layout_.ApplyLayout(ResourceModule(), hwnd, TemplateId());
  const std::vector<PlacedText> words = BackgroundWords();
  // operator[] creates an empty entry on first use, and an empty entry fails the cache test below.
  WordedPicture& cached = WordedPictures()[backgroundId_];
  // Without words the plain picture is used and nothing is cached.
  if (words.empty()) {
    background_.Reset(LoadSkinBitmap(backgroundId_));
  } else if (cached.picture && cached.generation == UiTexts().Generation()) {
    background_.Reset(CopyPicture(cached.picture.Get()));
  } else {
    // On a cache miss or a changed language, the words are drawn into a fresh picture and a copy
    // is kept, tagged with the current generation.
    background_.Reset(LoadSkinBitmap(backgroundId_));
    if (background_) {
      DrawTextsOnPicture(background_.Get(), words, UiTexts().FontFace(0));
      cached.picture.Reset(CopyPicture(background_.Get()));
      cached.generation = UiTexts().Generation();
    }
  }
  // The picture is selected only when the memory DC exists; the displaced object is kept for
  // WM_DESTROY.
  if (background_ && backgroundDC_) backgroundOld_ = SelectObject(backgroundDC_.Get(), background_.Get());
  editBrush_.Reset(CreateSolidBrush(kEditWell));
  ShapeWindowFromBitmap(hwnd, backgroundId_, kDialogKeyColour, true);
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Centred on the primary screen: a 400-pixel-wide window on a 1920-pixel screen goes to x = 760.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // False when the picture failed to load, whatever happened to the layout.
  return static_cast<bool>(background_);
}

void CSettingsDialogWin32::SetUpButton(CHoverButtonEx& button, int id, int picture, const art::PixelRect& rect) {
  if (button.AttachItem(Handle(), id)) button.SetFrameBitmap(picture);
  Place(id, rect, true);
}

void CSettingsDialogWin32::Place(int id, const art::PixelRect& r, bool keepSize) {
  if (HWND control = Item(id))
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE | (keepSize ? SWP_NOSIZE : 0));
}

void CSettingsDialogWin32::RedrawArea(const RECT& rect) {
  RedrawWindow(Handle(), &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CSettingsDialogWin32::SetFloatingText(int id, const wchar_t* text, int x, int y) {
  HWND control = Item(id);
  if (!control) return;
  RECT old{};
  GetWindowRect(control, &old);
  // Turns screen coordinates into dialog client coordinates so they compare with x and y.
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&old), 2);
  wchar_t current[32] = {};
  GetWindowTextW(control, current, 32);
  // Unchanged text at the same place redraws nothing. Texts longer than 31 characters never match,
  // since only 31 are read back.
  if (wcscmp(current, text) == 0 && old.left == x && old.top == y) return;
  SetWindowTextW(control, text);
  SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The new rectangle keeps the old size, as SWP_NOSIZE does. Moving old (10,5)-(60,20) to x=30,
  // y=5 gives a union of (10,5)-(80,20).
  RECT now{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
  RECT both{};
  UnionRect(&both, &old, &now);
  RedrawArea(both);
}

COLORREF CSettingsDialogWin32::BackgroundPixel(int x, int y) const {
  if (!background_ || !backgroundDC_) return CLR_INVALID;
  return GetPixel(backgroundDC_.Get(), x, y);
}

INT_PTR CSettingsDialogWin32::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      const INT_PTR answer = Dialog::OnMessage(msg, wParam, lParam);
      // Shown as soon as it is set up. The dialog manager would show it
      // when the queue runs empty, that is after the owner has repainted
      // every control it turned off for the dialog.
      ShowWindow(Handle(), SW_SHOWNORMAL);
      return answer;
    }
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client{};
      GetClientRect(Handle(), &client);
      CMyMemDC buffer(dc, &client, false);
      if (background_) BitBlt(buffer, 0, 0, client.right, client.bottom, backgroundDC_.Get(), 0, 0, SRCCOPY);
      PaintOver(buffer);
      // The nonzero result tells the dialog manager the background has been erased.
      SetMessageResult(1);
      return TRUE;
    }
    case WM_NCHITTEST: {
      // The signed casts keep coordinates on monitors left of or above the primary one negative.
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(Handle(), &pt);
      // Only the top 34 pixels act as a caption; returning FALSE elsewhere leaves default
      // hit-testing in place.
      if (pt.y >= 0 && pt.y < kDragBand) {
        SetMessageResult(HTCAPTION);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CTLCOLOREDIT: {
      LRESULT reflected = 0;
      // When ReflectToChild reports an answer, the child's answer is used; otherwise edits get the
      // dark well colour and light text.
      if (ReflectToChild(Handle(), msg, wParam, lParam, &reflected)) return static_cast<INT_PTR>(reflected);
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kEditText);
      SetBkColor(dc, kEditWell);
      return reinterpret_cast<INT_PTR>(editBrush_.Get());
    }
    case WM_CTLCOLORSTATIC: {
      LRESULT reflected = 0;
      if (ReflectToChild(Handle(), msg, wParam, lParam, &reflected)) return static_cast<INT_PTR>(reflected);
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, kValueText);
      // A null brush with transparent mode lets the background picture show behind static texts.
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_DESTROY:
      layout_.RestoreLayout();
      // Puts the original object back so the picture is no longer selected in the memory DC.
      if (backgroundOld_) SelectObject(backgroundDC_.Get(), backgroundOld_);
      backgroundOld_ = nullptr;
      return Dialog::OnMessage(msg, wParam, lParam);
    default:
      return Dialog::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
