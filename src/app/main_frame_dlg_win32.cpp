#include "app/main_frame_dlg_win32.h"

#include <commctrl.h>
#include <dbt.h>

#include <system_error>

#include "app/app_messages_win32.h"
#include "app/device_change_win32.h"
#include "app/main_frame_internal_win32.h"
#include "app/profile_commands.h"
#include "bitmap_ids.h"
#include "buttons/message_box_win32.h"
#include "buttons/vocabulary.h"
#include "buttons/vocabulary_win32.h"
#include "backend/hid_backend_select.h"
#include "device/memory_map.h"
#include "main_window_ids.h"
#include "platform/handle_win32.h"
#include "platform/text.h"
#include "platform/window_win32.h"
#include "resources/art/art_layout.h"
#include "settings/language.h"
#include "settings/language_win32.h"
#include "settings/links.h"
#include "settings/links_win32.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"


namespace pelmo {

using namespace main_frame;
namespace mb = art::message_box;

// The resource script names the menu's commands by its own macros.
static_assert(IDM_SHOW == kCmdShow && IDM_EXIT == kCmdExit);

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


namespace {

// The pictures SetUpControls loads, in its order, each as often as it loads it.
std::vector<int> PageButtonPictures() {
  std::vector<int> ids;
  for (const StripButton& s : kStrips) ids.push_back(s.picture);
  for (const CommandButton& c : kCommands)
    for (int state = 0; state < 4; ++state) ids.push_back(c.base + state);
  for (int s = 0; s < 9; ++s) ids.push_back(s < 5 ? IDB_SLOT_PLATE : IDB_SLOT_PLATE_6 + (s - 5));
  for (int i = 0; i < 6; ++i) ids.push_back(IDB_SPOT_0 + i);
  for (int frame = 0; frame < 12; ++frame) ids.push_back(IDB_BATTERY_FRAMES + frame);
  return ids;
}

}  // namespace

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
  // The page's button pictures are loaded on a worker while the system makes
  // the window and its controls; a second start only hands over and ends.
  if (!mutexExisted_) PreloadSkinBitmaps(PageButtonPictures());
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
  nameBrush_.Reset(CreateSolidBrush(kNamePlateColour));
  // The page's words are drawn into its picture once, by the worker that
  // loads it: the texts and the face are copied for it here.
  configWords_ = ConfigPageWords(UiTexts());
  try {
    configPicture_ = std::async(std::launch::async, [words = configWords_, face = std::u16string(UiTexts().FontFace(0))] {
      PreparedPicture prepared;
      prepared.picture.Reset(LoadSkinBitmap(IDB_MAIN_PAGE));
      if (prepared.picture) {
        prepared.outline.Reset(RegionFromBitmapHandle(prepared.picture.Get(), kDialogKeyColour, &prepared.size));
        prepared.fits = DrawTextsOnPicture(prepared.picture.Get(), words, face);
      }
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
  // The window's icons and the tooltips of the list, the name field and the
  // battery wait until the page has painted: the tooltip control is a window
  // of its own, and making it cost the page as long as a tenth of its start.
  ::SetTimer(hwnd, kTimerLateSetUp, USER_TIMER_MINIMUM, nullptr);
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
      if (s.id == IDC_PAGE_OK) {
        button->SetTipText(ToWide(texts.Label(UiLabel::kNoMouseOkTip)).c_str());
      } else if (s.id == IDC_PAGE_EXIT) {
        button->SetTipText(ToWide(texts.Label(UiLabel::kNoMouseCancelTip)).c_str());
      } else if (s.tip >= 0) {
        button->SetTipText(ToWide(texts.Tooltip(s.tip)).c_str());
      }
    }
    strips_[s.id] = std::move(button);
  }
  for (const CommandButton& c : kCommands) {
    auto button = std::make_unique<CUiKeyIndex>();
    if (button->AttachItem(hwnd, c.id)) {
      button->SetStateBitmaps(c.base, c.base + 1, c.base + 2, c.base + 3);
      std::wstring tip = ToWide(texts.Tooltip(c.tip));
      // These only hide the window; how to end Pelmo is not obvious.
      if (c.id == IDC_CLOSE || c.id == IDC_CANCEL || c.id == IDC_OK)
        tip += L" " + ToWide(texts.Label(UiLabel::kHideTipNote));
      button->SetTipText(tip.c_str());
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
  if (HFONT font = fonts_.Font(4)) {
    SendDlgItemMessageW(hwnd, IDC_PAGE_HINT, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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
}

void CMainFrameDlg::AddCutWordTips(const std::vector<TextFit>& fits) {
  if (!plainTips_) {
    heldCutWordTips_ = fits;
    return;
  }
  for (size_t i = 0; i < fits.size() && i < configWords_.size(); ++i) {
    if (!fits[i].cut) continue;
    const std::wstring text = ToWide(fits[i].tooltip);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = 0x7000 + i;  // away from every control id
    tool.rect = configWords_[i].box;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(plainTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void CMainFrameDlg::SetUpIcons() {
  if (smallIcon_ || !Handle()) return;
  HINSTANCE module = ResourceModule();
  smallIcon_.Reset(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 16, 16, 0)));
  bigIcon_.Reset(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PELMO), IMAGE_ICON, 32, 32, 0)));
  if (smallIcon_) SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
  if (bigIcon_) SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
}

void CMainFrameDlg::AddPlainTooltips() {
  // The list, the name field and the battery are not picture buttons with a
  // tooltip of their own: one tooltip control serves them, subclassing each
  // to see the pointer.
  if (plainTips_ || !Handle()) return;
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
      {IDC_PROFILE_NAME, ToWide(UiTexts().Label(UiLabel::kProfileNameTip))},
      {IDC_BATTERY, ToWide(UiTexts().Label(UiLabel::kBatteryTip))},
      {IDC_LINKED_PROGRAM, linkedProgramTip_},  // the linked program's full path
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
  // The page's shortened words, if it was shown before the control was made.
  if (!heldCutWordTips_.empty()) AddCutWordTips(std::exchange(heldCutWordTips_, {}));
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
  if (id == kTimerLateSetUp) {
    ::KillTimer(Handle(), kTimerLateSetUp);
    DropPreloadedSkinBitmaps();
    SetUpIcons();
    AddPlainTooltips();
    return true;
  }
  if (id == kTimerOpenWatch) {
    OnOpenWatch();
    return true;
  }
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
      // Started hidden: the modal run's own showing stays off until "Show",
      // and so does the activation that comes with it: a window nobody sees
      // must not take the keyboard from the program in front (a game the
      // companion started this one for).
      if (keepHidden_) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        pos->flags &= ~SWP_SHOWWINDOW;
        pos->flags |= SWP_NOACTIVATE;
      }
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
      if (id == IDC_PAGE_TEXT || id == IDC_PAGE_HINT || id == IDC_LINKED_PROGRAM) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, id == IDC_PAGE_TEXT   ? kPageTextColour
                         : id == IDC_PAGE_HINT ? kPageHintColour
                                               : kLinkedProgramColour);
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
