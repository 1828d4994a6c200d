// The macro editor's commands: its texts and messages, the file commands,
// the pages, delays and lines, and recording with the thread's hooks. Set-up,
// the list mirror, control states and the window procedure are in
// macro_editor_win32.cpp.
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

}  // namespace

// ---------------------------------------------------------------------------
// Texts and messages

std::u16string CSkinMacroDlg::ItemText16(int id) const {
  // GetDlgItemTextW cuts longer text to 127 characters and always ends the buffer with a zero.
  wchar_t text[128] = {};
  GetDlgItemTextW(Handle(), id, text, static_cast<int>(std::size(text)));
  return ToUtf16(text);
}

void CSkinMacroDlg::SetItemText16(int id, std::u16string_view text) {
  // settingText_ stays true while the edit control reports the change, so OnDelayEditChange
  // ignores text the program sets itself.
  settingText_ = true;
  SetDlgItemTextW(Handle(), id, ToWide(text).c_str());
  settingText_ = false;
}

void CSkinMacroDlg::ShowMessageNumber(int number, std::u16string_view suffix) {
  // The numbered text from UiTexts is followed by `suffix`, such as a macro name, and shown as an
  // information box.
  std::u16string text(UiTexts().Message(number));
  text += suffix;
  ShowSkinnedMessage(Handle(), MessageForm::kInformation, text);
}

void CSkinMacroDlg::ShowResult(int message, const std::u16string& suffix) {
  // kNoMessage means the file operation has nothing to report, so no box appears.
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
  // An entry of 128 or more characters is not read and is added as an empty string, so the result
  // still holds one element per combo entry, in list order.
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(std::size(text)))
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    names.push_back(ToUtf16(text));
  }
  return names;
}

std::u16string CSkinMacroDlg::SelectedMacroEntry() const {
  HWND combo = Item(kMacroList);
  const int sel = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  // CB_ERR is negative, so no selection returns an empty name; so does an entry too long for the
  // buffer.
  if (sel < 0) return {};
  wchar_t text[128] = {};
  if (SendMessageW(combo, CB_GETLBTEXTLEN, sel, 0) >= static_cast<LRESULT>(std::size(text))) return {};
  SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
  return ToUtf16(text);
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
  // CB_FINDSTRINGEXACT with start index -1 searches the whole list and ignores letter case; an
  // empty `select` skips the search and leaves no entry selected.
  const LRESULT index =
      wanted.empty() ? CB_ERR : SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(wanted.c_str()));
  SendMessageW(combo, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
}

void CSkinMacroDlg::ClearMacro() {
  // Forgets the current macro in every place that shows it; callers clear the list lines
  // themselves.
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
  // Controls stay off while the file is read; UpdateControls at the end works their states out
  // again.
  SetEnabledAll(false);
  MacroFileContents contents;
  const MacroFileResult r = ReadMacroFile(*files_, folder_, name, contents);
  ShowResult(r.message, r.messageSuffix);
  if (r.result >= 0) {
    // The stored mode byte is clamped, so any value above 2 reads as 2.
    recordMode_ = static_cast<DelayMode>(std::min<uint8_t>(contents.recordDelayMode, 2));
    shownName_ = contents.shownName;
    SetItemText16(kNameBox, shownName_);
    // A fixed delay of 0 leaves the box empty; 250 shows as "250".
    SetItemText16(kRecordDelayEdit, contents.recordFixedDelay ? std::u16string(u"") +
                                        ToUtf16(std::to_wstring(contents.recordFixedDelay)) : u"");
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
  // The typed name is used only when it is non-empty, yields a path and names no existing file;
  // otherwise NextNewMacroName picks a free name and the box shows it.
  const std::optional<std::filesystem::path> path = MacroFilePath(name);
  if (name.empty() || !path || files_->Exists(*path)) {
    const std::optional<std::u16string> next = NextNewMacroName(*files_, folder_);
    if (!next) {
      // No free name was found: the message carries the typed name and nothing is created.
      ShowMessageNumber(kMsgCantFindFilePath, name);
      return;
    }
    name = *next;
    SetItemText16(kNameBox, name);
  }
  const MacroFileResult r = CreateMacroFile(*files_, folder_, name);
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  // A new macro starts with an empty list of 210 script bytes, delays on, both delay boxes empty
  // and automatic record delays; SetModified marks it for the next OK or Apply.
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
  // Nothing happens without a current macro, with an empty box, or while the box still holds the
  // shown name.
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
  // The name returned in r.name becomes current; marking the macro modified makes the next save
  // write the list's lines into the copy.
  currentName_ = shownName_ = r.name;
  RefillMacroNames(r.name);
  SetMacroCaption(r.name);
  SetItemText16(kNameBox, r.name);
  SetModified(true);
}

void CSkinMacroDlg::DeleteMacro() {
  // All entry names are passed along; after a deletion no entry is selected and no macro is shown.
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
  // OFN_NOCHANGEDIR keeps the dialog from changing the process's working folder; OFN_FILEMUSTEXIST
  // accepts only existing files.
  request.flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  std::wstring chosen;
  if (!AskOpenFileName(Handle(), request, &chosen)) return;
  const MacroFileResult r = ImportMacroFile(*files_, folder_, std::filesystem::path(chosen));
  ShowResult(r.message, r.messageSuffix);
  if (!r.result) return;
  // The list is refilled first so the imported entry can be selected; SelectMacro reads the file
  // back and SetModified(false) marks those lines as saved.
  RefillMacroNames(r.name);
  SelectMacro(r.name);
  SetModified(false);
}

void CSkinMacroDlg::ExportMacro() {
  const std::u16string entry = SelectedMacroEntry();
  // Export needs the selected entry to be the current macro, so the exported file is the one whose
  // lines are shown.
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
  // true counts as success with nothing written.
  if (!modified_) return true;
  SetEnabledAll(false);
  // The delay is held to 0..65535 for the file's 16-bit field: 70000 is stored as 65535 and -5 as
  // 0.
  const int32_t fixed = std::clamp(ParseDelayNumber(ItemText16(kRecordDelayEdit)), 0, 0xFFFF);
  const std::u16string box = ItemText16(kNameBox);
  const MacroFileResult r = SaveMacroFile(*files_, folder_, currentName_, box, &list_,
                                          static_cast<uint8_t>(recordMode_), static_cast<uint16_t>(fixed));
  ShowResult(r.message, r.messageSuffix);
  // A failed save that brought no message of its own still shows the failure.
  if (r.result == 0 && r.message == kNoMessage) ShowMessageNumber(kMsgFailedToSaveMacro);
  // When the save reports a name other than the current one, the editor switches to it and refills
  // the list to select it.
  if (r.result == 1 && !r.name.empty() && r.name != currentName_) {
    currentName_ = shownName_ = r.name;
    RefillMacroNames(r.name);
    SetMacroCaption(r.name);
  }
  UpdateControls();
  // Only result 1 counts as saved.
  return r.result == 1;
}

// ---------------------------------------------------------------------------
// Pages, delays, lines

void CSkinMacroDlg::ShowPage(bool insert) {
  insertPage_ = insert;
  UpdateControls();
  // Only the page picture's rectangle is repainted, with the background erased first, so the other
  // page's art replaces it.
  RECT panel{me::kPagePicture.x, me::kPagePicture.y, me::kPagePicture.x + me::kPagePicture.w,
             me::kPagePicture.y + me::kPagePicture.h};
  InvalidateRect(Handle(), &panel, TRUE);
}

void CSkinMacroDlg::ChooseInsertPosition(int position) {
  // Only positions 0..3 are taken; the two delay positions force the fixed insert mode, and
  // ShowPage repaints because the picture depends on the position.
  if (position < 0 || position > 3) return;
  insertPosition_ = position;
  if (position == kInsertDelayBefore || position == kInsertDelayAfter) insertMode_ = DelayMode::kFixed;
  positionButton_.SetCaption(ToWide(UiTexts().Row(TextTableId::kInsertPositions, position)).c_str());
  ShowPage(insertPage_);
}

void CSkinMacroDlg::ChooseDelayMode(bool insert, DelayMode mode) {
  // The insert mode is editor state only; the record mode is kept in the macro file, so only a
  // real change of it marks the macro modified.
  if (insert) {
    insertMode_ = mode;
  } else if (recordMode_ != mode) {
    recordMode_ = mode;
    modified_ = true;  // the mode is kept in the macro's file
  }
  UpdateControls();
}

void CSkinMacroDlg::OnDelayEditChange(int id) {
  // Text set by the program is skipped; a user edit that FixDelayEditText changes is written back
  // and the caret moved to its end, since replacing the text would put it at the start.
  if (settingText_) return;
  std::u16string text = ItemText16(id);
  if (FixDelayEditText(text)) {
    SetItemText16(id, text);
    SendDlgItemMessageW(Handle(), id, EM_SETSEL, text.size(), text.size());
  }
  // Only a record delay typed while that box has focus marks the macro modified; the insert delay
  // is not saved with the macro.
  if (id == kRecordDelayEdit && GetFocus() == Item(id)) SetModified(true);
}

void CSkinMacroDlg::ApplyDelay() {
  const int32_t v = ParseDelayNumber(ItemText16(kInsertDelayEdit));
  // Values of 0 or below are ignored; SetDelay's second argument picks before over after.
  if (v <= 0) return;
  if (list_.SetDelay(static_cast<uint32_t>(v), insertPosition_ == kInsertDelayBefore)) SetModified(true);
}

void CSkinMacroDlg::DeleteLines() {
  // Selected rows are deleted at once; with none, the whole list is cleared only after the user
  // confirms, and declining changes nothing.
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
  // Thread hooks with no module handle see only input for this thread's windows.
  return SetWindowsHookExW(type, procedure, nullptr, GetCurrentThreadId());
}

bool CSkinMacroDlg::InstallHooks() {
  // Only one editor per thread can record, because the static hook procedures reach it through
  // g_recording; it is set before the hooks so their first event finds this editor.
  if (mouseHook_ || keyboardHook_ || g_recording) return false;
  g_recording = this;
  mouseHook_ = InstallHook(WH_MOUSE, MouseHook);
  // The keyboard hook is tried only after the mouse hook succeeded; if either fails, RemoveHooks
  // undoes the other and clears g_recording.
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
  // g_recording is cleared only when this editor holds it, so one editor's cleanup leaves
  // another's recording in place.
  if (g_recording == this) g_recording = nullptr;
}

void CSkinMacroDlg::StartRecording(bool insert) {
  // Ignored while a recording runs; an insert recording also needs the insert page shown.
  if (recorder_.Recording() || (insert && !insertPage_)) return;
  if (!InstallHooks()) {
    ShowMessageNumber(kMsgRecordFailed);
    return;
  }
  const int editId = insert ? kInsertDelayEdit : kRecordDelayEdit;
  // At most the first 8 characters of the delay box are parsed.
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
  // Also runs when the recorder has stopped itself but the hooks are still installed, so those
  // hooks get removed.
  if (!recorder_.Recording() && !mouseHook_) return;
  recorder_.Stop();
  RemoveHooks();
  Publish(kMacroRecordStart, 0);
  // The recorder's own flag is reset because SetModified marks the macro anyway.
  recorder_.TakeModified();
  SetModified(true);
}

void CSkinMacroDlg::OnRecorderResult(MacroRecorder::Result result) {
  // Runs inside the hook procedures; taking the flag resets it, so each change is folded into
  // modified_ once.
  if (recorder_.TakeModified()) modified_ = true;
  // The recorder has stopped itself; the message box must not run inside a
  // hook procedure.
  if (result == MacroRecorder::Result::kBufferFull) PostMessageW(Handle(), kWmBufferFull, 0, 0);
}

LRESULT CALLBACK CSkinMacroDlg::MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  CSkinMacroDlg* self = g_recording;
  // Hook procedures get no editor pointer, so they use the thread's g_recording; with none, the
  // event goes on unchanged.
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
  // Only events for the dialog or its child windows during a recording are recorded; all others go
  // to the next hook.
  const bool ours = code == HC_ACTION && event && recorder_.Recording() &&
                    (event->hwnd == hwnd || IsChild(hwnd, event->hwnd));
  if (!ours) return CallNextHookEx(mouseHook_, code, wParam, lParam);
  // Left clicks in either STOP button's client area pass through unrecorded so the button still
  // works.
  const bool onStop = event->hwnd == Item(kStop) || event->hwnd == Item(kInsertStop);
  // For X buttons the high word of mouseData names the button: XBUTTON1 records as back, XBUTTON2
  // as forward, and any other value is passed on.
  const int xButton = HIWORD(event->mouseData);
  int recorded = -1;
  switch (wParam) {
    case WM_LBUTTONDOWN: recorded = onStop ? -1 : kRecLeftDown; break;
    // A release is the press code with kReleaseBit set.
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
      // The wheel delta is signed: -120 (turned towards the user) records kRecWheelTowardsUser,
      // while 0 or a positive value records kRecWheelAway.
      recorded = static_cast<short>(HIWORD(event->mouseData)) < 0 ? kRecWheelTowardsUser : kRecWheelAway;
      break;
    default: break;
  }
  // Unmapped events (moves, unknown X buttons, STOP clicks) go down the chain; returning 1 keeps a
  // recorded event from reaching its window, so clicks being recorded do not press the dialog's
  // buttons.
  if (recorded < 0) return CallNextHookEx(mouseHook_, code, wParam, lParam);
  OnRecorderResult(recorder_.OnMouse(static_cast<uint8_t>(recorded)));
  return 1;
}

LRESULT CSkinMacroDlg::OnKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  // Every key event during a recording is recorded and swallowed; wParam is the virtual-key code
  // and lParam holds the repeat count and key flags.
  if (code != HC_ACTION || !recorder_.Recording()) return CallNextHookEx(keyboardHook_, code, wParam, lParam);
  OnRecorderResult(recorder_.OnKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)));
  return 1;
}

}  // namespace pelmo
