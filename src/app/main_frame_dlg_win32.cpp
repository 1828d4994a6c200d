#include "app/main_frame_dlg_win32.h"

#include <shellapi.h>
#include <shlobj.h>

#include <commctrl.h>
#include <dbt.h>

#include <system_error>

#include "app/device_selection_dlg_win32.h"
#include "app/profile_commands.h"
#include "bitmap_ids.h"
#include "buttons/message_box_win32.h"
#include "buttons/vocabulary.h"
#include "buttons/vocabulary_win32.h"
#include "device/hid_backend_select.h"
#include "device/memory_map.h"
#include "main_window_ids.h"
#include "osd/osd_progress.h"
#include "platform/file_dialog_win32.h"
#include "platform/file_filter.h"
#include "platform/handle_win32.h"
#include "platform/text.h"
#include "platform/window_win32.h"
#include "resources/art/art_layout.h"
#include "settings/language.h"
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

// Posted to itself when the selection dialog has ended with device work held.
constexpr UINT kWmReplayDeviceWork = WM_APP + 0x42;
constexpr const wchar_t* kWindowTitle = L"Pelmo";
constexpr COLORREF kPageTextColour = RGB(250, 250, 250);
constexpr COLORREF kNamePlateColour = RGB(191, 191, 191);
constexpr COLORREF kNameReadOnlyColour = RGB(50, 50, 50);

// Picture strips (four frames) and their tooltip rows (-1: none).
struct StripButton {
  int id, picture, tip;
};
constexpr StripButton kStrips[] = {
    {IDC_PAGE_OK, IDB_BTN_OK, 33},        {IDC_PAGE_EXIT, IDB_BTN_CANCEL, 34},  {IDC_CLOSE, IDB_TOOL_CLOSE, 4},
    {IDC_RESET, IDB_TOOL_RESET, 1},     {IDC_WEB_PAGE, IDB_TOOL_WEB, 2},     {IDC_HELP_GUIDE, IDB_TOOL_HELP, 3},
    {IDC_APPLY, IDB_BTN_APPLY, 30},     {IDC_CANCEL, IDB_BTN_CANCEL, 31},  {IDC_OK, IDB_BTN_OK, 32},
    {IDC_LIGHT_NORMAL, IDB_MODE_NORMAL_SEL, 15}, {IDC_LIGHT_BATTLE, IDB_MODE_BATTLE, 16}, {IDC_LINK_SWITCH, IDB_SWITCH_OFF, 26},
    {IDC_FILE_DROP, IDB_DROPDOWN_ARROW, -1}, {IDC_PROFILE_0, IDB_PROFILE_1, 5}, {IDC_PROFILE_1, IDB_PROFILE_2, 6},
    {IDC_PROFILE_2, IDB_PROFILE_3, 7},      {IDC_PROFILE_3, IDB_PROFILE_4, 8},    {IDC_PROFILE_4, IDB_PROFILE_5, 9},
};

// Command buttons: four bitmaps from base, rectangle, tooltip row.
struct CommandButton {
  int id, base, tip;
  art::PixelRect rect;
};
constexpr CommandButton kCommands[] = {
    {IDC_SENSITIVITY, IDB_SENSITIVITY_N, 24, mw::kSensitivity},
    {IDC_LIGHTING, IDB_LIGHTING_N, 25, mw::kLighting},
    {IDC_MACRO_EDITOR, IDB_MACROS_N, 17, mw::kMacro},
    {IDC_LINK_PROGRAM, IDB_LINK_N, 27, mw::kLinkProgram},
    {IDC_NEW_PROFILE, IDB_FILE_NEW_N, 19, {mw::kFileNew.x + 0 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_DELETE_PROFILE, IDB_FILE_DELETE_N, 20, {mw::kFileNew.x + 1 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_DUPLICATE_PROFILE, IDB_FILE_SAVEAS_N, 21, {mw::kFileNew.x + 2 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_EXPORT_PROFILE, IDB_FILE_EXPORT_N, 23, {mw::kFileNew.x + 3 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_IMPORT_PROFILE, IDB_FILE_IMPORT_N, 22, {mw::kFileNew.x + 4 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
};

// Where the page-3 controls that keep their picture's size go.
struct Place {
  int id;
  art::PixelRect rect;
};
// The linked program's name, under the button that chooses it.
constexpr art::PixelRect kLinkedProgram{mw::kLinkProgram.x + 2, mw::kLinkProgram.y + mw::kLinkProgram.h + 6,
                                        mw::kLinkProgram.w - 4, 18};
constexpr COLORREF kLinkedProgramColour = RGB(176, 176, 184);

const std::vector<Place>& ConfigPlaces() {
  static const std::vector<Place> places = [] {
    std::vector<Place> p = {
        {IDC_CLOSE, mw::kClose},   {IDC_RESET, mw::kReset},       {IDC_WEB_PAGE, mw::kWeb},        {IDC_HELP_GUIDE, mw::kHelp},
        {IDC_BATTERY, mw::kBattery}, {IDC_PROFILE_NAME, mw::kNameEdit},    {IDC_LIGHT_NORMAL, mw::kLightNormal}, {IDC_LIGHT_BATTLE, mw::kLightBattle},
        {IDC_LINK_SWITCH, mw::kLinkSwitch}, {IDC_FILE_LIST, mw::kFileCombo}, {IDC_FILE_DROP, mw::kFileDrop},  {IDC_APPLY, mw::kApply},
        {IDC_CANCEL, mw::kCancel},  {IDC_OK, mw::kOK},           {IDC_LINKED_PROGRAM, kLinkedProgram},
        {IDC_SPOT_0, mw::kItem0},   {IDC_SPOT_1, mw::kItem1},       {IDC_SPOT_2, mw::kItem2},      {IDC_SPOT_3, mw::kItem3},
        {IDC_SPOT_4, mw::kItem4},   {IDC_SPOT_9, mw::kItem9},
    };
    for (int i = 0; i < 5; ++i) {
      p.push_back({IDC_PROFILE_0 + i, {mw::kProfileButton0.x + i * mw::kProfileButtonStep, mw::kProfileButton0.y,
                              mw::kProfileButton0.w, mw::kProfileButton0.h}});
      p.push_back({IDC_BUTTON_SLOT_0 + i, {mw::kSlotLeft0.x, mw::kSlotLeft0.y + i * mw::kSlotStep, mw::kSlotLeft0.w,
                              mw::kSlotLeft0.h}});
    }
    for (int i = 0; i < 4; ++i)
      p.push_back({IDC_BUTTON_SLOT_5 + i, {mw::kSlotRight0.x, mw::kSlotRight0.y + i * mw::kSlotStep, mw::kSlotRight0.w,
                              mw::kSlotRight0.h}});
    for (const CommandButton& c : kCommands) p.push_back({c.id, c.rect});
    return p;
  }();
  return places;
}

const art::PixelRect* PlaceOf(int id) {
  for (const Place& p : ConfigPlaces())
    if (p.id == id) return &p.rect;
  return nullptr;
}

// Picture buttons take the size of their picture.
bool IsPictureSized(int id) {
  for (const StripButton& s : kStrips)
    if (s.id == id) return true;
  return (id >= IDC_BUTTON_SLOT_0 && id <= IDC_BUTTON_SLOT_8) || (id >= IDC_SPOT_0 && id <= IDC_SPOT_9);
}

constexpr art::PixelRect kHighlights[10] = {mw::kItem0, mw::kItem1, mw::kItem2, mw::kItem3, mw::kItem4,
                                            mw::kItem5, mw::kItem6, mw::kItem7, mw::kItem8, mw::kItem9};

// The resource script names the menu's commands by its own macros.
static_assert(IDM_SHOW == kCmdShow && IDM_EXIT == kCmdExit);

// Controls of the small pages.
constexpr int kPage0Controls[] = {IDC_PAGE_TEXT, IDC_PAGE_OK, IDC_PAGE_EXIT};
constexpr int kPage1Controls[] = {IDC_PAGE_TEXT, IDC_PAGE_OK};

std::u16string Narrow16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

std::filesystem::path DataFolder() {
  wchar_t documents[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents)))
    return {};
  std::filesystem::path folder = std::filesystem::path(documents) / ToWide(kDataFolderName);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void Move(HWND control, const art::PixelRect& r, bool keepSize) {
  if (control)
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE | (keepSize ? SWP_NOSIZE : 0));
}

}  // namespace

void SetDeviceDescription() {
  // Needs write access to the machine part of the registry; without it (or
  // without the key) there is nothing to do.
  constexpr wchar_t kEnumKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\HID\\Vid_264A&Pid_1001&MI_00";
  constexpr wchar_t kDescription[] = L"Zentra Strand Wireless Mouse";
  RegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnumKey, 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS) return;
  wchar_t name[256];
  for (DWORD index = 0;
       RegEnumKeyW(key.Get(), index, name, static_cast<DWORD>(std::size(name))) == ERROR_SUCCESS; ++index) {
    RegKey instance;
    if (RegOpenKeyExW(key.Get(), name, 0, KEY_ALL_ACCESS, instance.Receive()) != ERROR_SUCCESS) continue;
    wchar_t text[129] = {};  // 256 bytes and a terminator
    DWORD bytes = 256;
    DWORD type = 0;
    const LONG read =
        RegQueryValueExW(instance.Get(), L"DeviceDesc", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    if (read != ERROR_SUCCESS || std::wstring(text) != kDescription) {
      // Written with its terminating zero, so that every reader of the value
      // finds where the text ends.
      RegSetValueExW(instance.Get(), L"DeviceDesc", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDescription),
                     static_cast<DWORD>(sizeof(kDescription)));
    }
  }
}

MainFrameDeps CMainFrameDlg::MakeDeps() {
  MainFrameDeps deps;
  deps.dataFolder = DataFolder();
  return deps;
}

CMainFrameDlg::CMainFrameDlg(bool startHidden)
    : Dialog(kTemplateId), frame_(*this, ApplicationHidBackend(), MakeDeps()) {
  // The single-instance mutex. The progress window is made when it is first
  // needed: making it maps and unmaps a window, which a start that loads on
  // the primary connection never shows.
  mutex_.Reset(CreateMutexW(nullptr, TRUE, ToWide(kApplicationMutex).c_str()));
  mutexExisted_ = GetLastError() == ERROR_ALREADY_EXISTS;
  // Texts and help are set up on a first start too, before the settings key
  // exists: the store then gives no installation path, and the files are
  // looked for beside the program.
  frame_.Store().Open();
  quickGuide_ = SetUpUiTexts(frame_.Store()).quickGuide;
  const CUiTexts& texts = UiTexts();
  const auto functions = TableRows(texts, TextTableId::kButtonFunctionNames);
  const auto commands = TableRows(texts, TextTableId::kCommandNames);
  const auto kinds = TableRows(texts, TextTableId::kAssignmentKinds);
  const auto modes = TableRows(texts, TextTableId::kMacroRepeatModes);
  const auto sensitivity = TableRows(texts, TextTableId::kSensitivityFunctionKinds);
  const auto positions = TableRows(texts, TextTableId::kInsertPositions);
  ReplaceDisplayNames({functions, commands, kinds, modes, sensitivity, positions});
  SelectSystemLayout();
  // Generic Shift, Control and Alt become the left or right key by what the
  // keyboard holds down.
  UseSystemKeyState();
  fonts_.Create(texts);
  frame_.SetStartHidden(startHidden);
  keepHidden_ = startHidden;
  hidden_ = startHidden;
}

CMainFrameDlg::~CMainFrameDlg() {
  // Released before the holder closes it, so the next start owns it at once.
  if (mutex_ && !mutexExisted_) ReleaseMutex(mutex_.Get());
}

bool CMainFrameDlg::OnInit() {
  HWND hwnd = Handle();
  HINSTANCE module = ResourceModule();
  SetWindowTextW(hwnd, kWindowTitle);
  // The template's own layout at 96 dots per inch first; the skinned
  // controls are then placed in pixels over the page pictures.
  layout_.ApplyLayout(module, hwnd, kTemplateId, kLayoutResolution, ControlPlacement::kByWindow);
  smallIcon_.Reset(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 16, 16, 0)));
  bigIcon_.Reset(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 32, 32, 0)));
  if (smallIcon_) SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
  if (bigIcon_) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
  nameBrush_.Reset(CreateSolidBrush(kNamePlateColour));
  try {
    configPicture_ = std::async(std::launch::async, [] {
      PreparedPicture prepared;
      prepared.picture.Reset(LoadSkinBitmap(IDB_MAIN_PAGE));
      if (prepared.picture)
        prepared.outline.Reset(RegionFromBitmapHandle(prepared.picture.Get(), kDialogKeyColour, &prepared.size));
      return prepared;
    });
  } catch (const std::system_error&) {
    // No worker: the page is made when it is first shown.
  }
  SetUpControls();
  // The small pages' controls start hidden and those of the configuration
  // page visible (the window itself is not yet): the first page shown hides
  // what it does not use.
  if (keepHidden_) ParkWindow();
  frame_.ProfileFiles().ScanProfileFiles();
  frame_.OnInitDialog();
  if (frame_.connected()) SetDeviceDescription();
  UpdateEnables();
  UpdateNotifyIcon();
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
      const art::PixelRect* place = PlaceOf(s.id);
      const POINT origin = place ? POINT{place->x, place->y} : POINT{};
      button->SetFrameBitmap(s.picture, place ? &origin : nullptr);
      if (s.tip >= 0) button->SetTipText(ToWide(texts.Tooltip(s.tip)).c_str());
    }
    strips_[s.id] = std::move(button);
  }
  for (const CommandButton& c : kCommands) {
    auto button = std::make_unique<CUiKeyIndex>();
    if (button->AttachItem(hwnd, c.id)) {
      button->SetStateBitmaps(c.base, c.base + 1, c.base + 2, c.base + 3);
      button->SetTipText(ToWide(texts.Tooltip(c.tip)).c_str());
    }
    commands_[c.id] = std::move(button);
  }
  // The nine button plates and the six spots over the mouse drawing pass
  // their hover to the window and to each other.
  for (int s = 0; s < 9; ++s) {
    CHoverButtonEx4& plate = plates_[s];
    if (!plate.AttachItem(hwnd, IDC_BUTTON_SLOT_0 + s)) continue;
    const art::PixelRect* place = PlaceOf(IDC_BUTTON_SLOT_0 + s);
    const POINT origin = place ? POINT{place->x, place->y} : POINT{};
    plate.SetFrameBitmap(s < 5 ? IDB_SLOT_PLATE : IDB_SLOT_PLATE_6 + (s - 5), place ? &origin : nullptr);
    plate.index = s;
    plate.partners[0] = hwnd;
    plate.partners[1] = Item(s < 5 ? IDC_SPOT_0 + s : IDC_SPOT_9);
  }
  for (int i = 0; i < 6; ++i) {
    CHoverButtonEx4& spot = spots_[i];
    if (!spot.AttachItem(hwnd, IDC_SPOT_0 + i)) continue;
    const art::PixelRect* place = PlaceOf(IDC_SPOT_0 + i);
    const POINT origin = place ? POINT{place->x, place->y} : POINT{};
    spot.SetFrameBitmap(IDB_SPOT_0 + i, place ? &origin : nullptr);
    spot.index = i < 5 ? i : 9;
    spot.partners[0] = hwnd;
    if (i < 5) {
      spot.partners[1] = Item(IDC_BUTTON_SLOT_0 + i);
    } else {
      for (int k = 0; k < 4; ++k) spot.partners[1 + k] = Item(IDC_BUTTON_SLOT_5 + k);
    }
  }
  if (battery_.AttachItem(hwnd, IDC_BATTERY)) battery_.LoadFrames(IDB_BATTERY_FRAMES, 12, true, SW_SHOW);
  batteryPicture_ = kBatteryPicture;
  nameEdit_.AttachItem(hwnd, IDC_PROFILE_NAME);
  SendDlgItemMessageW(hwnd, IDC_PROFILE_NAME, EM_LIMITTEXT, CProfileFiles::kNameEditChars, 0);
  if (fileList_.AttachItem(hwnd, IDC_FILE_LIST)) fileList_.UseDialogColours();
  if (HFONT font = fonts_.Font(0)) {
    SendDlgItemMessageW(hwnd, IDC_PROFILE_NAME, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessageW(hwnd, IDC_PAGE_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessageW(hwnd, IDC_LINKED_PROGRAM, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The picture buttons took their places with their pictures above.
  for (const Place& p : ConfigPlaces()) {
    if (!IsPictureSized(p.id)) Move(Item(p.id), p.rect, false);
  }
  // The profile file list sits in its well: the combo box is laid 2 pixels
  // out on each side and cut to the well, so neither its sunken frame nor its
  // own arrow shows (the skinned arrow IDC_FILE_DROP opens the list).
  const art::PixelRect well = mw::kFileCombo;
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  SetWindowPos(Item(IDC_FILE_LIST), nullptr, well.x - 2, well.y - 2, well.w + 4 + arrow, well.h + 4 + 160,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendDlgItemMessageW(hwnd, IDC_FILE_LIST, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), well.h - 2);
  SetWindowRgn(Item(IDC_FILE_LIST), CreateRectRgn(2, 2, 2 + well.w, 2 + well.h), FALSE);
  AddPlainTooltips();
}

void CMainFrameDlg::AddPlainTooltips() {
  // The list, the name field and the battery are not picture buttons with a
  // tooltip of their own: one tooltip control serves them, subclassing each
  // to see the pointer.
  plainTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               ResourceModule(), nullptr);
  if (!plainTips_) return;
  SendMessageW(plainTips_, TTM_SETMAXTIPWIDTH, 0, 400);
  const std::wstring list = ToWide(UiTexts().Tooltip(18));
  const struct {
    int id;
    std::wstring text;
  } tools[] = {
      {IDC_FILE_LIST, list},
      {IDC_FILE_DROP, list},
      {IDC_PROFILE_NAME, L"Profile name (at most 19 characters); Apply or Enter saves it."},
      {IDC_BATTERY, L"Battery charge of the mouse."},
      {IDC_LINKED_PROGRAM, L""},  // the linked program's full path, set with the link
  };
  for (const auto& tool : tools) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = Handle();
    info.uId = reinterpret_cast<UINT_PTR>(Item(tool.id));
    info.lpszText = const_cast<wchar_t*>(tool.text.c_str());
    SendMessageW(plainTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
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
    Move(Item(IDC_PAGE_TEXT), mb::kText1, false);
    Move(Item(IDC_PAGE_OK), mb::kTwoButtonsOK, true);
    Move(Item(IDC_PAGE_EXIT), mb::kTwoButtonsCancel, true);
    SetDlgItemTextW(Handle(), IDC_PAGE_TEXT, AppMessageText(kMsgNoDevice).c_str());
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
  if (!picture) picture.Reset(LoadSkinBitmap(kPictures[page]));
  return picture;
}

void CMainFrameDlg::ShowPage(int page) {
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
    if (!pages_[3]) pages_[3] = std::move(prepared.picture);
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
  RedrawLightingButtons();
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
  sources.macroBlock = [&bank, current](int button, int p) -> std::span<const uint8_t> {
    const MacroBlock* block = p == current && bank.IsLoaded(button) ? bank.Block(button) : nullptr;
    return block ? std::span<const uint8_t>(block->Bytes()) : std::span<const uint8_t>();
  };
  CRegistryStore& store = frame_.Store();
  sources.launchName = [&store](int button, int p) {
    return store.ReadText(LaunchDisplayName(p, button + 1), CRegistryStore::kProfileFieldBufferBytes)
        .value_or(std::u16string());
  };
  for (int s = 0; s < 9; ++s) {
    const std::wstring name = ToWide(ButtonFunctionName(s, profile, sources));
    plates_[s].SetCaption(name.c_str(), RGB(235, 235, 240), fonts_.Font(0));
    // The same text as the window's own, for screen readers and tests.
    SetWindowTextW(plates_[s].Handle(), name.c_str());
    plates_[s].Redraw();
  }
}

void CMainFrameDlg::RedrawLightingButtons() {
  const bool battle = frame_.IsBattleMode();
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

int CMainFrameDlg::RunDeviceSelection(const std::vector<std::u16string>& lines) {
  // While the dialog's modal loop runs, a device notice or the retry timer
  // would rebuild the device table or enter Connect again under the lines it
  // shows; they wait until the choice is made. Then the table is read again:
  // the chosen mouse is looked up by its path, and when it went away the
  // user chooses again among the mice now attached.
  CHidClient& hid = frame_.Hid();
  std::vector<std::u16string> shown = lines;
  for (;;) {
    selecting_ = true;
    CDeviceSelectionDlg dialog(frame_, shown);
    const int result = dialog.Choose(Handle());
    selecting_ = false;
    const bool held = heldArrival_ || heldRemoval_;
    if (!held || result < 0) {
      if (heldArrival_ || heldRemoval_ || heldRetry_) PostMessageW(Handle(), kWmReplayDeviceWork, 0, 0);
      return result;
    }
    const char16_t* chosenPath = hid.GetDevice(result);
    const std::u16string chosen = chosenPath ? chosenPath : u"";
    heldArrival_ = heldRemoval_ = false;
    hid.CreateDeviceTable(kSupportedIds, static_cast<int>(std::size(kSupportedIds)), kPrimaryVersionLow,
                          kPrimaryVersionHigh);
    const int count = hid.GetRecognizedDevices();
    // Connect checks the choice against the count it saw; it is the new one
    // now (at least 1, so that a mouse that is gone fails to open and the
    // window shows the plug-in page instead of ending).
    frame_.SetCountAtConnect(count > 0 ? count : 1);
    for (int i = 0; i < count; ++i) {
      const char16_t* path = hid.GetDevice(i);
      if (path && chosen == path) return i;
    }
    if (count <= 1) return 0;
    shown = frame_.SelectionLines();
  }
}

void CMainFrameDlg::ReplayHeldDeviceWork() {
  if (selecting_) return;
  const bool arrival = std::exchange(heldArrival_, false);
  const bool removal = std::exchange(heldRemoval_, false);
  const bool retry = std::exchange(heldRetry_, false);
  // The table is checked again against what is attached now: a removal
  // first (it drops a connection to a mouse that went away), then an
  // arrival or the retry (they connect when nothing is connected).
  if (removal) frame_.OnDeviceRemoval();
  if (arrival) frame_.OnDeviceArrival();
  if (retry && !frame_.connected()) frame_.OnTimer(kTimerRetry);
  UpdateEnables();
}

bool CMainFrameDlg::HoldDuringDeviceWait(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Device notices wait as they do during the selection dialog; commands,
  // notifications and closing go back into the queue, which this thread
  // reads again only when the device call has ended.
  if (msg == WM_DEVICECHANGE) {
    const DeviceChange change = ClassifyDeviceChange(wParam, lParam);
    if (change.hidInterface) {
      heldArrival_ = heldArrival_ || change.event == DeviceChange::Event::kArrival;
      heldRemoval_ = heldRemoval_ || change.event == DeviceChange::Event::kRemoval;
      PostMessageW(Handle(), kWmReplayDeviceWork, 0, 0);
    }
    SetMessageResult(TRUE);
    return true;
  }
  const bool starts = msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_CLOSE || msg == WM_TIMER ||
                      msg == WM_KEYUP || msg == WM_UI_NOTIFY || msg == kWmReplayDeviceWork ||
                      msg == CNotifyIcon::kCallbackMessage;
  if (!starts) return false;
  PostMessageW(Handle(), msg, wParam, lParam);
  SetMessageResult(msg == WM_UI_NOTIFY ? 1 : 0);
  return true;
}

bool CMainFrameDlg::RunMessage(MessageForm form, std::u16string_view text) {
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
  const bool positive = ShowSkinnedMessage(Handle(), form, text);
  if (onPage3) {
    EnableControls(wereEnabled);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMain);
  }
  // Last: work held while the box was open may start now.
  frame_.EndDialog();
  return positive;
}

bool CMainFrameDlg::AskQuestion(int messageNumber) {
  return RunMessage(MessageForm::kQuestion, UiTexts().Message(messageNumber));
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
  GetDlgItemTextW(Handle(), IDC_PROFILE_NAME, text, static_cast<int>(std::size(text)));
  return Narrow16(text);
}

void CMainFrameDlg::ShowMessage(int number, std::u16string_view extra) {
  // Numbers outside the table show nothing.
  const std::u16string_view text = UiTexts().Message(number);
  if (text.empty()) return;
  RunMessage(MessageForm::kInformation, std::u16string(text) + std::u16string(extra));
}

WindowValue CMainFrameDlg::WindowHandle() const { return WindowToValue(Handle()); }

void CMainFrameDlg::StartTimer(int id, uint32_t periodMs) { Dialog::StartTimer(id, periodMs); }

void CMainFrameDlg::KillTimer(int id) { Dialog::StopTimer(id); }

// ---- commands ----

void CMainFrameDlg::Hide(bool saveFirst) {
  if (saveFirst && frame_.changesPending() && !ApplyChecked()) return;
  if (!frame_.connected()) {
    ShowMessage(kMsgNoDevice);
  } else if (!frame_.busy()) {
    userHidden_ = true;
    HideWindow();
  } else if (!frame_.fallbackConnection()) {
    ShowMessage(kMsgPleaseWait);
  }
}

bool CMainFrameDlg::ApplyChecked() {
  // A name that neither a file nor the mouse can hold is refused before
  // anything is written; the user corrects it in the edit.
  const ProfileNameCheck check = CheckProfileName(NameEditText());
  if (check != ProfileNameCheck::kOk) {
    RunMessage(MessageForm::kInformation, ProfileNameCheckText(check));
    SetFocus(Item(IDC_PROFILE_NAME));
    return false;
  }
  frame_.SaveProfile();
  return true;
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
  // The guide of the language chosen at start, by its full path: the current
  // folder is whatever the program was started from.
  const std::optional<std::u16string> guide =
      quickGuide_.empty() ? std::nullopt
                          : LocateFile(quickGuide_, kHelpFolder, MakeFileRoots(frame_.Store(), ModuleFolder()));
  const std::u16string fileName = quickGuide_.empty() ? std::u16string(kEnglishQuickGuide) : quickGuide_;
  if (!guide) {
    ShowMessage(kMsgDocumentNotFound, fileName);
    return;
  }
  const std::wstring path = ToWide(*guide);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(Handle(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) ShowMessage(kMsgDocumentNotFound, fileName);
}

void CMainFrameDlg::OnLightingMode(bool battle) {
  if (!frame_.connected() || battle == frame_.IsBattleMode()) return;
  if (frame_.currentProfile() < 0 || frame_.currentProfile() >= kProfileCount) return;
  if (battle) RunMessage(MessageForm::kInformation, UiTexts().Message(kMsgBattleMode));
  frame_.SetLightingMode(battle);
  RedrawLightingButtons();
}

void CMainFrameDlg::OnLinkProgram() {
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  std::u16string path;
  const std::u16string start = ReadLinkedProgram(frame_.Store(), p).value_or(std::u16string());
  if (!ChooseProgram(Handle(), start, &path)) return;
  if (StoreLinkedProgram(frame_.Store(), p, path)) frame_.MarkChanged();
  RefreshLinkControls();
}

void CMainFrameDlg::OnLinkSwitch() {
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  // Without a linked program there is nothing to switch on: the switch asks
  // for the program first.
  if (!frame_.linkEnabled() && !ReadLinkedProgram(frame_.Store(), p)) {
    OnLinkProgram();
    if (!ReadLinkedProgram(frame_.Store(), p)) return;
  }
  frame_.ToggleLink();
  RefreshLinkControls();
}

void CMainFrameDlg::RefreshLinkControls() {
  const int p = frame_.currentProfile();
  const std::optional<std::u16string> program =
      p >= 0 && p < kProfileCount ? ReadLinkedProgram(frame_.Store(), p) : std::nullopt;
  // The switch stays off while no program is linked.
  if (!program) frame_.SetLinkEnabled(false);
  if (auto& link = strips_[IDC_LINK_SWITCH]) {
    link->SetFrameBitmap(LinkSwitchBitmap(frame_.linkEnabled()));
    std::u16string tip(UiTexts().Tooltip(26));
    if (program) {
      const size_t slash = program->find_last_of(u"\\/");
      tip += u": " + (slash == std::u16string::npos ? *program : program->substr(slash + 1));
    }
    link->SetTipText(ToWide(tip).c_str());
    link->Redraw();
  }
  if (auto it = commands_.find(IDC_LINK_PROGRAM); it != commands_.end() && it->second) {
    std::u16string tip(UiTexts().Tooltip(27));
    if (program) tip += u"\n" + *program;
    it->second->SetTipText(ToWide(tip).c_str());
  }
  // Which program the link names, in sight: its file name under the button,
  // the whole path in the tooltip.
  HWND label = Item(IDC_LINKED_PROGRAM);
  if (!label) return;
  std::wstring name = L"No program linked";
  std::wstring path;
  if (program && !program->empty()) {
    const size_t slash = program->find_last_of(u"\\/");
    name = ToWide(slash == std::u16string::npos ? *program : program->substr(slash + 1));
    path = ToWide(*program);
  }
  wchar_t shown[MAX_PATH] = {};
  GetWindowTextW(label, shown, MAX_PATH);
  if (name != shown) {
    SetWindowTextW(label, name.c_str());
    // The label is drawn over the page picture: the picture comes back first.
    RECT r{};
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(Handle(), &r, TRUE);
  }
  if (plainTips_) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = Handle();
    info.uId = reinterpret_cast<UINT_PTR>(label);
    info.lpszText = const_cast<wchar_t*>(path.empty() ? name.c_str() : path.c_str());
    SendMessageW(plainTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void CMainFrameDlg::OnFileListPick() {
  const int index = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_FILE_LIST, CB_GETCURSEL, 0, 0));
  const wchar_t* text = fileList_.TextAt(index);
  const int p = frame_.currentProfile();
  CProfileFiles& files = frame_.ProfileFiles();
  if (!text || p < 0 || p >= kProfileCount || frame_.busy()) {
    SyncFileList();
    return;
  }
  files.SetProfile(p);
  if (Narrow16(text) == files.ProfileName(p) && !frame_.changesPending()) return;  // already shown
  if (const int loaded = LoadProfileFileAsCurrent(files, frame_.Trevi(), Narrow16(text)); loaded != 1) {
    if (loaded == 0) ShowMessage(kMsgLoadFailed, u" " + Narrow16(text) + u".PF");
    SyncFileList();
    return;
  }
  frame_.MarkChanged();
  frame_.ShowProfile(p, true);
  CPostMessagePoster poster;
  PostOsdNotify(frame_.Store(), kOsdProfile, p, poster);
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
  RealFileAccess disk;
  switch (id) {
    case IDC_NEW_PROFILE:
      if (auto name = files.NewProfileName()) {
        frame_.ResetProfile(p, false, *name);
        frame_.MarkChanged();
      }
      break;
    case IDC_DELETE_PROFILE: {
      const std::u16string current = files.List().Current();
      if (current.empty()) {
        ShowMessage(kMsgNoSelectedItem);
        break;
      }
      if (!RunMessage(MessageForm::kQuestion, DeleteQuestionText(current))) break;
      if (!files.DeleteProfile()) ShowMessage(kMsgWriteFailed, u" " + current + u".PF");
      // The list, its box and the name field show the profile as it now is:
      // its name stays (the mouse holds it), the deleted file is gone.
      files.ScanProfileFiles();
      files.List().ClearCurrent();
      SyncFileList();
      InvalidateRect(Item(IDC_FILE_LIST), nullptr, TRUE);
      break;
    }
    case IDC_DUPLICATE_PROFILE:
      if (auto name = files.DuplicateProfileName()) {
        settingName_ = true;
        SetDlgItemTextW(Handle(), IDC_PROFILE_NAME, ToWide(*name).c_str());
        settingName_ = false;
        frame_.MarkChanged();
      }
      break;
    case IDC_EXPORT_PROFILE: {
      // Checked before a destination is asked for: the file of the name shown.
      const auto source = ExportSource(disk, files);
      if (!source) {
        ShowMessage(kMsgNoSelectedItem);
        break;
      }
      const std::u16string name = files.ProfileName(p);
      request.initialName = ToWide(name);
      std::wstring path;
      if (!AskSaveFileName(Handle(), request, &path)) break;
      files.List().Select(name);
      files.ExportProfile(std::filesystem::path(path));
      SyncFileList();
      break;
    }
    case IDC_IMPORT_PROFILE: {
      request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
      std::wstring path;
      if (!AskOpenFileName(Handle(), request, &path)) break;
      const ImportCheck check = CheckImportFile(disk, files, std::filesystem::path(path));
      if (check != ImportCheck::kOk) {
        RunMessage(MessageForm::kInformation, ImportCheckText(check));
        break;
      }
      if (files.ImportProfile(std::filesystem::path(path))) {
        SyncFileList();
      } else {
        ShowMessage(kMsgWriteFailed);
      }
      break;
    }
    default:
      break;
  }
}

bool CMainFrameDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_PAGE_OK:
      userHidden_ = true;
      HideWindow();
      break;
    case IDC_PAGE_EXIT:
    case IDM_EXIT: frame_.Exit(); break;
    case IDC_CLOSE:
    case IDC_CANCEL: Hide(false); break;
    case IDC_OK: Hide(true); break;
    case IDC_APPLY: ApplyChecked(); break;
    case IDC_RESET: OnReset(); break;
    case IDC_WEB_PAGE: OnWebPage(); break;
    case IDC_HELP_GUIDE: OnHelp(); break;
    case IDC_LIGHT_NORMAL: OnLightingMode(false); break;
    case IDC_LIGHT_BATTLE: OnLightingMode(true); break;
    case IDC_PROFILE_0: case IDC_PROFILE_1: case IDC_PROFILE_2: case IDC_PROFILE_3: case IDC_PROFILE_4:
      frame_.OnProfileButton(id - IDC_PROFILE_0);
      break;
    case IDC_PROFILE_NAME:
      if (code == EN_CHANGE && !settingName_ && GetFocus() == Item(IDC_PROFILE_NAME)) frame_.MarkChanged();
      break;
    case IDC_FILE_DROP:
      SetFocus(Item(IDC_FILE_LIST));
      SendDlgItemMessageW(Handle(), IDC_FILE_LIST, CB_SHOWDROPDOWN, TRUE, 0);
      break;
    case IDC_FILE_LIST:
      // A file is loaded when the user settles on it: a click in the open
      // list or Enter (CBN_SELENDOK), or an arrow key on the closed box.
      // Moving over the open list only highlights.
      if (code == CBN_SELENDOK ||
          (code == CBN_SELCHANGE && !SendDlgItemMessageW(Handle(), IDC_FILE_LIST, CB_GETDROPPEDSTATE, 0, 0))) {
        OnFileListPick();
      } else if (code == CBN_SELENDCANCEL) {
        SyncFileList();
      }
      break;
    case IDC_NEW_PROFILE: case IDC_DELETE_PROFILE: case IDC_DUPLICATE_PROFILE: case IDC_EXPORT_PROFILE:
    case IDC_IMPORT_PROFILE:
      OnFileCommand(id);
      break;
    case IDC_LINK_PROGRAM: OnLinkProgram(); break;
    case IDC_LINK_SWITCH: OnLinkSwitch(); break;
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
  if (id == kTimerRetry && selecting_) {
    // A one-shot retry: held until the selection dialog has ended.
    Dialog::StopTimer(id);
    heldRetry_ = true;
    return true;
  }
  frame_.OnTimer(static_cast<int>(id));
  UpdateEnables();
  return true;
}

void CMainFrameDlg::OnDestroy() {
  notifyIcon_.Remove();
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

// ---- messages ----

INT_PTR CMainFrameDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (deviceWait_.Waiting() && HoldDuringDeviceWait(msg, wParam, lParam)) return TRUE;
  switch (msg) {
    case WM_ENDSESSION:
      // The session ends (log off, shut down) and the process with it,
      // possibly while the macro editor records: nothing this program
      // published may stand for the next session.
      if (wParam) frame_.ClearPublishedState();
      return FALSE;
    case WM_WINDOWPOSCHANGING:
      // Started hidden: the modal run's own showing stays off until "Show".
      if (keepHidden_) reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
      return FALSE;
    case WM_ERASEBKGND: {
      if (page_ < 0 || page_ > 3 || !PagePicture(page_)) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      MemoryDC source(dc);
      SelectInto select(source.Get(), PagePicture(page_).Get());
      RECT client{};
      GetClientRect(Handle(), &client);
      BitBlt(dc, 0, 0, client.right, client.bottom, source.Get(), 0, 0, SRCCOPY);
      SetMessageResult(1);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id == IDC_PAGE_TEXT || id == IDC_LINKED_PROGRAM) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, id == IDC_PAGE_TEXT ? kPageTextColour : kLinkedProgramColour);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      if (id == IDC_PROFILE_NAME) {  // read-only or disabled name
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kNameReadOnlyColour);
        SetBkColor(dc, kNamePlateColour);
        return reinterpret_cast<INT_PTR>(nameBrush_.Get());
      }
      return FALSE;
    }
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_PROFILE_NAME) {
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
      {
        const DeviceChange change = ClassifyDeviceChange(wParam, lParam);
        if (selecting_) {
          if (change.hidInterface) {
            heldArrival_ = heldArrival_ || change.event == DeviceChange::Event::kArrival;
            heldRemoval_ = heldRemoval_ || change.event == DeviceChange::Event::kRemoval;
          }
          SetMessageResult(TRUE);
          return TRUE;
        }
        frame_.OnDeviceChange(change);
      }
      UpdateEnables();
      SetMessageResult(TRUE);
      return TRUE;
    case WM_UI_NOTIFY: {
      const int handled = frame_.OnUiNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam));
      UpdateEnables();
      SetMessageResult(handled);
      return TRUE;
    }
    case kWmReplayDeviceWork:
      ReplayHeldDeviceWork();
      return TRUE;
    case CNotifyIcon::kCallbackMessage:
      notifyIcon_.OnCallback(lParam);
      return TRUE;
    case WM_KEYUP:
      // Enter released in the name edit (CEditEx posts it here).
      if (wParam == 0 && lParam == 0) {
        ApplyChecked();
        UpdateEnables();
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      OnHover(wParam, lParam, msg == WM_MOUSEHOVER);
      return TRUE;
    default:
      if (msg == CNotifyIcon::TaskbarCreatedMessage()) {
        notifyIcon_.Restore();
        return TRUE;
      }
      return Dialog::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
