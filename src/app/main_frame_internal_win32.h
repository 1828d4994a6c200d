#pragma once
// What the main window's source files share: where its controls sit and
// which pictures they show, its colours and its data folder. Internal to the
// main window.

#include <windows.h>

#include <filesystem>
#include <vector>

#include "bitmap_ids.h"
#include "main_window_ids.h"
#include "resources/art/art_layout.h"
#include "settings/ui_texts.h"
#include "skin/text_fit_win32.h"

namespace pelmo::main_frame {

namespace mw = art::main_window;

// Posted to itself when the selection dialog has ended with device work held.
inline constexpr UINT kWmReplayDeviceWork = WM_APP + 0x42;
inline constexpr const wchar_t* kWindowTitle = L"Pelmo";
inline constexpr COLORREF kPageTextColour = RGB(250, 250, 250);
inline constexpr COLORREF kPageHintColour = RGB(176, 176, 184);
inline constexpr COLORREF kNamePlateColour = RGB(191, 191, 191);
inline constexpr COLORREF kNameReadOnlyColour = RGB(50, 50, 50);

// Picture strips (four frames) and their tooltip rows (-1: none).
struct StripButton {
  int id, picture, tip;
};
inline constexpr StripButton kStrips[] = {
    {IDC_PAGE_OK, IDB_BTN_OK, 33},        {IDC_PAGE_EXIT, IDB_BTN_CANCEL, 34},  {IDC_CLOSE, IDB_TOOL_CLOSE, 4},
    {IDC_RESET, IDB_TOOL_RESET, 1},     {IDC_WEB_PAGE, IDB_TOOL_WEB, 2},     {IDC_HELP_GUIDE, IDB_TOOL_HELP, 3},
    {IDC_APPLY, IDB_BTN_APPLY, 30},     {IDC_CANCEL, IDB_BTN_CANCEL, 31},  {IDC_OK, IDB_BTN_OK, 32},
    {IDC_LIGHT_NORMAL, IDB_MODE_NORMAL_SEL, 15}, {IDC_LIGHT_BATTLE, IDB_MODE_BATTLE, 16}, {IDC_LINK_SWITCH, IDB_SWITCH_OFF, 26},
    {IDC_FILE_DROP, IDB_DROPDOWN_ARROW, -1}, {IDC_PROFILE_0, IDB_PROFILE_1, 5}, {IDC_PROFILE_1, IDB_PROFILE_2, 6},
    {IDC_PROFILE_2, IDB_PROFILE_3, 7},      {IDC_PROFILE_3, IDB_PROFILE_4, 8},    {IDC_PROFILE_4, IDB_PROFILE_5, 9},
};

// Command buttons: four bitmaps from base, rectangle, tooltip row.
struct CommandButton {
  int id, base, tip;
  art::PixelRect rect;
};
inline constexpr CommandButton kCommands[] = {
    {IDC_SENSITIVITY, IDB_SENSITIVITY_N, 24, mw::kSensitivity},
    {IDC_LIGHTING, IDB_LIGHTING_N, 25, mw::kLighting},
    {IDC_MACRO_EDITOR, IDB_MACROS_N, 17, mw::kMacro},
    {IDC_LINK_PROGRAM, IDB_LINK_N, 27, mw::kLinkProgram},
    {IDC_NEW_PROFILE, IDB_FILE_NEW_N, 19, {mw::kFileNew.x + 0 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_DELETE_PROFILE, IDB_FILE_DELETE_N, 20, {mw::kFileNew.x + 1 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_DUPLICATE_PROFILE, IDB_FILE_SAVEAS_N, 21, {mw::kFileNew.x + 2 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_EXPORT_PROFILE, IDB_FILE_EXPORT_N, 23, {mw::kFileNew.x + 3 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
    {IDC_IMPORT_PROFILE, IDB_FILE_IMPORT_N, 22, {mw::kFileNew.x + 4 * mw::kFileStep, mw::kFileNew.y, mw::kFileNew.w, mw::kFileNew.h}},
};

// Where the page-3 controls that keep their picture's size go.
struct Place {
  int id;
  art::PixelRect rect;
};
// The linked program's name, under the button that chooses it.
inline constexpr art::PixelRect kLinkedProgram{mw::kLinkProgram.x + 2, mw::kLinkProgram.y + mw::kLinkProgram.h + 6,
                                        mw::kLinkProgram.w - 4, 18};
inline constexpr COLORREF kLinkedProgramColour = RGB(176, 176, 184);

inline constexpr art::PixelRect kHighlights[10] = {mw::kItem0, mw::kItem1, mw::kItem2, mw::kItem3, mw::kItem4,
                                            mw::kItem5, mw::kItem6, mw::kItem7, mw::kItem8, mw::kItem9};

// Controls of the small pages.
inline constexpr int kPage0Controls[] = {IDC_PAGE_TEXT, IDC_PAGE_HINT, IDC_PAGE_OK, IDC_PAGE_EXIT};
inline constexpr int kPage1Controls[] = {IDC_PAGE_TEXT, IDC_PAGE_OK};

const std::vector<Place>& ConfigPlaces();
const art::PixelRect* PlaceOf(int id);
// Picture buttons take the size of their picture.
bool IsPictureSized(int id);
void Move(HWND control, const art::PixelRect& r, bool keepSize);

// The words the configuration page's picture leaves out, in the language's
// texts, with their boxes and colours.
std::vector<PlacedText> ConfigPageWords(const CUiTexts& texts);

// The folder of the profile and macro files under Documents, made when missing.
std::filesystem::path DataFolder();

}  // namespace pelmo::main_frame
