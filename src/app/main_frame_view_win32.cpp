// The main window's pages and what they show: page changes, the window on
// and off the screen, the controls that follow the profile, the battery and
// the hover highlights.
#include "app/main_frame_dlg_win32.h"

#include "app/app_messages_win32.h"
#include "app/main_frame_internal_win32.h"
#include "buttons/message_box_win32.h"
#include "buttons/vocabulary.h"
#include "device/memory_map.h"
#include "osd/osd_progress.h"
#include "platform/text.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"

namespace pelmo {

using namespace main_frame;
namespace mb = art::message_box;

// ---- pages ----

void CMainFrameDlg::ShowControls(int page, bool show) {
  // Only the controls that change: the configuration page's start visible,
  // and asking each of them again costs a round of window work apiece.
  const auto showOne = [show](HWND control) {
    if (control && ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0) != show)
      ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
  };
  if (page == 0) {
    for (int id : kPage0Controls) showOne(Item(id));
  } else if (page == 1) {
    for (int id : kPage1Controls) showOne(Item(id));
  } else if (page == 3) {
    for (const Place& p : ConfigPlaces()) showOne(Item(p.id));
  }
}

void CMainFrameDlg::PlaceControls(int page) {
  if (page == 0) {
    Move(Item(IDC_PAGE_TEXT), mb::kText1, false);
    Move(Item(IDC_PAGE_OK), mb::kTwoButtonsOK, true);
    Move(Item(IDC_PAGE_EXIT), mb::kTwoButtonsCancel, true);
    SetDlgItemTextW(Handle(), IDC_PAGE_TEXT, AppMessageText(kMsgNoDevice).c_str());
    // The buttons' pictures say only OK and Cancel; that OK leaves Pelmo
    // waiting and Cancel ends it is said in words under the message.
    Move(Item(IDC_PAGE_HINT), mb::kText2, false);
    SetDlgItemTextW(Handle(), IDC_PAGE_HINT, ToWide(UiTexts().Label(UiLabel::kNoMouseHint)).c_str());
  } else if (page == 1) {
    Move(Item(IDC_PAGE_TEXT), mb::kText1, false);
    Move(Item(IDC_PAGE_OK), mb::kOneButton, true);
    SetDlgItemTextW(Handle(), IDC_PAGE_TEXT, AppMessageText(kMsgPleaseWait).c_str());
  }
}

void CMainFrameDlg::HidePage(int page) {
  if (page >= 0 && page <= 3) ShowControls(page, false);
}

const Bitmap& CMainFrameDlg::PagePicture(int page) {
  // Loaded when the page is first shown: most starts only ever show page 3.
  static constexpr int kPictures[] = {IDB_MAIN_NO_MOUSE, IDB_MAIN_WAIT, IDB_MAIN_LOADING, IDB_MAIN_PAGE};
  Bitmap& picture = pages_[static_cast<size_t>(page)];
  if (!picture) {
    // The pages without a mouse and while waiting are messages: their band
    // carries the message caption, as the message boxes' does.
    picture.Reset(page <= 1 ? MessagePicture(kPictures[page]) : LoadSkinBitmap(kPictures[page]));
    if (picture && page == kViewConfig) {
      AddCutWordTips(DrawTextsOnPicture(picture.Get(), configWords_, UiTexts().FontFace(0)));
    }
  }
  return picture;
}

void CMainFrameDlg::ShowPage(int page) {
  // Another mouse, or the same one changed meanwhile: names seen before may
  // be wrong now.
  if (page != kViewConfig) macroNames_.clear();
  if (page < 0 || page > 3) return;
  for (int other = 0; other <= 3; ++other)
    if (other != page) ShowControls(other, false);
  page_ = page;
  frame_.ViewShown(page);
  highlighted_ = -1;
  HWND hwnd = Handle();
  const bool wasVisible = ::IsWindowVisible(hwnd) != FALSE;
  SIZE size{};
  HRGN region = nullptr;
  if (page == kViewConfig && configPicture_.valid()) {
    PreparedPicture prepared = configPicture_.get();
    if (!pages_[3]) {
      pages_[3] = std::move(prepared.picture);
      AddCutWordTips(prepared.fits);
    }
    region = prepared.outline.Release();
    size = prepared.size;
  }
  if (!region) {
    const Bitmap& picture = PagePicture(page);
    region = picture ? RegionFromBitmapHandle(picture.Get(), kDialogKeyColour, &size) : nullptr;
  }
  if (size.cx <= 0) size = page == 3 ? SIZE{mw::kWidth, mw::kHeight} : SIZE{mb::kWidth, mb::kHeight};
  // Client and window are the same: the window has neither caption nor border.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (region) SetWindowRgn(hwnd, region, TRUE);
  PlaceControls(page);
  ShowControls(page, true);
  UpdateEnables();
  // A reconnection brings the configuration page back into view, unless the
  // user put the window away or it waits for "Show".
  if (page == kViewConfig && !keepHidden_ && !userHidden_ && !::IsWindowVisible(hwnd)) {
    ShowWindow(hwnd, SW_SHOWNA);
    hidden_ = false;
    UpdateNotifyIcon();
  }
  // A window that has just appeared is invalid all over already; one that
  // changed pages is invalidated. Either way it is painted at once: the
  // caller may go on with device work (a status answer is awaited while the
  // page first shows), and a window on screen is never left without its
  // picture meanwhile.
  const UINT invalidate = wasVisible ? RDW_INVALIDATE | RDW_ERASE : 0;
  RedrawWindow(hwnd, nullptr, nullptr, invalidate | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CMainFrameDlg::ParkWindow() {
  SetWindowRgn(Handle(), nullptr, FALSE);
  SetWindowPos(Handle(), nullptr, -100, -100, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
  frame_.ViewShown(kViewParked);
}

bool CMainFrameDlg::IsWindowVisible() const { return ::IsWindowVisible(Handle()) != FALSE; }

void CMainFrameDlg::HideWindow() {
  ShowWindow(Handle(), SW_HIDE);
  hidden_ = true;
  UpdateNotifyIcon();
}

void CMainFrameDlg::UpdateNotifyIcon() {
  HWND hwnd = Handle();
  if (!hwnd) return;
  // Only a hidden window needs a way back, and only when the companion
  // program does not offer one with its own icon.
  const bool want = hidden_ && !CompanionWindowRuns(frame_.Store());
  if (want) {
    SetUpIcons();  // a hidden start shows its icon here before any page
    notifyIcon_.Add(hwnd, smallIcon_.Get(), kWindowTitle);
  } else {
    notifyIcon_.Remove();
  }
}

void CMainFrameDlg::ShowWindowInFront() {
  keepHidden_ = false;
  userHidden_ = false;
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetForegroundWindow(Handle());
  hidden_ = false;
  UpdateNotifyIcon();
}

void CMainFrameDlg::CloseWindow() { End(IDCANCEL); }

// ---- controls ----

void CMainFrameDlg::EnableControls(bool enable) {
  controlsEnabled_ = enable;
  UpdateEnables();
}

void CMainFrameDlg::UpdateEnables() {
  if (!Handle()) return;
  SyncFileList();
  for (const Place& p : ConfigPlaces()) {
    if (p.id >= IDC_SPOT_0 && p.id <= IDC_BATTERY) continue;  // pictures that only report the pointer
    bool on = controlsEnabled_;
    if (p.id == IDC_APPLY || p.id == IDC_OK) on = on && frame_.changesPending();
    HWND control = Item(p.id);
    if (control && (::IsWindowEnabled(control) != FALSE) != on) EnableWindow(control, on);
  }
}

void CMainFrameDlg::ShowBusy(bool show, uint32_t) {
  if (show) {
    if (!progress_.Handle()) progress_.Create(kOsdProgressFrames.data(), static_cast<int>(kOsdProgressFrames.size()));
    progress_.ShowAnimated();
  } else {
    progress_.Hide();
  }
}

bool CMainFrameDlg::SelectProfileButton(int, int newProfile) {
  // Every button is drawn for the profile now shown, so exactly one (or, for
  // none, no button) looks selected whatever was drawn before.
  const bool valid = newProfile >= 0 && newProfile < kProfileCount;
  // The buttons already show this profile (it is shown again once the page
  // is up): drawing them again would only paint the same pictures twice.
  const int selected = valid ? newProfile : -1;
  if (selected == profileButtonsShown_) return valid;
  profileButtonsShown_ = selected;
  for (int p = 0; p < kProfileCount; ++p) {
    auto& b = strips_[IDC_PROFILE_0 + p];
    if (!b) continue;
    b->SetFrameBitmap(IDB_PROFILE_BASE + 2 * p + (valid && p == newProfile ? 1 : 0));
    b->Redraw();
  }
  return valid;
}

void CMainFrameDlg::RefreshProfile(int profile, std::u16string_view name, bool linkEnabled) {
  settingName_ = true;
  SetDlgItemTextW(Handle(), IDC_PROFILE_NAME, ToWide(name).c_str());
  settingName_ = false;
  // The list shows the profile's file when it has one; a name without a
  // file yet (a new profile before Apply) leaves the list without selection.
  ProfileList& list = frame_.ProfileFiles().List();
  if (!name.empty() && list.Find(name) >= 0) {
    list.Select(name);
  } else {
    list.ClearCurrent();
  }
  SyncFileList();
  (void)linkEnabled;
  RefreshLinkControls();
  RedrawButtonNames(profile);
  // Unchanged lighting mode: its buttons already show it.
  if (lightingShown_ != static_cast<int>(frame_.IsBattleMode())) RedrawLightingButtons();
  UpdateEnables();
}

void CMainFrameDlg::SyncFileList() {
  const auto& names = frame_.ProfileFiles().List().Names();
  bool same = fileList_.Count() == static_cast<int>(names.size());
  for (size_t i = 0; same && i < names.size(); ++i) same = ToWide(names[i]) == fileList_.TextAt(static_cast<int>(i));
  if (!same) {
    fileList_.ClearTexts();
    for (const auto& n : names) fileList_.AddText(ToWide(n).c_str());
  }
  const int selected = frame_.ProfileFiles().List().Selected();
  if (SendDlgItemMessageW(Handle(), IDC_FILE_LIST, CB_GETCURSEL, 0, 0) != selected)
    SendDlgItemMessageW(Handle(), IDC_FILE_LIST, CB_SETCURSEL, selected, 0);
}

void CMainFrameDlg::RedrawButtonNames(int profile) {
  CIcTrevi& trevi = frame_.Trevi();
  ButtonNameSources sources;
  sources.readCell = [&trevi](uint16_t address) {
    const MemoryCell cell = trevi.Cell(address);
    return cell.valid || cell.dirty ? static_cast<int>(cell.value) : -1;
  };
  // A macro button is named after its macro, a launch button after its
  // program, as the profile's own data say.
  MacroSlotBank& bank = frame_.MacroSlots().Bank();
  const int current = frame_.currentProfile();
  // The slots hold the blocks of the profile last edited only; after a
  // switch to another profile and back they are empty until a dialog loads
  // them again, while the mouse still holds the macro. The name last seen
  // for the button stands in until then (forgotten when the mouse goes).
  sources.macroBlock = [this, &bank, current](int button, int p) -> std::span<const uint8_t> {
    const MacroBlock* block = p == current && bank.IsLoaded(button) ? bank.Block(button) : nullptr;
    if (!block) return {};
    macroNames_[{p, button}] = block->Name();
    return std::span<const uint8_t>(block->Bytes());
  };
  CRegistryStore& store = frame_.Store();
  sources.launchName = [&store](int button, int p) {
    return store.ReadText(LaunchDisplayName(p, button + 1), CRegistryStore::kProfileFieldBufferBytes)
        .value_or(std::u16string());
  };
  for (int s = 0; s < 9; ++s) {
    std::u16string function = ButtonFunctionName(s, profile, sources);
    ButtonRecord record;
    if (ReadButtonRecord(s, profile, sources.readCell, record) && record.type == ButtonRecord::kTypeMacro &&
        !(profile == current && bank.IsLoaded(s))) {
      const auto known = macroNames_.find({profile, s});
      if (known != macroNames_.end() && !known->second.empty()) function = known->second;
    }
    const std::wstring name = ToWide(function);
    // A plate that already carries this name is not drawn again: the profile
    // is shown twice as it loads, and a dialog that changed nothing names
    // the same functions.
    if (plateNames_[s] && *plateNames_[s] == name) continue;
    plateNames_[s] = name;
    plates_[s].SetCaption(name.c_str(), RGB(235, 235, 240), fonts_.Font(0));
    // The same text as the window's own, for screen readers and tests.
    SetWindowTextW(plates_[s].Handle(), name.c_str());
    plates_[s].Redraw();
  }
}

void CMainFrameDlg::RedrawLightingButtons() {
  const bool battle = frame_.IsBattleMode();
  lightingShown_ = battle ? 1 : 0;
  if (auto& b = strips_[IDC_LIGHT_NORMAL]) b->SetFrameBitmap(battle ? IDB_MODE_NORMAL : IDB_MODE_NORMAL_SEL), b->Redraw();
  if (auto& b = strips_[IDC_LIGHT_BATTLE]) b->SetFrameBitmap(battle ? IDB_MODE_BATTLE_SEL : IDB_MODE_BATTLE), b->Redraw();
}

void CMainFrameDlg::ShowBattery(int picture, int level, uint32_t animatePeriodMs, bool frameOnly) {
  if (!battery_.Handle()) return;
  if (picture != batteryPicture_) {
    battery_.ReloadFrames(picture, 12);
    batteryPicture_ = picture;
  }
  if (frameOnly) {
    // The window is hidden: only the picture changes, so that the level is
    // right when the window appears (the start frame alone is not drawn).
    battery_.ShowStill(level, true);
  } else if (animatePeriodMs) {
    battery_.SetStartFrame(level);
    battery_.StartAnimation(animatePeriodMs, true);
  } else {
    battery_.ShowStill(level, true);
  }
}


// ---- hover highlights ----

void CMainFrameDlg::DrawHighlight(int item) {
  if (page_ != kViewConfig || item < 0 || item > 9) return;
  Bitmap picture(LoadSkinBitmap(IDB_HILITE_BASE + item));
  if (!picture) return;
  // The window's own DC draws over the spots and plates lying on the drawing.
  WindowDC dc(Handle());
  MemoryDC source(dc.Get());
  SelectInto select(source.Get(), picture.Get());
  const art::PixelRect& r = kHighlights[item];
  BitBlt(dc.Get(), r.x, r.y, r.w, r.h, source.Get(), 0, 0, SRCCOPY);
}

void CMainFrameDlg::OnHover(WPARAM wParam, LPARAM lParam, bool enter) {
  int item = static_cast<int>(wParam) - static_cast<int>(kHoverRelayBase);
  if (reinterpret_cast<HWND>(lParam) == Item(IDC_SPOT_9) && lParam) item = 9;
  if (item < 0 || item > 9) return;
  if (enter) {
    if (highlighted_ < 0) {
      highlighted_ = item;
      DrawHighlight(item);
    }
    return;
  }
  if (highlighted_ == item) {
    highlighted_ = -1;
    const art::PixelRect& r = kHighlights[item];
    RECT rect{r.x, r.y, r.x + r.w, r.y + r.h};
    RedrawWindow(Handle(), &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  RedrawLightingButtons();
}

}  // namespace pelmo
