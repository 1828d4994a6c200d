// Which controls of the macro editor (dialog 702) are shown and enabled, from
// the editor's state alone, so the rules can be checked without a window.
#pragma once

#include <cstdint>
#include <map>

#include "macros/macro_editor_ids.h"
#include "macros/macro_list.h"
#include "macros/macro_recorder.h"

namespace pelmo {

// Control ids of dialog 702 (macro_editor_ids.h, shared with the template).
namespace macro_ids {
inline constexpr int kOK = 1;
inline constexpr int kCancel = 2;
inline constexpr int kApplyDelay = IDC_MAC_APPLY_DELAY;
inline constexpr int kRecordPage = IDC_MAC_RECORD_PAGE;
inline constexpr int kInsertPage = IDC_MAC_INSERT_PAGE;
inline constexpr int kExport = IDC_MAC_EXPORT;
inline constexpr int kInsertStart = IDC_MAC_INSERT_START;
inline constexpr int kInsertStop = IDC_MAC_INSERT_STOP;
inline constexpr int kMoveUp = IDC_MAC_MOVE_UP;
inline constexpr int kMoveDown = IDC_MAC_MOVE_DOWN;
inline constexpr int kDeleteLines = IDC_MAC_DELETE_LINES;
inline constexpr int kNew = IDC_MAC_NEW;
inline constexpr int kImport = IDC_MAC_IMPORT;
inline constexpr int kCopy = IDC_MAC_COPY;
inline constexpr int kList = IDC_MAC_LIST;
inline constexpr int kDeleteMacro = IDC_MAC_DELETE_MACRO;
inline constexpr int kRecordAuto = IDC_MAC_RECORD_AUTO;
inline constexpr int kRecordFixed = IDC_MAC_RECORD_FIXED;
inline constexpr int kRecordNone = IDC_MAC_RECORD_NONE;
inline constexpr int kInsertAuto = IDC_MAC_INSERT_AUTO;
inline constexpr int kInsertFixed = IDC_MAC_INSERT_FIXED;
inline constexpr int kInsertNone = IDC_MAC_INSERT_NONE;
inline constexpr int kRecordDelayEdit = IDC_MAC_RECORD_DELAY;
inline constexpr int kInsertDelayEdit = IDC_MAC_INSERT_DELAY;
inline constexpr int kRecord = IDC_MAC_RECORD;
inline constexpr int kStop = IDC_MAC_STOP;
inline constexpr int kApply = IDC_MAC_APPLY;
inline constexpr int kNameBox = IDC_MAC_NAME;
inline constexpr int kMacroButton = IDC_MAC_FILES_BUTTON;
inline constexpr int kMacroList = IDC_MAC_FILES;
inline constexpr int kPositionButton = IDC_MAC_POSITION_BUTTON;
inline constexpr int kPositionList = IDC_MAC_POSITIONS;
}  // namespace macro_ids

// Insert positions of list 1813.
inline constexpr int kInsertKeyBefore = 0;
inline constexpr int kInsertKeyAfter = 1;
inline constexpr int kInsertDelayBefore = 2;
inline constexpr int kInsertDelayAfter = 3;

struct MacroEditorState {
  int recordingState = MacroRecorder::kIdle;
  bool lastRecordingInserted = false;  // the recording running or last run was an insert
  bool insertPage = false;
  int insertPosition = kInsertKeyBefore;
  bool hasCurrentMacro = false;
  bool modified = false;
  int lineCount = 0;
  int selectedRows = 0;
  int singleSelectedRow = -1;  // -1 unless exactly one row is selected
  DelayMode recordMode = DelayMode::kAutomatic;
  DelayMode insertMode = DelayMode::kAutomatic;
};

struct ControlState {
  bool visible = true;
  bool enabled = true;
};

// Every control of the dialog whose state depends on the editor's state.
std::map<int, ControlState> MacroEditorControls(const MacroEditorState& s);

// The icon of a line: an index into the 16 instruction icons.
int MacroLineIcon(const MacroLine& line);

// The delay page picture shown: 373 for recording, 374 for a delay insert.
int MacroPagePicture(const MacroEditorState& s);

}  // namespace pelmo
