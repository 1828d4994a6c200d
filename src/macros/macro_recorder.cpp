#include "macros/macro_recorder.h"

#include <algorithm>

#include "macros/recorder_keys.h"

namespace pelmo {

namespace {

constexpr int64_t kMsPerDay = 86400000;

int64_t MonthMs(const RecorderTime& t) {
  return ((int64_t{t.day} * 86400 + t.hour * 3600 + t.minute * 60 + t.second) * 1000) + t.millisecond;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

RecorderTime ClockTimeSource::Now() {
  const int64_t days = std::max(daysInMonth_, 1);
  int64_t total = (int64_t{start_.day} - 1) * kMsPerDay +
                  ((int64_t{start_.hour} * 3600 + start_.minute * 60 + start_.second) * 1000) +
                  start_.millisecond + static_cast<int64_t>(clock_.NowMs());
  total %= days * kMsPerDay;
  RecorderTime t;
  t.day = static_cast<int>(total / kMsPerDay) + 1;
  total %= kMsPerDay;
  t.hour = static_cast<int>(total / 3600000);
  t.minute = static_cast<int>(total / 60000 % 60);
  t.second = static_cast<int>(total / 1000 % 60);
  t.millisecond = static_cast<int>(total % 1000);
  return t;
}

uint32_t MeasureInterval(const RecorderTime& previous, const RecorderTime& now) {
  const int64_t before = MonthMs(previous);
  int64_t after = MonthMs(now);
  // Only the day of the month is kept, so the first day of a new month
  // comes out earlier than the last day of the old one.
  if (after < before) after += int64_t{previous.day} * kMsPerDay;
  return static_cast<uint32_t>(std::clamp<int64_t>(after - before, 0, kIntervalCap));
}

int32_t ParseDelayNumber(std::u16string_view text) {
  text = text.substr(0, 8);
  int64_t value = 0;
  bool negative = false;
  int base = 10;
  char16_t previous = 0;
  for (char16_t c : text) {
    const int hex = HexValue(c);
    if (hex >= 0 && hex < base) {
      value = std::min<int64_t>(value * base + hex, 0x7FFFFFFF);
    } else if ((c == u'x' || c == u'X') && previous == u'0' && value == 0 && base == 10) {
      base = 16;
    } else if (c == u'+' || c == u'-') {
      value = 0;
      base = 10;
      negative = c == u'-';
    } else if (c == u' ' || c == u',') {
      if (previous != 0 && previous != u' ' && previous != u',') {
        value = 0;
        base = 10;
        negative = false;
      }
    } else {
      return 0;
    }
    previous = c;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

bool FixDelayEditText(std::u16string& text) {
  if (text.empty()) return false;
  if (text[0] != u'0' && std::all_of(text.begin(), text.end(), IsDigit)) return false;
  text = u"1";
  return true;
}

// ---------------------------------------------------------------------------

void MacroRecorder::BeginCommon(int state, DelayMode mode, int32_t fixedDelay) {
  state_ = state;
  mode_ = mode;
  fixedDelay_ = fixedDelay;
  timing_ = false;
  started_ = false;
  recordedAny_ = false;
  altGrActive_ = false;
  lastKeyDown_ = 0;
  list_.SetDelaysEnabled(mode != DelayMode::kNone);
}

void MacroRecorder::StartAtEnd(DelayMode mode, int32_t fixedDelay) {
  BeginCommon(kAtEnd, mode, fixedDelay);
  inserting_ = false;
}

void MacroRecorder::StartInsert(bool before, DelayMode mode, int32_t fixedDelay) {
  BeginCommon(before ? kInsertBefore : kInsertAfter, mode, fixedDelay);
  inserting_ = true;
}

void MacroRecorder::Stop() {
  if (state_ == kIdle) return;
  // The time until STOP belongs to the last line. A fixed delay goes there
  // too, so every recorded line carries it, as the list then shows.
  if (started_ || (mode_ == DelayMode::kFixed && recordedAny_)) DelayStep();
  state_ = kIdle;
}

uint32_t MacroRecorder::Measure() {
  const RecorderTime now = time_->Now();
  const uint32_t interval = MeasureInterval(previous_, now);
  previous_ = now;
  timing_ = true;
  return interval;
}

// Before each event: the delay between the previous event and this one
// goes to the line recorded last. False when the budget ran out.
bool MacroRecorder::DelayStep() {
  if (!list_.DelaysEnabled()) return true;
  int32_t delay = 0;
  if (mode_ == DelayMode::kFixed) {
    delay = fixedDelay_;
  } else if (timing_) {
    // Half the measured interval: the key is held about as long as the
    // hand takes between keys, and replaying faster than typed is wanted.
    delay = static_cast<int32_t>(Measure() / 2);
  } else {
    Measure();
    started_ = true;
    return true;
  }
  return AddDelay(delay);
}

bool MacroRecorder::AddDelay(int32_t ms) {
  if (!inserting_) {
    if (ms > 0 && list_.AppendLine(kOpDelay, ms) == MacroList::kOverBudget) return false;
    return true;
  }
  if (!started_) {
    started_ = true;
    return true;
  }
  if (ms <= 0 || list_.SingleSelectedRow() < 0) return true;
  // The line recorded last: before the anchor, or the selected line itself.
  const bool done = state_ == kInsertBefore
                        ? list_.AddDelay(static_cast<uint32_t>(ms)) == 1
                        : list_.InsertLine(MacroList::kAfterSelected, kOpDelay, ms) >= 0;
  if (done) modified_ = true;
  return true;
}

// Adds the line where the recording puts it; the index of the new line, -1
// when there is no place for it, or kOverBudget.
int MacroRecorder::Place(uint8_t code, int32_t value) {
  if (state_ == kAtEnd) {
    const int r = list_.AppendLine(code, value);
    if (r >= 0) list_.Select(r);
    return r;
  }
  const int row = list_.SingleSelectedRow();
  if (row < 0) return -1;
  if (state_ == kInsertBefore) {
    // The anchor stays selected, so successive events land in order in
    // front of it.
    const int r = list_.InsertLine(MacroList::kBeforeSelected, code, value);
    if (r == MacroList::kOverBudget) return r;
    if (r <= 0) return -1;
    list_.Select(r);
    return r - 1;
  }
  const bool last = row == list_.Count() - 1;
  const int r = list_.InsertLine(MacroList::kAfterSelected, code, value);
  if (r == MacroList::kOverBudget) return r;
  if (r <= 0 && !last) return -1;
  const int added = last ? r : r - 1;
  list_.Select(added);
  return added;
}

bool MacroRecorder::Record(uint8_t code, int32_t value) {
  if (!DelayStep()) return false;
  const int r = Place(code, value);
  if (r == MacroList::kOverBudget) return false;
  if (r >= 0) recordedAny_ = true;
  return true;
}

int MacroRecorder::LastPlaced() const {
  if (state_ == kAtEnd) return list_.Count() - 1;
  const int row = list_.SingleSelectedRow();
  if (row < 0) return -1;
  return state_ == kInsertBefore ? row - 1 : row;
}

// Scans back from the line recorded last: a press of the key answers yes,
// its release no.
bool MacroRecorder::PressStandsBefore(uint8_t pressCode) const {
  const uint8_t releaseCode = static_cast<uint8_t>(pressCode | kReleaseBit);
  for (int i = LastPlaced(); i >= 0; --i) {
    const uint8_t c = list_.Lines()[static_cast<size_t>(i)].code;
    if (c == pressCode) return true;
    if (c == releaseCode) return false;
  }
  return false;
}

MacroRecorder::Result MacroRecorder::Finish(bool ok) {
  if (ok) return Result::kRecorded;
  Stop();
  return Result::kBufferFull;
}

MacroRecorder::Result MacroRecorder::OnMouse(uint8_t code) {
  if (state_ == kIdle) return Result::kIgnored;
  return Finish(Record(code));
}

MacroRecorder::Result MacroRecorder::OnKey(uint32_t virtualKey, uint32_t flags) {
  if (state_ == kIdle) return Result::kIgnored;
  const bool release = key_flags::IsRelease(flags);
  uint32_t vk = virtualKey;
  if (vk == kVkProcessKey) {
    // The input method's own keys of a Japanese keyboard arrive this way.
    if (layout_.layoutCode != kLayoutJapanese) return Result::kIgnored;
    vk = JapaneseProcessKey(flags);
    if (vk == 0) return Result::kIgnored;
  }

  // Windows reports AltGr as Left Control followed by Right Alt: the Left
  // Control line just recorded becomes a Right Alt line, at press and at
  // release.
  bool altGrRewrite = false;
  if (release) {
    lastKeyDown_ = 0;
    if (altGrActive_ && vk == kVkMenu && IsRightAlt(flags)) {
      altGrActive_ = false;
      altGrRewrite = true;
    }
  } else {
    if (vk == lastKeyDown_) return Result::kIgnored;  // auto-repeat
    if (layout_.altGrLayout) {
      if (altGrActive_) {
        if ((vk == kVkMenu && IsRightAlt(flags)) || (vk == kVkControl && IsLeftControl(flags))) {
          return Result::kIgnored;
        }
      } else if (lastKeyDown_ == kVkControl && vk == kVkMenu && IsRightAlt(flags)) {
        altGrActive_ = true;
        altGrRewrite = true;
      }
    }
    lastKeyDown_ = vk;
  }

  const uint8_t code = RecorderKeyCode(vk, flags, layout_);
  if (code == kRecorderIgnored || code == 0xFF) return Result::kIgnored;
  const uint8_t releaseBit = release ? kReleaseBit : 0;

  if (altGrRewrite) {
    const int last = LastPlaced();
    const MacroLine* line = list_.Line(last);
    if (line && line->code == (kLeftControlCode | releaseBit)) {
      list_.ReplaceCode(last, static_cast<uint8_t>(code | releaseBit));
      return Result::kRecorded;
    }
  }

  if (code <= 0x6E || (code >= kLeftControlCode && code <= 0x77)) {
    if (release) {
      // The hooks never see the press of Print Screen, and a recording may
      // start with a key held down: a release gets its press first.
      const bool printScreen = code == kPrintScreenCode && key_flags::ScanField(flags) != 0;
      if ((code != kLeftControlCode && !PressStandsBefore(code)) || printScreen) {
        if (!Record(code)) return Finish(false);
      }
    }
    return Finish(Record(static_cast<uint8_t>(code | releaseBit)));
  }
  // Keys beyond the 7-bit codes travel as a parameter.
  return Finish(Record(release ? kOpKeyByParamUp : kOpKeyByParam, code));
}

}  // namespace pelmo
