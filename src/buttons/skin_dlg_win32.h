#pragma once
// CSkinDlg: dialog 743, the skinned modal dialog in six modes: the button
// assignment editor (334), the sensitivity-levels editor (333) and the
// repeat-count box (474) that the editor opens as nested instances, and the
// message boxes: information (251), question (287) and the editor's own
// warning (353). What the modes do with values is CSkinDlgCore's; this class
// draws its state over the mode's picture and turns clicks, list choices,
// slider moves and keys into its calls.
//
// The dialog runs its own modal loop so that the key capture of page Single
// Key sees every key message before it is dispatched, and so that Tab, Enter
// and Escape get no dialog-key meaning: only the buttons close it.

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "buttons/skin_dlg.h"
#include "platform/dialog_win32.h"
#include "platform/gdi_win32.h"
#include "settings/fonts_win32.h"
#include "skin/bitmap_slider_win32.h"
#include "skin/color_combo_win32.h"
#include "skin/hover_button_win32.h"

namespace pelmo {

class CSkinDlg : public Dialog, public SkinDlgHost {
 public:
  CSkinDlg();
  ~CSkinDlg() override;

  // The device object (null: no mouse connected) and the fonts of the texts
  // and edits (null: the dialog makes its own from the text tables).
  void Prepare(CIcTrevi* device, HFONT fontA = nullptr, HFONT fontB = nullptr);

  // ---- Set before DoModal ----
  int mode = kModeMessage;
  std::u16string text;                   // modes 251, 287, 353
  AssignmentRequest* request = nullptr;  // modes 334, 333
  uint32_t repeatCount = 0;              // mode 474
  SkinDlgContext context;                // the store, macro blocks and clock (device: Prepare)

  // Runs modally over `owner`: 1 (OK) or 2 (Cancel).
  int DoModal(HWND owner);

  // ---- After DoModal ----
  bool HasChanges() const { return hasChanges_; }
  // The Cancel could not put the mouse back on the opening assignment.
  bool RestoreFailed() const { return restoreFailed_; }
  uint8_t CountResult() const { return countResult_; }

  // Ends every open instance with its Cancel, innermost first. With
  // `keepNotices`, information boxes stay up: they ask nothing of the mouse,
  // and a connection event must not take away what they tell the user.
  static void CancelAll(bool keepNotices = false);
  static bool AnyOpen();

  // ---- SkinDlgHost: the nested instances and the program chooser ----
  bool ShowWarning() override;
  std::optional<uint8_t> AskRepeatCount(uint8_t count) override;
  std::optional<bool> RunLevelsEditor() override;
  std::optional<std::u16string> ChooseProgram(std::u16string_view startPath) override;

 protected:
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  // The key capture: true when the message was consumed.
  bool PreTranslate(const MSG& msg);
  void Finish(bool ok);

  void SetUpControls();
  void PlaceForMode();
  void HidePageControls();
  // Shows the controls of the core's current page and their values.
  void ShowPage();
  // The run-mode caption with the repeat count when it is "Multiple Times".
  std::u16string CaptionWithCount(const std::u16string& caption, int entry) const;
  // Names the button being edited in the title band.
  void ShowEditedButton(int buttonIndex);
  void ShowLevels();
  void ShowSliders(bool separate, int x, int y, int common);
  void ShowValueText(int textId, int sliderId, int position);
  void SyncLists();
  void FillList(int listId, const std::vector<std::u16string>& entries, int selected);
  void DropList(int listId);
  void SetCaption(int buttonId, std::u16string_view caption);
  void SetSwitch(int id, int bitmap);
  void SetItemText(int id, std::u16string_view text);
  void UpdateApply();
  void Redraw();
  void OnListChosen(int listId);
  void OnLevelEdit(int id, int code);
  void OnSlider(int id, int position, bool changed);
  void OnPictureClick(int x, int y);
  HFONT TextFont() const;

  std::unique_ptr<CSkinDlgCore> core_;
  CIcTrevi* device_ = nullptr;
  HFONT fontA_ = nullptr;
  HFONT fontB_ = nullptr;
  CUiFonts ownFonts_;
  std::map<int, std::unique_ptr<CHoverButtonEx2>> buttons_;
  std::array<CBitmapSliderEx2, 3> sliders_;  // 1815, 1816, 1806
  std::array<CColorCombox, 3> lists_;        // 1784, 1807, 1811 (their buttons draw the field)
  Bitmap background_;
  Bitmap pagePicture_;
  int pagePictureId_ = 0;
  Brush dialogBrush_;
  Brush editBrush_;
  bool ended_ = false;
  int answer_ = IDCANCEL;
  bool settingText_ = false;
  bool hasChanges_ = false;
  bool restoreFailed_ = false;
  uint8_t countResult_ = 0;
};

}  // namespace pelmo
