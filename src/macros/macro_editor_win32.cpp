// The macro editor window: its set-up, the instruction list view that
// mirrors the macro list, the control states and the window procedure. The
// commands (texts, files, pages, recording) are in
// macro_editor_commands_win32.cpp.
#include "macros/macro_editor_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "buttons/message_box_win32.h"
#include "buttons/vocabulary.h"
#include "buttons/worded_picture_win32.h"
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

// Moves and sizes a control to its pixel place without changing its z-order or activating it; a
// null handle (no such control in the template) is skipped.
void Place(HWND control, const art::PixelRect& r) {
  if (control) SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A combo box laid under its picture button: it keeps a visible window (so
// its list can drop down below the button) but clips itself where the button
// lies over it, so nothing of it shows.
void HideUnder(HWND combo, const art::PixelRect& r) {
  // A missing combo box is left alone.
  if (!combo) return;
  // WS_CLIPSIBLINGS keeps the combo from painting over the picture button that overlaps it.
  SetWindowLongW(combo, GWL_STYLE, GetWindowLongW(combo, GWL_STYLE) | WS_CLIPSIBLINGS);
  // Item height -1 sets the height of the selection field: a 28-pixel place gives a 20-pixel
  // field.
  SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), r.h - 8);
  // HWND_BOTTOM puts the combo under its button in z-order. The window height of 200 is the room
  // its dropped list gets, not the field's height.
  SetWindowPos(combo, HWND_BOTTOM, r.x, r.y, r.w, 200, SWP_NOACTIVATE);
}

}  // namespace

// Reads UTC through GetSystemTime and keeps only day, hour, minute, second and milliseconds; month
// and year are not passed to the recorder.
RecorderTime SystemTimeSource::Now() {
  SYSTEMTIME t{};
  GetSystemTime(&t);
  return RecorderTime{t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// Draws from a copy of the draw item with ODS_SELECTED added when the button is checked, so the
// base class paints its pressed frame. A checked button that is disabled draws as disabled, not
// pressed.
void CDelayModeButton::DrawItem(const DRAWITEMSTRUCT& item) {
  DRAWITEMSTRUCT d = item;
  if (checked && !(d.itemState & ODS_DISABLED)) d.itemState |= ODS_SELECTED;
  CHoverButtonEx::DrawItem(d);
}

// ---------------------------------------------------------------------------

CSkinMacroDlg::CSkinMacroDlg()
    : Dialog(kTemplateId), recorder_(list_, systemTime_), files_(&DefaultFileAccess()) {
  // list_ and systemTime_ are declared before recorder_, so both are already constructed when
  // recorder_ is built from them; reordering those members would break that. Registering as
  // observer routes list changes to OnMacroListChanged and OnMacroLineSelected.
  list_.SetObserver(this);
}

CSkinMacroDlg::~CSkinMacroDlg() {
  // Hooks are removed here too, not only in OnDestroy, so destroying the object without its
  // window's destroy path still calls RemoveHooks.
  RemoveHooks();
}

// The data folder set by the owner is joined with the name by the free function; an empty optional
// comes back without a name or folder.
std::optional<std::filesystem::path> CSkinMacroDlg::MacroFilePath(std::u16string_view name) const {
  return pelmo::MacroFilePath(folder_, name);
}

void CSkinMacroDlg::Publish(std::u16string_view name, int32_t value) {
  // The registry store is opened on the first publish; if it cannot be opened, the value is
  // dropped without a report.
  if (store_.IsOpen() || store_.Open()) store_.WriteNumber(name, value);
}

bool CSkinMacroDlg::OnInit() {
  // Reset on every open so EditLostToOwner reports only the close of this session.
  editLostToOwner_ = false;
  HWND hwnd = Handle();
  SetWindowTextW(hwnd, L"Macro Editor");
  fonts_.Create(UiTexts());
  // The captions and hints are drawn into the pictures in the user's
  // language.
  background_.Reset(LoadWordedPicture(IDB_MACRO_BG, LabelSurface::kMacroEditor));
  recordPicture_.Reset(LoadWordedPicture(IDB_MACRO_PAGE_RECORD, LabelSurface::kMacroRecordPage));
  insertPicture_.Reset(LoadWordedPicture(IDB_MACRO_PAGE_INSERT, LabelSurface::kMacroInsertPage));
  editBrush_.Reset(CreateSolidBrush(kEditBack));
  ShapeWindowFromBitmap(hwnd, IDB_MACRO_BG);
  if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
    RECT o{}, w{};
    GetWindowRect(owner, &o);
    GetWindowRect(hwnd, &w);
    // Centres the window over its owner: an owner 800 wide at left 100 and a window 400 wide give
    // x = 100 + (800 - 400) / 2 = 300. The clamp to 0 keeps a window larger than its owner from
    // starting off the screen's top or left.
    const int x = o.left + ((o.right - o.left) - (w.right - w.left)) / 2;
    const int y = o.top + ((o.bottom - o.top) - (w.bottom - w.top)) / 2;
    SetWindowPos(hwnd, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }

  // 1. Edits, list view, the macro names and the insert positions.
  SendDlgItemMessageW(hwnd, kRecordDelayEdit, EM_LIMITTEXT, 4, 0);
  // Four characters allow delays up to 9999 in either delay edit.
  SendDlgItemMessageW(hwnd, kInsertDelayEdit, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageW(hwnd, kNameBox, EM_LIMITTEXT, kMacroNameBoxChars, 0);
  // SetUpControls must run before PlaceControls: placing uses the list view's scroll bar, which
  // exists only once listView_ is attached and skinned.
  SetUpControls();
  PlaceControls();
  RefillMacroNames(u"");
  SendDlgItemMessageW(hwnd, kPositionList, CB_RESETCONTENT, 0, 0);
  // The four rows match the insert positions kInsertKeyBefore to kInsertDelayAfter (0 to 3). The
  // combo is hidden under its button, so the button's caption is set to row 0 by hand to match the
  // selection.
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
  // rows_ lives as long as the object but the list view is new with each window, so it is emptied
  // to let FillList insert every row again.
  rows_.clear();
  recorder_.SetLayout(CurrentLayout());
  MarkWindowPublished(WindowToValue(hwnd));
  // The window handle is published under kMacroEditHandle; OK, Cancel and CancelFromOwner publish
  // -1 under the same name.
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
  // Without a dialog font, or if GetObjectW fails, the face name is emptied and the system picks
  // the face; the negative height asks for a 12-pixel character height.
  if (!font || !GetObjectW(font, sizeof small, &small)) small.lfFaceName[0] = 0;
  small.lfHeight = -12;
  small.lfWidth = 0;
  small.lfWeight = FW_NORMAL;
  listFont_.Reset(CreateFontIndirectW(&small));
  // The order matches dropLists_: index 0 is the macro names, index 1 the insert positions.
  const int dropIds[] = {kMacroList, kPositionList};
  for (size_t i = 0; i < dropLists_.size(); ++i) {
    CColorCombox& drop = dropLists_[i];
    if (!drop.AttachItem(hwnd, dropIds[i])) continue;
    if (font) SendMessageW(drop.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    drop.UseDialogColours();
    drop.drawField = false;
    drop.SetLineHeight(kDropListLineHeight);
  }
  // Each table entry gets a map slot even when attaching fails, so later lookups such as
  // modes_[m.id] find an entry.
  for (const PictureButton& b : kButtons) {
    auto button = std::make_unique<CHoverButtonEx>();
    if (button->AttachItem(hwnd, b.id)) {
      button->SetFrameBitmap(b.picture);
      // A tip row of -1 means the button gets no tooltip.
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
  // The caption area within the drop-down picture runs from x 10 to 176 and is 26 high;
  // DT_END_ELLIPSIS shortens names that do not fit.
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
  // The headings in the user's language.
  const std::wstring instruction = ToWide(UiTexts().Label(UiLabel::kMacroColumnInstruction));
  const std::wstring delay = ToWide(UiTexts().Label(UiLabel::kMacroColumnDelay));
  // Column 0 holds the line number at width 0, so it is hidden. The instruction text and its icon
  // go in column 1, and the delay is centred in column 2.
  const struct {
    const wchar_t* title;
    int width;
  } columns[] = {{L"", 0}, {instruction.c_str(), 172}, {delay.c_str(), 161}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.fmt = i == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
    c.cx = columns[i].width;
    c.pszText = const_cast<wchar_t*>(columns[i].title);
    ListView_InsertColumn(lv, i, &c);
  }
  if (listView_.Attach(lv)) {
    // The smaller list font is preferred; the dialog font is the fallback if creating it failed.
    if (HFONT f = listFont_.Get() ? listFont_.Get() : font) {
      SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
      listView_.SetListFont(f);
      listView_.Header().font = f;
    }
    listView_.InitSkin();
  }
  // LVS_EX_SUBITEMIMAGES is what lets the icon FillList sets on sub-item 1 appear.
  ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP);
}

void CSkinMacroDlg::PlaceControls() {
  for (const PictureButton& b : kButtons) Place(Item(b.id), b.place);
  for (const ModeButton& m : kModes) Place(Item(m.id), m.place);
  Place(Item(kMacroButton), me::kMacroFiles);
  Place(Item(kPositionButton), me::kInsertPosition);
  HideUnder(Item(kMacroList), me::kMacroFiles);
  HideUnder(Item(kPositionList), me::kInsertPosition);
  // The name box sits 4 pixels in from its frame's sides and 2 from top and bottom: a frame 100
  // wide gives an edit 92 wide. Both delay edits share one place; which one is seen follows the
  // visibility from MacroEditorControls.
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
  // The list can change while no window exists, for example after the dialog has closed; the rows
  // are rebuilt by FillList in the next OnInit.
  if (Handle()) FillList();
}

void CSkinMacroDlg::OnMacroLineSelected(int index) {
  HWND lv = Item(kList);
  if (!lv) return;
  // Scrolls the line into view, then moves the skinned scroll bar's thumb to match.
  ListView_EnsureVisible(lv, index, FALSE);
  listView_.ScrollBar().SyncThumb();
}

void CSkinMacroDlg::FillList() {
  HWND lv = Item(kList);
  if (!lv) return;
  // filling_ stops the LVN_ITEMCHANGED notifications caused by the calls below from being fed back
  // into list_ by OnNotify.
  filling_ = true;
  const int count = list_.Count();
  const CUiTexts& texts = UiTexts();
  bool changed = false;
  // Surplus rows are removed from the end, so rows_ stays index for index with the list view.
  while (static_cast<int>(rows_.size()) > count) {
    ListView_DeleteItem(lv, static_cast<int>(rows_.size()) - 1);
    rows_.pop_back();
    changed = true;
  }
  for (int i = 0; i < count; ++i) {
    const MacroLine& line = list_.Lines()[static_cast<size_t>(i)];
    RowView row;
    row.text = ToWide(line.text);
    // The delay column stays empty for 0 or 1 delay units and gets DelayText only from 2 up.
    if (line.delayUnits > 1) row.delay = ToWide(list_.DelayText(i, texts.Unit(0), texts.Unit(1)));
    row.icon = MacroLineIcon(line);
    row.selected = list_.IsRowSelected(i);
    // Rows that match what is shown are skipped: a recording that appends one line touches only
    // that new row.
    if (i < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(i)] == row) continue;
    changed = true;
    // A new row is inserted with its 1-based number in the hidden column. Its rows_ entry starts
    // empty, so the comparisons below write whichever fields differ from an empty row.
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
  // The thumb is synced only when a row was added, removed or changed.
  if (changed) listView_.ScrollBar().SyncThumb();
  filling_ = false;
  // Row counts and selection may have changed, so the enable rules are evaluated again.
  UpdateControls();
}

bool CSkinMacroDlg::OnNotify(int id, NMHDR* header, LRESULT*) {
  if (id != kList) return false;
  // Changes made by FillList itself are ignored while filling_ is set.
  if (header->code == LVN_ITEMCHANGED && !filling_) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (change->uChanged & LVIF_STATE) {
      const bool selected = (change->uNewState & LVIS_SELECTED) != 0;
      for (int i = 0; i < list_.Count(); ++i) {
        // An iItem of -1 means the state change covers all items, so every row is set; otherwise
        // only the named row is.
        if (change->iItem >= 0 && change->iItem != i) continue;
        list_.SetRowSelected(i, selected);
        // rows_ is updated too, so the next FillList does not send the same selection back to the
        // list view.
        if (i < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(i)].selected = selected;
      }
      UpdateControls();
    }
  } else if (header->code == NM_CLICK) {
    // After a click, the first selected row is scrolled into view.
    const std::vector<int> rows = list_.SelectedRows();
    if (!rows.empty()) OnMacroLineSelected(rows.front());
    UpdateControls();
  }
  // Always false, so the notification is never reported as handled.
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
  // A macro counts as current exactly when currentName_ is not empty.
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
    // The two combo boxes are skipped for visibility: HideUnder keeps them visible under their
    // buttons so their lists can drop down.
    if (id != kMacroList && id != kPositionList && shown != state.visible)
      ShowWindow(control, state.visible ? SW_SHOWNA : SW_HIDE);
    // Comparing first avoids redundant ShowWindow and EnableWindow calls, and with them repaints.
    if ((IsWindowEnabled(control) != FALSE) != state.enabled) EnableWindow(control, state.enabled);
  }
  // Each mode button is checked when the mode of its page (insert or record) equals the mode it
  // stands for. It is redrawn only when that flag changes.
  for (const ModeButton& m : kModes) {
    auto& b = modes_[m.id];
    const bool checked = (m.insert ? insertMode_ : recordMode_) == m.mode;
    if (b && b->checked != checked) {
      b->checked = checked;
      b->Redraw();
    }
  }
  // Set after the loop, so the list is enabled exactly when the recorder is idle, whatever the map
  // held for it.
  EnableWindow(Item(kList), s.recordingState == MacroRecorder::kIdle);
}

void CSkinMacroDlg::SetEnabledAll(bool enabled) {
  // Disabling turns every control off; enabling restores each control to the state its rule gives
  // rather than turning all of them on.
  for (const auto& [id, state] : MacroEditorControls(State())) EnableWindow(Item(id), enabled && state.enabled);
  // The list follows the flag alone here, without the idle check of UpdateControls.
  EnableWindow(Item(kList), enabled);
}

void CSkinMacroDlg::SetModified(bool on) {
  modified_ = on;
  UpdateControls();
}

// ---------------------------------------------------------------------------

bool CSkinMacroDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    // The picture button opens its hidden combo: focus moves first, then the list is dropped.
    case kMacroButton:
      SetFocus(Item(kMacroList));
      SendDlgItemMessageW(Handle(), kMacroList, CB_SHOWDROPDOWN, TRUE, 0);
      return true;
    case kMacroList:
      // Only CBN_SELENDOK acts, so closing the list without a choice changes nothing; an empty
      // entry is ignored.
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
        // The combo's current index goes unchanged to ChooseInsertPosition, which also handles the
        // CB_ERR case.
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
    // Either move marks the macro as modified, which re-evaluates the control states.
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
      // Apply saves, clears the modified flag and refreshes the commands caption, but leaves the
      // editor open.
      SaveIfModified();
      SetModified(false);
      SetCommandsCaption();
      return true;
    default: break;
  }
  // The six delay-mode ids are not in the switch; they are matched through kModes, which gives the
  // page and the mode.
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
  // OK and Cancel do nothing while recording; only the owner's close through WM_CLOSE ends a
  // running recording.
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
  // Unsaved changes are noted before closing, because this path ends the dialog without saving
  // them.
  editLostToOwner_ = Modified();
  StopRecording();
  Publish(kMacroEditHandle, -1);
  End(IDCANCEL);
}

void CSkinMacroDlg::OnDestroy() {
  RemoveHooks();
  // The recorder is stopped after the hooks are gone, and kMacroRecordStart is published as 0. The
  // skinned list is detached while its window still exists.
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
      // The page picture follows MacroPagePicture: the insert picture for IDB_MACRO_PAGE_INSERT,
      // otherwise the record picture.
      const Bitmap& page = MacroPagePicture(State()) == IDB_MACRO_PAGE_INSERT ? insertPicture_ : recordPicture_;
      if (page) {
        SelectInto select(source.Get(), page.Get());
        BitBlt(dc, me::kPagePicture.x, me::kPagePicture.y, me::kPagePicture.w, me::kPagePicture.h, source.Get(), 0,
               0, SRCCOPY);
        // The recording panel's note on the delay modes sits where the insert
        // page puts its own RECORD and STOP: cover it with the panel's colour.
        const auto controls = MacroEditorControls(State());
        // at() throws std::out_of_range if the map lacks kInsertStart. The panel colour is sampled
        // from the page picture at x 8, level with the insert start button.
        if (controls.at(kInsertStart).visible) {
          Brush panel(CreateSolidBrush(GetPixel(source.Get(), 8, me::kInsertStart.y - me::kPagePicture.y)));
          // The cover starts 4 pixels left of and above the insert start button. It ends 12 pixels
          // before the page picture's right edge and 3 above its bottom.
          RECT note{me::kInsertStart.x - 4, me::kInsertStart.y - 4, me::kPagePicture.x + me::kPagePicture.w - 12,
                    me::kPagePicture.y + me::kPagePicture.h - 3};
          FillRect(dc, &note, panel.Get());
        }
      }
      // A nonzero result tells Windows the background was erased.
      SetMessageResult(1);
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edits get light text and statics grey; both draw on kEditBack, matching the brush returned
      // for their background.
      SetTextColor(dc, msg == WM_CTLCOLOREDIT ? kEditText : RGB(130, 130, 136));
      SetBkColor(dc, kEditBack);
      return reinterpret_cast<INT_PTR>(editBrush_.Get());
    }
    case WM_NCHITTEST: {
      // The title strip moves the window.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(Handle(), &pt);
      // The top 32 client pixels report HTCAPTION. Other points return FALSE directly and do not
      // reach Dialog::OnMessage.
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
      // The recording is stopped before the message box opens.
      StopRecording();
      ShowMessageNumber(kMsgBufferFull);
      return TRUE;
    case WM_UI_NOTIFY: {
      int handled = 0;
      if (wParam == kUiProfileSwitch) {
        // Only values 0 to 9 in the low four bits are remembered; others are still reported
        // handled.
        if ((lParam & 0x0F) < 10) rememberedProfile_ = static_cast<int>(lParam & 0x0F);
        handled = 1;
      } else if (wParam == kUiRecordedKey) {
        const uint32_t value = static_cast<uint32_t>(lParam);
        // The low 31 bits go to the recorder as the key, and the top bit as its second argument.
        // Outside a recording the value is dropped but still reported handled.
        if (recorder_.Recording()) OnRecorderResult(recorder_.OnKey(value & 0x7FFFFFFF, value & 0x80000000u));
        handled = 1;
      }
      // Only the two known notify codes answer 1; every other code answers 0.
      SetMessageResult(handled);
      return TRUE;
    }
    default: break;
  }
  return Dialog::OnMessage(msg, wParam, lParam);
}

}  // namespace pelmo
