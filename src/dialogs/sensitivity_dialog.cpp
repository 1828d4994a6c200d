#include "dialogs/sensitivity_dialog.h"

#include <algorithm>

#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {
namespace {

// Level picture bases by level count 1..4, without and with separate X and Y.
constexpr int kPictureBase[2][5] = {{0, 205, 203, 200, 196}, {0, 215, 213, 210, 206}};

// Click areas of the four level cards (dialog x, inclusive) and the picture.
struct Span {
  int from, to;
};
constexpr Span kCardX[4] = {{62, 131}, {178, 247}, {296, 365}, {414, 483}};
constexpr Span kPictureXSpan{62, 483};
constexpr Span kPictureYSpan{111, 188};
constexpr int kLowerBandY = 175;

// The number a text starts with, reading at most kEditReadChars characters
// and stopping at the first non-digit.
int LeadingNumber(std::u16string_view text) {
  int n = 0;
  const size_t limit = std::min<size_t>(text.size(), SensitivityDialogCore::kEditReadChars);
  for (size_t i = 0; i < limit && text[i] >= u'0' && text[i] <= u'9'; ++i) n = n * 10 + (text[i] - u'0');
  return n;
}

uint8_t ClampValue(int v) {
  return static_cast<uint8_t>(std::clamp(v, SensitivityDialogCore::kMinValue, SensitivityDialogCore::kMaxValue));
}

}  // namespace

SensitivityDialogCore::SensitivityDialogCore(int profile, const SettingsDialogDeps& deps)
    : deps_(deps), profile_(profile) {
  if (!deps_.clock) deps_.clock = &DefaultClock();
  if (!deps_.poster) deps_.poster = &PlatformPoster();
}

int SensitivityDialogCore::Base() const { return ProfileBase(profile_); }

void SensitivityDialogCore::Pause() { deps_.clock->SleepMs(kLiveCommandPauseMs); }

void SensitivityDialogCore::Init() {
  CIcTrevi* trevi = deps_.trevi;
  liveChanged_ = false;
  if (trevi) {
    const bool verticalFirst = VerticalFirst(*trevi);
    xOffset_ = verticalFirst ? 1 : 0;
    yOffset_ = verticalFirst ? 0 : 1;
    if (profile_ < 0) profile_ = trevi->CellValue(kCellActiveProfile) & 0x0F;
  }
  if (trevi && HasProfile()) {
    opened_ = ReadProfileSettings(*trevi, profile_);
    rateCode_ = static_cast<uint8_t>(opened_.reportInterval & 0x0F);
    tuning_ = opened_.sensorTuning;
    levelsByte0_ = static_cast<uint8_t>(opened_.levelCount << 4 | opened_.activeLevel);
    count_ = opened_.levelCount;
    active_ = opened_.activeLevel;
    levels_ = opened_.levels;
  }
  shownRateCode_ = rateCode_;
  rateCode0_ = rateCode_;
  tuning0_ = tuning_;
  levels0_ = levels_;
  xySwitch_ = HasProfile() && deps_.store && deps_.store->ReadNumber(XYSwitchName(profile_)) == 1;
  xySwitch0_ = xySwitch_;
  // A count above 4 is cut to 4. A mouse that reports no level at all, or
  // an active level beyond its count, would leave the dialog without a
  // level to show or a picture to draw: it shows level 1 of 1 instead, and
  // Cancel still gives the mouse back the byte it had.
  count_ = std::clamp(count_, 1, kLevels);
  if (active_ >= count_) active_ = count_ - 1;
}

// ---- arithmetic ----

std::u16string SensitivityDialogCore::ValidateEditText(std::u16string_view typed) {
  std::u16string text(typed);
  // Each refusal takes the last character off; the edit validates its new
  // text again, so this runs until the text is accepted.
  while (true) {
    const int n = LeadingNumber(text);
    if (n > kMaxDpi) return u"8200";
    const size_t k = std::min<size_t>(text.size(), kEditReadChars);
    int lowest = 0;
    if (k >= 2) {
      lowest = 1;
      for (size_t i = 1; i < k; ++i) lowest *= 10;
    }
    const bool accepted = n >= lowest && (n != 0 || text.empty() || text[0] == u'0');
    if (accepted) return text;
    text.pop_back();
  }
}

int SensitivityDialogCore::ValueOfText(std::u16string_view text) {
  const int n = LeadingNumber(text);
  if (n <= kDpiStep) return kMinValue;
  if (n < kMaxDpi) return n / kDpiStep;
  return kMaxValue;
}

std::u16string SensitivityDialogCore::TextOfValue(int value) {
  const std::string digits = std::to_string(value * kDpiStep);
  return std::u16string(digits.begin(), digits.end());
}

int SensitivityDialogCore::LevelPicture(int count, int active, bool xySwitch) {
  count = std::clamp(count, 1, kLevels);
  active = std::clamp(active, 0, count - 1);
  return kPictureBase[xySwitch ? 1 : 0][count] + active;
}

int SensitivityDialogCore::tuningPosition() const {
  return (tuning_ & 0x20) ? (tuning_ & 0x1F) : kTuningDefault;
}

// ---- edits, sliders, buttons ----

std::u16string SensitivityDialogCore::OnEditChanged(EditKind kind, int level, std::u16string_view typed) {
  std::u16string text = ValidateEditText(typed);
  if (level < 0 || level >= kLevels) return text;
  const uint8_t value = static_cast<uint8_t>(ValueOfText(text));
  Pair& pair = levels_[level];
  if (kind != EditKind::kY) pair.x = value;
  if (kind != EditKind::kX) pair.y = value;
  active_ = level;
  return text;
}

bool SensitivityDialogCore::OnEditFocus(int level) {
  if (level < 0 || level >= count_ || level == active_) return false;
  active_ = level;
  return true;
}

void SensitivityDialogCore::OnValueSlider(SliderKind kind, int position) {
  const uint8_t value = ClampValue(position);
  Pair& pair = levels_[active_];
  if (kind != SliderKind::kY) pair.x = value;
  if (kind != SliderKind::kX) pair.y = value;
}

void SensitivityDialogCore::OnTuningSlider(int position) {
  if (position < 0 || position > kTuningMax) position = kTuningDefault;
  tuning_ = static_cast<uint8_t>((tuning_ & 0xE0) | (position & 0x1F) | 0x20);
}

void SensitivityDialogCore::OnRateButton(int index) {
  if (index < 0 || index >= static_cast<int>(kRateCodes.size())) return;
  rateCode_ = kRateCodes[index];
  shownRateCode_ = rateCode_;
  if (!deps_.trevi) return;
  liveChanged_ = true;
  deps_.trevi->SetProfileByte(kOffReportInterval, rateCode_);
}

void SensitivityDialogCore::SetCount(int count) {
  count_ = std::clamp(count, 1, kLevels);
  if (count_ - 1 < active_) active_ = count_ - 1;
}

int SensitivityDialogCore::LevelAt(int x, int y) const {
  if (x < kPictureXSpan.from || x > kPictureXSpan.to || y < kPictureYSpan.from || y > kPictureYSpan.to) return -1;
  int level = -1;
  for (int l = 0; l < kLevels; ++l) {
    const int from = l == 0 ? kPictureXSpan.from : kCardX[l].from;
    if (x >= from && x <= kCardX[l].to && count_ > l) level = l;
  }
  // The lower band of a card answers only up to the active level.
  if (level >= 1 && y >= kLowerBandY && active_ < level) return -1;
  return level;
}

int SensitivityDialogCore::OnPictureClick(int x, int y) {
  const int level = LevelAt(x, y);
  if (level >= 0) active_ = level;
  return level;
}

// ---- Apply, OK, Cancel ----

void SensitivityDialogCore::WriteXYSwitch(bool on) {
  if (HasProfile() && deps_.store) deps_.store->WriteNumber(XYSwitchName(profile_), on ? 1 : 0);
}

void SensitivityDialogCore::LiveApply() {
  CIcTrevi& trevi = *deps_.trevi;
  if (!xySwitch_) {
    for (Pair& p : levels_) p.y = p.x;
  }
  WriteXYSwitch(xySwitch_);
  for (int l = 0; l < kLevels; ++l) {
    trevi.SetProfileByte(static_cast<uint8_t>(kOffSensitivity + 2 * l + xOffset_), levels_[l].x);
    Pause();
    trevi.SetProfileByte(static_cast<uint8_t>(kOffSensitivity + 2 * l + yOffset_), levels_[l].y);
    Pause();
  }
  trevi.SetProfileByte(kOffLevels, LevelsByte());
  trevi.SelectLevel(static_cast<uint8_t>(active_));
  trevi.SetProfileByte(kOffSensorTuning, tuning_);
  for (int i = 0; i < kTuningRepeats; ++i) {
    if (i > 0) Pause();
    trevi.SetTuningRegister(tuning_ & 0x1F);
  }
}

void SensitivityDialogCore::Apply() {
  if (!deps_.trevi) return;
  LiveApply();
  liveChanged_ = true;
}

bool SensitivityDialogCore::OK() {
  CIcTrevi* trevi = deps_.trevi;
  if (!trevi) return false;
  // With X and Y together the pair holds one value: the Y byte takes X
  // before anything is stored, so the image, the mouse and the switch agree
  // even when the pair was read with two different bytes.
  if (!xySwitch_) {
    for (Pair& p : levels_) p.y = p.x;
  }
  if (HasProfile()) {
    ProfileSettings result = opened_;
    result.levelCount = count_;
    result.activeLevel = active_;
    result.levels = levels_;
    result.reportInterval = rateCode_;
    result.sensorTuning = tuning_;
    result_ = result;
  }
  if (deps_.store) UnpublishWindow(*deps_.store, kConfigureHandle);
  LiveApply();
  if (HasProfile() && deps_.store) {
    // The display program hears the active level's pair in the mouse's order.
    const Pair& pair = levels_[static_cast<size_t>(active_)];
    const uint8_t first = xOffset_ == 0 ? pair.x : pair.y;
    const uint8_t second = xySwitch_ ? (xOffset_ == 0 ? pair.y : pair.x) : first;
    PostOsdNotify(*deps_.store, kOsdSensitivity, OsdSensitivityParam(first, second, profile_, active_),
                  *deps_.poster);
  }
  return true;
}

bool SensitivityDialogCore::Cancel() {
  bool sent = true;
  if (liveChanged_) {
    CIcTrevi* trevi = deps_.trevi;
    if (trevi) {
      for (int l = 0; l < kLevels; ++l) {
        sent &= trevi->SetProfileByte(static_cast<uint8_t>(kOffSensitivity + 2 * l + xOffset_), levels0_[l].x);
        Pause();
        sent &= trevi->SetProfileByte(static_cast<uint8_t>(kOffSensitivity + 2 * l + yOffset_), levels0_[l].y);
        Pause();
      }
      sent &= trevi->SetProfileByte(kOffLevels, levelsByte0_);
    }
    WriteXYSwitch(xySwitch0_);
    liveChanged_ = false;
    if (trevi) {
      sent &= trevi->SetProfileByte(kOffSensorTuning, tuning0_);
      sent &= trevi->SetProfileByte(kOffReportInterval, rateCode0_);
      for (int i = 0; i < kTuningRepeats; ++i) {
        if (i > 0) Pause();
        sent &= trevi->SetTuningRegister(tuning0_ & 0x1F);
      }
    }
  }
  if (deps_.store) UnpublishWindow(*deps_.store, kConfigureHandle);
  restoreFailed_ = !sent;
  return sent;
}

bool SensitivityDialogCore::OnUiNotify(uint32_t code, intptr_t lParam) {
  switch (code) {
    case kUiProfileSwitch:
      HandSwitchToMainWindow(deps_, lParam);
      return false;
    case kUiLevelChanged: {
      // Pelmo never sends this; programs beside it that watch the level
      // buttons do, and the open dialog follows them.
      const int p = static_cast<int>((lParam >> 4) & 0x0F);
      const int level = static_cast<int>(lParam & 0x0F);
      // A level the profile does not use would have no card to mark.
      if (p > 9 || level > 3 || p != profile_ || level >= count_) return false;
      if (deps_.trevi) {
        const int address = Base() + kOffLevels;
        const int cell = deps_.trevi->CellValue(address);
        // The mouse already runs on this level: valid and clean.
        deps_.trevi->StoreRead(address, static_cast<uint8_t>((cell & 0xF0) | level));
      }
      active_ = level;
      return true;
    }
    case kUiReportInterval: {
      static constexpr int kCodes[4] = {1, 2, -1, 8};
      const int c = kCodes[lParam & 0x03];
      if (c < 0) return false;
      rateCode_ = static_cast<uint8_t>(c);
      shownRateCode_ = rateCode_;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace pelmo
