// The macro editor's recorder: turns the keystrokes and mouse clicks that the
// editor's thread hooks see into lines of the instruction list, with the
// delays between them. No windows here: the editor installs the hooks and
// hands each event to OnKey or OnMouse; time comes from a RecorderTimeSource.
#pragma once

#include <cstdint>
#include <string_view>

#include "buttons/vocabulary.h"
#include "device/clock.h"
#include "macros/macro_list.h"

namespace pelmo {

// Delay modes of the record and insert pages.
enum class DelayMode : uint8_t { kAutomatic = 0, kFixed = 1, kNone = 2 };

// The system time as the recorder reads it (UTC), day of month down to
// milliseconds.
struct RecorderTime {
  int day = 1;  // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class RecorderTimeSource {
 public:
  virtual ~RecorderTimeSource() = default;
  virtual RecorderTime Now() = 0;
};

// `start` plus the clock's time, in months of `daysInMonth` days: the time
// source of tests, driven by a FakeClock.
class ClockTimeSource final : public RecorderTimeSource {
 public:
  ClockTimeSource(Clock& clock, RecorderTime start, int daysInMonth = 31)
      : clock_(clock), start_(start), daysInMonth_(daysInMonth) {}
  RecorderTime Now() override;

 private:
  Clock& clock_;
  RecorderTime start_;
  int daysInMonth_;
};

// Milliseconds from `previous` to `now`, at most 10 s. A time before the
// previous one is a new month: the previous event's day is added to it.
// Never negative.
uint32_t MeasureInterval(const RecorderTime& previous, const RecorderTime& now);
inline constexpr uint32_t kIntervalCap = 10000;

// The number in a fixed-delay edit when a recording starts: empty is 0;
// decimal digits, or hexadecimal after "0x"; "+" and "-" restart the number
// with their sign; a blank or comma after another character restarts it;
// anything else makes it 0. At most the first 8 characters count.
int32_t ParseDelayNumber(std::u16string_view text);

// The delay edits hold 1..9999 or nothing: a text that begins with "0" or
// holds anything but digits becomes "1". True when `text` was replaced.
bool FixDelayEditText(std::u16string& text);

// Mouse events of the editor's windows, as recorded codes.
inline constexpr uint8_t kRecLeftDown = 0x78;
inline constexpr uint8_t kRecRightDown = 0x79;
inline constexpr uint8_t kRecMiddleDown = 0x7A;
inline constexpr uint8_t kRecBackDown = 0x7B;
inline constexpr uint8_t kRecForwardDown = 0x7C;
inline constexpr uint8_t kRecWheelTowardsUser = 0x7E;
inline constexpr uint8_t kRecWheelAway = 0xFE;

class MacroRecorder {
 public:
  // Recording states.
  static constexpr int kIdle = 0;
  static constexpr int kInsertBefore = 1;
  static constexpr int kInsertAfter = 2;
  static constexpr int kAtEnd = 3;

  enum class Result {
    kIgnored,     // not an event the recorder takes: pass it on
    kRecorded,    // taken (also when it only updated state): swallow it
    kBufferFull,  // the budget ran out: the recording has stopped, show message 12
  };

  MacroRecorder(MacroList& list, RecorderTimeSource& time) : list_(list), time_(&time) {}

  void SetTimeSource(RecorderTimeSource& time) { time_ = &time; }
  void SetLayout(const KeyLayout& layout) { layout_ = layout; }

  // Starts a recording (the hooks are installed). Recording at the end, or
  // inserting before (the selected line is the anchor) or after the selected
  // line. Delays are on unless the mode is kNone.
  void StartAtEnd(DelayMode mode, int32_t fixedDelay);
  void StartInsert(bool before, DelayMode mode, int32_t fixedDelay);
  // Ends it: the time until now becomes the last line's delay.
  void Stop();

  Result OnMouse(uint8_t code);
  // A keystroke of the keyboard hook (`flags` as there), or one the hook
  // library forwarded (flags = the release bit alone).
  Result OnKey(uint32_t virtualKey, uint32_t flags);

  int State() const { return state_; }
  bool Recording() const { return state_ != kIdle; }
  bool Inserting() const { return inserting_; }
  // Set when a delay was added to an existing line while inserting.
  bool TakeModified() {
    const bool m = modified_;
    modified_ = false;
    return m;
  }

 private:
  void BeginCommon(int state, DelayMode mode, int32_t fixedDelay);
  uint32_t Measure();
  bool DelayStep();
  Result Finish(bool ok);
  bool AddDelay(int32_t ms);
  int Place(uint8_t code, int32_t value = 0);
  bool Record(uint8_t code, int32_t value = 0);
  int LastPlaced() const;
  bool PressStandsBefore(uint8_t pressCode) const;

  MacroList& list_;
  RecorderTimeSource* time_;
  KeyLayout layout_;
  int state_ = kIdle;
  bool inserting_ = false;
  DelayMode mode_ = DelayMode::kAutomatic;
  int32_t fixedDelay_ = 1;
  bool modified_ = false;
  // The clock: the previous event, whether one was measured, and whether
  // the delays have started.
  RecorderTime previous_{};
  bool timing_ = false;  // an interval was measured since the start
  bool started_ = false;
  bool recordedAny_ = false;
  uint32_t lastKeyDown_ = 0;
  bool altGrActive_ = false;
};

}  // namespace pelmo
