#pragma once
// The skinned windows are drawn over pictures with fixed pixel positions.
// So that their controls land on the same pixels whatever font size the
// system uses, each window lays itself out again from its own template with
// the template's font taken at a fixed 96 dots per inch.

#include <windows.h>

#include "dialogs/layout_template.h"
#include "platform/gdi_win32.h"

namespace pelmo {

inline constexpr int kLayoutResolution = 96;

// Whether the layout moves the controls to their template places, or leaves
// them to a window that places every control in pixels itself (moving each
// control twice costs a visible part of a skinned window's start).
enum class ControlPlacement { kFromTemplate, kByWindow };

class CDialogLayout {
 public:
  CDialogLayout() = default;
  ~CDialogLayout() { RestoreLayout(); }
  CDialogLayout(const CDialogLayout&) = delete;
  CDialogLayout& operator=(const CDialogLayout&) = delete;

  // Lays the window out from template `templateId` of `module` at
  // `resolution` (every caller passes 96). False when the template cannot be
  // read or the font cannot be made; the window is then left as it was.
  // With kByWindow the controls get the layout's font but keep their places.
  bool ApplyLayout(HINSTANCE module, HWND window, int templateId, int resolution = kLayoutResolution,
                   ControlPlacement placement = ControlPlacement::kFromTemplate);
  // Gives the controls their former font back and deletes the created font.
  void RestoreLayout();

  bool IsApplied() const { return window_ != nullptr; }
  HFONT LayoutFont() const { return font_.Get(); }
  LayoutUnits Units() const { return units_; }
  const DialogTemplateInfo& Template() const { return template_; }

 private:
  // Calls visit(child, control) for the template's controls in order, each
  // found among the window's children from where the last one was found;
  // stops at the first control not found.
  template <typename Visit>
  void ForEachControl(Visit&& visit);

  int templateId_ = 0;
  HWND window_ = nullptr;
  HINSTANCE module_ = nullptr;
  Font font_;
  HFONT previousFont_ = nullptr;
  DialogTemplateInfo template_;
  LayoutUnits units_;
};

}  // namespace pelmo
