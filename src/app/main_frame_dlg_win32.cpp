#include "app/main_frame_dlg_win32.h"

#include <shellapi.h>
#include <shlobj.h>

#include <dbt.h>

#include "bitmap_ids.h"
#include "buttons/vocabulary.h"
#include "buttons/vocabulary_win32.h"
#include "device/hid_backend_select.h"
#include "device/memory_map.h"
#include "platform/file_dialog_win32.h"
#include "platform/file_filter.h"
#include "platform/window_win32.h"
#include "resources/art/art_layout.h"
#include "settings/language_win32.h"
#include "settings/links.h"
#include "settings/links_win32.h"
#include "app/app_messages_win32.h"
#include "app/device_change_win32.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

namespace mw = art::main_window;
namespace mb = art::message_box;

CMainFrameDlg* g_current = nullptr;

constexpr const wchar_t* kWindowTitle = L"Pelmo";
constexpr COLORREF kPageTextColour = RGB(250, 250, 250);
constexpr COLORREF kNamePlateColour = RGB(191, 191, 191);
constexpr COLORREF kNameReadOnlyColour = RGB(50, 50, 50);

// Picture strips (four frames) and their tooltip rows (-1: none).
struct StripButton {
  int id, picture, tip;
};
constexpr StripButton kStrips[] = {
    {1005, IDB_BTN_OK, 33},        {1020, IDB_BTN_CANCEL, 34},  {1001, IDB_TOOL_CLOSE, 4},
    {1006, IDB_TOOL_RESET, 1},     {1007, IDB_TOOL_WEB, 2},     {1008, IDB_TOOL_HELP, 3},
    {1013, IDB_BTN_APPLY, 30},     {1014, IDB_BTN_CANCEL, 31},  {1015, IDB_BTN_OK, 32},
    {1119, IDB_MODE_NORMAL_SEL, 15}, {1120, IDB_MODE_BATTLE, 16}, {1817, IDB_SWITCH_OFF, 26},
    {1786, IDB_DROPDOWN_ARROW, -1}, {1130, IDB_PROFILE_1_SEL, 5}, {1131, IDB_PROFILE_2, 6},
    {1132, IDB_PROFILE_3, 7},      {1133, IDB_PROFILE_4, 8},    {1134, IDB_PROFILE_5, 9},
};

// Command buttons: four bitmaps from base, rectangle, tooltip row.
struct CommandButton {
  int id, base, tip;
  art::PixelRect rect;
};
constexpr CommandButton kCommands[] = {
    {1009, IDB_SENSITIVITY_N, 24, mw::kSensitivity},
    {1012, IDB_LIGHTING_N, 25, mw::kLighting},
    {1011, IDB_MACROS_N, 17, mw::kMacro},
    {1010, IDB_LINK_N, 27, mw::kLinkProgram},
    {1115, IDB_FILE_NEW_N, 19, {mw::kFileNew.x + 0 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {1116, IDB_FILE_DELETE_N, 20, {mw::kFileNew.x + 1 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {1117, IDB_FILE_SAVEAS_N, 21, {mw::kFileNew.x + 2 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {1118, IDB_FILE_EXPORT_N, 23, {mw::kFileNew.x + 3 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {1787, IDB_FILE_IMPORT_N, 22, {mw::kFileNew.x + 4 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
};

// Where the page-3 controls that keep their picture's size go.
struct Place {
  int id;
  art::PixelRect rect;
};
const std::vector<Place>& ConfigPlaces() {
  static const std::vector<Place> places = [] {
    std::vector<Place> p = {
        {1001, mw::kClose},   {1006, mw::kReset},       {1007, mw::kWeb},        {1008, mw::kHelp},
        {1746, mw::kBattery}, {1098, mw::kNameEdit},    {1119, mw::kLightNormal}, {1120, mw::kLightBattle},
        {1817, mw::kLinkSwitch}, {1814, mw::kFileCombo}, {1786, mw::kFileDrop},  {1013, mw::kApply},
        {1014, mw::kCancel},  {1015, mw::kOK},
        {1740, mw::kItem0},   {1741, mw::kItem1},       {1742, mw::kItem2},      {1743, mw::kItem3},
        {1744, mw::kItem4},   {1745, mw::kItem9},
    };
    for (int i = 0; i < 5; ++i) {
      p.push_back({1130 + i, {mw::kProfileButton0.x + i * mw::kProfileButtonStep, mw::kProfileButton0.y,
                              mw::kProfileButton0.w, mw::kProfileButton0.h}});
      p.push_back({1047 + i, {mw::kSlotLeft0.x, mw::kSlotLeft0.y + i * mw::kSlotStep, mw::kSlotLeft0.w,
                              mw::kSlotLeft0.h}});
    }
    for (int i = 0; i < 4; ++i)
      p.push_back({1052 + i, {mw::kSlotRight0.x, mw::kSlotRight0.y + i * mw::kSlotStep, mw::kSlotRight0.w,
                              mw::kSlotRight0.h}});
    for (const CommandButton& c : kCommands) p.push_back({c.id, c.rect});
    return p;
  }();
  return places;
}

constexpr art::PixelRect kHighlights[10] = {mw::kItem0, mw::kItem1, mw::kItem2, mw::kItem3, mw::kItem4,
                                            mw::kItem5, mw::kItem6, mw::kItem7, mw::kItem8, mw::kItem9};

// Controls of the small pages.
constexpr int kPage0Controls[] = {999, 1005, 1020};
constexpr int kPage1Controls[] = {999, 1005};

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
std::u16string Narrow16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

std::filesystem::path DataFolder() {
  wchar_t documents[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents)))
    return {};
  std::filesystem::path folder = std::filesystem::path(documents) / L"Wireless Korvo";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void Move(HWND control, const art::PixelRect& r, bool keepSize) {
  if (control)
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE | (keepSize ? SWP_NOSIZE : 0));
}

// The device-selection dialog's procedure: its lines come from the main
// window; what it sends to the mice is MainFrame's.
const std::vector<std::u16string>* g_selectionLines = nullptr;

INT_PTR CALLBACK SelectionProcedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  CMainFrameDlg* owner = CMainFrameDlg::Current();
  if (!owner) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      HWND combo = GetDlgItem(dialog, 1000);
      if (g_selectionLines) {
        int i = 0;
        for (const std::u16string& line : *g_selectionLines)
          SendMessageW(combo, CB_INSERTSTRING, i++, reinterpret_cast<LPARAM>(Wide(line).c_str()));
      }
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
      owner->Frame().SelectionInit();
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int selection = static_cast<int>(SendDlgItemMessageW(dialog, 1000, CB_GETCURSEL, 0, 0));
      if (id == 1000 && HIWORD(wParam) == CBN_SELCHANGE) {
        if (selection >= 0) owner->Frame().SelectionChanged(selection);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, owner->Frame().SelectionEnd(id == IDOK, selection));
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void SetDeviceDescription() {
  // Needs write access to the machine part of the registry; without it (or
  // without the key) there is nothing to do.
  constexpr wchar_t kEnumKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\HID\\Vid_264A&Pid_1001&MI_00";
  constexpr wchar_t kDescription[] = L"Zentra Strand Wireless Mouse";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnumKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  wchar_t name[256];
  for (DWORD index = 0; RegEnumKeyW(key, index, name, static_cast<DWORD>(std::size(name))) == ERROR_SUCCESS; ++index) {
    HKEY instance = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_ALL_ACCESS, &instance) != ERROR_SUCCESS) continue;
    wchar_t text[129] = {};  // 256 bytes and a terminator
    DWORD bytes = 256;
    DWORD type = 0;
    const LONG read = RegQueryValueExW(instance, L"DeviceDesc", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    if (read != ERROR_SUCCESS || std::wstring(text) != kDescription) {
      // Written with its terminating zero, so that every reader of the value
      // finds where the text ends.
      RegSetValueExW(instance, L"DeviceDesc", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDescription),
                     static_cast<DWORD>(sizeof(kDescription)));
    }
    RegCloseKey(instance);
  }
  RegCloseKey(key);
}

MainFrameDeps CMainFrameDlg::MakeDeps() {
  MainFrameDeps deps;
  deps.dataFolder = DataFolder();
  return deps;
}

CMainFrameDlg::CMainFrameDlg(bool startHidden)
    : Dialog(kTemplateId), frame_(*this, ApplicationHidBackend(), MakeDeps()) {
  // The progress window's pictures, then the single-instance mutex.
  progress_.Create(kOsdProgressFrames.data(), static_cast<int>(kOsdProgressFrames.size()));
  mutex_ = CreateMutexW(nullptr, TRUE, L"Zentra Wireless Korvo");
  mutexExisted_ = GetLastError() == ERROR_ALREADY_EXISTS;
  g_current = this;
  // The store reads `Path` even when the key does not exist yet; the language
  // files beside the executable serve then.
  quickGuide_ = SetUpUiTexts(frame_.Store()).quickGuide;
  // The vocabulary keeps its own copy of the names the language file gives.
  {
    const CUiTexts& texts = UiTexts();
    const auto functions = TableRows(texts, TextTableId::kButtonFunctionNames);
    const auto commands = TableRows(texts, TextTableId::kCommandNames);
    const auto kinds = TableRows(texts, TextTableId::kAssignmentKinds);
    const auto modes = TableRows(texts, TextTableId::kMacroRepeatModes);
    const auto sensitivity = TableRows(texts, TextTableId::kSensitivityFunctionKinds);
    const auto positions = TableRows(texts, TextTableId::kInsertPositions);
    ReplaceDisplayNames({functions, commands, kinds, modes, sensitivity, positions});
  }
  SelectSystemLayout();
  fonts_.Create(UiTexts());
  frame_.SetStartHidden(startHidden);
  keepHidden_ = startHidden;
}

CMainFrameDlg::~CMainFrameDlg() {
  if (g_current == this) g_current = nullptr;
  if (mutex_) {
    if (!mutexExisted_) ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
}

CMainFrameDlg* CMainFrameDlg::Current() { return g_current; }

bool CMainFrameDlg::OnInit() {
  HWND hwnd = Handle();
  HINSTANCE module = ResourceModule();
  SetWindowTextW(hwnd, kWindowTitle);
  if (HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 16, 16, 0)))
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  if (HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 32, 32, 0)))
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  page0_.Reset(LoadSkinBitmap(IDB_MAIN_NO_MOUSE));
  page1_.Reset(LoadSkinBitmap(IDB_MAIN_WAIT));
  page2_.Reset(LoadSkinBitmap(IDB_MAIN_LOADING));
  page3_.Reset(LoadSkinBitmap(IDB_MAIN_PAGE));
  nameBrush_.Reset(CreateSolidBrush(kNamePlateColour));
  SetUpControls();
  for (int page = 0; page <= 3; ++page) ShowControls(page, false);
  if (keepHidden_) ParkWindow();
  frame_.ProfileFiles().ScanProfileFiles();
  frame_.OnInitDialog();
  if (frame_.connected()) SetDeviceDescription();
  UpdateEnables();
  return false;
}

void CMainFrameDlg::SetUpControls() {
  // Every profile file is listed, however many there are.
  fileList_.SetTextCapacity(ComboTexts::kUnlimited);
  HWND hwnd = Handle();
  const CUiTexts& texts = UiTexts();
  for (const StripButton& s : kStrips) {
    auto button = std::make_unique<CHoverButtonEx>();
    if (button->AttachItem(hwnd, s.id)) {
      button->SetFrameBitmap(s.picture);
      if (s.tip >= 0) button->SetTipText(Wide(texts.Tooltip(s.tip)).c_str());
    }
    strips_[s.id] = std::move(button);
  }
  for (const CommandButton& c : kCommands) {
    auto button = std::make_unique<CUiKeyIndex>();
    if (button->AttachItem(hwnd, c.id)) {
      button->SetStateBitmaps(c.base, c.base + 1, c.base + 2, c.base + 3);
      button->SetTipText(Wide(texts.Tooltip(c.tip)).c_str());
    }
    commands_[c.id] = std::move(button);
  }
  // The nine button plates and the six spots over the mouse drawing pass
  // their hover to the window and to each other.
  for (int s = 0; s < 9; ++s) {
    CHoverButtonEx4& plate = plates_[s];
    if (!plate.AttachItem(hwnd, 1047 + s)) continue;
    plate.SetFrameBitmap(s < 5 ? IDB_SLOT_PLATE : IDB_SLOT_PLATE_6 + (s - 5));
    plate.index = s;
    plate.partners[0] = hwnd;
    plate.partners[1] = Item(s < 5 ? 1740 + s : 1745);
  }
  for (int i = 0; i < 6; ++i) {
    CHoverButtonEx4& spot = spots_[i];
    if (!spot.AttachItem(hwnd, 1740 + i)) continue;
    spot.SetFrameBitmap(IDB_SPOT_0 + i);
    spot.index = i < 5 ? i : 9;
    spot.partners[0] = hwnd;
    if (i < 5) {
      spot.partners[1] = Item(1047 + i);
    } else {
      for (int k = 0; k < 4; ++k) spot.partners[1 + k] = Item(1052 + k);
    }
  }
  if (battery_.AttachItem(hwnd, 1746)) battery_.LoadFrames(IDB_BATTERY_FRAMES, 12, true, SW_SHOW);
  batteryPicture_ = kBatteryPicture;
  nameEdit_.AttachItem(hwnd, 1098);
  SendDlgItemMessageW(hwnd, 1098, EM_LIMITTEXT, CProfileFiles::kNameEditChars, 0);
  if (fileList_.AttachItem(hwnd, 1814)) fileList_.UseDialogColours();
  if (HFONT font = fonts_.Font(0)) {
    SendDlgItemMessageW(hwnd, 1098, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessageW(hwnd, 999, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (const Place& p : ConfigPlaces()) {
    const bool keepSize = strips_.count(p.id) || (p.id >= 1047 && p.id <= 1055) || (p.id >= 1740 && p.id <= 1745);
    Move(Item(p.id), p.rect, keepSize);
  }
  // The profile file list sits in its well: the combo box is laid 2 pixels
  // out on each side and cut to the well, so neither its sunken frame nor its
  // own arrow shows (the skinned arrow 1786 opens the list).
  const art::PixelRect well = mw::kFileCombo;
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  SetWindowPos(Item(1814), nullptr, well.x - 2, well.y - 2, well.w + 4 + arrow, well.h + 4 + 160,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendDlgItemMessageW(hwnd, 1814, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), well.h - 2);
  SetWindowRgn(Item(1814), CreateRectRgn(2, 2, 2 + well.w, 2 + well.h), FALSE);
}

// ---- pages ----

void CMainFrameDlg::ShowControls(int page, bool show) {
  const int mode = show ? SW_SHOWNA : SW_HIDE;
  if (page == 0) {
    for (int id : kPage0Controls) ShowWindow(Item(id), mode);
  } else if (page == 1) {
    for (int id : kPage1Controls) ShowWindow(Item(id), mode);
  } else if (page == 3) {
    for (const Place& p : ConfigPlaces()) ShowWindow(Item(p.id), mode);
  }
}

void CMainFrameDlg::PlaceControls(int page) {
  if (page == 0) {
    Move(Item(999), mb::kText1, false);
    Move(Item(1005), mb::kTwoButtonsOK, true);
    Move(Item(1020), mb::kTwoButtonsCancel, true);
    SetDlgItemTextW(Handle(), 999, AppMessageText(kMsgNoDevice).c_str());
  } else if (page == 1) {
    Move(Item(999), mb::kText1, false);
    Move(Item(1005), mb::kOneButton, true);
    SetDlgItemTextW(Handle(), 999, AppMessageText(kMsgPleaseWait).c_str());
  }
}

void CMainFrameDlg::HidePage(int page) {
  if (page >= 0 && page <= 3) ShowControls(page, false);
}

void CMainFrameDlg::ShowPage(int page) {
  static constexpr int kPictures[] = {IDB_MAIN_NO_MOUSE, IDB_MAIN_WAIT, IDB_MAIN_LOADING, IDB_MAIN_PAGE};
  if (page < 0 || page > 3) return;
  for (int other = 0; other <= 3; ++other)
    if (other != page) ShowControls(other, false);
  page_ = page;
  frame_.ViewShown(page);
  highlighted_ = -1;
  HWND hwnd = Handle();
  SIZE size{};
  HRGN region = RegionFromBitmap(kPictures[page], kDialogKeyColour, &size);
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
  if (page == kViewConfig && !keepHidden_ && !userHidden_ && !::IsWindowVisible(hwnd))
    ShowWindow(hwnd, SW_SHOWNA);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CMainFrameDlg::ParkWindow() {
  SetWindowRgn(Handle(), nullptr, FALSE);
  SetWindowPos(Handle(), nullptr, -100, -100, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
  frame_.ViewShown(kViewParked);
}

bool CMainFrameDlg::IsWindowVisible() const { return ::IsWindowVisible(Handle()) != FALSE; }

void CMainFrameDlg::HideWindow() { ShowWindow(Handle(), SW_HIDE); }

void CMainFrameDlg::ShowWindowInFront() {
  keepHidden_ = false;
  userHidden_ = false;
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetForegroundWindow(Handle());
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
    if (p.id >= 1740 && p.id <= 1746) continue;  // pictures that only report the pointer
    bool on = controlsEnabled_;
    if (p.id == 1013 || p.id == 1015) on = on && frame_.changesPending();
    HWND control = Item(p.id);
    if (control && (::IsWindowEnabled(control) != FALSE) != on) EnableWindow(control, on);
  }
}

void CMainFrameDlg::ShowBusy(bool show, uint32_t) {
  if (show) {
    progress_.ShowAnimated();
  } else {
    progress_.Hide();
  }
}

bool CMainFrameDlg::SelectProfileButton(int oldProfile, int newProfile) {
  if (oldProfile >= 0 && oldProfile < kProfileCount && oldProfile != newProfile)
    if (auto& b = strips_[1130 + oldProfile]) b->SetFrameBitmap(IDB_PROFILE_BASE + 2 * oldProfile), b->Redraw();
  if (newProfile < 0 || newProfile >= kProfileCount) return false;
  if (auto& b = strips_[1130 + newProfile]) b->SetFrameBitmap(IDB_PROFILE_BASE + 2 * newProfile + 1), b->Redraw();
  return true;
}

void CMainFrameDlg::RefreshProfile(int profile, std::u16string_view name, bool linkEnabled) {
  settingName_ = true;
  SetDlgItemTextW(Handle(), 1098, Wide(name).c_str());
  settingName_ = false;
  if (!name.empty()) frame_.ProfileFiles().List().Select(name);
  SyncFileList();
  if (auto& link = strips_[1817]) link->SetFrameBitmap(LinkSwitchBitmap(linkEnabled)), link->Redraw();
  RedrawButtonNames(profile);
  RedrawLightingButtons();
  UpdateEnables();
}

void CMainFrameDlg::SyncFileList() {
  const auto& names = frame_.ProfileFiles().List().Names();
  bool same = fileList_.Count() == static_cast<int>(names.size());
  for (size_t i = 0; same && i < names.size(); ++i) same = Wide(names[i]) == fileList_.TextAt(static_cast<int>(i));
  if (!same) {
    fileList_.ClearTexts();
    for (const auto& n : names) fileList_.AddText(Wide(n).c_str());
  }
  const int selected = frame_.ProfileFiles().List().Selected();
  if (SendDlgItemMessageW(Handle(), 1814, CB_GETCURSEL, 0, 0) != selected)
    SendDlgItemMessageW(Handle(), 1814, CB_SETCURSEL, selected, 0);
}

void CMainFrameDlg::RedrawButtonNames(int profile) {
  CIcTrevi& trevi = frame_.Trevi();
  ButtonNameSources sources;
  sources.readCell = [&trevi](uint16_t address) {
    const MemoryCell cell = trevi.Cell(address);
    return cell.valid || cell.dirty ? static_cast<int>(cell.value) : -1;
  };
  for (int s = 0; s < 9; ++s) {
    const std::u16string name = ButtonFunctionName(s, profile, sources);
    plates_[s].SetCaption(Wide(name).c_str(), RGB(235, 235, 240), fonts_.Font(0));
    plates_[s].Redraw();
  }
}

void CMainFrameDlg::RedrawLightingButtons() {
  const bool battle = frame_.IsBattleMode();
  if (auto& b = strips_[1119]) b->SetFrameBitmap(battle ? IDB_MODE_NORMAL : IDB_MODE_NORMAL_SEL), b->Redraw();
  if (auto& b = strips_[1120]) b->SetFrameBitmap(battle ? IDB_MODE_BATTLE_SEL : IDB_MODE_BATTLE), b->Redraw();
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

int CMainFrameDlg::RunDeviceSelection(const std::vector<std::u16string>& lines) {
  g_selectionLines = &lines;
  const INT_PTR result =
      DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(kSelectionTemplateId), Handle(), SelectionProcedure, 0);
  g_selectionLines = nullptr;
  return static_cast<int>(result);
}

int CMainFrameDlg::RunQuestion(int messageNumber, UINT style) {
  // The message dialog runs as the button dialog does: code 4 published and
  // the configuration page's controls off while it is open.
  const bool onPage3 = page_ == kViewConfig;
  const bool wereEnabled = controlsEnabled_;
  // Counted, not saved and restored: a load that starts while the box is
  // open keeps its own busy state.
  frame_.BeginDialog();
  if (onPage3) {
    EnableControls(false);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogButtonAssign);
  }
  const std::wstring caption = AppMessageCaption();
  const std::wstring text = AppMessageText(messageNumber);
  const int answer = MessageBoxW(Handle(), text.c_str(), caption.c_str(), style | MB_TOPMOST);
  if (onPage3) {
    EnableControls(wereEnabled);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMain);
  }
  // Last: work held while the box was open may start now.
  frame_.EndDialog();
  return answer;
}

bool CMainFrameDlg::AskQuestion(int messageNumber) {
  return RunQuestion(messageNumber, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void CMainFrameDlg::CancelDialogs(bool postClose) {
  CancelButtonDialogs();
  CancelSettingsDialogs(postClose);
  CancelMacroEditor(postClose);
}

void CMainFrameDlg::LaunchProgram(int launchRow) {
  LaunchProgramForIndex(frame_.Store(), static_cast<uintptr_t>(launchRow));
}

std::u16string CMainFrameDlg::NameEditText() const {
  wchar_t text[64] = {};
  GetDlgItemTextW(Handle(), 1098, text, static_cast<int>(std::size(text)));
  return Narrow16(text);
}

void CMainFrameDlg::ShowMessage(int number, std::u16string_view extra) {
  ShowAppMessage(Handle(), number, extra);
}

WindowValue CMainFrameDlg::WindowHandle() const { return WindowToValue(Handle()); }

void CMainFrameDlg::StartTimer(int id, uint32_t periodMs) { Dialog::StartTimer(id, periodMs); }

void CMainFrameDlg::KillTimer(int id) { Dialog::StopTimer(id); }

// ---- commands ----

void CMainFrameDlg::Hide(bool saveFirst) {
  if (saveFirst) frame_.SaveProfile();
  if (!frame_.connected()) {
    ShowMessage(kMsgNoDevice);
  } else if (!frame_.busy()) {
    userHidden_ = true;
    HideWindow();
  } else if (!frame_.fallbackConnection()) {
    ShowMessage(kMsgPleaseWait);
  }
}

void CMainFrameDlg::OnReset() {
  if (frame_.busy()) {
    ShowMessage(kMsgPleaseWait);
    return;
  }
  if (AskQuestion(kMsgResetProfile)) frame_.ResetProfile(frame_.currentProfile(), true, std::nullopt);
}

void CMainFrameDlg::OnWebPage() {
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(Handle(), L"open", kUserProfilePage, nullptr, nullptr, SW_HIDE));
  if (result <= 32) ShowMessage(kMsgCannotConnect, Narrow16(kUserProfilePage));
}

void CMainFrameDlg::OnHelp() {
  // Located at each click, as the language file was: current folder, the
  // installation folder from `Path`, the executable's folder.
  const auto guide = LocateFile(quickGuide_, kHelpFolder, MakeFileRoots(frame_.Store(), ModuleFolder()));
  if (!guide) {
    ShowMessage(kMsgDocumentNotFound, quickGuide_);
    return;
  }
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(Handle(), L"open", Wide(*guide).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) ShowMessage(kMsgDocumentNotFound, quickGuide_);
}

void CMainFrameDlg::OnLightingMode(bool battle) {
  if (!frame_.connected() || battle == frame_.IsBattleMode()) return;
  if (frame_.currentProfile() < 0 || frame_.currentProfile() >= kProfileCount) return;
  if (battle) RunQuestion(kMsgBattleMode, MB_OK | MB_ICONINFORMATION);
  frame_.SetLightingMode(battle);
  RedrawLightingButtons();
}

void CMainFrameDlg::OnLinkProgram() {
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  std::u16string path;
  if (!ChooseProgram(Handle(), u"", &path)) return;
  if (StoreLinkedProgram(frame_.Store(), p, path)) frame_.MarkChanged();
}

void CMainFrameDlg::OnFileCommand(int id) {
  CProfileFiles& files = frame_.ProfileFiles();
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  files.SetProfile(p);
  FileDialogRequest request;
  request.filter = kProfileFileFilter;
  request.defaultExtension = kProfileFileExtension;
  request.initialFolder = files.DataFolder().wstring();
  request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  switch (id) {
    case 1115:
      if (auto name = files.NewProfileName()) {
        frame_.ResetProfile(p, false, *name);
        frame_.MarkChanged();
      }
      break;
    case 1116:
      if (files.DeleteProfile()) {
        SyncFileList();
      }
      break;
    case 1117:
      if (auto name = files.DuplicateProfileName()) {
        settingName_ = true;
        SetDlgItemTextW(Handle(), 1098, Wide(*name).c_str());
        settingName_ = false;
        frame_.MarkChanged();
      }
      break;
    case 1118: {
      const std::u16string name = files.ProfileName(p);
      if (name.empty()) {
        ShowMessage(kMsgNoSelectedItem);
        break;
      }
      request.initialName = Wide(name);
      std::wstring path;
      if (AskSaveFileName(Handle(), request, &path)) files.ExportProfile(std::filesystem::path(path));
      break;
    }
    case 1787: {
      request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
      std::wstring path;
      if (AskOpenFileName(Handle(), request, &path) && files.ImportProfile(std::filesystem::path(path))) {
        SyncFileList();
      }
      break;
    }
    default:
      break;
  }
}

bool CMainFrameDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case 1005:
      userHidden_ = true;
      HideWindow();
      break;
    case 1020:
    case kCmdExit: frame_.Exit(); break;
    case 1001:
    case 1014: Hide(false); break;
    case 1015: Hide(true); break;
    case 1013: frame_.SaveProfile(); break;
    case 1006: OnReset(); break;
    case 1007: OnWebPage(); break;
    case 1008: OnHelp(); break;
    case 1119: OnLightingMode(false); break;
    case 1120: OnLightingMode(true); break;
    case 1130: case 1131: case 1132: case 1133: case 1134:
      frame_.OnProfileButton(id - 1130);
      break;
    case 1098:
      if (code == EN_CHANGE && !settingName_ && GetFocus() == Item(1098)) frame_.MarkChanged();
      break;
    case 1786:
      SetFocus(Item(1814));
      SendDlgItemMessageW(Handle(), 1814, CB_SHOWDROPDOWN, TRUE, 0);
      break;
    case 1814:
      if (code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendDlgItemMessageW(Handle(), 1814, CB_GETCURSEL, 0, 0));
        const wchar_t* text = fileList_.TextAt(index);
        if (text && frame_.currentProfile() < kProfileCount) {
          frame_.LoadProfileFile(Narrow16(text));
        }
      }
      break;
    case 1115: case 1116: case 1117: case 1118: case 1787:
      OnFileCommand(id);
      break;
    case 1010: OnLinkProgram(); break;
    case 1009: OpenSensitivityDialog(); break;
    case 1012: OpenLightingDialog(); break;
    case 1746:
      if (code == STN_CLICKED) OpenPowerDialog();
      break;
    case 1047: case 1048: case 1049: case 1050: case 1051: case 1052: case 1053: case 1054: case 1055:
    case 1740: case 1741: case 1742: case 1743: case 1744: case 1745:
      if (code == BN_CLICKED) OnButtonPlate(SlotOfControl(id));
      break;
    case 1011: RunMacroEditor(); break;
    case 1817:
      frame_.ToggleLink();
      if (auto& link = strips_[1817]) link->SetFrameBitmap(LinkSwitchBitmap(frame_.linkEnabled())), link->Redraw();
      break;
    case kCmdShow: {
      const bool firstShow = frame_.startHidden();
      frame_.OnShow();
      if (firstShow && frame_.connected()) SetDeviceDescription();
      break;
    }
    case kCmdConnectHidden:
      // The companion's hidden start: connect as "Show" would, stay hidden.
      if (frame_.startHidden() && !frame_.restartPending()) {
        frame_.SetStartHidden(false);
        frame_.Connect();
        if (frame_.connected()) SetDeviceDescription();
      }
      break;
    default: return false;
  }
  UpdateEnables();
  return true;
}

void CMainFrameDlg::OnCancel() { frame_.Cancel(); }

bool CMainFrameDlg::OnTimer(UINT_PTR id) {
  frame_.OnTimer(static_cast<int>(id));
  UpdateEnables();
  return true;
}

void CMainFrameDlg::OnDestroy() {
  progress_.Hide();
  for (int id = kFirstTransferTimer; id <= kLastTransferTimer; ++id) Dialog::StopTimer(id);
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
  if (reinterpret_cast<HWND>(lParam) == Item(1745) && lParam) item = 9;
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

// ---- messages ----

INT_PTR CMainFrameDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_WINDOWPOSCHANGING:
      // Started hidden: the modal run's own showing stays off until "Show".
      if (keepHidden_) reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
      return FALSE;
    case WM_ERASEBKGND: {
      const Bitmap* pictures[] = {&page0_, &page1_, &page2_, &page3_};
      if (page_ < 0 || page_ > 3 || !*pictures[page_]) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      MemoryDC source(dc);
      SelectInto select(source.Get(), pictures[page_]->Get());
      RECT client{};
      GetClientRect(Handle(), &client);
      BitBlt(dc, 0, 0, client.right, client.bottom, source.Get(), 0, 0, SRCCOPY);
      SetMessageResult(1);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id == 999) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kPageTextColour);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      if (id == 1098) {  // read-only or disabled name
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kNameReadOnlyColour);
        SetBkColor(dc, kNamePlateColour);
        return reinterpret_cast<INT_PTR>(nameBrush_.Get());
      }
      return FALSE;
    }
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 1098) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, kNamePlateColour);
        return reinterpret_cast<INT_PTR>(nameBrush_.Get());
      }
      return FALSE;
    }
    case WM_NCHITTEST: {
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(Handle(), &pt);
      const bool drag = page_ != kViewConfig || pt.y < mw::kDragHeight.h;
      SetMessageResult(drag ? HTCAPTION : HTCLIENT);
      return TRUE;
    }
    case WM_DEVICECHANGE:
      frame_.OnDeviceChange(ClassifyDeviceChange(wParam, lParam));
      UpdateEnables();
      SetMessageResult(TRUE);
      return TRUE;
    case WM_UI_NOTIFY: {
      const int handled = frame_.OnUiNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam));
      UpdateEnables();
      SetMessageResult(handled);
      return TRUE;
    }
    case WM_KEYUP:
      // Enter released in the name edit (CEditEx posts it here).
      if (wParam == 0 && lParam == 0) {
        frame_.SaveProfile();
        UpdateEnables();
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      OnHover(wParam, lParam, msg == WM_MOUSEHOVER);
      return TRUE;
    default:
      return Dialog::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
