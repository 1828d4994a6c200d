// The shipped programs load system libraries from the system folder only: a
// hid.dll or setupapi.dll planted beside Pelmo.exe or pelmo-cli.exe is never
// loaded, on the real HID stack (no virtual mouse), under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/pelmo_process_win32.h"

namespace {

namespace fs = std::filesystem;

const wchar_t* const kPlanted[] = {L"hid.dll", L"setupapi.dll"};

fs::path FromBuild(const char* path) {
  std::string p = path;
  std::wstring w;
  if (!p.empty() && p[0] == '/') w = L"Z:";
  for (char c : p) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return fs::path(w);
}

// A folder holding a copy of `program` and the planted libraries.
fs::path PlantBeside(const fs::path& program, const wchar_t* folderName) {
  const fs::path folder = fs::current_path() / folderName;
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(program, folder / program.filename());
  for (const wchar_t* name : kPlanted) fs::copy_file(FromBuild(PLANTED_DLL_PATH), folder / name);
  return folder;
}

::testing::AssertionResult NothingPlantedLoaded(const fs::path& folder) {
  for (const wchar_t* name : kPlanted) {
    if (fs::exists(folder / (std::wstring(name) + L".loaded")))
      return ::testing::AssertionFailure() << "the planted " << fs::path(name).string() << " was loaded";
  }
  return ::testing::AssertionSuccess();
}

struct Process {
  PROCESS_INFORMATION info{};
  bool started = false;
  explicit Process(std::wstring command, const fs::path& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The folder is also the current directory: the other classic place a
    // library is picked up from.
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                             &info) != FALSE;
  }
  ~Process() {
    if (!started) return;
    if (WaitForSingleObject(info.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

class DllPlanting : public ::testing::Test {
 protected:
  // Both programs must reach the real HID stack, not the virtual mouse.
  void SetUp() override { SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", nullptr); }
};

TEST_F(DllPlanting, PelmoCliIgnoresLibrariesBesideIt) {
  const fs::path folder = PlantBeside(FromBuild(PELMO_CLI_PATH), L"planted-cli");
  Process cli(L"\"" + (folder / L"pelmo-cli.exe").wstring() + L"\" device show", folder);
  ASSERT_TRUE(cli.started);
  ASSERT_EQ(WaitForSingleObject(cli.info.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(cli.info.hProcess, &code);
  EXPECT_EQ(code, 3u);  // no mouse on this machine (exit 3): found by the system's own libraries
  EXPECT_TRUE(NothingPlantedLoaded(folder));
}

TEST_F(DllPlanting, PelmoIgnoresLibrariesBesideIt) {
  const fs::path folder = PlantBeside(FromBuild(PELMO_EXE_PATH), L"planted-app");
  Process app(L"\"" + (folder / L"Pelmo.exe").wstring() + L"\"", folder);
  ASSERT_TRUE(app.started);
  // The main window exists once the device table was built on the HID stack.
  HWND window = nullptr;
  std::pair<DWORD, HWND*> search{app.info.dwProcessId, &window};
  ASSERT_TRUE(pelmo_test::WaitFor([&] {
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<std::pair<DWORD, HWND*>*>(p);
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          wchar_t title[16] = {};
          GetWindowTextW(w, title, 16);
          if (pid == s->first && std::wstring(title) == L"Pelmo") {
            *s->second = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return window != nullptr;
  }));
  PostMessageW(window, WM_COMMAND, pelmo_test::kCmdExit, 0);
  EXPECT_EQ(WaitForSingleObject(app.info.hProcess, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(NothingPlantedLoaded(folder));
}

}  // namespace
