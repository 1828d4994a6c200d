/*
 * Builds the configuration page's placement table once and answers lookups over it, and finds the
 * data folder. ConfigPlaces fills a function-local static on first call; PlaceOf searches that
 * table, and IsPictureSized tells Move whether to keep a control's own size.
 */
#include "app/main_frame_internal_win32.h"

#include <shlobj.h>

#include "platform/text.h"
#include "dialogs/label_words_win32.h"
#include "settings/desktop_contract.h"

namespace pelmo::main_frame {

std::vector<PlacedText> ConfigPageWords(const CUiTexts& texts) { return WordsFor(LabelSurface::kMainPage, texts); }

const std::vector<Place>& ConfigPlaces() {
  static const std::vector<Place> places = [] {
    std::vector<Place> p = {
        {IDC_CLOSE, mw::kClose},   {IDC_RESET, mw::kReset},       {IDC_WEB_PAGE, mw::kWeb},        {IDC_HELP_GUIDE, mw::kHelp},
        {IDC_BATTERY, mw::kBattery}, {IDC_PROFILE_NAME, mw::kNameEdit},    {IDC_LIGHT_NORMAL, mw::kLightNormal}, {IDC_LIGHT_BATTLE, mw::kLightBattle},
        {IDC_LINK_SWITCH, mw::kLinkSwitch}, {IDC_FILE_LIST, mw::kFileCombo}, {IDC_FILE_DROP, mw::kFileDrop},  {IDC_APPLY, mw::kApply},
        {IDC_CANCEL, mw::kCancel},  {IDC_OK, mw::kOK},           {IDC_LINKED_PROGRAM, kLinkedProgram},
        {IDC_SPOT_0, mw::kItem0},   {IDC_SPOT_1, mw::kItem1},       {IDC_SPOT_2, mw::kItem2},      {IDC_SPOT_3, mw::kItem3},
        {IDC_SPOT_4, mw::kItem4},   {IDC_SPOT_9, mw::kItem9},
    };
    // Profile buttons step to the right and left slots step down from their first rectangle; for i
    // = 2 the profile button's x is kProfileButton0.x + 2 * kProfileButtonStep.
    for (int i = 0; i < 5; ++i) {
      p.push_back({IDC_PROFILE_0 + i, {mw::kProfileButton0.x + i * mw::kProfileButtonStep, mw::kProfileButton0.y,
                              mw::kProfileButton0.w, mw::kProfileButton0.h}});
      p.push_back({IDC_BUTTON_SLOT_0 + i, {mw::kSlotLeft0.x, mw::kSlotLeft0.y + i * mw::kSlotStep, mw::kSlotLeft0.w,
                              mw::kSlotLeft0.h}});
    }
    for (int i = 0; i < 4; ++i)
      p.push_back({IDC_BUTTON_SLOT_5 + i, {mw::kSlotRight0.x, mw::kSlotRight0.y + i * mw::kSlotStep, mw::kSlotRight0.w,
                              mw::kSlotRight0.h}});
    for (const CommandButton& c : kCommands) p.push_back({c.id, c.rect});
    return p;
  }();
  return places;
}

// Linear search returning the first match; the pointer stays valid because the table is static,
// and ids not placed give nullptr.
const art::PixelRect* PlaceOf(int id) {
  for (const Place& p : ConfigPlaces())
    if (p.id == id) return &p.rect;
  return nullptr;
}

bool IsPictureSized(int id) {
  for (const StripButton& s : kStrips)
    if (s.id == id) return true;
  // Plain id ranges, so any id numerically between the first and last slot or spot counts as
  // picture-sized.
  return (id >= IDC_BUTTON_SLOT_0 && id <= IDC_BUTTON_SLOT_8) || (id >= IDC_SPOT_0 && id <= IDC_SPOT_9);
}

// A null control is skipped; with keepSize, SWP_NOSIZE makes the width and height of r ignored.
void Move(HWND control, const art::PixelRect& r, bool keepSize) {
  if (control)
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE | (keepSize ? SWP_NOSIZE : 0));
}


std::filesystem::path DataFolder() {
  wchar_t documents[MAX_PATH] = {};
  // An empty path means Documents could not be found.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents)))
    return {};
  std::filesystem::path folder = std::filesystem::path(documents) / ToWide(kDataFolderName);
  // The result is unchecked, so an existing folder (or a failed create) still returns the path.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

}  // namespace pelmo::main_frame
