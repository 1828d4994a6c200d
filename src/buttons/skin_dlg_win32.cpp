#include "buttons/skin_dlg_win32.h"

#include <algorithm>

#include "bitmap_ids.h"
#include "buttons/skin_dlg_ids.h"
#include "buttons/vocabulary_win32.h"
#include "resources/art/art_layout.h"
#include "settings/links_win32.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

namespace as = art::assignment;
namespace mb = art::message_box;
namespace sv = art::sensitivity;

constexpr COLORREF kDialogColour = RGB(30, 30, 30);
constexpr COLORREF kEditColour = RGB(38, 38, 38);
constexpr COLORREF kTextColour = RGB(250, 250, 250);
constexpr COLORREF kGreyTextColour = RGB(125, 125, 125);
// The label that names the button being edited (assignment editor).
constexpr int kEditedButtonId = 1841;
constexpr RECT kEditedButtonLabel{300, 9, 520, 25};
constexpr COLORREF kValueColour = RGB(230, 0, 32);
constexpr COLORREF kCaptionColour = RGB(235, 235, 240);
constexpr int kDragHeight = 30;
constexpr int kSliderStart = 40;
constexpr int kLevelEditChars = 4;
// Switch 1084 on the sensitivity pages: right of the page heading, level
// with the list button 1808.
constexpr art::PixelRect kMouseSideOnSensitivity{200, 112, 44, 22};
static_assert(kSwitchChosen == IDB_SWITCH_ON && kSwitchOther == IDB_SWITCH_OFF);
constexpr int kCountEditChars = 3;

// Tooltip rows of the text tables.
constexpr int kTipOK = 33, kTipCancel = 34, kTipApply = 35, kTipMouseSide = 38, kTipKeySide = 39;
constexpr int kTipLaunch = 40, kTipLevels = 41, kTipXY = 42;

constexpr int kSliderIds[3] = {IDC_SKIN_SLIDER_X, IDC_SKIN_SLIDER_Y, IDC_SKIN_SLIDER_XY};
constexpr int kValueIds[3] = {IDC_SKIN_VALUE_X, IDC_SKIN_VALUE_Y, IDC_SKIN_VALUE_XY};

// Every control that belongs to a page; a page hides them all before it
// shows its own.
constexpr int kPageControls[] = {IDC_SKIN_MOUSE_SIDE, IDC_SKIN_KEY_SIDE,   IDC_SKIN_KEY_HELD,    IDC_SKIN_KEY_PRESSED,
                                 IDC_SKIN_FUNCTION,   IDC_SKIN_FUNCTION_LIST, IDC_SKIN_MACRO,    IDC_SKIN_MACRO_LIST,
                                 IDC_SKIN_PAGE_BUTTON, IDC_SKIN_SLIDER_X,  IDC_SKIN_SLIDER_Y,    IDC_SKIN_SLIDER_XY,
                                 IDC_SKIN_VALUE_X,    IDC_SKIN_VALUE_Y,    IDC_SKIN_VALUE_XY};

std::vector<CSkinDlg*>& OpenDialogs() {
  static std::vector<CSkinDlg*> open;
  return open;
}

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::u16string ItemText16(HWND dialog, int id) {
  wchar_t text[16] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  return std::u16string(text, text + wcslen(text));
}

void Place(HWND control, const art::PixelRect& r) {
  if (control) SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// An edit inside the well the page picture draws for it.
art::PixelRect Inset(const art::PixelRect& r) { return {r.x + 6, r.y + 4, r.w - 12, r.h - 8}; }

void Show(HWND control, bool show) {
  if (control) ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

KeyMessage KeyMessageOf(UINT msg) {
  switch (msg) {
    case WM_KEYDOWN: return KeyMessage::kDown;
    case WM_SYSKEYDOWN: return KeyMessage::kSysDown;
    case WM_KEYUP: return KeyMessage::kUp;
    case WM_SYSKEYUP: return KeyMessage::kSysUp;
    default: return KeyMessage::kOther;
  }
}

// Level edits: which level and which value (0 horizontal, 1 vertical, 2 common).
bool LevelEdit(int id, int& level, int& which) {
  if (id < IDC_SKIN_LEVEL_X || id > IDC_SKIN_LEVEL_XY + 3) return false;
  which = (id - IDC_SKIN_LEVEL_X) / 4;
  level = (id - IDC_SKIN_LEVEL_X) % 4;
  return true;
}

std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

CSkinDlg::CSkinDlg() : Dialog(IDD_SKIN_DLG) {}

CSkinDlg::~CSkinDlg() {
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void CSkinDlg::Prepare(CIcTrevi* device, HFONT fontA, HFONT fontB) {
  device_ = device;
  fontA_ = fontA;
  fontB_ = fontB;
}

HFONT CSkinDlg::TextFont() const { return fontA_ ? fontA_ : ownFonts_.Font(0); }

bool CSkinDlg::AnyOpen() { return !OpenDialogs().empty(); }

void CSkinDlg::CancelAll(bool keepNotices) {
  // Innermost first: a nested instance ends before the one that opened it.
  std::vector<CSkinDlg*> open = OpenDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (keepNotices && (*it)->mode == kModeMessage) continue;
    if (!(*it)->ended_) (*it)->Finish(false);
  }
}

int CSkinDlg::DoModal(HWND owner) {
  context.device = device_;
  if (mode == kModeAssign) UseSystemKeyState();
  if (!fontA_) ownFonts_.Create(UiTexts());
  core_ = std::make_unique<CSkinDlgCore>(mode, context, *this);
  ended_ = false;
  if (!Create(owner)) return IDCANCEL;
  OpenDialogs().push_back(this);
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  int result = IDCANCEL;
  MSG msg;
  while (!ended_ && Handle()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT belongs to the outermost loop: hand it on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (ended_) result = answer_;
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // The owner comes back before this window goes, so the activation returns
  // to it and not to some other program.
  if (disableOwner) EnableWindow(owner, TRUE);
  if (HWND window = Handle()) DestroyWindow(window);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

bool CSkinDlg::PreTranslate(const MSG& msg) {
  if (!core_ || mode != kModeAssign) return false;
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  if (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)) return false;
  if (!core_->OnKey(KeyMessageOf(msg.message), static_cast<VirtualKey>(msg.wParam))) return false;
  SetItemText(IDC_SKIN_KEY_PRESSED, core_->pressedKeyName());
  UpdateApply();
  return true;
}

void CSkinDlg::Finish(bool ok) {
  if (ok) {
    if (mode == kModeCount) {
      countResult_ = RepeatCountFromText(ItemText16(Handle(), IDC_SKIN_COUNT));
    } else if (mode == kModeAssign || mode == kModeLevels) {
      core_->Ok();
    }
  } else if (mode == kModeAssign || mode == kModeLevels) {
    core_->Cancel();
  }
  hasChanges_ = core_ && core_->HasChanges();
  restoreFailed_ = !ok && core_ && core_->RestoreFailed();
  // The window stays until the loop has left (see DoModal).
  answer_ = ok ? IDOK : IDCANCEL;
  ended_ = true;
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

// ---- opening ----

bool CSkinDlg::OnInit() {
  HWND hwnd = Handle();
  if (HICON icon = static_cast<HICON>(LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 16, 16, 0)))
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SetWindowTextW(hwnd, Wide(UiTexts().MessageCaption()).c_str());
  dialogBrush_.Reset(CreateSolidBrush(kDialogColour));
  editBrush_.Reset(CreateSolidBrush(kEditColour));
  background_.Reset(LoadSkinBitmap(mode));
  SIZE size{};
  HRGN region = RegionFromBitmap(mode, kDialogKeyColour, &size);
  if (size.cx <= 0) size = SIZE{mb::kWidth, mb::kHeight};
  const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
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
  for (const Skin& s : skins) {
    auto button = std::make_unique<CHoverButtonEx2>();
    if (button->AttachItem(hwnd, s.id)) {
      button->SetFrameBitmap(s.bitmap);
      if (s.tip >= 0) button->SetTipText(Wide(texts.Tooltip(s.tip)).c_str());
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
  for (const auto& [id, rect] : lists) {
    HWND combo = Item(id);
    SetWindowPos(combo, nullptr, rect.x, rect.y, rect.w, rect.h + 200, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), rect.h - 6);
    SetWindowRgn(combo, CreateRectRgn(0, 0, 0, 0), FALSE);
    if (HFONT font = TextFont()) SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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
  for (int id = IDC_SKIN_LEVEL_X; id <= IDC_SKIN_LEVEL_XY + 3; ++id) {
    if (font) SendDlgItemMessageW(hwnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessageW(hwnd, id, EM_LIMITTEXT, kLevelEditChars, 0);
    Show(Item(id), false);
  }
  SendDlgItemMessageW(hwnd, IDC_SKIN_COUNT, EM_LIMITTEXT, kCountEditChars, 0);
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
    SelectInto select(dc.Get(), TextFont() ? TextFont() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    RECT r{0, 0, mb::kText1.w, 0};
    const std::wstring first = Wide(lines.first);
    DrawTextW(dc.Get(), first.c_str(), static_cast<int>(first.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    second.y = std::min(mb::kText1.y + static_cast<int>(r.bottom), mb::kText2.y);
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
      SetFocus(Item(IDC_SKIN_COUNT));
      SendDlgItemMessageW(hwnd, IDC_SKIN_COUNT, EM_SETSEL, 0, -1);
      break;
    case kModeLevels:
      Place(apply, as::kApply);
      Place(cancel, as::kCancel);
      Place(ok, as::kOK);
      core_->LoadAssignment(request);
      ShowLevels();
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
      FillList(IDC_SKIN_CATEGORY_LIST, [] {
        std::vector<std::u16string> names;
        for (const DisplayName& n : kCategoryNames) names.push_back(n.String());
        return names;
      }(), -1);
      core_->ShowCategoryOfRecord();
      ShowPage();
      break;
  }
  if (mode != kModeLevels && mode != kModeAssign && mode != kModeCount) SetFocus(ok);
  UpdateApply();
}

// ---- pages ----

void CSkinDlg::HidePageControls() {
  for (int id : kPageControls) Show(Item(id), false);
}

void CSkinDlg::SetCaption(int buttonId, std::u16string_view caption) {
  auto it = buttons_.find(buttonId);
  if (it == buttons_.end() || !it->second->Handle()) return;
  RECT rect{12, 0, 176, 26};
  it->second->SetCaption(Wide(caption).c_str(), kCaptionColour, TextFont(), &rect);
  // The same text as the button's own, for screen readers and tests.
  SetWindowTextW(it->second->Handle(), Wide(caption).c_str());
  it->second->Redraw();
}

void CSkinDlg::SetSwitch(int id, int bitmap) {
  if (auto& b = buttons_[id]) b->SetFrameBitmap(bitmap);
}

void CSkinDlg::SetItemText(int id, std::u16string_view value) {
  settingText_ = true;
  SetDlgItemTextW(Handle(), id, Wide(value).c_str());
  settingText_ = false;
}

void CSkinDlg::FillList(int listId, const std::vector<std::u16string>& entries, int selected) {
  HWND list = Item(listId);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& e : entries) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(e).c_str()));
  SendMessageW(list, CB_SETCURSEL, selected, 0);
}

void CSkinDlg::DropList(int listId) {
  HWND list = Item(listId);
  if (!list || SendMessageW(list, CB_GETCOUNT, 0, 0) <= 0) return;
  SetFocus(list);
  SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
}

std::u16string CSkinDlg::CaptionWithCount(const std::u16string& caption, int entry) const {
  // "Multiple Times" alone hides how many: the count chosen in the
  // repeat-count box is shown with it (the count keeps repetitions - 1).
  constexpr int kMultipleTimesEntry = 1;
  if (!core_ || core_->page() != kPageMacro || entry != kMultipleTimesEntry || caption.empty()) return caption;
  const std::string times = std::to_string(core_->repeatCount() + 1);
  return caption + u" (" + std::u16string(times.begin(), times.end()) + u")";
}

void CSkinDlg::ShowEditedButton(int buttonIndex) {
  if (buttonIndex < 0 || buttonIndex > 8) return;
  // In the title band, right-aligned: the number the main window's plate
  // and the mouse picture show for this button.
  const std::wstring text = L"BUTTON " + std::to_wstring(buttonIndex + 1);
  HWND label = CreateWindowExW(0, L"Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX,
                               kEditedButtonLabel.left, kEditedButtonLabel.top,
                               kEditedButtonLabel.right - kEditedButtonLabel.left,
                               kEditedButtonLabel.bottom - kEditedButtonLabel.top, Handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditedButtonId)),
                               GetModuleHandleW(nullptr), nullptr);
  if (label) SendMessageW(label, WM_SETFONT, SendMessageW(Handle(), WM_GETFONT, 0, 0), FALSE);
}

void CSkinDlg::ShowPage() {
  HidePageControls();
  const int page = core_->page();
  const int category = core_->category();
  SetCaption(IDC_SKIN_CATEGORY, category >= 0 ? kCategoryNames[category].View() : std::u16string_view());
  SendDlgItemMessageW(Handle(), IDC_SKIN_CATEGORY_LIST, CB_SETCURSEL, category, 0);
  const std::vector<std::u16string> entries = core_->ListEntries();
  const std::u16string caption = core_->ListCaption();
  int selected = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!caption.empty() && entries[i] == caption) selected = static_cast<int>(i);
  FillList(IDC_SKIN_FUNCTION_LIST, entries, selected);
  SetCaption(IDC_SKIN_FUNCTION, CaptionWithCount(caption, selected));
  HWND function = Item(IDC_SKIN_FUNCTION);
  EnableWindow(function, TRUE);
  const CUiTexts& texts = UiTexts();
  const ButtonRecord& r = core_->record();
  switch (page) {
    case kPageSingleKey: {
      const bool key = core_->keySide();
      Place(Item(IDC_SKIN_MOUSE_SIDE), as::kMouseSide);
      Place(Item(IDC_SKIN_KEY_SIDE), as::kKeySide);
      SetSwitch(IDC_SKIN_KEY_SIDE, key ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
      buttons_[IDC_SKIN_KEY_SIDE]->SetTipText(Wide(texts.Tooltip(kTipKeySide)).c_str());
      Place(function, as::kPageList);
      EnableWindow(function, !key);
      Place(Item(IDC_SKIN_KEY_HELD), Inset(as::kKeyNow));
      Place(Item(IDC_SKIN_KEY_PRESSED), Inset(as::kKeyPressed));
      EnableWindow(Item(IDC_SKIN_KEY_HELD), key);
      EnableWindow(Item(IDC_SKIN_KEY_PRESSED), key);
      SetItemText(IDC_SKIN_KEY_HELD, key ? core_->heldKeyName() : std::u16string());
      if (!key) SetItemText(IDC_SKIN_KEY_PRESSED, u"");
      for (int id : {IDC_SKIN_KEY_SIDE, IDC_SKIN_FUNCTION, IDC_SKIN_FUNCTION_LIST,
                     IDC_SKIN_KEY_HELD, IDC_SKIN_KEY_PRESSED})
        Show(Item(id), true);
      // The captured keys reach the dialog, not a list or an edit.
      if (key) SetFocus(Handle());
      break;
    }
    case kPageMacro: {
      Place(Item(IDC_SKIN_MACRO), as::kMacroFile);
      Place(function, as::kMacroRunMode);
      SetWindowPos(Item(IDC_SKIN_FUNCTION_LIST), nullptr, as::kMacroRunMode.x, as::kMacroRunMode.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      std::vector<std::u16string> files = core_->MacroFiles();
      FillList(IDC_SKIN_MACRO_LIST, files, -1);
      SetCaption(IDC_SKIN_MACRO, core_->macroName());
      for (int id : {IDC_SKIN_MACRO, IDC_SKIN_MACRO_LIST, IDC_SKIN_FUNCTION, IDC_SKIN_FUNCTION_LIST})
        Show(Item(id), true);
      EnableWindow(function, core_->macroLoaded());
      break;
    }
    case kPageTemporary:
    case kPageLevel:
    case kPagePlain: {
      Place(function, as::kPageList);
      SetWindowPos(Item(IDC_SKIN_FUNCTION_LIST), nullptr, as::kPageList.x, as::kPageList.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      const bool sensitivity = category == kCategorySensitivity;
      Show(function, sensitivity);
      Show(Item(IDC_SKIN_FUNCTION_LIST), sensitivity);
      // The sensitivity pictures have their heading where page Single Key
      // has the mouse-function switch, so the switch moves right of it.
      if (sensitivity) Place(Item(IDC_SKIN_MOUSE_SIDE), kMouseSideOnSensitivity);
      if (page == kPageTemporary) {
        Place(Item(IDC_SKIN_KEY_SIDE), as::kXYSwitch);
        SetSwitch(IDC_SKIN_KEY_SIDE, core_->separateXY() ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
        buttons_[IDC_SKIN_KEY_SIDE]->SetTipText(Wide(texts.Tooltip(kTipXY)).c_str());
        Show(Item(IDC_SKIN_KEY_SIDE), true);
        const uint8_t bytes[2] = {r.b1, r.b2};
        ShowSliders(core_->separateXY(), bytes[core_->xIndex()], bytes[core_->yIndex()], r.b1);
      } else if (page == kPageLevel) {
        Place(Item(IDC_SKIN_PAGE_BUTTON), as::kLevelsButton);
        SetSwitch(IDC_SKIN_PAGE_BUTTON, IDB_BTN_LEVELS);
        buttons_[IDC_SKIN_PAGE_BUTTON]->SetTipText(Wide(texts.Tooltip(kTipLevels)).c_str());
        Show(Item(IDC_SKIN_PAGE_BUTTON), true);
      }
      break;
    }
    case kPageLaunch:
      Place(Item(IDC_SKIN_PAGE_BUTTON), as::kLaunchButton);
      SetSwitch(IDC_SKIN_PAGE_BUTTON, IDB_BTN_BROWSE);
      buttons_[IDC_SKIN_PAGE_BUTTON]->SetTipText(Wide(texts.Tooltip(kTipLaunch)).c_str());
      Show(Item(IDC_SKIN_PAGE_BUTTON), true);
      // The chosen program, so the user sees what the button will start.
      Place(Item(IDC_SKIN_KEY_HELD), Inset(as::kKeyNow));
      EnableWindow(Item(IDC_SKIN_KEY_HELD), FALSE);
      SetItemText(IDC_SKIN_KEY_HELD, core_->launchPath());
      Show(Item(IDC_SKIN_KEY_HELD), !core_->launchPath().empty());
      break;
    default:
      break;
  }
  const SwitchLook mouseSide = core_->MouseSideSwitch();
  if (mouseSide.shown) {
    SetSwitch(IDC_SKIN_MOUSE_SIDE, mouseSide.picture);
    buttons_[IDC_SKIN_MOUSE_SIDE]->SetTipText(Wide(texts.Tooltip(kTipMouseSide)).c_str());
    EnableWindow(Item(IDC_SKIN_MOUSE_SIDE), mouseSide.enabled);
    Show(Item(IDC_SKIN_MOUSE_SIDE), true);
  }
  if (page != pagePictureId_) {
    pagePictureId_ = page;
    pagePicture_.Reset(page ? LoadSkinBitmap(page) : nullptr);
  }
  UpdateApply();
  Redraw();
}

void CSkinDlg::ShowSliders(bool separate, int x, int y, int common) {
  // Separate values on 1815 and 1816, one common value on 1806.
  const bool shown[3] = {separate, separate, !separate};
  const int values[3] = {x, y, common};
  for (int i = 0; i < 3; ++i) {
    Show(Item(kSliderIds[i]), shown[i]);
    Show(Item(kValueIds[i]), shown[i]);
    if (!shown[i]) continue;
    sliders_[i].SetPosition(values[i]);
    ShowValueText(kValueIds[i], kSliderIds[i], SliderValue(values[i]));
  }
}

void CSkinDlg::ShowValueText(int textId, int sliderId, int value) {
  const art::PixelRect r = SliderValueTextRect(sliderId, value);
  SetWindowPos(Item(textId), nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
  SetItemText(textId, Decimal(value * kCountsPerUnit));
  RedrawWindow(Item(textId), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSkinDlg::ShowLevels() {
  const bool separate = core_->separateXY();
  const int levels = core_->levels();
  for (int L = 0; L < 4; ++L) {
    const bool exists = L < levels;
    const int x = IDC_SKIN_LEVEL_X + L, y = IDC_SKIN_LEVEL_Y + L, xy = IDC_SKIN_LEVEL_XY + L;
    Place(Item(x), {sv::kEditX[L], sv::kEditX0.y, sv::kEditX0.w, sv::kEditX0.h});
    Place(Item(y), {sv::kEditX[L], sv::kEditY0.y, sv::kEditY0.w, sv::kEditY0.h});
    Place(Item(xy), {sv::kEditXY[L], sv::kEditXY0.y, sv::kEditXY0.w, sv::kEditXY0.h});
    Show(Item(x), exists && separate);
    Show(Item(y), exists && separate);
    Show(Item(xy), exists && !separate);
    if (!exists) continue;
    if (GetFocus() != Item(x)) SetItemText(x, Decimal(core_->LevelByte(L, 0) * kCountsPerUnit));
    if (GetFocus() != Item(y)) SetItemText(y, Decimal(core_->LevelByte(L, 1) * kCountsPerUnit));
    if (GetFocus() != Item(xy)) SetItemText(xy, Decimal(core_->LevelByte(L, 0) * kCountsPerUnit));
  }
  Place(Item(IDC_SKIN_KEY_SIDE), as::kLevelsXYSwitch);
  SetSwitch(IDC_SKIN_KEY_SIDE, separate ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
  buttons_[IDC_SKIN_KEY_SIDE]->SetTipText(Wide(UiTexts().Tooltip(kTipXY)).c_str());
  Show(Item(IDC_SKIN_KEY_SIDE), true);
  const int L = core_->selectedLevel();
  ShowSliders(separate, core_->LevelByte(L, 0), core_->LevelByte(L, 1), core_->LevelByte(L, 0));
  const int picture = LevelsPicture(levels, L, separate);
  if (picture != pagePictureId_) {
    pagePictureId_ = picture;
    pagePicture_.Reset(LoadSkinBitmap(picture));
    RECT r{as::kLevelPicture.x, as::kLevelPicture.y, as::kLevelPicture.x + as::kLevelPicture.w,
           as::kLevelPicture.y + as::kLevelPicture.h};
    RedrawWindow(Handle(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  UpdateApply();
}

void CSkinDlg::UpdateApply() {
  if (mode != kModeAssign && mode != kModeLevels) return;
  HWND apply = Item(IDC_SKIN_APPLY);
  const bool on = core_->applyEnabled();
  if ((IsWindowEnabled(apply) != FALSE) != on) EnableWindow(apply, on);
}

void CSkinDlg::Redraw() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }

// ---- commands ----

bool CSkinDlg::OnCommand(int id, int code, HWND) {
  int level = 0, which = 0;
  if (LevelEdit(id, level, which)) {
    OnLevelEdit(id, code);
    return true;
  }
  switch (id) {
    case IDC_SKIN_OK:
      if (code == BN_CLICKED) Finish(true);
      return true;
    case IDC_SKIN_CANCEL:
      if (code == BN_CLICKED) Finish(false);
      return true;
    case IDC_SKIN_APPLY:
      if (code != BN_CLICKED) return true;
      core_->Apply();
      UpdateApply();
      return true;
    case IDC_SKIN_CATEGORY: DropList(IDC_SKIN_CATEGORY_LIST); return true;
    case IDC_SKIN_FUNCTION: DropList(IDC_SKIN_FUNCTION_LIST); return true;
    case IDC_SKIN_MACRO: DropList(IDC_SKIN_MACRO_LIST); return true;
    case IDC_SKIN_CATEGORY_LIST:
    case IDC_SKIN_FUNCTION_LIST:
    case IDC_SKIN_MACRO_LIST:
      if (code == CBN_SELENDOK) OnListChosen(id);
      if (code == CBN_CLOSEUP && core_ && core_->keySide()) SetFocus(Handle());
      return true;
    case IDC_SKIN_MOUSE_SIDE:
      if (mode == kModeLevels) {
        core_->ToggleSeparateXY();
        ShowLevels();
      } else if (core_->page() == kPageSingleKey) {
        core_->ChooseMouseSide();
        ShowPage();
      }
      return true;
    case IDC_SKIN_KEY_SIDE:
      if (mode == kModeLevels) {
        core_->ToggleSeparateXY();
        ShowLevels();
      } else if (core_->page() == kPageSingleKey) {
        core_->ChooseKeySide();
        ShowPage();
      } else if (core_->page() == kPageTemporary) {
        core_->ToggleSeparateXY();
        ShowPage();
      }
      return true;
    case IDC_SKIN_PAGE_BUTTON:
      core_->OnPageButton();
      ShowPage();
      return true;
    case IDC_SKIN_COUNT:
      if (code == EN_CHANGE && !settingText_) {
        const std::u16string text16 = ItemText16(Handle(), IDC_SKIN_COUNT);
        const std::u16string kept = FilterNumberEdit(text16, kRepeatMax);
        if (kept != text16) {
          SetItemText(IDC_SKIN_COUNT, kept);
          SendDlgItemMessageW(Handle(), IDC_SKIN_COUNT, EM_SETSEL, kept.size(), kept.size());
        }
      }
      return true;
    default:
      return false;
  }
}

void CSkinDlg::OnListChosen(int listId) {
  const int index = static_cast<int>(SendDlgItemMessageW(Handle(), listId, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  if (listId == IDC_SKIN_CATEGORY_LIST) {
    core_->ChooseCategory(index);
  } else if (listId == IDC_SKIN_FUNCTION_LIST) {
    switch (core_->page()) {
      case kPageSingleKey: core_->ChooseStandardFunction(index); break;
      case kPageMacro: core_->ChooseRunMode(index); break;
      default: core_->ChooseSensitivityKind(index); break;
    }
  } else {
    wchar_t name[64] = {};
    if (SendDlgItemMessageW(Handle(), listId, CB_GETLBTEXTLEN, index, 0) < 64)
      SendDlgItemMessageW(Handle(), listId, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name));
    core_->ChooseMacroFile(std::u16string(name, name + wcslen(name)));
  }
  ShowPage();
}

void CSkinDlg::OnLevelEdit(int id, int code) {
  int level = 0, which = 0;
  LevelEdit(id, level, which);
  if (code == EN_SETFOCUS) {
    if (level != core_->selectedLevel()) {
      core_->SelectLevel(level);
      ShowLevels();
    }
    return;
  }
  if (code != EN_CHANGE || settingText_ || GetFocus() != Item(id)) return;
  const std::u16string typed = ItemText16(Handle(), id);
  const std::u16string kept = FilterNumberEdit(typed, kLevelEditMax);
  if (kept != typed) {
    SetItemText(id, kept);
    SendDlgItemMessageW(Handle(), id, EM_SETSEL, kept.size(), kept.size());
  }
  core_->SetLevelFromEdit(level, which, LeadingNumber(kept));
  const int L = core_->selectedLevel();
  const bool separate = core_->separateXY();
  ShowSliders(separate, core_->LevelByte(L, 0), core_->LevelByte(L, 1), core_->LevelByte(L, 0));
  UpdateApply();
}

void CSkinDlg::OnSlider(int id, int position, bool changed) {
  if (!core_) return;
  const int index = id == IDC_SKIN_SLIDER_X ? 0 : id == IDC_SKIN_SLIDER_Y ? 1 : id == IDC_SKIN_SLIDER_XY ? 2 : -1;
  if (index < 0) return;
  if (changed) {
    ShowValueText(kValueIds[index], id, SliderValue(position));
    UpdateApply();
    return;
  }
  if (mode == kModeLevels) {
    core_->MoveLevelSlider(id, position);
    ShowLevels();
  } else {
    core_->MoveTemporarySlider(id, position);
    ShowValueText(kValueIds[index], id, SliderValue(position));
  }
  UpdateApply();
}

void CSkinDlg::OnPictureClick(int x, int y) {
  const art::PixelRect& r = as::kLevelPicture;
  if (mode != kModeLevels || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return;
  const int level = (x - r.x) * 4 / r.w;
  if (level >= core_->levels()) return;
  core_->SelectLevel(level);
  ShowLevels();
}

// ---- the SkinDlgHost part: nested instances ----

bool CSkinDlg::ShowWarning() {
  CSkinDlg warning;
  warning.mode = kModeWarning;
  warning.text = std::u16string(UiTexts().Message(kMsgOnlyLeftClick));
  warning.Prepare(nullptr, fontA_, fontB_);
  return warning.DoModal(Handle()) == IDOK;
}

std::optional<uint8_t> CSkinDlg::AskRepeatCount(uint8_t count) {
  CSkinDlg box;
  box.mode = kModeCount;
  box.repeatCount = count;
  box.Prepare(nullptr, fontA_, fontB_);
  if (box.DoModal(Handle()) != IDOK) return std::nullopt;
  return box.CountResult();
}

std::optional<bool> CSkinDlg::RunLevelsEditor() {
  CSkinDlg levels;
  levels.mode = kModeLevels;
  levels.request = request;
  levels.context = context;
  levels.Prepare(device_, fontA_, fontB_);
  if (levels.DoModal(Handle()) != IDOK) return std::nullopt;
  return levels.HasChanges();
}

std::optional<std::u16string> CSkinDlg::ChooseProgram(std::u16string_view startPath) {
  std::u16string path;
  if (!pelmo::ChooseProgram(Handle(), startPath, &path) || path.empty()) return std::nullopt;
  return path;
}

// ---- messages ----

INT_PTR CSkinDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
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
    case WM_CTLCOLORLISTBOX:  // the dropped lists, in the dialog's colours
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kTextColour);
      SetBkColor(dc, kEditColour);
      return reinterpret_cast<INT_PTR>(editBrush_.Get());
    }
    case WM_NCHITTEST: {
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(Handle(), &pt);
      SetMessageResult(pt.y < kDragHeight ? HTCAPTION : HTCLIENT);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      OnPictureClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return TRUE;
    case kWmSliderMoving:
    case kWmSliderChanged:
      OnSlider(static_cast<int>(wParam), static_cast<int>(lParam), msg == kWmSliderChanged);
      return TRUE;
    case WM_CLOSE:
      Finish(false);
      return TRUE;
    default:
      return Dialog::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
