/*
 * Keeps the lighting dialog's colours for one profile, apart from any window. Init reads the
 * profile's two zone colours into working, opening and previous copies. A square click turns the
 * current hue and the click point into a colour for the selected zone. Apply sends all six colour
 * bytes live, and OK builds the result from the opened profile. Cancel sends back the opening
 * value of each byte that differs, and the window reads the copies through the getters.
 */
#include "dialogs/lighting_dialog.h"

#include <algorithm>

#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {

LightingDialogCore::LightingDialogCore(int profile, const SettingsDialogDeps& deps)
    : deps_(deps), profile_(profile) {
  // A missing clock or poster falls back to the platform ones, so Apply and Cancel use deps_.clock
  // without a null check.
  if (!deps_.clock) deps_.clock = &DefaultClock();
  if (!deps_.poster) deps_.poster = &PlatformPoster();
}

int LightingDialogCore::ColourOffset(int zone, int channel) {
  // Any zone other than 0 takes zone 1's cells; channels 0, 1 and 2 add red, green and blue.
  return (zone == 0 ? kOffColour0 : kOffColour1) + channel;
}

// Only the mouse's five profiles have colour cells; any other index (the
// main window's 5 says "no profile") leaves the dialog reading, sending and
// storing nothing.
bool LightingDialogCore::HasProfile() const { return profile_ >= 0 && profile_ < kProfileCount; }

uint8_t LightingDialogCore::Channel(const Colour& c, int channel) {
  // Any channel other than 0 or 1 reads blue.
  return channel == 0 ? c.red : channel == 1 ? c.green : c.blue;
}

void LightingDialogCore::Init() {
  if (!deps_.trevi || !HasProfile()) return;
  opened_ = ReadProfileSettings(*deps_.trevi, profile_);
  for (int z = 0; z < kZones; ++z) {
    const Rgb& c = opened_.colours[static_cast<size_t>(z)];
    working_[static_cast<size_t>(z)] = Colour{c.red, c.green, c.blue};
  }
  // All three copies start equal, so Edited() is false and both swatches match until a colour is
  // picked.
  opening_ = working_;
  previous_ = working_;
}

Colour LightingDialogCore::SquarePixel(const Colour& hue, int x, int y) {
  x = std::clamp(x, 0, kSquareSize - 1);
  y = std::clamp(y, 0, kSquareSize - 1);
  // The column starts between white (x = 0, every channel 256) and the hue.
  int c[3];
  for (int i = 0; i < 3; ++i) {
    const int h = Channel(hue, i);
    // With hue (255, 0, 0), x = 0 gives 256 in every channel and x = 255 gives (255, 1, 1); values
    // above 255 are cut to 255 when the colour is made.
    c[i] = h + (256 - h) * (256 - x) / 256;
  }
  // Row 0 is already one step darker than the column's start.
  int steps = y + 1;
  // A light column loses the same amount from every channel, floored at 0: hue (255, 0, 0), x =
  // 255, y = 0 sums to 257 and becomes (254, 0, 0).
  if (c[0] + c[1] + c[2] > 256) {
    for (int& v : c) v = std::max(0, v - steps);
  } else {
    // A dark column darkens one channel at a time: red, then green, then blue.
    for (int& v : c) {
      const int take = std::min(v, steps);
      v -= take;
      steps -= take;
    }
  }
  auto byte = [](int v) { return static_cast<uint8_t>(std::min(v, 255)); };
  return Colour{byte(c[0]), byte(c[1]), byte(c[2])};
}

bool LightingDialogCore::InSquare(int x, int y) {
  // Both ends are inclusive, so each axis takes 257 positions.
  return x >= kSquareX && x <= kSquareX + kSquareSize && y >= kSquareY && y <= kSquareY + kSquareSize;
}

// Keeps the whole marker circle inside the square: the centre stays within x 333..579 and y
// 84..330.
void LightingDialogCore::MarkerCentre(int x, int y, int* cx, int* cy) {
  *cx = std::clamp(x, kSquareX + kMarkerRadius, kSquareX + kSquareSize - kMarkerRadius);
  *cy = std::clamp(y, kSquareY + kMarkerRadius, kSquareY + kSquareSize - kMarkerRadius);
}

bool LightingDialogCore::SelectZone(int zone) {
  if (zone < 0 || zone >= kZones || zone == zone_) return false;
  zone_ = zone;
  return true;
}

bool LightingDialogCore::OnSquareClick(int x, int y) {
  if (!InSquare(x, y)) return false;
  // A square click with no zone selected is still taken, so the window does not handle it, but
  // nothing changes.
  if (zone_ < 0) return true;
  // The clicks one pixel beyond the square's last row and column take its
  // edge colour rather than the background's.
  const Colour picked = SquarePixel(hue_, x - kSquareX, y - kSquareY);
  // previous_ keeps the colour this click replaces, for the old swatch.
  previous_[zone_] = working_[zone_];
  working_[zone_] = picked;
  MarkerCentre(x, y, &markerX_, &markerY_);
  hasMarker_ = true;
  changed_ = true;
  return true;
}

void LightingDialogCore::Apply() {
  CIcTrevi* trevi = deps_.trevi;
  if (!trevi || !HasProfile()) return;
  // Every zone's three bytes are sent, changed or not, with a pause after each.
  for (int z = 0; z < kZones; ++z) {
    for (int ch = 0; ch < 3; ++ch) {
      trevi->SetProfileByte(static_cast<uint8_t>(ColourOffset(z, ch)), Channel(working_[z], ch));
      deps_.clock->SleepMs(kLiveCommandPauseMs);
    }
  }
  trevi->SendRaw(kRestoreLedReport);
  // The zone is deselected and changed_ cleared, but opening_ is left alone, so a later Cancel
  // still restores the colours read at Init.
  zone_ = -1;
  changed_ = false;
}

void LightingDialogCore::OK() {
  if (deps_.trevi && HasProfile()) {
    // Only the colours are replaced; the other fields stay as read at Init, and nothing is sent to
    // the mouse here.
    ProfileSettings result = opened_;
    for (int z = 0; z < kZones; ++z) {
      const Colour& c = working_[static_cast<size_t>(z)];
      result.colours[static_cast<size_t>(z)] = Rgb{c.red, c.green, c.blue};
    }
    result_ = result;
  }
  if (deps_.store) UnpublishWindow(*deps_.store, kLedEditHandle);
}

bool LightingDialogCore::Cancel() {
  CIcTrevi* trevi = deps_.trevi;
  bool ok = true;
  if (trevi && HasProfile()) {
    bool sent = false;
    for (int z = 0; z < kZones; ++z) {
      for (int ch = 0; ch < 3; ++ch) {
        const uint8_t now = Channel(working_[z], ch);
        const uint8_t then = Channel(opening_[z], ch);
        // Working colours are compared with opening ones, so a channel is sent back whenever it
        // differs, whether or not Apply sent it.
        if (now == then) continue;
        ok &= trevi->SetProfileByte(static_cast<uint8_t>(ColourOffset(z, ch)), then);
        deps_.clock->SleepMs(kLiveCommandPauseMs);
        sent = true;
      }
    }
    // The restore report goes out only after at least one byte was sent.
    if (sent) ok &= trevi->SendRaw(kRestoreLedReport);
  }
  if (deps_.store) UnpublishWindow(*deps_.store, kLedEditHandle);
  restoreFailed_ = !ok;
  return ok;
}

bool LightingDialogCore::OnUiNotify(uint32_t code, intptr_t lParam) {
  // A profile switch is handed to the main window; other codes do nothing.
  if (code == kUiProfileSwitch) HandSwitchToMainWindow(deps_, lParam);
  return false;
}

}  // namespace pelmo
