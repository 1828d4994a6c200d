#pragma once
// CPelmoApp: Pelmo's program object. InitInstance registers the common
// controls, reads the "Automation" switch, builds the main window object
// (which creates the single-instance mutex), hands over to a running
// instance when there is one, and otherwise runs the main window modally.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/application_win32.h"

namespace pelmo {

// True when the arguments hold "Automation" after "/" or "-", in any case.
bool HasAutomationSwitch(const std::vector<std::wstring>& arguments);

class CPelmoApp : public Application {
 public:
  explicit CPelmoApp(HINSTANCE instance) : Application(instance) {}

 protected:
  bool InitInstance() override;
};

}  // namespace pelmo
