// The button dialog (743) as a window: the open instances, the modal run,
// its set-up and placement for each mode, and the window procedure. Its pages
// and commands are in skin_dlg_pages_win32.cpp.
#include "buttons/skin_dlg_win32.h"

#include <algorithm>

#include "bitmap_ids.h"
#include "buttons/message_box_win32.h"
#include "buttons/skin_dlg_ids.h"
#include "buttons/skin_dlg_parts_win32.h"
#include "buttons/vocabulary_win32.h"
#include "buttons/worded_picture_win32.h"
#include "resources/art/art_layout.h"
#include "settings/links_win32.h"
#include "settings/ui_texts.h"
#include "platform/text.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
using namespace skin_dlg_parts;
namespace {

namespace mb = art::message_box;

// Fills the whole client area when a mode has no background picture, and backs the dialog itself
// through WM_CTLCOLORDLG.
constexpr COLORREF kDialogColour = RGB(30, 30, 30);
constexpr COLORREF kTextColour = RGB(250, 250, 250);
constexpr COLORREF kGreyTextColour = RGB(125, 125, 125);
// Text colour of the three slider value labels, drawn on the edit colour.
constexpr COLORREF kValueColour = RGB(230, 0, 32);
// Client rows above this height answer HTCAPTION in WM_NCHITTEST, so the top band drags the
// window. For example, y = 12 drags and y = 30 is client.
constexpr int kDragHeight = 30;
// Position every slider gets at set-up, before a page shows its own values.
constexpr int kSliderStart = 40;
// EM_LIMITTEXT for every level edit: at most four characters can be typed.
constexpr int kLevelEditChars = 4;
// Ties the switch constants to the on and off switch bitmaps at compile time, so passing either
// one as a bitmap id picks the matching frame.
static_assert(kSwitchChosen == IDB_SWITCH_ON && kSwitchOther == IDB_SWITCH_OFF);
// EM_LIMITTEXT for the repeat-count edit: at most three characters.
constexpr int kCountEditChars = 3;

// A function-local static, so the list exists on first use whatever the static initialisation
// order. It holds pointers only, in opening order, so the last entry is the innermost instance.
// DoModal adds an entry after Create succeeds and removes it when its loop ends.
std::vector<CSkinDlg*>& OpenDialogs() {
  static std::vector<CSkinDlg*> open;
  return open;
}


// Maps the four key-down and key-up messages onto the core's KeyMessage. Every other message in
// the key range, such as WM_CHAR, becomes kOther, and PreTranslate still hands it to the core.
KeyMessage KeyMessageOf(UINT msg) {
  switch (msg) {
    case WM_KEYDOWN: return KeyMessage::kDown;
    case WM_SYSKEYDOWN: return KeyMessage::kSysDown;
    case WM_KEYUP: return KeyMessage::kUp;
    case WM_SYSKEYUP: return KeyMessage::kSysUp;
    default: return KeyMessage::kOther;
  }
}


}  // namespace

// Binds the instance to the dialog template; nothing is created until DoModal.
CSkinDlg::CSkinDlg() : Dialog(IDD_SKIN_DLG) {}

CSkinDlg::~CSkinDlg() {
  auto& open = OpenDialogs();
  // Erase-remove does nothing when DoModal has already taken the pointer out. It keeps CancelAll
  // from reaching a destroyed instance that is still listed.
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

// Must come before DoModal. DoModal copies device_ into context.device, and it builds its own
// fonts only when fontA_ is null.
void CSkinDlg::Prepare(CIcTrevi* device, HFONT fontA, HFONT fontB) {
  device_ = device;
  fontA_ = fontA;
  fontB_ = fontB;
}

// ownFonts_ holds fonts only after DoModal has created them, which it does exactly when fontA_ is
// null.
HFONT CSkinDlg::TextFont() const { return fontA_ ? fontA_ : ownFonts_.Font(0); }

bool CSkinDlg::AnyOpen() { return !OpenDialogs().empty(); }

void CSkinDlg::CancelAll(bool keepNotices) {
  // Innermost first: a nested instance ends before the one that opened it.
  std::vector<CSkinDlg*> open = OpenDialogs();
  // Walks the copy from its end, so the last-opened instance ends first.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    // Only information boxes (kModeMessage) are spared; question and warning boxes are cancelled
    // like the editors.
    if (keepNotices && (*it)->mode == kModeMessage) continue;
    // Skips instances that have already ended but whose loops have not yet exited, so a second
    // Finish cannot overwrite their answer.
    if (!(*it)->ended_) (*it)->Finish(false);
  }
}

int CSkinDlg::DoModal(HWND owner) {
  // The core is built from context, so the device must be stored in it before make_unique below.
  context.device = device_;
  if (mode == kModeAssign) UseSystemKeyState();
  // The fonts are built before Create because OnInit sets up the controls with TextFont.
  if (!fontA_) ownFonts_.Create(UiTexts());
  // The core exists before the window because OnInit's PlaceForMode calls LoadAssignment on it.
  // ended_ is reset so that a reused instance runs its loop again.
  core_ = std::make_unique<CSkinDlgCore>(mode, context, *this);
  ended_ = false;
  // When creation fails, the instance is never listed and the caller gets Cancel.
  if (!Create(owner)) return IDCANCEL;
  OpenDialogs().push_back(this);
  // The owner is disabled only if it was enabled, so an owner that was already disabled stays
  // disabled afterwards.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  int result = IDCANCEL;
  MSG msg;
  // Finish sets ended_ and posts WM_NULL. That post wakes GetMessageW so this condition is tested
  // again even when nothing else arrives.
  while (!ended_ && Handle()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT belongs to the outermost loop: hand it on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // A GetMessageW error (-1) leaves the loop with the default Cancel result.
    if (got < 0) break;
    // Captured keys skip TranslateMessage as well as dispatch, so they produce no character
    // messages.
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // answer_ is used only when Finish ran. If the window vanished or a quit arrived, the result
  // stays IDCANCEL.
  if (ended_) result = answer_;
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // The owner comes back before this window goes, so the activation returns
  // to it and not to some other program.
  if (disableOwner) EnableWindow(owner, TRUE);
  // The window is destroyed here rather than in Finish, because the loop reads Handle() until it
  // exits.
  if (HWND window = Handle()) DestroyWindow(window);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

bool CSkinDlg::PreTranslate(const MSG& msg) {
  // Key capture works only in the assignment editor, and only once the core exists.
  if (!core_ || mode != kModeAssign) return false;
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  // Keys aimed at windows outside this dialog pass through untouched.
  if (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)) return false;
  // A key the core declines goes on to normal translation and dispatch.
  if (!core_->OnKey(KeyMessageOf(msg.message), static_cast<VirtualKey>(msg.wParam))) return false;
  // After a captured key, the pressed-key edit shows the core's name for it and the Apply button
  // state is refreshed.
  SetItemText(IDC_SKIN_KEY_PRESSED, core_->pressedKeyName());
  UpdateApply();
  return true;
}

void CSkinDlg::Finish(bool ok) {
  if (ok) {
    if (mode == kModeCount) {
      // In the count box, OK parses the edit text into countResult_. Cancel leaves countResult_ at
      // its previous value.
      countResult_ = RepeatCountFromText(ItemText16(Handle(), IDC_SKIN_COUNT));
    } else if (mode == kModeAssign || mode == kModeLevels) {
      // Only the two editors have core state to commit or roll back; the message boxes only record
      // their answer.
      core_->Ok();
    }
  } else if (mode == kModeAssign || mode == kModeLevels) {
    core_->Cancel();
  }
  // Both results are copied out now, so the accessors still answer correctly after DoModal
  // returns.
  hasChanges_ = core_ && core_->HasChanges();
  // restoreFailed_ can only be true after a Cancel.
  restoreFailed_ = !ok && core_ && core_->RestoreFailed();
  // The window stays until the loop has left (see DoModal).
  answer_ = ok ? IDOK : IDCANCEL;
  ended_ = true;
  // Wakes the modal loop's GetMessageW so it sees ended_ without waiting for user input.
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

// ---- opening ----

bool CSkinDlg::OnInit() {
  HWND hwnd = Handle();
  // A 16-by-16 small icon from the resource module; if loading fails, the window keeps its default
  // icon.
  if (HICON icon = static_cast<HICON>(LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 16, 16, 0)))
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SetWindowTextW(hwnd, ToWide(UiTexts().MessageCaption()).c_str());
  dialogBrush_.Reset(CreateSolidBrush(kDialogColour));
  editBrush_.Reset(CreateSolidBrush(kEditColour));
  // The editors' and the count box's words are drawn into their pictures
  // in the user's language; the message boxes' title band carries the
  // language's message caption.
  const bool messageForm = mode == kModeMessage || mode == kModeConfirm || mode == kModeWarning;
  // Three sources for the background: the message-box picture, a picture with words drawn in for
  // modes that have an assignment surface, or the plain skin bitmap for the rest.
  if (messageForm) {
    background_.Reset(MessagePicture(mode));
  } else if (const auto surface = AssignmentPictureSurface(mode)) {
    background_.Reset(LoadWordedPicture(mode, *surface));
  } else {
    background_.Reset(LoadSkinBitmap(mode));
  }
  SIZE size{};
  HRGN region = RegionFromBitmap(mode, kDialogKeyColour, &size);
  // When RegionFromBitmap reports no width, the window takes the message-box size instead.
  if (size.cx <= 0) size = SIZE{mb::kWidth, mb::kHeight};
  // Centres the window on the primary screen. For example, on a 1920-pixel-wide screen a
  // 400-pixel-wide window gets x = 760.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The window shape is applied only when a region came back; otherwise the window keeps its
  // rectangle.
  if (region) SetWindowRgn(hwnd, region, FALSE);
  SetUpControls();
  PlaceForMode();
  return false;
}

void CSkinDlg::SetUpControls() {
  HWND hwnd = Handle();
  const CUiTexts& texts = UiTexts();
  struct Skin {
    int id, bitmap, tip;
  };
  const Skin skins[] = {
      {IDC_SKIN_OK, IDB_BTN_OK, kTipOK},
      {IDC_SKIN_CANCEL, IDB_BTN_CANCEL, kTipCancel},
      {IDC_SKIN_APPLY, IDB_BTN_APPLY, kTipApply},
      {IDC_SKIN_CATEGORY, IDB_DROPDOWN, -1},
      {IDC_SKIN_FUNCTION, IDB_DROPDOWN, -1},
      {IDC_SKIN_MACRO, IDB_DROPDOWN, -1},
      {IDC_SKIN_MOUSE_SIDE, IDB_SWITCH_OFF, kTipMouseSide},
      {IDC_SKIN_KEY_SIDE, IDB_SWITCH_OFF, kTipKeySide},
      {IDC_SKIN_PAGE_BUTTON, IDB_BTN_LEVELS, kTipLevels},
  };
  // Every id gets an entry in buttons_ even when attaching fails, so later buttons_[id]-> calls
  // always find an object.
  for (const Skin& s : skins) {
    auto button = std::make_unique<CHoverButtonEx2>();
    if (button->AttachItem(hwnd, s.id)) {
      button->SetFrameBitmap(s.bitmap);
      // A tip of -1 means the button gets no tooltip.
      if (s.tip >= 0) button->SetTipText(ToWide(texts.Tooltip(s.tip)).c_str());
    }
    buttons_[s.id] = std::move(button);
  }
  // The three lists drop down under their buttons; the combo boxes
  // themselves are cut to nothing.
  const std::pair<int, art::PixelRect> lists[] = {
      {IDC_SKIN_CATEGORY_LIST, as::kCategory},
      {IDC_SKIN_FUNCTION_LIST, as::kPageList},
      {IDC_SKIN_MACRO_LIST, as::kMacroFile},
  };
  // Pairs each list with lists_ by position: category is 0, function is 1, macro is 2.
  int listIndex = 0;
  for (const auto& [id, rect] : lists) {
    HWND combo = Item(id);
    // The extra 200 pixels give the dropped list room below the button's rectangle.
    SetWindowPos(combo, nullptr, rect.x, rect.y, rect.w, rect.h + 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // Item -1 is the selection field. Its height is the button height minus 6; for example, a
    // 24-pixel button gives 18.
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), rect.h - 6);
    SetWindowRgn(combo, CreateRectRgn(0, 0, 0, 0), FALSE);
    if (HFONT font = TextFont()) SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    CColorCombox& list = lists_[listIndex++];
    if (list.Attach(combo)) {
      list.UseDialogColours();
      list.drawField = false;
      list.SetLineHeight(kDropListLineHeight);
    }
    // The lists stay hidden until a page or mode shows them.
    Show(combo, false);
  }
  const struct {
    int sliderId, channel, thumb;
    art::PixelRect rect;
    int minimum;
  } sliders[] = {
      {IDC_SKIN_SLIDER_X, IDB_SLIDER_X, IDB_THUMB_X, as::kSliderX, -1},
      {IDC_SKIN_SLIDER_Y, IDB_SLIDER_Y, IDB_THUMB_Y, as::kSliderY, -1},
      {IDC_SKIN_SLIDER_XY, IDB_SLIDER_XY, IDB_THUMB_XY, as::kSliderXY, 1},
  };
  for (int i = 0; i < 3; ++i) {
    CBitmapSliderEx2& slider = sliders_[i];
    HWND control = Item(sliders[i].sliderId);
    Place(control, sliders[i].rect);
    if (!slider.Attach(control)) continue;
    slider.SetChannelBitmaps(sliders[i].channel, 0);
    slider.SetThumbBitmaps(sliders[i].thumb, 0, RGB(255, 255, 255));
    // The X and Y sliders start their range at -1 and the common slider at 1; all three share
    // kSensitivityMax as their top.
    slider.minimum = sliders[i].minimum;
    slider.maximum = kSensitivityMax;
    slider.position = kSliderStart;
    slider.marginLeft = -4;
    slider.focusOnClick = false;
    slider.drawFocusRect = false;
    Show(control, false);
  }
  HFONT font = TextFont();
  for (int id : {IDC_SKIN_TEXT1, IDC_SKIN_TEXT2, IDC_SKIN_KEY_HELD, IDC_SKIN_KEY_PRESSED, IDC_SKIN_COUNT,
                 IDC_SKIN_VALUE_X, IDC_SKIN_VALUE_Y, IDC_SKIN_VALUE_XY}) {
    if (font) SendDlgItemMessageW(hwnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The level edits are one contiguous id range, the same range LevelEdit decodes. Offset 5 from
  // IDC_SKIN_LEVEL_X, for example, gives which = 1 and level = 1.
  for (int id = IDC_SKIN_LEVEL_X; id <= IDC_SKIN_LEVEL_XY + 3; ++id) {
    if (font) SendDlgItemMessageW(hwnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessageW(hwnd, id, EM_LIMITTEXT, kLevelEditChars, 0);
    Show(Item(id), false);
  }
  SendDlgItemMessageW(hwnd, IDC_SKIN_COUNT, EM_LIMITTEXT, kCountEditChars, 0);
  // Everything mode-specific starts hidden; PlaceForMode and ShowPage then show only what the mode
  // and page need.
  for (int id : kPageControls) Show(Item(id), false);
  for (int id : {IDC_SKIN_CATEGORY, IDC_SKIN_CATEGORY_LIST, IDC_SKIN_COUNT, IDC_SKIN_TEXT1, IDC_SKIN_TEXT2})
    Show(Item(id), false);
}

void CSkinDlg::PlaceForMode() {
  HWND hwnd = Handle();
  // The message text.
  const MessageLines lines = SplitMessageText(text);
  Place(Item(IDC_SKIN_TEXT1), mb::kText1);
  art::PixelRect second = mb::kText2;
  if (lines.secondShown) {
    // The second line continues right under the lines the first one takes.
    WindowDC dc(Item(IDC_SKIN_TEXT1));
    // The measuring font has to be the one the label draws with, or the wrapped height would not
    // match; DEFAULT_GUI_FONT stands in when there is none.
    SelectInto select(dc.Get(), TextFont() ? TextFont() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    RECT r{0, 0, mb::kText1.w, 0};
    const std::wstring first = ToWide(lines.first);
    DrawTextW(dc.Get(), first.c_str(), static_cast<int>(first.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    second.y = std::min(mb::kText1.y + static_cast<int>(r.bottom), mb::kText2.y);
    // The first label shrinks to its measured height, so it does not cover the second.
    Place(Item(IDC_SKIN_TEXT1), {mb::kText1.x, mb::kText1.y, mb::kText1.w, second.y - mb::kText1.y});
  }
  Place(Item(IDC_SKIN_TEXT2), second);
  SetItemText(IDC_SKIN_TEXT1, lines.first);
  SetItemText(IDC_SKIN_TEXT2, lines.second);
  Show(Item(IDC_SKIN_TEXT1), lines.firstShown);
  Show(Item(IDC_SKIN_TEXT2), lines.secondShown);

  HWND ok = Item(IDC_SKIN_OK), cancel = Item(IDC_SKIN_CANCEL), apply = Item(IDC_SKIN_APPLY);
  switch (mode) {
    case kModeMessage:
      // Only the information box swaps to the wide OK picture.
      buttons_[IDC_SKIN_OK]->SetFrameBitmap(IDB_BTN_OK_WIDE);
      Place(ok, mb::kOneButtonWide);
      Show(apply, false);
      Show(cancel, false);
      break;
    case kModeWarning:
      Place(ok, mb::kOneButton);
      Show(apply, false);
      Show(cancel, false);
      break;
    case kModeConfirm:
      Place(ok, mb::kTwoButtonsOK);
      Place(cancel, mb::kTwoButtonsCancel);
      Show(apply, false);
      break;
    case kModeCount:
      Place(ok, mb::kTwoButtonsOK);
      Place(cancel, mb::kTwoButtonsCancel);
      Show(apply, false);
      Place(Item(IDC_SKIN_COUNT), mb::kCountEdit);
      SetItemText(IDC_SKIN_COUNT, RepeatCountText(repeatCount));
      Show(Item(IDC_SKIN_COUNT), true);
      // Focus goes in with the whole text selected, so typing replaces the shown count.
      SetFocus(Item(IDC_SKIN_COUNT));
      SendDlgItemMessageW(hwnd, IDC_SKIN_COUNT, EM_SETSEL, 0, -1);
      break;
    case kModeLevels:
      Place(apply, as::kApply);
      Place(cancel, as::kCancel);
      Place(ok, as::kOK);
      // The assignment is loaded before ShowLevels and ShowPage, which draw the core's state.
      core_->LoadAssignment(request);
      ShowLevels();
      // Apply starts disabled in the levels editor.
      EnableWindow(apply, FALSE);
      break;
    case kModeAssign:
    default:
      Place(apply, as::kApply);
      Place(cancel, as::kCancel);
      Place(ok, as::kOK);
      core_->LoadAssignment(request);
      if (request) ShowEditedButton((*request)[6]);
      Place(Item(IDC_SKIN_CATEGORY), as::kCategory);
      Show(Item(IDC_SKIN_CATEGORY), true);
      Show(Item(IDC_SKIN_CATEGORY_LIST), true);
      // The list is filled from kCategoryNames as they stand now, so names replaced from a
      // language file appear here. -1 preselects nothing.
      FillList(IDC_SKIN_CATEGORY_LIST, [] {
        std::vector<std::u16string> names;
        for (const DisplayName& n : kCategoryNames) names.push_back(n.String());
        return names;
      }(), -1);
      // The core chooses the category before ShowPage, which shows the core's current page.
      core_->ShowCategoryOfRecord();
      ShowPage();
      break;
  }
  // The message forms put focus on OK. The count box has already focused its edit, and the editors
  // leave focus where it is.
  if (mode != kModeLevels && mode != kModeAssign && mode != kModeCount) SetFocus(ok);
  UpdateApply();
}

// ---- messages ----

INT_PTR CSkinDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The whole background is painted here, and no separate paint pass does it. The page picture
    // is copied over it at the spot that belongs to the editor mode, and result 1 reports the
    // background as erased.
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client{};
      GetClientRect(Handle(), &client);
      if (background_) {
        MemoryDC source(dc);
        SelectInto select(source.Get(), background_.Get());
        BitBlt(dc, 0, 0, client.right, client.bottom, source.Get(), 0, 0, SRCCOPY);
      } else {
        FillRect(dc, &client, dialogBrush_.Get());
      }
      if (pagePicture_ && (mode == kModeAssign || mode == kModeLevels)) {
        const art::PixelRect& r = mode == kModeAssign ? as::kPagePicture : as::kLevelPicture;
        MemoryDC source(dc);
        SelectInto select(source.Get(), pagePicture_.Get());
        BitBlt(dc, r.x, r.y, r.w, r.h, source.Get(), 0, 0, SRCCOPY);
      }
      SetMessageResult(1);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(dialogBrush_.Get());
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      // The message lines and the edited-button label draw transparently over the picture, using
      // the null brush.
      if (id == IDC_SKIN_TEXT1 || id == IDC_SKIN_TEXT2 || id == kEditedButtonId) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kTextColour);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      if (id == IDC_SKIN_VALUE_X || id == IDC_SKIN_VALUE_Y || id == IDC_SKIN_VALUE_XY) {
        SetTextColor(dc, kValueColour);
        SetBkColor(dc, kEditColour);
        return reinterpret_cast<INT_PTR>(editBrush_.Get());
      }
      // Read-only and disabled edits; the key edits count as enabled while
      // the key side is on.
      const bool live = IsWindowEnabled(control) && (id == IDC_SKIN_KEY_HELD || id == IDC_SKIN_KEY_PRESSED);
      SetTextColor(dc, live ? kTextColour : kGreyTextColour);
      SetBkColor(dc, kEditColour);
      return reinterpret_cast<INT_PTR>(editBrush_.Get());
    }
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kTextColour);
      SetBkColor(dc, kEditColour);
      return reinterpret_cast<INT_PTR>(editBrush_.Get());
    }
    case WM_NCHITTEST: {
      // The casts to short keep negative screen coordinates on monitors left of or above the
      // primary one.
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(Handle(), &pt);
      SetMessageResult(pt.y < kDragHeight ? HTCAPTION : HTCLIENT);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      // lParam carries client coordinates here, so OnPictureClick gets them signed and
      // unconverted.
      OnPictureClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return TRUE;
    case kWmSliderMoving:
    case kWmSliderChanged:
      // wParam carries the slider's control id and lParam its position. Only kWmSliderChanged
      // passes changed = true.
      OnSlider(static_cast<int>(wParam), static_cast<int>(lParam), msg == kWmSliderChanged);
      return TRUE;
    case WM_CLOSE:
      // Closing the window takes the Cancel path, including the core's Cancel in the editors; the
      // window itself goes when the loop ends.
      Finish(false);
      return TRUE;
    default:
      return Dialog::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
