#pragma once
// The Windows HID stack behind HidBackend: setupapi.dll and hid.dll loaded at
// run time through one table of function pointers.

#include <windows.h>

#include <memory>

#include "device/hid_backend.h"

namespace pelmo {

// The process-wide instance (libraries loaded on first use).
HidBackend& Win32HidBackend();
// A separate instance, for tests.
std::unique_ptr<HidBackend> CreateWin32HidBackend();

// The device-interface class GUID of `cls` (as device notices carry it).
const GUID& InterfaceClassGuid(InterfaceClass cls);

}  // namespace pelmo
