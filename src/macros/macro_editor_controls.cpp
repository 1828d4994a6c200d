#include "macros/macro_editor_controls.h"

#include "macros/macro_text.h"
#include "resources/bitmap_ids.h"

namespace pelmo {

using namespace macro_ids;

namespace {

bool InsertsKeys(int position) {
  return position == kInsertKeyBefore || position == kInsertKeyAfter;
}

}  // namespace

std::map<int, ControlState> MacroEditorControls(const MacroEditorState& s) {
  std::map<int, ControlState> c;
  const bool idle = s.recordingState == MacroRecorder::kIdle;
  const bool recordPage = !s.insertPage;
  const bool keysPage = s.insertPage && InsertsKeys(s.insertPosition);
  const bool single = s.singleSelectedRow >= 0;

  // Idle rules; a recording turns everything off but its STOP button.
  const auto set = [&](int id, bool enabled, bool visible = true) {
    c[id] = ControlState{visible, idle && enabled};
  };
  for (int id : {kOK, kCancel, kMacroButton, kMacroList, kNameBox, kNew, kImport}) set(id, true);
  set(kApply, s.modified);
  for (int id : {kDeleteMacro, kCopy, kExport, kRecord}) set(id, s.hasCurrentMacro);
  // With no row selected the button offers to clear the whole list, so it
  // stays on while there is a line to clear.
  set(kDeleteLines, s.hasCurrentMacro && (s.selectedRows >= 1 || s.lineCount > 0));
  set(kInsertPage, s.hasCurrentMacro && single);
  set(kMoveUp, s.hasCurrentMacro && single && s.singleSelectedRow > 0);
  set(kMoveDown,
      s.hasCurrentMacro && single && s.singleSelectedRow < s.lineCount - 1 && s.lineCount >= 2);

  // The delay panel holds one page's controls at a time.
  for (int id : {kRecordAuto, kRecordFixed, kRecordNone}) set(id, recordPage, recordPage);
  set(kRecordDelayEdit, recordPage && s.recordMode == DelayMode::kFixed, recordPage);
  for (int id : {kPositionButton, kRecordPage}) set(id, s.insertPage);
  c[kPositionList] = ControlState{false, idle && s.insertPage};
  for (int id : {kInsertAuto, kInsertNone, kInsertStart}) set(id, keysPage, keysPage);
  set(kInsertFixed, s.insertPage, s.insertPage);
  set(kInsertDelayEdit, s.insertPage && s.insertMode == DelayMode::kFixed, s.insertPage);
  const bool delayPage = s.insertPage && !InsertsKeys(s.insertPosition);
  set(kApplyDelay, delayPage, delayPage);

  // STOP of the record page: on while a RECORD recording runs, and idle
  // after an insert recording (where it does nothing). STOP of the insert
  // page: on while an insert recording runs, and during a RECORD recording
  // while the insert page is shown.
  const bool recordRuns = s.recordingState == MacroRecorder::kAtEnd;
  const bool insertRuns = !idle && !recordRuns;
  c[kStop] = ControlState{true, recordRuns || (idle && s.lastRecordingInserted)};
  c[kInsertStop] = ControlState{keysPage, insertRuns || (recordRuns && s.insertPage)};
  return c;
}

int MacroLineIcon(const MacroLine& line) {
  const uint8_t c = line.code;
  const bool release = (c & kReleaseBit) != 0;
  switch (c) {
    case 0x00:
    case 0x7F:
    case 0x81: return IDX_MACRO_ICON_PAUSE;
    case kOpLoopStart: return IDX_MACRO_ICON_LOOP;
    case kOpConsumer: return IDX_MACRO_ICON_MEDIA;
    case kOpMotion: return IDX_MACRO_ICON_MOVE;
    case kOpLoopEnd: return IDX_MACRO_ICON_LOOP_END;
    case 0x7E:
    case 0xFE: return IDX_MACRO_ICON_WHEEL;
    case 0xFF: return IDX_MACRO_ICON_STOP;
    case kOpExtended:
      switch (line.operands[0]) {
        case kExtAbsoluteMove: return IDX_MACRO_ICON_ABSOLUTE;
        case kExtIfLocks:
        case kExtIfVariables: return IDX_MACRO_ICON_IF;
        case kExtGoto:
        case kExtCall: return IDX_MACRO_ICON_GOTO;
        case kExtSet: return IDX_MACRO_ICON_SET;
        case kExtReturn: return IDX_MACRO_ICON_RETURN;
        default: return IDX_MACRO_ICON_MEDIA;
      }
    default: break;
  }
  const uint8_t press = c & 0x7F;
  if (press >= 0x78 && press <= 0x7D) return release ? IDX_MACRO_ICON_BUTTON_UP : IDX_MACRO_ICON_BUTTON_DOWN;
  return release ? IDX_MACRO_ICON_KEY_UP : IDX_MACRO_ICON_KEY_DOWN;
}

int MacroPagePicture(const MacroEditorState& s) {
  return s.insertPage && !InsertsKeys(s.insertPosition) ? 374 : 373;
}

}  // namespace pelmo
