// Key latency on a desktop with the companion: SendInput of a key to its
// WM_KEYDOWN in a window of this program, with every key passing the
// low-level keyboard hook that PelmoHook.dll installs in the companion's
// thread. Whatever the companion's thread does meanwhile (a notice, a look
// at the program in front) delays every key typed anywhere.
//
//   pelmo_key_latency_bench <keys> [PelmoTray.exe] [profile files]
//
// Without a companion path it measures the bare desktop. With one, it starts
// that companion, puts the given number of profile files linked to a program
// into the data folder, and posts the companion a profile notice (WM_OSD_NOTIFY
// code 6) every 10 keys, as profile switches do. Prints percentiles.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool g_arrived = false;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_F8) g_arrived = true;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Key(WORD vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}

HKEY SettingsKey() {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return key;
}

HWND PublishedCompanion() {
  HKEY key = SettingsKey();
  DWORD value = 0, size = sizeof value;
  RegQueryValueExW(key, L"OSD Handle", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(value)));
  return value != 0 && value != 0xFFFFFFFF && IsWindow(window) ? window : nullptr;
}

// Profile files as the application writes them: the header, a name, and the
// link to `program` switched on.
void WriteProfileFiles(const std::filesystem::path& folder, int count, const std::wstring& program) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> image(12322, 0);
    image[0] = 0x6D, image[1] = 0x26, image[2] = 0x03, image[3] = 0x80, image[4] = 0x09;
    const std::string name = "Bench" + std::to_string(i);
    image[87] = static_cast<uint8_t>(2 * name.size());
    for (size_t c = 0; c < name.size(); ++c) image[88 + 2 * c] = static_cast<uint8_t>(name[c]);
    image[11800] = 1;
    for (size_t c = 0; c < program.size(); ++c) image[11802 + 2 * c] = static_cast<uint8_t>(program[c]);
    std::ofstream(folder / ("Bench" + std::to_string(i) + ".PF"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int keys = argc > 1 ? std::max(10, _wtoi(argv[1])) : 500;
  std::wstring companion = argc > 2 ? argv[2] : L"";
  // A Unix path (from the build) names the file through drive Z:.
  if (!companion.empty() && companion[0] == L'/') {
    std::replace(companion.begin(), companion.end(), L'/', L'\\');
    companion = L"Z:" + companion;
  }
  const int files = argc > 3 ? _wtoi(argv[3]) : 0;

  wchar_t documents[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
  const std::filesystem::path folder = std::filesystem::path(documents) / L"Wireless Korvo";
  const std::wstring program = L"C:\\Games\\bench.exe";

  PROCESS_INFORMATION tray{};
  HWND notices = nullptr;
  if (!companion.empty()) {
    WriteProfileFiles(folder, files, program);
    HKEY key = SettingsKey();
    RegSetValueExW(key, L"UI PF1 Link", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                   static_cast<DWORD>(program.size() * sizeof(wchar_t)));
    const DWORD on = 1;
    RegSetValueExW(key, L"Enable PF1 Link", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegSetValueExW(key, L"Per-Game Switching", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    const wchar_t name[] = L"Bench0";
    RegSetValueExW(key, L"PF0 Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name - sizeof(wchar_t));
    RegCloseKey(key);
    std::wstring command = L"\"" + companion + L"\" /Logon";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const std::wstring dir = companion.substr(0, companion.find_last_of(L'\\'));
    if (!CreateProcessW(companion.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                        &tray)) {
      std::fprintf(stderr, "cannot start the companion\n");
      return 1;
    }
    CloseHandle(tray.hThread);
    for (int i = 0; i < 100 && !(notices = PublishedCompanion()); ++i) Sleep(100);
    if (!notices) {
      std::fprintf(stderr, "the companion published no window\n");
      return 1;
    }
    Sleep(1000);
  }

  WNDCLASSW cls{};
  cls.lpfnWndProc = Proc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"PelmoKeyLatencyBench";
  RegisterClassW(&cls);
  HWND window = CreateWindowExW(0, cls.lpszClassName, L"Key latency", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                300, 200, nullptr, nullptr, cls.hInstance, nullptr);
  SetForegroundWindow(window);
  SetFocus(window);
  for (int i = 0; i < 20; ++i, Sleep(10)) Pump();

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  for (int i = 0; i < keys; ++i) {
    if (notices && i % 10 == 0) PostMessageW(notices, 0x9100, 6, 0);
    g_arrived = false;
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    Key(VK_F8, true);
    const DWORD limit = GetTickCount() + 2000;
    while (!g_arrived && GetTickCount() < limit) Pump();
    QueryPerformanceCounter(&now);
    Key(VK_F8, false);
    Pump();
    if (g_arrived) {
      ms.push_back(1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                   static_cast<double>(frequency.QuadPart));
    }
    Sleep(2);
  }
  if (tray.hProcess) {
    PostMessageW(notices, WM_CLOSE, 0, 0);
    WaitForSingleObject(tray.hProcess, 5000);
    CloseHandle(tray.hProcess);
    for (int i = 0; i < files; ++i) std::filesystem::remove(folder / ("Bench" + std::to_string(i) + ".PF"));
  }
  if (ms.empty()) {
    std::fprintf(stderr, "no key arrived\n");
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  std::printf("key latency, %s, %d profile files: %zu keys, p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              companion.empty() ? "no companion" : "with the companion", files, ms.size(), at(0.5), at(0.9),
              at(0.99), ms.back());
  return 0;
}
