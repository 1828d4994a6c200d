// The button dialog's pages (what each shows and where), its commands, and
// the nested instances it opens as the dialog core's host.
#include "buttons/skin_dlg_win32.h"

#include <algorithm>

#include "bitmap_ids.h"
#include "buttons/skin_dlg_ids.h"
#include "buttons/skin_dlg_parts_win32.h"
#include "buttons/vocabulary_win32.h"
#include "buttons/worded_picture_win32.h"
#include "platform/text.h"
#include "resources/art/art_layout.h"
#include "settings/links_win32.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
using namespace skin_dlg_parts;
namespace {

namespace sv = art::sensitivity;

// Where ShowEditedButton puts its label: a band 220 by 16 pixels in the title area, with the text
// right-aligned inside it.
constexpr RECT kEditedButtonLabel{300, 9, 520, 25};
constexpr COLORREF kCaptionColour = RGB(235, 235, 240);
// Switch 1084 on the sensitivity pages: right of the page heading, level
// with the list button 1808.
constexpr art::PixelRect kMouseSideOnSensitivity{200, 112, 44, 22};

// Parallel to kValueIds and to sliders_, indexed 0 horizontal, 1 vertical, 2 common; OnSlider and
// ShowSliders rely on that shared order.
constexpr int kSliderIds[3] = {IDC_SKIN_SLIDER_X, IDC_SKIN_SLIDER_Y, IDC_SKIN_SLIDER_XY};
constexpr int kValueIds[3] = {IDC_SKIN_VALUE_X, IDC_SKIN_VALUE_Y, IDC_SKIN_VALUE_XY};

// An edit inside the well the page picture draws for it.
art::PixelRect Inset(const art::PixelRect& r) { return {r.x + 6, r.y + 4, r.w - 12, r.h - 8}; }

// std::to_string yields only ASCII digits and a minus sign, so widening each char to char16_t
// gives the exact UTF-16 text.
std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// ---- pages ----

void CSkinDlg::HidePageControls() {
  // Every page control is hidden first, so ShowPage only has to show what the new page uses and
  // nothing from the previous page stays visible.
  for (int id : kPageControls) Show(Item(id), false);
}

// Does nothing for an id without a skinned button or before its window exists; the text is drawn
// inside the box 12..176 by 0..26 of the button.
void CSkinDlg::SetCaption(int buttonId, std::u16string_view caption) {
  auto it = buttons_.find(buttonId);
  if (it == buttons_.end() || !it->second->Handle()) return;
  RECT rect{12, 0, 176, 26};
  it->second->SetCaption(ToWide(caption).c_str(), kCaptionColour, TextFont(), &rect);
  // The same text as the button's own, for screen readers and tests.
  SetWindowTextW(it->second->Handle(), ToWide(caption).c_str());
  it->second->Redraw();
}

// Skipped when the id's entry holds no button; the bitmap becomes the button's frame, which is how
// switches show their side.
void CSkinDlg::SetSwitch(int id, int bitmap) {
  if (auto& b = buttons_[id]) b->SetFrameBitmap(bitmap);
}

// settingText_ marks the change as the dialog's own, so the EN_CHANGE handlers of the repeat-count
// and level edits ignore it instead of filtering it or feeding it back to the core.
void CSkinDlg::SetItemText(int id, std::u16string_view value) {
  settingText_ = true;
  SetDlgItemTextW(Handle(), id, ToWide(value).c_str());
  settingText_ = false;
}

// Strings are added in vector order, so a list index equals the entry's index; a selected of -1
// leaves the box with no selection.
void CSkinDlg::FillList(int listId, const std::vector<std::u16string>& entries, int selected) {
  HWND list = Item(listId);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& e : entries) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(e).c_str()));
  SendMessageW(list, CB_SETCURSEL, selected, 0);
}

// A missing or empty list is not dropped; focus goes to the list first so the open dropdown takes
// the keyboard.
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
  // Only entry 1 of the macro page gets the count; with repeatCount 2 the caption becomes the
  // entry's text followed by " (3)".
  if (!core_ || core_->page() != kPageMacro || entry != kMultipleTimesEntry || caption.empty()) return caption;
  const std::string times = std::to_string(core_->repeatCount() + 1);
  return caption + u" (" + std::u16string(times.begin(), times.end()) + u")";
}

void CSkinDlg::ShowEditedButton(int buttonIndex) {
  // Nine buttons, indexes 0..8; index 0 is shown as button 1.
  if (buttonIndex < 0 || buttonIndex > 8) return;
  // In the title band, right-aligned: the number the main window's plate
  // and the mouse picture show for this button.
  const std::wstring text =
      ToWide(FillInLabel(UiTexts().Label(UiLabel::kAssignEditedButton), ToUtf16(std::to_wstring(buttonIndex + 1))));
  HWND label = CreateWindowExW(0, L"Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX,
                               kEditedButtonLabel.left, kEditedButtonLabel.top,
                               kEditedButtonLabel.right - kEditedButtonLabel.left,
                               kEditedButtonLabel.bottom - kEditedButtonLabel.top, Handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditedButtonId)),
                               GetModuleHandleW(nullptr), nullptr);
  // Without WM_SETFONT the new static would draw in the system font rather than the dialog's.
  if (label) SendMessageW(label, WM_SETFONT, SendMessageW(Handle(), WM_GETFONT, 0, 0), FALSE);
}

void CSkinDlg::ShowPage() {
  HidePageControls();
  const int page = core_->page();
  const int category = core_->category();
  // A category of -1 gives an empty caption, and CB_SETCURSEL with -1 clears the list's selection.
  SetCaption(IDC_SKIN_CATEGORY, category >= 0 ? kCategoryNames[category].View() : std::u16string_view());
  SendDlgItemMessageW(Handle(), IDC_SKIN_CATEGORY_LIST, CB_SETCURSEL, category, 0);
  const std::vector<std::u16string> entries = core_->ListEntries();
  const std::u16string caption = core_->ListCaption();
  int selected = -1;
  // The list entry whose text equals the core's caption becomes the selection; with an empty
  // caption or no match it stays -1.
  for (size_t i = 0; i < entries.size(); ++i)
    if (!caption.empty() && entries[i] == caption) selected = static_cast<int>(i);
  FillList(IDC_SKIN_FUNCTION_LIST, entries, selected);
  SetCaption(IDC_SKIN_FUNCTION, CaptionWithCount(caption, selected));
  HWND function = Item(IDC_SKIN_FUNCTION);
  // Re-enabled on every refresh because page Single Key disables it while the key side is chosen.
  EnableWindow(function, TRUE);
  const CUiTexts& texts = UiTexts();
  const ButtonRecord& r = core_->record();
  switch (page) {
    case kPageSingleKey: {
      const bool key = core_->keySide();
      Place(Item(IDC_SKIN_MOUSE_SIDE), as::kMouseSide);
      Place(Item(IDC_SKIN_KEY_SIDE), as::kKeySide);
      SetSwitch(IDC_SKIN_KEY_SIDE, key ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
      buttons_[IDC_SKIN_KEY_SIDE]->SetTipText(ToWide(texts.Tooltip(kTipKeySide)).c_str());
      Place(function, as::kPageList);
      // On the key side the captured key replaces a mouse function, so the function list is
      // locked.
      EnableWindow(function, !key);
      Place(Item(IDC_SKIN_KEY_HELD), Inset(as::kKeyNow));
      Place(Item(IDC_SKIN_KEY_PRESSED), Inset(as::kKeyPressed));
      EnableWindow(Item(IDC_SKIN_KEY_HELD), key);
      EnableWindow(Item(IDC_SKIN_KEY_PRESSED), key);
      // The held-key edit shows the name of the record's key only on the key side; the pressed-key
      // edit is cleared when switching to the mouse side.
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
      // The list moves under its button but keeps its own size, so it drops from where the button
      // now sits.
      SetWindowPos(Item(IDC_SKIN_FUNCTION_LIST), nullptr, as::kMacroRunMode.x, as::kMacroRunMode.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      std::vector<std::u16string> files = core_->MacroFiles();
      FillList(IDC_SKIN_MACRO_LIST, files, -1);
      SetCaption(IDC_SKIN_MACRO, core_->macroName());
      for (int id : {IDC_SKIN_MACRO, IDC_SKIN_MACRO_LIST, IDC_SKIN_FUNCTION, IDC_SKIN_FUNCTION_LIST})
        Show(Item(id), true);
      // Run modes can only be chosen once the button's macro block has been loaded.
      EnableWindow(function, core_->macroLoaded());
      break;
    }
    case kPageTemporary:
    case kPageLevel:
    case kPagePlain: {
      Place(function, as::kPageList);
      SetWindowPos(Item(IDC_SKIN_FUNCTION_LIST), nullptr, as::kPageList.x, as::kPageList.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Only the sensitivity category has a kind list; the other categories that end on these
      // pages show no list.
      const bool sensitivity = category == kCategorySensitivity;
      Show(function, sensitivity);
      Show(Item(IDC_SKIN_FUNCTION_LIST), sensitivity);
      // The sensitivity pictures have their heading where page Single Key
      // has the mouse-function switch, so the switch moves right of it.
      if (sensitivity) Place(Item(IDC_SKIN_MOUSE_SIDE), kMouseSideOnSensitivity);
      if (page == kPageTemporary) {
        Place(Item(IDC_SKIN_KEY_SIDE), as::kXYSwitch);
        SetSwitch(IDC_SKIN_KEY_SIDE, core_->separateXY() ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
        buttons_[IDC_SKIN_KEY_SIDE]->SetTipText(ToWide(texts.Tooltip(kTipXY)).c_str());
        Show(Item(IDC_SKIN_KEY_SIDE), true);
        // xIndex and yIndex choose which record byte is horizontal and which is vertical; with the
        // defaults 0 and 1, x is b1 and y is b2, and the common slider always takes b1.
        const uint8_t bytes[2] = {r.b1, r.b2};
        ShowSliders(core_->separateXY(), bytes[core_->xIndex()], bytes[core_->yIndex()], r.b1);
      } else if (page == kPageLevel) {
        Place(Item(IDC_SKIN_PAGE_BUTTON), as::kLevelsButton);
        SetSwitch(IDC_SKIN_PAGE_BUTTON, IDB_BTN_LEVELS);
        buttons_[IDC_SKIN_PAGE_BUTTON]->SetTipText(ToWide(texts.Tooltip(kTipLevels)).c_str());
        Show(Item(IDC_SKIN_PAGE_BUTTON), true);
      }
      break;
    }
    case kPageLaunch:
      Place(Item(IDC_SKIN_PAGE_BUTTON), as::kLaunchButton);
      SetSwitch(IDC_SKIN_PAGE_BUTTON, IDB_BTN_BROWSE);
      buttons_[IDC_SKIN_PAGE_BUTTON]->SetTipText(ToWide(texts.Tooltip(kTipLaunch)).c_str());
      Show(Item(IDC_SKIN_PAGE_BUTTON), true);
      // The chosen program, so the user sees what the button will start.
      Place(Item(IDC_SKIN_KEY_HELD), Inset(as::kKeyNow));
      // Disabled because it only displays the chosen path, and hidden while no path is set.
      EnableWindow(Item(IDC_SKIN_KEY_HELD), FALSE);
      SetItemText(IDC_SKIN_KEY_HELD, core_->launchPath());
      Show(Item(IDC_SKIN_KEY_HELD), !core_->launchPath().empty());
      break;
    default:
      break;
  }
  // The mouse switch is settled after the page cases: they only placed it, and the core decides
  // whether it shows, whether it is enabled and which side picture it uses.
  const SwitchLook mouseSide = core_->MouseSideSwitch();
  if (mouseSide.shown) {
    SetSwitch(IDC_SKIN_MOUSE_SIDE, mouseSide.picture);
    buttons_[IDC_SKIN_MOUSE_SIDE]->SetTipText(ToWide(texts.Tooltip(kTipMouseSide)).c_str());
    EnableWindow(Item(IDC_SKIN_MOUSE_SIDE), mouseSide.enabled);
    Show(Item(IDC_SKIN_MOUSE_SIDE), true);
  }
  // The page picture is reloaded only when the page changes; page 0 has none, and pages with a
  // worded surface get text drawn on a picture instead of a plain skin bitmap.
  if (page != pagePictureId_) {
    pagePictureId_ = page;
    const auto surface = AssignmentPictureSurface(page);
    pagePicture_.Reset(!page ? nullptr : surface ? LoadWordedPicture(page, *surface) : LoadSkinBitmap(page));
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
    // SliderValue turns an out-of-range position into 2, so such a slider reads "100".
    ShowValueText(kValueIds[i], kSliderIds[i], SliderValue(values[i]));
  }
}

// Moves the value text to follow the thumb and shows counts per inch: a value of 20 reads "1000",
// and 164 reads "8200".
void CSkinDlg::ShowValueText(int textId, int sliderId, int value) {
  const art::PixelRect r = SliderValueTextRect(sliderId, value);
  SetWindowPos(Item(textId), nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
  SetItemText(textId, Decimal(value * kCountsPerUnit));
  // RDW_UPDATENOW repaints at once, so the text keeps up while the thumb is dragged.
  RedrawWindow(Item(textId), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSkinDlg::ShowLevels() {
  const bool separate = core_->separateXY();
  const int levels = core_->levels();
  // Four level columns; only the first `levels` show edits, either the X and Y pair or the common
  // one.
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
    // An edit that has focus is not rewritten, so the user's typing and caret stay as they are.
    if (GetFocus() != Item(x)) SetItemText(x, Decimal(core_->LevelByte(L, 0) * kCountsPerUnit));
    if (GetFocus() != Item(y)) SetItemText(y, Decimal(core_->LevelByte(L, 1) * kCountsPerUnit));
    // The common edit shows the horizontal byte, the same value the common slider uses.
    if (GetFocus() != Item(xy)) SetItemText(xy, Decimal(core_->LevelByte(L, 0) * kCountsPerUnit));
  }
  // In the levels editor the key-side switch acts as the X-Y switch.
  Place(Item(IDC_SKIN_KEY_SIDE), as::kLevelsXYSwitch);
  SetSwitch(IDC_SKIN_KEY_SIDE, separate ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
  buttons_[IDC_SKIN_KEY_SIDE]->SetTipText(ToWide(UiTexts().Tooltip(kTipXY)).c_str());
  Show(Item(IDC_SKIN_KEY_SIDE), true);
  const int L = core_->selectedLevel();
  ShowSliders(separate, core_->LevelByte(L, 0), core_->LevelByte(L, 1), core_->LevelByte(L, 0));
  const int picture = LevelsPicture(levels, L, separate);
  // Only the level picture's rectangle is repainted, and only when levels, selection or the X-Y
  // switch give a different picture.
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
  // EnableWindow is called only when the state actually differs.
  if ((IsWindowEnabled(apply) != FALSE) != on) EnableWindow(apply, on);
}

void CSkinDlg::Redraw() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }

// ---- commands ----

bool CSkinDlg::OnCommand(int id, int code, HWND) {
  int level = 0, which = 0;
  // The level edits span the ranged ids 1822..1833, so they are routed before the switch on single
  // ids.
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
      // After Apply the core may turn Apply off, so the button is refreshed.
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
      // Only a confirmed choice acts, so a dropdown dismissed without choosing changes nothing; on
      // the key side, closing a list returns focus to the dialog so the next key reaches the
      // capture.
      if (code == CBN_SELENDOK) OnListChosen(id);
      if (code == CBN_CLOSEUP && core_ && core_->keySide()) SetFocus(Handle());
      return true;
    case IDC_SKIN_MOUSE_SIDE:
      // In the levels editor both switches toggle X-Y; in the assignment editor this switch acts
      // only on page Single Key.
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
      // The core opens the levels editor or the program chooser through the host, and ShowPage
      // then shows whatever came back.
      core_->OnPageButton();
      ShowPage();
      return true;
    case IDC_SKIN_COUNT:
      if (code == EN_CHANGE && !settingText_) {
        const std::u16string text16 = ItemText16(Handle(), IDC_SKIN_COUNT);
        // Limited to 256: "300" becomes "256", and "12a" becomes "12"; the caret is then put back
        // at the end so typing continues after the kept text.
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
  // CB_GETCURSEL gives -1 when nothing is selected.
  if (index < 0) return;
  if (listId == IDC_SKIN_CATEGORY_LIST) {
    core_->ChooseCategory(index);
  } else if (listId == IDC_SKIN_FUNCTION_LIST) {
    // The shared function list means standard functions on Single Key, run modes on Macro, and
    // sensitivity kinds elsewhere.
    switch (core_->page()) {
      case kPageSingleKey: core_->ChooseStandardFunction(index); break;
      case kPageMacro: core_->ChooseRunMode(index); break;
      default: core_->ChooseSensitivityKind(index); break;
    }
  } else {
    wchar_t name[64] = {};
    // The text is fetched only when it fits the 64-character buffer together with its terminator;
    // a longer name leaves the buffer empty.
    if (SendDlgItemMessageW(Handle(), listId, CB_GETLBTEXTLEN, index, 0) < 64)
      SendDlgItemMessageW(Handle(), listId, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name));
    core_->ChooseMacroFile(std::u16string(name, name + wcslen(name)));
  }
  // Any choice can change the page, the record or the captions, so the whole page is redrawn.
  ShowPage();
}

void CSkinDlg::OnLevelEdit(int id, int code) {
  int level = 0, which = 0;
  LevelEdit(id, level, which);
  // Focusing a level's edit selects that level, redrawing only when the selection moves.
  if (code == EN_SETFOCUS) {
    if (level != core_->selectedLevel()) {
      core_->SelectLevel(level);
      ShowLevels();
    }
    return;
  }
  // Only typing into the focused edit counts, not the dialog's own SetItemText.
  if (code != EN_CHANGE || settingText_ || GetFocus() != Item(id)) return;
  const std::u16string typed = ItemText16(Handle(), id);
  const std::u16string kept = FilterNumberEdit(typed, kLevelEditMax);
  if (kept != typed) {
    SetItemText(id, kept);
    SendDlgItemMessageW(Handle(), id, EM_SETSEL, kept.size(), kept.size());
  }
  // Typed counts per inch become a level value: "1000" gives 20, and "9000" is first cut to
  // "8200", which gives 164.
  core_->SetLevelFromEdit(level, which, LeadingNumber(kept));
  const int L = core_->selectedLevel();
  const bool separate = core_->separateXY();
  // Only the sliders are refreshed, so the edit being typed in keeps its text.
  ShowSliders(separate, core_->LevelByte(L, 0), core_->LevelByte(L, 1), core_->LevelByte(L, 0));
  UpdateApply();
}

void CSkinDlg::OnSlider(int id, int position, bool changed) {
  if (!core_) return;
  const int index = id == IDC_SKIN_SLIDER_X ? 0 : id == IDC_SKIN_SLIDER_Y ? 1 : id == IDC_SKIN_SLIDER_XY ? 2 : -1;
  if (index < 0) return;
  // A changed notification only moves the value text; the core is told only on the other
  // notification.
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
  // The picture's width is split into four equal columns, one per level; a click in a column
  // beyond the current level count is ignored.
  const int level = (x - r.x) * 4 / r.w;
  if (level >= core_->levels()) return;
  core_->SelectLevel(level);
  ShowLevels();
}

// ---- the SkinDlgHost part: nested instances ----

bool CSkinDlg::ShowWarning() {
  // A fresh modal instance with no device shows the warning; only OK counts as yes.
  CSkinDlg warning;
  warning.mode = kModeWarning;
  warning.text = std::u16string(UiTexts().Message(kMsgOnlyLeftClick));
  warning.Prepare(nullptr, fontA_, fontB_);
  return warning.DoModal(Handle()) == IDOK;
}

std::optional<uint8_t> CSkinDlg::AskRepeatCount(uint8_t count) {
  CSkinDlg box;
  box.mode = kModeCount;
  // The box starts from the current count; Cancel gives no value, OK gives the count read from its
  // edit.
  box.repeatCount = count;
  box.Prepare(nullptr, fontA_, fontB_);
  if (box.DoModal(Handle()) != IDOK) return std::nullopt;
  return box.CountResult();
}

std::optional<bool> CSkinDlg::RunLevelsEditor() {
  CSkinDlg levels;
  levels.mode = kModeLevels;
  // The levels editor works on the same request and context, so its edits land in the opener's
  // buffer; after OK its HasChanges is returned.
  levels.request = request;
  levels.context = context;
  levels.Prepare(device_, fontA_, fontB_);
  if (levels.DoModal(Handle()) != IDOK) return std::nullopt;
  return levels.HasChanges();
}

std::optional<std::u16string> CSkinDlg::ChooseProgram(std::u16string_view startPath) {
  std::u16string path;
  // An empty path counts as no choice.
  if (!pelmo::ChooseProgram(Handle(), startPath, &path) || path.empty()) return std::nullopt;
  return path;
}

}  // namespace pelmo
