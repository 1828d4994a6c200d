/*
 * Puts SensitivityDialogCore on screen as a skinned window. OnInit sets up buttons, the count
 * combo, rate buttons, four sliders and twelve edits, then calls RedrawAll, which rebuilds every
 * control from the core's state. Each input handler passes the value to the core and then redraws
 * the parts that depend on it. The level picture is painted in PaintOver and invalidated only when
 * its resource number changes. settingText_ and focusedEdit_ stop text written by the program, or
 * changes in an edit without the focus, from reaching the core as typing.
 */
#include "dialogs/sensitivity_dialog_win32.h"

#include <string>

#include "bitmap_ids.h"
#include "dialogs/sensitivity_ids.h"
#include "platform/text.h"
#include "dialogs/label_words_win32.h"
#include "settings/ui_texts.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

namespace sa = art::sensitivity;
using Core = SensitivityDialogCore;

// Pixel x of the edits of levels 1..4 (X and Y edits, and the X-Y-off edits).
constexpr int kEditX[4] = {84, 200, 318, 436};
constexpr int kEditXYX[4] = {70, 186, 304, 421};
constexpr int kValueTextWidth = 50;
constexpr int kValueTextHeight = 14;
// Top text line for the X value and the shared value; the bottom line is for the Y value.
constexpr int kValueTextY = 214;
constexpr int kValueTextYBottom = 245;
// The four rate buttons sit 46 pixels apart, starting at kRate0.
constexpr int kRateStep = 46;
constexpr RECT kCountCaption{4, 0, 40, 24};


}  // namespace

CSkinCfgDlg::CSkinCfgDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store)
    : CSettingsDialogWin32(IDD_SENSITIVITY, IDB_SENSITIVITY_BG), core_(profile, deps), store_(store) {}

// Maps an edit id to its kind and level. For example, IDC_SENS_EDIT_Y_FIRST + 2 gives kY and level
// 2. For any other id it returns false and leaves both outputs untouched.
bool CSkinCfgDlg::EditOf(int id, Core::EditKind* kind, int* level) {
  if (id >= IDC_SENS_EDIT_X_FIRST && id < IDC_SENS_EDIT_X_FIRST + 4) {
    *kind = Core::EditKind::kX;
    *level = id - IDC_SENS_EDIT_X_FIRST;
  } else if (id >= IDC_SENS_EDIT_Y_FIRST && id < IDC_SENS_EDIT_Y_FIRST + 4) {
    *kind = Core::EditKind::kY;
    *level = id - IDC_SENS_EDIT_Y_FIRST;
  } else if (id >= IDC_SENS_EDIT_XY_FIRST && id < IDC_SENS_EDIT_XY_FIRST + 4) {
    *kind = Core::EditKind::kBoth;
    *level = id - IDC_SENS_EDIT_XY_FIRST;
  } else {
    return false;
  }
  return true;
}

std::vector<PlacedText> CSkinCfgDlg::BackgroundWords() const {
  return WordsFor(LabelSurface::kSensitivity, UiTexts());
}

bool CSkinCfgDlg::OnInit() {
  core_.Init();
  HWND hwnd = Handle();
  SetUpWindow(ToWide(UiTexts().Label(UiLabel::kSensTitle)).c_str());
  SetUpButton(apply_, IDC_SENS_APPLY, IDB_BTN_APPLY, sa::kApply);
  SetUpButton(cancel_, IDCANCEL, IDB_BTN_CANCEL, sa::kCancel);
  SetUpButton(ok_, IDOK, IDB_BTN_OK, sa::kOK);
  // The switch picture comes from core state, so core_.Init() must have run above.
  SetUpButton(xySwitch_, IDC_SENS_XY_SWITCH, core_.xySwitch() ? IDB_SWITCH_ON : IDB_SWITCH_OFF, sa::kXYSwitch);
  SetUpButton(countButton_, IDC_SENS_COUNT_BUTTON, IDB_DROPDOWN_SHORT, sa::kLevelCount);
  countButton_.SetTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // The level count list: its box stays behind the button (cut to nothing),
  // only its drop-down shows.
  if (count_.AttachItem(hwnd, IDC_SENS_COUNT)) {
    count_.UseDialogColours();
    count_.drawField = false;  // button 1785 stands for the field
  }
  // The items are "1" to "4" in order, so the selection index plus one is the level count.
  for (const wchar_t* n : {L"1", L"2", L"3", L"4"}) count_.AddText(n);
  Place(IDC_SENS_COUNT, {sa::kLevelCount.x, sa::kLevelCount.y, sa::kLevelCount.w, 120});
  SendDlgItemMessageW(hwnd, IDC_SENS_COUNT, CB_SETITEMHEIGHT, 0, 20);
  // An empty region hides the combo's own box, and moving it to the bottom keeps it behind the
  // count button. Only its drop-down list ever shows.
  SetWindowRgn(Item(IDC_SENS_COUNT), CreateRectRgn(0, 0, 0, 0), FALSE);
  SetWindowPos(Item(IDC_SENS_COUNT), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  for (int i = 0; i < 4; ++i) {
    const int base = IDB_RATE_125_N + 4 * i;
    // Each rate button uses four consecutive bitmaps starting at base.
    if (rates_[i].AttachItem(hwnd, IDC_SENS_RATE_FIRST + i)) rates_[i].SetStateBitmaps(base, base + 1, base + 2, base + 3);
    Place(IDC_SENS_RATE_FIRST + i, {sa::kRate0.x + kRateStep * i, sa::kRate0.y, sa::kRate0.w, sa::kRate0.h});
  }

  struct SliderSetUp {
    CBitmapSliderEx2* slider;
    int id, channel, thumb, minimum, maximum;
    art::PixelRect rect;
  };
  // The three value sliders run from 1 to 164 (50 to 8200 DPI); the tuning slider runs from 0 to
  // 31.
  const SliderSetUp sliders[] = {
      {&sliderX_, IDC_SENS_SLIDER_X, IDB_SLIDER_X, IDB_THUMB_X, Core::kMinValue, Core::kMaxValue, sa::kSliderX},
      {&sliderY_, IDC_SENS_SLIDER_Y, IDB_SLIDER_Y, IDB_THUMB_Y, Core::kMinValue, Core::kMaxValue, sa::kSliderY},
      {&sliderXY_, IDC_SENS_SLIDER_XY, IDB_SLIDER_XY, IDB_THUMB_XY, Core::kMinValue, Core::kMaxValue, sa::kSliderXY},
      {&tuning_, IDC_SENS_TUNING, IDB_SLIDER_TUNING, IDB_THUMB_TUNING, 0, Core::kTuningMax, sa::kTuning},
  };
  for (const SliderSetUp& s : sliders) {
    Place(s.id, s.rect);
    if (!s.slider->AttachItem(hwnd, s.id)) continue;
    s.slider->SetChannelBitmaps(s.channel, s.channel);
    s.slider->SetThumbBitmaps(s.thumb, s.thumb, kThumbKeyFromCorner);
    s.slider->minimum = s.minimum;
    s.slider->maximum = s.maximum;
    s.slider->focusOnClick = false;
    s.slider->drawFocusRect = false;
  }
  // Only the tuning slider gets its position here. The value sliders are positioned by RedrawAll
  // through ShowSliders.
  tuning_.SetPosition(core_.tuningPosition());

  for (int l = 0; l < 4; ++l) {
    Place(IDC_SENS_EDIT_X_FIRST + l, {kEditX[l], sa::kEditX0.y, sa::kEditX0.w, sa::kEditX0.h});
    Place(IDC_SENS_EDIT_Y_FIRST + l, {kEditX[l], sa::kEditY0.y, sa::kEditY0.w, sa::kEditY0.h});
    Place(IDC_SENS_EDIT_XY_FIRST + l, {kEditXYX[l], sa::kEditXY0.y, sa::kEditXY0.w, sa::kEditXY0.h});
    for (int id : {IDC_SENS_EDIT_X_FIRST + l, IDC_SENS_EDIT_Y_FIRST + l, IDC_SENS_EDIT_XY_FIRST + l})
      SendDlgItemMessageW(hwnd, id, EM_LIMITTEXT, Core::kEditChars, 0);
  }
  for (int id : {IDC_SENS_TEXT_X, IDC_SENS_TEXT_Y, IDC_SENS_TEXT_XY})
    SetWindowPos(Item(id), nullptr, 0, 0, kValueTextWidth, kValueTextHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  RedrawAll();
  // The core removes this handle from the store again on both OK and Cancel.
  PublishWindow(store_, kConfigureHandle, hwnd);
  return false;  // no control takes the focus: typing goes nowhere until a click
}

// ---- redrawing ----

void CSkinCfgDlg::SetEditText(int id, const std::u16string& text) {
  // The write is skipped when the text already matches, so no EN_CHANGE is raised. When a write
  // does happen, settingText_ makes OnCommand ignore the EN_CHANGE it causes.
  wchar_t current[16] = {};
  GetDlgItemTextW(Handle(), id, current, 16);
  if (ToWide(text) == current) return;
  settingText_ = true;
  SetDlgItemTextW(Handle(), id, ToWide(text).c_str());
  settingText_ = false;
}

// Every edit gets its text, but only the levels in use are shown. The X and Y edits appear with
// the switch on, and the shared edits with it off.
void CSkinCfgDlg::ShowEdits() {
  const bool xy = core_.xySwitch();
  for (int l = 0; l < 4; ++l) {
    const bool used = l < core_.count();
    const Core::Pair& pair = core_.level(l);
    SetEditText(IDC_SENS_EDIT_X_FIRST + l, Core::TextOfValue(pair.x));
    SetEditText(IDC_SENS_EDIT_Y_FIRST + l, Core::TextOfValue(pair.y));
    // The shared edit shows X, because with the switch off the core copies X into Y before it
    // sends.
    SetEditText(IDC_SENS_EDIT_XY_FIRST + l, Core::TextOfValue(pair.x));
    ShowWindow(Item(IDC_SENS_EDIT_X_FIRST + l), used && xy ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Item(IDC_SENS_EDIT_Y_FIRST + l), used && xy ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Item(IDC_SENS_EDIT_XY_FIRST + l), used && !xy ? SW_SHOWNA : SW_HIDE);
  }
}

void CSkinCfgDlg::ShowSliders() {
  const bool xy = core_.xySwitch();
  // The sliders always show the active level's pair.
  const Core::Pair& pair = core_.level(core_.active());
  sliderX_.SetPosition(pair.x);
  sliderY_.SetPosition(pair.y);
  sliderXY_.SetPosition(pair.x);
  ShowWindow(sliderX_.Handle(), xy ? SW_SHOWNA : SW_HIDE);
  ShowWindow(sliderY_.Handle(), xy ? SW_SHOWNA : SW_HIDE);
  ShowWindow(sliderXY_.Handle(), xy ? SW_HIDE : SW_SHOWNA);
}

void CSkinCfgDlg::ShowValueTexts() {
  const bool xy = core_.xySwitch();
  const Core::Pair& pair = core_.level(core_.active());
  ShowWindow(Item(IDC_SENS_TEXT_X), xy ? SW_SHOWNA : SW_HIDE);
  ShowWindow(Item(IDC_SENS_TEXT_Y), xy ? SW_SHOWNA : SW_HIDE);
  ShowWindow(Item(IDC_SENS_TEXT_XY), xy ? SW_HIDE : SW_SHOWNA);
  // Each text follows its thumb. For example, value 82 gives 82 * 335 / 164 = 167, plus 76, so x =
  // 243.
  SetFloatingText(IDC_SENS_TEXT_X, ToWide(Core::TextOfValue(pair.x)).c_str(), Core::ValueTextX(pair.x), kValueTextY);
  SetFloatingText(IDC_SENS_TEXT_Y, ToWide(Core::TextOfValue(pair.y)).c_str(), Core::ValueTextX(pair.y),
                  kValueTextYBottom);
  SetFloatingText(IDC_SENS_TEXT_XY, ToWide(Core::TextOfValue(pair.x)).c_str(), Core::ValueTextX(pair.x), kValueTextY);
}

void CSkinCfgDlg::ShowRateButtons() {
  for (int i = 0; i < 4; ++i) {
    const int base = IDB_RATE_125_N + 4 * i;
    // The chosen interval shows its pressed picture in every state.
    const bool chosen = core_.shownRateCode() == Core::kRateCodes[i];
    // The chosen button shows its pressed picture in its first and third states as well.
    rates_[i].SetStateBitmaps(chosen ? base + 1 : base, base + 1, chosen ? base + 1 : base + 2, base + 3);
    rates_[i].Redraw();
  }
}

void CSkinCfgDlg::ShowCount() {
  // A single digit is enough because the core clamps the count to 1 to 4.
  const wchar_t text[2] = {static_cast<wchar_t>(L'0' + core_.count()), 0};
  RECT caption = kCountCaption;
  countButton_.SetCaption(text, kEditText, layout_.LayoutFont(), &caption);
  countButton_.Redraw();
  // Keeps the hidden combo's selection on the current count, so its list opens with that count
  // marked.
  SendDlgItemMessageW(Handle(), IDC_SENS_COUNT, CB_SETCURSEL, core_.count() - 1, 0);
}

void CSkinCfgDlg::RedrawAll() {
  ShowCount();
  ShowEdits();
  ShowSliders();
  ShowValueTexts();
  ShowRateButtons();
  xySwitch_.SetFrameBitmap(core_.xySwitch() ? IDB_SWITCH_ON : IDB_SWITCH_OFF);
  xySwitch_.Redraw();
  // shownPicture_ keeps the area from being invalidated, and PaintOver from redrawing it, unless
  // the picture changed.
  if (core_.LevelPicture() != shownPicture_) {
    shownPicture_ = core_.LevelPicture();
    RedrawArea(sa::kLevelPicture);
  }
}

void CSkinCfgDlg::PaintOver(HDC dc) {
  Bitmap picture(LoadSkinBitmap(core_.LevelPicture()));
  // If the bitmap fails to load, nothing is drawn over the background.
  if (!picture) return;
  MemoryDC source(dc);
  SelectInto select(source.Get(), picture.Get());
  const SIZE size = BitmapSize(picture.Get());
  BitBlt(dc, Core::kPictureX, Core::kPictureY, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
}

// ---- input ----

void CSkinCfgDlg::OnSlider(int id, int position) {
  switch (id) {
    case IDC_SENS_SLIDER_X: core_.OnValueSlider(Core::SliderKind::kX, position); break;
    case IDC_SENS_SLIDER_Y: core_.OnValueSlider(Core::SliderKind::kY, position); break;
    case IDC_SENS_SLIDER_XY: core_.OnValueSlider(Core::SliderKind::kBoth, position); break;
    // Tuning returns here because no edit or value text shows it. The value sliders go on to
    // update the active level's edits.
    case IDC_SENS_TUNING: core_.OnTuningSlider(position); return;
    default: return;
  }
  const int l = core_.active();
  const Core::Pair& pair = core_.level(l);
  SetEditText(IDC_SENS_EDIT_X_FIRST + l, Core::TextOfValue(pair.x));
  SetEditText(IDC_SENS_EDIT_Y_FIRST + l, Core::TextOfValue(pair.y));
  SetEditText(IDC_SENS_EDIT_XY_FIRST + l, Core::TextOfValue(pair.x));
  ShowValueTexts();
}

bool CSkinCfgDlg::OnCommand(int id, int code, HWND) {
  Core::EditKind kind{};
  int level = 0;
  if (EditOf(id, &kind, &level)) {
    if (code == EN_SETFOCUS) {
      // Remembers the focused edit, since only that edit's EN_CHANGE is passed on. Focusing the
      // edit of another used level makes that level active.
      focusedEdit_ = id;
      if (core_.OnEditFocus(level)) RedrawAll();
    } else if (code == EN_KILLFOCUS) {
      if (focusedEdit_ == id) focusedEdit_ = 0;
      // For example, typing "123" stores value 2, so when focus leaves, the edit shows "100".
      ShowEdits();  // the edit shows the value it stands for (a 50-DPI step)
    } else if (code == EN_CHANGE && !settingText_ && focusedEdit_ == id) {
      wchar_t typed[Core::kEditReadChars + 2] = {};
      // Reads at most 9 characters, as many as LeadingNumber looks at.
      GetDlgItemTextW(Handle(), id, typed, Core::kEditReadChars + 1);
      const std::u16string text(typed, typed + wcslen(typed));
      const int wasActive = core_.active();
      const std::u16string shown = core_.OnEditChanged(kind, level, text);
      // When the validated text differs (for example, "9000" becomes "8200"), the edit takes it
      // and the caret moves to its end.
      if (shown != text) {
        SetEditText(id, shown);
        SendDlgItemMessageW(Handle(), id, EM_SETSEL, shown.size(), shown.size());
      }
      // If typing made another level active, the whole dialog is redrawn. Otherwise only the
      // sliders and value texts change.
      if (core_.active() != wasActive) {
        RedrawAll();
      } else {
        ShowSliders();
        ShowValueTexts();
      }
    }
    return true;
  }
  if (id >= IDC_SENS_RATE_FIRST && id < IDC_SENS_RATE_FIRST + 4) {
    if (code == BN_CLICKED) {
      // The core sends the chosen interval code to the mouse at once; only the buttons are
      // redrawn.
      core_.OnRateButton(id - IDC_SENS_RATE_FIRST);
      ShowRateButtons();
    }
    return true;
  }
  switch (id) {
    case IDC_SENS_APPLY:
      core_.Apply();
      // A full redraw is needed because, with the switch off, Apply copies X into Y for every
      // level.
      RedrawAll();
      return true;
    case IDC_SENS_XY_SWITCH:
      core_.ToggleXYSwitch();
      RedrawAll();
      return true;
    case IDC_SENS_COUNT_BUTTON:
      // The count button opens the hidden combo's list. Choosing an item comes back as
      // CBN_SELCHANGE.
      SetFocus(Item(IDC_SENS_COUNT));
      SendDlgItemMessageW(Handle(), IDC_SENS_COUNT, CB_SHOWDROPDOWN, TRUE, 0);
      return true;
    case IDC_SENS_COUNT:
      if (code == CBN_SELCHANGE) {
        const int chosen = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_SENS_COUNT, CB_GETCURSEL, 0, 0));
        // A failed CB_GETCURSEL gives -1, which leaves the count as it was.
        if (chosen >= 0) core_.SetCount(chosen + 1);
        RedrawAll();
      }
      return true;
    default:
      return false;
  }
}

void CSkinCfgDlg::OnOK() {
  // Without a device the dialog stays: there is nowhere to store the values.
  if (core_.OK()) End(IDOK);
}

void CSkinCfgDlg::OnCancel() {
  // The dialog closes whether or not the restore was sent; the failure stays in the core's
  // RestoreFailed().
  core_.Cancel();
  End(IDCANCEL);
}

INT_PTR CSkinCfgDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kWmSliderMoving:
    // Both notifications update the core, so the values and texts follow the thumb while it is
    // dragged.
    case kWmSliderChanged:
      OnSlider(static_cast<int>(wParam), static_cast<int>(lParam));
      return TRUE;
    case WM_UI_NOTIFY:
      if (core_.OnUiNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam))) RedrawAll();
      return TRUE;
    case WM_LBUTTONDOWN: {
      // Clicks with Shift or Ctrl, and clicks that select no level, go to the base class.
      if (wParam & (MK_SHIFT | MK_CONTROL)) break;
      // Converting to short keeps negative coordinates negative.
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      if (core_.OnPictureClick(x, y) < 0) break;
      RedrawAll();
      return TRUE;
    }
    default:
      break;
  }
  return CSettingsDialogWin32::OnMessage(msg, wParam, lParam);
}

}  // namespace pelmo
