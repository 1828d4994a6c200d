#include "macros/macro_editor_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "buttons/message_box_win32.h"
#include "buttons/vocabulary.h"
#include "macros/macro_file.h"
#include "platform/text.h"
#include "settings/messages.h"
#include "macros/macro_script.h"
#include "platform/file_dialog_win32.h"
#include "platform/file_filter.h"
#include "platform/handle_win32.h"
#include "resources/art/art_layout.h"
#include "resources/bitmap_ids.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/ui_texts.h"
#include "skin/memdc_win32.h"
#include "skin/region_win32.h"

namespace pelmo {

namespace {

namespace me = art::macro_editor;
using namespace macro_ids;

// The one editor that records on this thread: the hook procedures find it here.
thread_local CSkinMacroDlg* g_recording = nullptr;

constexpr COLORREF kEditBack = RGB(18, 19, 22);
constexpr COLORREF kEditText = RGB(225, 225, 230);
constexpr COLORREF kCaptionText = RGB(235, 235, 240);

struct PictureButton {
  int id;
  int picture;
  int tip;  // tooltip row, -1 for none
  art::PixelRect place;
};

const PictureButton kButtons[] = {
    {kRecord, IDB_MAC_REC, 52, me::kRecord},
    {kStop, IDB_MAC_STOP, 53, me::kStop},
    {kInsertPage, IDB_MAC_INSERT, 62, me::kInsertPage},
    {kRecordPage, IDB_MAC_BACK, 34, me::kRecordPage},
    {kInsertStart, IDB_MAC_INS_REC, -1, me::kInsertStart},
    {kInsertStop, IDB_MAC_INS_STOP, -1, me::kInsertStop},
    {kApplyDelay, IDB_MAC_ADD_DELAY, 55, me::kApplyDelay},
    {kDeleteLines, IDB_MAC_DEL_LINES, 54, me::kDeleteLines},
    {kMoveUp, IDB_MAC_LINE_UP, 56, me::kUp},
    {kMoveDown, IDB_MAC_LINE_DOWN, 57, me::kDown},
    {kNew, IDB_MAC_NEW, 47, me::kFileNew},
    {kImport, IDB_MAC_IMPORT, 50, {me::kFileNew.x + me::kFileStep, me::kFileNew.y, 28, 28}},
    {kCopy, IDB_MAC_COPY, 49, {me::kFileNew.x + 2 * me::kFileStep, me::kFileNew.y, 28, 28}},
    {kDeleteMacro, IDB_MAC_DELETE, 48, {me::kFileNew.x + 3 * me::kFileStep, me::kFileNew.y, 28, 28}},
    {kExport, IDB_MAC_EXPORT, 51, {me::kFileNew.x + 4 * me::kFileStep, me::kFileNew.y, 28, 28}},
    {kApply, IDB_BTN_APPLY, 35, me::kApply},
    {kCancel, IDB_BTN_CANCEL, 34, me::kCancel},
    {kOK, IDB_BTN_OK, 33, me::kOK},
};

struct ModeButton {
  int id;
  int picture;
  int tip;
  art::PixelRect place;
  bool insert;
  DelayMode mode;
};

const ModeButton kModes[] = {
    {kRecordAuto, IDB_MAC_DELAY_AUTO, 58, me::kDelayAuto, false, DelayMode::kAutomatic},
    {kRecordFixed, IDB_MAC_DELAY_FIXED, 59, me::kDelayFixed, false, DelayMode::kFixed},
    {kRecordNone, IDB_MAC_DELAY_NONE, 60, me::kDelayNone, false, DelayMode::kNone},
    {kInsertAuto, IDB_MAC_DELAY_AUTO, 58, me::kDelayAuto, true, DelayMode::kAutomatic},
    {kInsertFixed, IDB_MAC_DELAY_FIXED, 59, me::kDelayFixed, true, DelayMode::kFixed},
    {kInsertNone, IDB_MAC_DELAY_NONE, 60, me::kDelayNone, true, DelayMode::kNone},
};

std::u16string Narrow(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }

void Place(HWND control, const art::PixelRect& r) {
  if (control) SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A combo box laid under its picture button: it keeps a visible window (so
// its list can drop down below the button) but clips itself where the button
// lies over it, so nothing of it shows.
void HideUnder(HWND combo, const art::PixelRect& r) {
  if (!combo) return;
  SetWindowLongW(combo, GWL_STYLE, GetWindowLongW(combo, GWL_STYLE) | WS_CLIPSIBLINGS);
  SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), r.h - 8);
  SetWindowPos(combo, HWND_BOTTOM, r.x, r.y, r.w, 200, SWP_NOACTIVATE);
}

}  // namespace

RecorderTime SystemTimeSource::Now() {
  SYSTEMTIME t{};
  GetSystemTime(&t);
  return RecorderTime{t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void CDelayModeButton::DrawItem(const DRAWITEMSTRUCT& item) {
  DRAWITEMSTRUCT d = item;
  if (checked && !(d.itemState & ODS_DISABLED)) d.itemState |= ODS_SELECTED;
  CHoverButtonEx::DrawItem(d);
}

// ---------------------------------------------------------------------------

CSkinMacroDlg::CSkinMacroDlg()
    : Dialog(kTemplateId), recorder_(list_, systemTime_), files_(&DefaultFileAccess()) {
  list_.SetObserver(this);
}

CSkinMacroDlg::~CSkinMacroDlg() {
  RemoveHooks();
}

std::optional<std::filesystem::path> CSkinMacroDlg::MacroFilePath(std::u16string_view name) const {
  return pelmo::MacroFilePath(folder_, name);
}

void CSkinMacroDlg::Publish(std::u16string_view name, int32_t value) {
  if (store_.IsOpen() || store_.Open()) store_.WriteNumber(name, value);
}

bool CSkinMacroDlg::OnInit() {
  editLostToOwner_ = false;
  HWND hwnd = Handle();
  SetWindowTextW(hwnd, L"Macro Editor");
  fonts_.Create(UiTexts());
  background_.Reset(LoadSkinBitmap(IDB_MACRO_BG));
  recordPicture_.Reset(LoadSkinBitmap(IDB_MACRO_PAGE_RECORD));
  insertPicture_.Reset(LoadSkinBitmap(IDB_MACRO_PAGE_INSERT));
  editBrush_.Reset(CreateSolidBrush(kEditBack));
  ShapeWindowFromBitmap(hwnd, IDB_MACRO_BG);
  if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
    RECT o{}, w{};
    GetWindowRect(owner, &o);
    GetWindowRect(hwnd, &w);
    const int x = o.left + ((o.right - o.left) - (w.right - w.left)) / 2;
    const int y = o.top + ((o.bottom - o.top) - (w.bottom - w.top)) / 2;
    SetWindowPos(hwnd, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }

  // 1. Edits, list view, the macro names and the insert positions.
  SendDlgItemMessageW(hwnd, kRecordDelayEdit, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageW(hwnd, kInsertDelayEdit, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageW(hwnd, kNameBox, EM_LIMITTEXT, kMacroNameBoxChars, 0);
  SetUpControls();
  PlaceControls();
  RefillMacroNames(u"");
  SendDlgItemMessageW(hwnd, kPositionList, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const std::wstring entry = ToWide(UiTexts().Row(TextTableId::kInsertPositions, i));
    SendDlgItemMessageW(hwnd, kPositionList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  SendDlgItemMessageW(hwnd, kPositionList, CB_SETCURSEL, 0, 0);
  insertPosition_ = kInsertKeyBefore;
  positionButton_.SetCaption(ToWide(UiTexts().Row(TextTableId::kInsertPositions, 0)).c_str());

  // 2.-4. An empty list, fixed delays 1, the record page, nothing current.
  list_.ClearLines();
  list_.SetCapacity(static_cast<int>(MacroBlock::kScriptCapacity));
  list_.SetDelaysEnabled(true);
  SetItemText16(kRecordDelayEdit, u"1");
  SetItemText16(kInsertDelayEdit, u"1");
  insertPage_ = false;
  insertMode_ = DelayMode::kAutomatic;
  recordMode_ = DelayMode::kAutomatic;
  rememberedProfile_ = -1;
  ClearMacro();
  modified_ = false;
  rows_.clear();
  recorder_.SetLayout(CurrentLayout());
  MarkWindowPublished(WindowToValue(hwnd));
  Publish(kMacroEditHandle, WindowToValue(hwnd));
  FillList();
  UpdateControls();
  // Shown now rather than when the dialog manager finds the queue empty,
  // which is after the main window has repainted the controls it turned
  // off for the editor.
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return false;
}

void CSkinMacroDlg::SetUpControls() {
  HWND hwnd = Handle();
  const CUiTexts& texts = UiTexts();
  HFONT font = fonts_.Font(0);
  // The list and its header take a smaller face, so rows and the 18-pixel
  // header hold their text whole.
  LOGFONTW small{};
  if (!font || !GetObjectW(font, sizeof small, &small)) small.lfFaceName[0] = 0;
  small.lfHeight = -12;
  small.lfWidth = 0;
  small.lfWeight = FW_NORMAL;
  listFont_.Reset(CreateFontIndirectW(&small));
  for (const PictureButton& b : kButtons) {
    auto button = std::make_unique<CHoverButtonEx>();
    if (button->AttachItem(hwnd, b.id)) {
      button->SetFrameBitmap(b.picture);
      if (b.tip >= 0) button->SetTipText(ToWide(texts.Tooltip(b.tip)).c_str());
    }
    buttons_[b.id] = std::move(button);
  }
  for (const ModeButton& m : kModes) {
    auto button = std::make_unique<CDelayModeButton>();
    if (button->AttachItem(hwnd, m.id)) {
      button->SetFrameBitmap(m.picture);
      button->SetTipText(ToWide(texts.Tooltip(m.tip)).c_str());
    }
    modes_[m.id] = std::move(button);
  }
  const RECT captionRect{10, 0, 176, 26};
  for (auto* b : {&macroButton_, &positionButton_}) {
    if (!b->AttachItem(hwnd, b == &macroButton_ ? kMacroButton : kPositionButton)) continue;
    b->SetFrameBitmap(IDB_DROPDOWN);
    b->SetTextFormat(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    b->SetCaption(L"", kCaptionText, font, &captionRect);
  }
  nameEdit_.AttachItem(hwnd, kNameBox);
  for (int id : {kNameBox, kRecordDelayEdit, kInsertDelayEdit}) {
    if (font) SendDlgItemMessageW(hwnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  // The instruction list: line number (hidden), instruction with its icon,
  // delay.
  HWND lv = Item(kList);
  ImageList icons(ImageList_Create(IDB_MACRO_ICON_WIDTH, IDB_MACRO_ICON_HEIGHT, ILC_COLOR24 | ILC_MASK,
                                   IDB_MACRO_ICON_COUNT, 0));
  if (icons && lv) {
    Bitmap strip(LoadSkinBitmap(IDB_MACRO_ICONS));
    if (strip) ImageList_AddMasked(icons.Get(), strip.Get(), IDB_MACRO_ICON_MASK);
    // A list without LVS_SHAREIMAGELISTS destroys its image lists with
    // itself: from here on the list owns this one.
    ListView_SetImageList(lv, icons.Release(), LVSIL_SMALL);
  }
  const struct {
    const wchar_t* title;
    int width;
  } columns[] = {{L"", 0}, {L"Instruction", 172}, {L"Delay", 161}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.fmt = i == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
    c.cx = columns[i].width;
    c.pszText = const_cast<wchar_t*>(columns[i].title);
    ListView_InsertColumn(lv, i, &c);
  }
  if (listView_.Attach(lv)) {
    if (HFONT f = listFont_.Get() ? listFont_.Get() : font) {
      SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
      listView_.SetListFont(f);
      listView_.Header().font = f;
    }
    listView_.InitSkin();
  }
  ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP);
}

void CSkinMacroDlg::PlaceControls() {
  for (const PictureButton& b : kButtons) Place(Item(b.id), b.place);
  for (const ModeButton& m : kModes) Place(Item(m.id), m.place);
  Place(Item(kMacroButton), me::kMacroFiles);
  Place(Item(kPositionButton), me::kInsertPosition);
  HideUnder(Item(kMacroList), me::kMacroFiles);
  HideUnder(Item(kPositionList), me::kInsertPosition);
  Place(Item(kNameBox), {me::kName.x + 4, me::kName.y + 2, me::kName.w - 8, me::kName.h - 4});
  Place(Item(kRecordDelayEdit), {me::kDelayEdit.x + 3, me::kDelayEdit.y + 2, me::kDelayEdit.w - 6, me::kDelayEdit.h - 4});
  Place(Item(kInsertDelayEdit), {me::kDelayEdit.x + 3, me::kDelayEdit.y + 2, me::kDelayEdit.w - 6, me::kDelayEdit.h - 4});
  Place(Item(kList), me::kList);
  // The list's own scroll bar was made beside it before it moved.
  if (HWND bar = listView_.ScrollBar().Handle()) Place(bar, me::kScrollBar);
}

// ---------------------------------------------------------------------------
// The instruction list view mirrors MacroList.

void CSkinMacroDlg::OnMacroListChanged() {
  if (Handle()) FillList();
}

void CSkinMacroDlg::OnMacroLineSelected(int index) {
  HWND lv = Item(kList);
  if (!lv) return;
  ListView_EnsureVisible(lv, index, FALSE);
  listView_.ScrollBar().SyncThumb();
}

void CSkinMacroDlg::FillList() {
  HWND lv = Item(kList);
  if (!lv) return;
  filling_ = true;
  const int count = list_.Count();
  const CUiTexts& texts = UiTexts();
  bool changed = false;
  while (static_cast<int>(rows_.size()) > count) {
    ListView_DeleteItem(lv, static_cast<int>(rows_.size()) - 1);
    rows_.pop_back();
    changed = true;
  }
  for (int i = 0; i < count; ++i) {
    const MacroLine& line = list_.Lines()[static_cast<size_t>(i)];
    RowView row;
    row.text = ToWide(line.text);
    if (line.delayUnits > 1) row.delay = ToWide(list_.DelayText(i, texts.Unit(0), texts.Unit(1)));
    row.icon = MacroLineIcon(line);
    row.selected = list_.IsRowSelected(i);
    if (i < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(i)] == row) continue;
    changed = true;
    if (i >= static_cast<int>(rows_.size())) {
      std::wstring number = std::to_wstring(i + 1);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = number.data();
      ListView_InsertItem(lv, &item);
      rows_.push_back(RowView{});
    }
    RowView& shown = rows_[static_cast<size_t>(i)];
    if (shown.text != row.text || shown.icon != row.icon) {
      LVITEMW sub{};
      sub.mask = LVIF_TEXT | LVIF_IMAGE;
      sub.iItem = i;
      sub.iSubItem = 1;
      sub.pszText = row.text.data();
      sub.iImage = row.icon;
      ListView_SetItem(lv, &sub);
    }
    if (shown.delay != row.delay) ListView_SetItemText(lv, i, 2, row.delay.data());
    if (shown.selected != row.selected) ListView_SetItemState(lv, i, row.selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    shown = std::move(row);
  }
  if (changed) listView_.ScrollBar().SyncThumb();
  filling_ = false;
  UpdateControls();
}

bool CSkinMacroDlg::OnNotify(int id, NMHDR* header, LRESULT*) {
  if (id != kList) return false;
  if (header->code == LVN_ITEMCHANGED && !filling_) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (change->uChanged & LVIF_STATE) {
      const bool selected = (change->uNewState & LVIS_SELECTED) != 0;
      for (int i = 0; i < list_.Count(); ++i) {
        if (change->iItem >= 0 && change->iItem != i) continue;
        list_.SetRowSelected(i, selected);
        if (i < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(i)].selected = selected;
      }
      UpdateControls();
    }
  } else if (header->code == NM_CLICK) {
    const std::vector<int> rows = list_.SelectedRows();
    if (!rows.empty()) OnMacroLineSelected(rows.front());
    UpdateControls();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Control states

MacroEditorState CSkinMacroDlg::State() const {
  MacroEditorState s;
  s.recordingState = recorder_.State();
  s.lastRecordingInserted = recorder_.Inserting();
  s.insertPage = insertPage_;
  s.insertPosition = insertPosition_;
  s.hasCurrentMacro = !currentName_.empty();
  s.modified = modified_;
  s.lineCount = list_.Count();
  s.selectedRows = list_.SelectedRowCount();
  s.singleSelectedRow = list_.SingleSelectedRow();
  s.recordMode = recordMode_;
  s.insertMode = insertMode_;
  return s;
}

void CSkinMacroDlg::UpdateControls() {
  HWND hwnd = Handle();
  if (!hwnd) return;
  const MacroEditorState s = State();
  for (const auto& [id, state] : MacroEditorControls(s)) {
    HWND control = Item(id);
    if (!control) continue;
    // The style bit, not IsWindowVisible: before the dialog first shows, every
    // child counts as invisible.
    const bool shown = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (id != kMacroList && id != kPositionList && shown != state.visible)
      ShowWindow(control, state.visible ? SW_SHOWNA : SW_HIDE);
    if ((IsWindowEnabled(control) != FALSE) != state.enabled) EnableWindow(control, state.enabled);
  }
  for (const ModeButton& m : kModes) {
    auto& b = modes_[m.id];
    const bool checked = (m.insert ? insertMode_ : recordMode_) == m.mode;
    if (b && b->checked != checked) {
      b->checked = checked;
      b->Redraw();
    }
  }
  EnableWindow(Item(kList), s.recordingState == MacroRecorder::kIdle);
}

void CSkinMacroDlg::SetEnabledAll(bool enabled) {
  for (const auto& [id, state] : MacroEditorControls(State())) EnableWindow(Item(id), enabled && state.enabled);
  EnableWindow(Item(kList), enabled);
}

void CSkinMacroDlg::SetModified(bool on) {
  modified_ = on;
  UpdateControls();
}

// ---------------------------------------------------------------------------
// Texts and messages

std::u16string CSkinMacroDlg::ItemText16(int id) const {
  wchar_t text[128] = {};
  GetDlgItemTextW(Handle(), id, text, static_cast<int>(std::size(text)));
  return Narrow(text);
}

void CSkinMacroDlg::SetItemText16(int id, std::u16string_view text) {
  settingText_ = true;
  SetDlgItemTextW(Handle(), id, ToWide(text).c_str());
  settingText_ = false;
}

void CSkinMacroDlg::ShowMessageNumber(int number, std::u16string_view suffix) {
  std::u16string text(UiTexts().Message(number));
  text += suffix;
  ShowSkinnedMessage(Handle(), MessageForm::kInformation, text);
}

void CSkinMacroDlg::ShowResult(int message, const std::u16string& suffix) {
  if (message != kNoMessage) ShowMessageNumber(message, suffix);
}

void CSkinMacroDlg::SetCommandsCaption() {
  positionButton_.SetCaption(ToWide(UiTexts().CommandName(kCommandHeadingRow)).c_str());
}

void CSkinMacroDlg::SetMacroCaption(std::u16string_view name) { macroButton_.SetCaption(ToWide(name).c_str()); }

std::vector<std::u16string> CSkinMacroDlg::MacroNames() const {
  std::vector<std::u16string> names;
  HWND combo = Item(kMacroList);
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(std::size(text)))
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    names.push_back(Narrow(text));
  }
  return names;
}

std::u16string CSkinMacroDlg::SelectedMacroEntry() const {
  HWND combo = Item(kMacroList);
  const int sel = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (sel < 0) return {};
  wchar_t text[128] = {};
  if (SendMessageW(combo, CB_GETLBTEXTLEN, sel, 0) >= static_cast<LRESULT>(std::size(text))) return {};
  SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
  return Narrow(text);
}

// The macro files of the data folder; `select` becomes the selected entry.
void CSkinMacroDlg::RefillMacroNames(std::u16string_view select) {
  HWND combo = Item(kMacroList);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  if (!folder_.empty()) {
    for (const std::u16string& name : ListMacroNames(*files_, folder_)) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(name).c_str()));
    }
  }
  const std::wstring wanted = ToWide(select);
  const LRESULT index =
      wanted.empty() ? CB_ERR : SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(wanted.c_str()));
  SendMessageW(combo, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
}

void CSkinMacroDlg::ClearMacro() {
  currentName_.clear();
  shownName_.clear();
  SetItemText16(kNameBox, u"");
  SetMacroCaption(u"");
  SendDlgItemMessageW(Handle(), kMacroList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// ---------------------------------------------------------------------------
// File commands

void CSkinMacroDlg::SelectMacro(const std::u16string& name) {
  currentName_ = name;
  SetMacroCaption(name);
  SetEnabledAll(false);
  MacroFileContents contents;
  const MacroFileResult r = ReadMacroFile(*files_, folder_, name, contents);
  ShowResult(r.message, r.messageSuffix);
  if (r.result >= 0) {
    recordMode_ = static_cast<DelayMode>(std::min<uint8_t>(contents.recordDelayMode, 2));
    shownName_ = contents.shownName;
    SetItemText16(kNameBox, shownName_);
    SetItemText16(kRecordDelayEdit, contents.recordFixedDelay ? std::u16string(u"") +
                                        Narrow(std::to_wstring(contents.recordFixedDelay)) : u"");
    insertPage_ = false;
    list_.SetDelaysEnabled(contents.delaysEnabled);
    ReadScript(contents.block, list_);
  } else {
    // A macro that cannot be read is not the current one: a later OK must
    // not write another macro's lines over its file.
    list_.ClearLines();
    ClearMacro();
  }
  UpdateControls();
}

void CSkinMacroDlg::NewMacro() {
  std::u16string name = ItemText16(kNameBox);
  const std::optional<std::filesystem::path> path = MacroFilePath(name);
  if (name.empty() || !path || files_->Exists(*path)) {
    const std::optional<std::u16string> next = NextNewMacroName(*files_, folder_);
    if (!next) {
      ShowMessageNumber(kMsgCantFindFilePath, name);
      return;
    }
    name = *next;
    SetItemText16(kNameBox, name);
  }
  const MacroFileResult r = CreateMacroFile(*files_, folder_, name);
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  list_.ClearLines();
  list_.SetCapacity(static_cast<int>(MacroBlock::kScriptCapacity));
  list_.SetDelaysEnabled(true);
  SetItemText16(kRecordDelayEdit, u"");
  SetItemText16(kInsertDelayEdit, u"");
  RefillMacroNames(name);
  currentName_ = shownName_ = name;
  SetMacroCaption(name);
  recordMode_ = DelayMode::kAutomatic;
  SetModified(true);
}

void CSkinMacroDlg::RenameMacro() {
  const std::u16string box = ItemText16(kNameBox);
  if (currentName_.empty() || box.empty() || box == shownName_) return;
  const MacroFileResult r = RenameMacroFile(*files_, folder_, currentName_, box);
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  currentName_ = shownName_ = box;
  RefillMacroNames(box);
  SetMacroCaption(box);
  UpdateControls();
}

void CSkinMacroDlg::CopyMacro() {
  const MacroFileResult r = CopyMacroFile(*files_, folder_, currentName_, SelectedMacroEntry());
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  currentName_ = shownName_ = r.name;
  RefillMacroNames(r.name);
  SetMacroCaption(r.name);
  SetItemText16(kNameBox, r.name);
  SetModified(true);
}

void CSkinMacroDlg::DeleteMacro() {
  const MacroFileResult r = DeleteMacroFile(*files_, folder_, currentName_, MacroNames());
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  RefillMacroNames(u"");
  list_.ClearLines();
  ClearMacro();
  UpdateControls();
}

void CSkinMacroDlg::ImportMacro() {
  FileDialogRequest request;
  request.filter = kMacroFileFilter;
  request.defaultExtension = kMacroFileExtension;
  request.flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  std::wstring chosen;
  if (!AskOpenFileName(Handle(), request, &chosen)) return;
  const MacroFileResult r = ImportMacroFile(*files_, folder_, std::filesystem::path(chosen));
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  RefillMacroNames(r.name);
  SelectMacro(r.name);
  SetModified(false);
}

void CSkinMacroDlg::ExportMacro() {
  const std::u16string entry = SelectedMacroEntry();
  if (currentName_.empty() || entry != currentName_) {
    ShowMessageNumber(kMsgNoSelectedItem);
    return;
  }
  FileDialogRequest request;
  request.filter = kMacroFileFilter;
  request.defaultExtension = kMacroFileExtension;
  request.initialName = ToWide(currentName_);
  request.flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
  std::wstring destination;
  if (!AskSaveFileName(Handle(), request, &destination)) return;
  const MacroFileResult r = ExportMacroFile(*files_, folder_, currentName_, entry, std::filesystem::path(destination));
  ShowResult(r.message, r.messageSuffix);
}

// OK and Apply: the list and the record settings go into the macro's file.
bool CSkinMacroDlg::SaveIfModified() {
  if (!modified_) return true;
  SetEnabledAll(false);
  const int32_t fixed = std::clamp(ParseDelayNumber(ItemText16(kRecordDelayEdit)), 0, 0xFFFF);
  const std::u16string box = ItemText16(kNameBox);
  const MacroFileResult r = SaveMacroFile(*files_, folder_, currentName_, box, &list_,
                                          static_cast<uint8_t>(recordMode_), static_cast<uint16_t>(fixed));
  ShowResult(r.message, r.messageSuffix);
  if (r.result == 0 && r.message == kNoMessage) ShowMessageNumber(kMsgFailedToSaveMacro);
  if (r.result == 1 && !r.name.empty() && r.name != currentName_) {
    currentName_ = shownName_ = r.name;
    RefillMacroNames(r.name);
    SetMacroCaption(r.name);
  }
  UpdateControls();
  return r.result == 1;
}

// ---------------------------------------------------------------------------
// Pages, delays, lines

void CSkinMacroDlg::ShowPage(bool insert) {
  insertPage_ = insert;
  UpdateControls();
  RECT panel{me::kPagePicture.x, me::kPagePicture.y, me::kPagePicture.x + me::kPagePicture.w,
             me::kPagePicture.y + me::kPagePicture.h};
  InvalidateRect(Handle(), &panel, TRUE);
}

void CSkinMacroDlg::ChooseInsertPosition(int position) {
  if (position < 0 || position > 3) return;
  insertPosition_ = position;
  if (position == kInsertDelayBefore || position == kInsertDelayAfter) insertMode_ = DelayMode::kFixed;
  positionButton_.SetCaption(ToWide(UiTexts().Row(TextTableId::kInsertPositions, position)).c_str());
  ShowPage(insertPage_);
}

void CSkinMacroDlg::ChooseDelayMode(bool insert, DelayMode mode) {
  if (insert) {
    insertMode_ = mode;
  } else if (recordMode_ != mode) {
    recordMode_ = mode;
    modified_ = true;  // the mode is kept in the macro's file
  }
  UpdateControls();
}

void CSkinMacroDlg::OnDelayEditChange(int id) {
  if (settingText_) return;
  std::u16string text = ItemText16(id);
  if (FixDelayEditText(text)) {
    SetItemText16(id, text);
    SendDlgItemMessageW(Handle(), id, EM_SETSEL, text.size(), text.size());
  }
  if (id == kRecordDelayEdit && GetFocus() == Item(id)) SetModified(true);
}

void CSkinMacroDlg::ApplyDelay() {
  const int32_t v = ParseDelayNumber(ItemText16(kInsertDelayEdit));
  if (v <= 0) return;
  if (list_.SetDelay(static_cast<uint32_t>(v), insertPosition_ == kInsertDelayBefore)) SetModified(true);
}

void CSkinMacroDlg::DeleteLines() {
  if (list_.SelectedRowCount() >= 1) {
    list_.DeleteSelected();
  } else {
    std::u16string question(UiTexts().Message(kMsgClearMacro));
    if (!ShowSkinnedMessage(Handle(), MessageForm::kQuestion, question)) return;
    list_.ClearLines();
  }
  SetModified(true);
}

// ---------------------------------------------------------------------------
// Recording

HHOOK CSkinMacroDlg::InstallHook(int type, HOOKPROC procedure) {
  return SetWindowsHookExW(type, procedure, nullptr, GetCurrentThreadId());
}

bool CSkinMacroDlg::InstallHooks() {
  if (mouseHook_ || keyboardHook_ || g_recording) return false;
  g_recording = this;
  mouseHook_ = InstallHook(WH_MOUSE, MouseHook);
  keyboardHook_ = mouseHook_ ? InstallHook(WH_KEYBOARD, KeyboardHook) : nullptr;
  if (!mouseHook_ || !keyboardHook_) {
    RemoveHooks();
    return false;
  }
  return true;
}

void CSkinMacroDlg::RemoveHooks() {
  if (mouseHook_) UnhookWindowsHookEx(mouseHook_);
  if (keyboardHook_) UnhookWindowsHookEx(keyboardHook_);
  mouseHook_ = keyboardHook_ = nullptr;
  if (g_recording == this) g_recording = nullptr;
}

void CSkinMacroDlg::StartRecording(bool insert) {
  if (recorder_.Recording() || (insert && !insertPage_)) return;
  if (!InstallHooks()) {
    ShowMessageNumber(kMsgRecordFailed);
    return;
  }
  const int editId = insert ? kInsertDelayEdit : kRecordDelayEdit;
  const int32_t fixed = ParseDelayNumber(ItemText16(editId).substr(0, 8));
  if (insert) {
    recorder_.StartInsert(insertPosition_ == kInsertKeyBefore, insertMode_, fixed);
  } else {
    recorder_.StartAtEnd(recordMode_, fixed);
  }
  Publish(kMacroRecordStart, 1);
  UpdateControls();
  SetFocus(Handle());
}

void CSkinMacroDlg::StopRecording() {
  if (!recorder_.Recording() && !mouseHook_) return;
  recorder_.Stop();
  RemoveHooks();
  Publish(kMacroRecordStart, 0);
  recorder_.TakeModified();
  SetModified(true);
}

void CSkinMacroDlg::OnRecorderResult(MacroRecorder::Result result) {
  if (recorder_.TakeModified()) modified_ = true;
  // The recorder has stopped itself; the message box must not run inside a
  // hook procedure.
  if (result == MacroRecorder::Result::kBufferFull) PostMessageW(Handle(), kWmBufferFull, 0, 0);
}

LRESULT CALLBACK CSkinMacroDlg::MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  CSkinMacroDlg* self = g_recording;
  if (!self) return CallNextHookEx(nullptr, code, wParam, lParam);
  return self->OnMouseHook(code, wParam, lParam);
}

LRESULT CALLBACK CSkinMacroDlg::KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  CSkinMacroDlg* self = g_recording;
  if (!self) return CallNextHookEx(nullptr, code, wParam, lParam);
  return self->OnKeyboardHook(code, wParam, lParam);
}

LRESULT CSkinMacroDlg::OnMouseHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* event = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
  HWND hwnd = Handle();
  const bool ours = code == HC_ACTION && event && recorder_.Recording() &&
                    (event->hwnd == hwnd || IsChild(hwnd, event->hwnd));
  if (!ours) return CallNextHookEx(mouseHook_, code, wParam, lParam);
  const bool onStop = event->hwnd == Item(kStop) || event->hwnd == Item(kInsertStop);
  const int xButton = HIWORD(event->mouseData);
  int recorded = -1;
  switch (wParam) {
    case WM_LBUTTONDOWN: recorded = onStop ? -1 : kRecLeftDown; break;
    case WM_LBUTTONUP: recorded = onStop ? -1 : (kRecLeftDown | kReleaseBit); break;
    case WM_NCLBUTTONDOWN: recorded = kRecLeftDown; break;
    case WM_NCLBUTTONUP: recorded = kRecLeftDown | kReleaseBit; break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN: recorded = kRecRightDown; break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: recorded = kRecRightDown | kReleaseBit; break;
    case WM_MBUTTONDOWN:
    case WM_NCMBUTTONDOWN: recorded = kRecMiddleDown; break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: recorded = kRecMiddleDown | kReleaseBit; break;
    case WM_XBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
      recorded = xButton == XBUTTON1 ? kRecBackDown : xButton == XBUTTON2 ? kRecForwardDown : -1;
      break;
    case WM_XBUTTONUP:
    case WM_NCXBUTTONUP:
      recorded = xButton == XBUTTON1   ? (kRecBackDown | kReleaseBit)
                 : xButton == XBUTTON2 ? (kRecForwardDown | kReleaseBit)
                                       : -1;
      break;
    case WM_MOUSEWHEEL:
      recorded = static_cast<short>(HIWORD(event->mouseData)) < 0 ? kRecWheelTowardsUser : kRecWheelAway;
      break;
    default: break;
  }
  if (recorded < 0) return CallNextHookEx(mouseHook_, code, wParam, lParam);
  OnRecorderResult(recorder_.OnMouse(static_cast<uint8_t>(recorded)));
  return 1;
}

LRESULT CSkinMacroDlg::OnKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION || !recorder_.Recording()) return CallNextHookEx(keyboardHook_, code, wParam, lParam);
  OnRecorderResult(recorder_.OnKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)));
  return 1;
}

// ---------------------------------------------------------------------------

bool CSkinMacroDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kMacroButton:
      SetFocus(Item(kMacroList));
      SendDlgItemMessageW(Handle(), kMacroList, CB_SHOWDROPDOWN, TRUE, 0);
      return true;
    case kMacroList:
      if (code == CBN_SELENDOK) {
        const std::u16string entry = SelectedMacroEntry();
        if (!entry.empty()) SelectMacro(entry);
      }
      return true;
    case kPositionButton:
      SetFocus(Item(kPositionList));
      SendDlgItemMessageW(Handle(), kPositionList, CB_SHOWDROPDOWN, TRUE, 0);
      return true;
    case kPositionList:
      if (code == CBN_SELENDOK) {
        ChooseInsertPosition(static_cast<int>(SendDlgItemMessageW(Handle(), kPositionList, CB_GETCURSEL, 0, 0)));
      }
      return true;
    case kNew: NewMacro(); return true;
    case kImport: ImportMacro(); return true;
    case kCopy: CopyMacro(); return true;
    case kDeleteMacro: DeleteMacro(); return true;
    case kExport: ExportMacro(); return true;
    case kRecord: StartRecording(false); return true;
    case kInsertStart: StartRecording(true); return true;
    case kStop:
    case kInsertStop: StopRecording(); return true;
    case kInsertPage: ShowPage(true); return true;
    case kRecordPage: ShowPage(false); return true;
    case kApplyDelay: ApplyDelay(); return true;
    case kDeleteLines: DeleteLines(); return true;
    case kMoveUp:
      list_.MoveUp();
      SetModified(true);
      return true;
    case kMoveDown:
      list_.MoveDown();
      SetModified(true);
      return true;
    case kRecordDelayEdit:
    case kInsertDelayEdit:
      if (code == EN_CHANGE) OnDelayEditChange(id);
      return true;
    case kApply:
      SaveIfModified();
      SetModified(false);
      SetCommandsCaption();
      return true;
    default: break;
  }
  for (const ModeButton& m : kModes) {
    if (m.id == id) {
      ChooseDelayMode(m.insert, m.mode);
      return true;
    }
  }
  return false;
}

void CSkinMacroDlg::OnOK() {
  // Enter in the name box renames (on its release) instead of closing.
  if (GetFocus() == Item(kNameBox)) return;
  if (recorder_.Recording()) return;
  SaveIfModified();
  Publish(kMacroEditHandle, -1);
  SetCommandsCaption();
  End(IDOK);
}

void CSkinMacroDlg::OnCancel() {
  if (recorder_.Recording()) return;
  Publish(kMacroEditHandle, -1);
  SetCommandsCaption();
  End(IDCANCEL);
}

void CSkinMacroDlg::CancelFromOwner() {
  if (!Handle()) return;
  editLostToOwner_ = Modified();
  StopRecording();
  Publish(kMacroEditHandle, -1);
  End(IDCANCEL);
}

void CSkinMacroDlg::OnDestroy() {
  RemoveHooks();
  recorder_.Stop();
  Publish(kMacroRecordStart, 0);
  listView_.Detach();
}

INT_PTR CSkinMacroDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      if (!background_) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      MemoryDC source(dc);
      {
        SelectInto select(source.Get(), background_.Get());
        BitBlt(dc, 0, 0, me::kWidth, me::kHeight, source.Get(), 0, 0, SRCCOPY);
      }
      const Bitmap& page = MacroPagePicture(State()) == IDB_MACRO_PAGE_INSERT ? insertPicture_ : recordPicture_;
      if (page) {
        SelectInto select(source.Get(), page.Get());
        BitBlt(dc, me::kPagePicture.x, me::kPagePicture.y, me::kPagePicture.w, me::kPagePicture.h, source.Get(), 0,
               0, SRCCOPY);
        // The recording panel's note on the delay modes sits where the insert
        // page puts its own RECORD and STOP: cover it with the panel's colour.
        const auto controls = MacroEditorControls(State());
        if (controls.at(kInsertStart).visible) {
          Brush panel(CreateSolidBrush(GetPixel(source.Get(), 8, me::kInsertStart.y - me::kPagePicture.y)));
          RECT note{me::kInsertStart.x - 4, me::kInsertStart.y - 4, me::kPagePicture.x + me::kPagePicture.w - 12,
                    me::kPagePicture.y + me::kPagePicture.h - 3};
          FillRect(dc, &note, panel.Get());
        }
      }
      SetMessageResult(1);
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, msg == WM_CTLCOLOREDIT ? kEditText : RGB(130, 130, 136));
      SetBkColor(dc, kEditBack);
      return reinterpret_cast<INT_PTR>(editBrush_.Get());
    }
    case WM_NCHITTEST: {
      // The title strip moves the window.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(Handle(), &pt);
      if (pt.y >= 0 && pt.y < 32) {
        SetMessageResult(HTCAPTION);
        return TRUE;
      }
      return FALSE;
    }
    case WM_KEYUP:
      // Enter released in the name box (CEditEx posts it here).
      if (wParam == 0 && lParam == 0) RenameMacro();
      return TRUE;
    case WM_CLOSE:
      // The owner ends the program or drops the connection: close even
      // while recording, which the Cancel button cannot.
      CancelFromOwner();
      return TRUE;
    case kWmBufferFull:
      StopRecording();
      ShowMessageNumber(kMsgBufferFull);
      return TRUE;
    case WM_UI_NOTIFY: {
      int handled = 0;
      if (wParam == kUiProfileSwitch) {
        if ((lParam & 0x0F) < 10) rememberedProfile_ = static_cast<int>(lParam & 0x0F);
        handled = 1;
      } else if (wParam == kUiRecordedKey) {
        const uint32_t value = static_cast<uint32_t>(lParam);
        if (recorder_.Recording()) OnRecorderResult(recorder_.OnKey(value & 0x7FFFFFFF, value & 0x80000000u));
        handled = 1;
      }
      SetMessageResult(handled);
      return TRUE;
    }
    default: break;
  }
  return Dialog::OnMessage(msg, wParam, lParam);
}

}  // namespace pelmo
