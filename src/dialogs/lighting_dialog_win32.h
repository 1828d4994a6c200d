#pragma once
// CSkinLedDlg: the lighting dialog (700). The colours and what is sent to the
// mouse are LightingDialogCore's; this window draws the colour square from
// the hue under the slider, the marker, the swatches and the leader lines,
// and paints each zone button in its colour.

#include <windows.h>

#include <array>
#include <vector>

#include "dialogs/lighting_dialog.h"
#include "dialogs/lighting_picture.h"
#include "dialogs/settings_dialog_win32.h"
#include "skin/bitmap_slider_win32.h"

namespace pelmo {

class CSkinLedDlg : public CSettingsDialogWin32 {
 public:
  CSkinLedDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store);
  const LightingDialogCore& Core() const { return core_; }

 protected:
  bool Edited() const override { return core_.Edited(); }
  bool OnInit() override;
  std::vector<PlacedText> BackgroundWords() const override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override;
  void OnCancel() override;
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PaintOver(HDC dc) override;

 private:
  void TakeHue(int position);
  void BuildSquare();
  void ShowZoneButtons();
  void SelectZone(int zone);
  void RedrawLeader(int zone);
  bool LeaderShown(int zone) const { return zone == core_.selectedZone() || zone == hoveredZone_; }
  // The mouse picture in the zones' working colours, with their numbers.
  void TintMousePicture();
  void PaintMousePicture(HDC dc);

  LightingDialogCore core_;
  CRegistryStore& store_;
  CHoverButtonEx ok_, cancel_, apply_;
  std::array<CPelmoHoverButton, 2> zones_;
  CBitmapSliderEx2 hue_;
  Bitmap square_;  // the 256 x 256 square of the current hue
  static constexpr size_t kZoneAreaCount = std::size(lighting_picture::kZoneAreas);
  std::array<std::vector<Colour>, kZoneAreaCount> zonePicture_;  // the picture's own pixels
  std::array<Bitmap, kZoneAreaCount> zoneTint_;                  // the same in the zone's colour
  std::array<Colour, 2> tintedWith_{};
  bool tinted_ = false;
  Font badgeFont_;
  int hoveredZone_ = -1;
};

}  // namespace pelmo
