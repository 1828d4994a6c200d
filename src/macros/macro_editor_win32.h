#pragma once
// CSkinMacroDlg: the macro editor, dialog 702. It edits one macro file at a
// time in the instruction list 1089, records keystrokes and clicks through
// thread hooks that exist only while recording, and runs the file commands.
// The decisions live in the portable MacroRecorder and MacroEditorControls;
// this window draws, places the controls and turns messages into calls.

#include <windows.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "macros/file_access.h"
#include "macros/macro_block.h"
#include "macros/macro_editor_controls.h"
#include "macros/macro_list.h"
#include "macros/macro_recorder.h"
#include "platform/dialog_win32.h"
#include "platform/gdi_win32.h"
#include "settings/fonts_win32.h"
#include "settings/registry_store.h"
#include "skin/color_combo_win32.h"
#include "skin/edit_ex_win32.h"
#include "skin/hover_button_win32.h"
#include "skin/skin_list_win32.h"

namespace pelmo {

// The system time (UTC), as the shipped editor reads it.
class SystemTimeSource final : public RecorderTimeSource {
 public:
  RecorderTime Now() override;
};

// A hover button used as a radio button: its pressed frame shows the choice.
class CDelayModeButton : public CHoverButtonEx {
 public:
  bool checked = false;

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
};

class CSkinMacroDlg : public Dialog, private MacroListObserver {
 public:
  static constexpr int kTemplateId = 702;
  // Posted to itself when a hook ended the recording for a full budget.
  static constexpr UINT kWmBufferFull = WM_APP + 0x702;

  CSkinMacroDlg();
  ~CSkinMacroDlg() override;

  // Set by the owner before the editor opens.
  void SetDataFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  void SetTimeSource(RecorderTimeSource& time) { recorder_.SetTimeSource(time); }
  void SetFileAccess(FileAccess& files) { files_ = &files; }

  // data folder + "\" + name + ".Mac"; nothing without a name or folder.
  std::optional<std::filesystem::path> MacroFilePath(std::u16string_view name) const;
  // The profile a WM_UI_NOTIFY switch named while the editor was open, -1
  // for none; cleared when the editor opens.
  int RememberedProfile() const { return rememberedProfile_; }
  // Closes the editor as Cancel does (a dropped connection).
  void CancelFromOwner();

  // For tests and the owner.
  const MacroList& List() const { return list_; }
  const std::u16string& CurrentName() const { return currentName_; }
  bool Recording() const { return recorder_.Recording(); }
  bool Modified() const { return modified_; }
  // The owner's close (the mouse went away) found changes not yet saved.
  bool EditLostToOwner() const { return editLostToOwner_; }

 protected:
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override;
  void OnCancel() override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  void OnDestroy() override;
  // Installs one thread hook of the editor's thread; a test can make it fail.
  virtual HHOOK InstallHook(int type, HOOKPROC procedure);

 private:
  // MacroListObserver
  void OnMacroListChanged() override;
  void OnMacroLineSelected(int index) override;

  static LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseHook(int code, WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyboardHook(int code, WPARAM wParam, LPARAM lParam);

  void SetUpControls();
  void PlaceControls();
  void FillList();
  void UpdateControls();
  void SetEnabledAll(bool enabled);
  MacroEditorState State() const;
  void ShowMessageNumber(int number, std::u16string_view suffix = {});
  void ShowResult(int message, const std::u16string& suffix);
  std::u16string ItemText16(int id) const;
  void SetItemText16(int id, std::u16string_view text);
  void SetModified(bool on);
  void SetCommandsCaption();
  void SetMacroCaption(std::u16string_view name);
  void RefillMacroNames(std::u16string_view select);
  std::u16string SelectedMacroEntry() const;
  std::vector<std::u16string> MacroNames() const;
  void ClearMacro();

  // Commands.
  void SelectMacro(const std::u16string& name);
  void NewMacro();
  void RenameMacro();
  void CopyMacro();
  void DeleteMacro();
  void ImportMacro();
  void ExportMacro();
  bool SaveIfModified();
  void ShowPage(bool insert);
  void ChooseInsertPosition(int position);
  void ChooseDelayMode(bool insert, DelayMode mode);
  void OnDelayEditChange(int id);
  void ApplyDelay();
  void DeleteLines();
  void StartRecording(bool insert);
  void StopRecording();
  void OnRecorderResult(MacroRecorder::Result result);
  bool InstallHooks();
  void RemoveHooks();
  void Publish(std::u16string_view name, int32_t value);

  // What each row of the list view shows, so a change redraws only the rows
  // that differ (a recording adds one line at a time).
  struct RowView {
    std::wstring text, delay;
    int icon = -1;
    bool selected = false;
    bool operator==(const RowView&) const = default;
  };
  std::vector<RowView> rows_;

  MacroList list_;
  SystemTimeSource systemTime_;
  MacroRecorder recorder_;
  FileAccess* files_;
  CRegistryStore store_;
  std::filesystem::path folder_;
  std::u16string currentName_;
  std::u16string shownName_;
  DelayMode recordMode_ = DelayMode::kAutomatic;
  DelayMode insertMode_ = DelayMode::kAutomatic;
  bool insertPage_ = false;
  int insertPosition_ = kInsertKeyBefore;
  bool modified_ = false;
  bool editLostToOwner_ = false;
  int rememberedProfile_ = -1;
  HHOOK mouseHook_ = nullptr;
  HHOOK keyboardHook_ = nullptr;
  bool filling_ = false;
  bool settingText_ = false;

  std::map<int, std::unique_ptr<CHoverButtonEx>> buttons_;
  std::map<int, std::unique_ptr<CDelayModeButton>> modes_;
  CHoverButtonEx2 macroButton_, positionButton_;
  CEditEx nameEdit_;
  CSkinListCtrl listView_;
  // The macro names and the insert positions; their picture buttons draw the field.
  std::array<CColorCombox, 2> dropLists_;
  CUiFonts fonts_;
  Bitmap background_, recordPicture_, insertPicture_;
  Brush editBrush_;
  Font listFont_;
};

}  // namespace pelmo
