#pragma once
// What the lighting dialog (700) does with its values, without a window: the
// colours of the mouse's two lighting zones for one profile, the colour
// square they are picked from (built from a hue) and its click rule, the
// live commands of Apply, OK's result and Cancel's restore of the changed
// bytes.

#include <array>
#include <cstdint>
#include <optional>

#include "dialogs/settings_dialog_deps.h"
#include "profiles/profile_settings.h"

namespace pelmo {

struct Colour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

class LightingDialogCore {
 public:
  static constexpr int kZones = 2;
  // The colour square in dialog coordinates; clicks are taken on
  // x 328..584, y 79..335 (one pixel more than the square on each axis).
  static constexpr int kSquareX = 328;
  static constexpr int kSquareY = 79;
  static constexpr int kSquareSize = 256;
  static constexpr int kMarkerRadius = 5;
  // The hue strip under the slider: the hue of slider position y is the
  // picture's pixel at (kHueX, y + kSquareY).
  static constexpr int kHueX = 615;
  static constexpr int kHueMax = 260;
  static constexpr int kHueStart = 1;

  LightingDialogCore(int profile, const SettingsDialogDeps& deps);

  // Reads the six colour cells into the working colours and keeps them for
  // Cancel (profile 0..4 with a device object only).
  void Init();

  // The colour of pixel (x, y) of the square built from `hue` (0..255 each).
  static Colour SquarePixel(const Colour& hue, int x, int y);
  // Where the marker's centre goes for a click at dialog (x, y).
  static void MarkerCentre(int x, int y, int* cx, int* cy);
  static bool InSquare(int x, int y);

  // Zone buttons: false when the zone is already selected (nothing to do).
  bool SelectZone(int zone);
  void SetHue(const Colour& hue) { hue_ = hue; }

  // A left click at dialog (x, y). False when the click is not the square's
  // (the window handles it). True when taken; then picked() says whether a
  // colour was taken (a zone was selected).
  bool OnSquareClick(int x, int y);

  void Apply();
  // Makes the working colours the result (Result()), which the main window
  // stores into the profile's cells, and unpublishes the window.
  void OK();
  // The profile as read at opening, with OK's colours.
  const std::optional<ProfileSettings>& Result() const { return result_; }
  static constexpr ProfileChanges kEditedFields = kChangeColours;
  // Sends the opening value of every byte that differs and unpublishes.
  // Sends back what was read at opening where live commands changed it.
  // False when a command of the restore failed: the mouse may still run the
  // tried values, and the user must be told (RestoreFailed()).
  bool Cancel();
  bool RestoreFailed() const { return restoreFailed_; }
  // WM_UI_NOTIFY; true when the zone buttons must be repainted.
  bool OnUiNotify(uint32_t code, intptr_t lParam);

  int profile() const { return profile_; }
  int selectedZone() const { return zone_; }
  const Colour& hue() const { return hue_; }
  const Colour& working(int zone) const { return working_[static_cast<size_t>(zone & 1)]; }
  const Colour& opening(int zone) const { return opening_[static_cast<size_t>(zone & 1)]; }
  const Colour& previous(int zone) const { return previous_[static_cast<size_t>(zone & 1)]; }
  bool changed() const { return changed_; }
  // A colour differs from the opening one (picked, or tried on the mouse).
  bool Edited() const { return changed_ || working_ != opening_; }
  bool hasMarker() const { return hasMarker_; }
  int markerX() const { return markerX_; }
  int markerY() const { return markerY_; }

  // Profile offsets of zone z's red, green and blue.
  static int ColourOffset(int zone, int channel);

 private:
  bool HasProfile() const;
  static uint8_t Channel(const Colour& c, int channel);

  SettingsDialogDeps deps_;
  int profile_;
  ProfileSettings opened_;
  std::optional<ProfileSettings> result_;  // set by OK
  std::array<Colour, kZones> working_{};
  std::array<Colour, kZones> opening_{};
  std::array<Colour, kZones> previous_{};
  int zone_ = -1;
  Colour hue_{255, 0, 0};
  bool hasMarker_ = false;
  int markerX_ = 0, markerY_ = 0;
  bool changed_ = false;
  bool restoreFailed_ = false;
};

}  // namespace pelmo
