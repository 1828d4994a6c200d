#pragma once
// Unit tests run against fakes only. A test program can forbid the machine's
// own services (the per-user registry key, the HID stack): their accessors
// then report each use to a handler, which fails the test, and hand out a
// harmless stand-in instead of the real thing. Portable.

namespace pelmo {

using PlatformUseHandler = void (*)(const char* service);

// Installs the handler (nullptr: the real services again).
void ForbidPlatformServices(PlatformUseHandler handler);
// Called by the accessor of a real service: true when forbidden (the
// handler has been told).
bool PlatformServiceForbidden(const char* service);

}  // namespace pelmo
