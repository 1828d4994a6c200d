// pelmo-cli on Windows: the command line arrives as UTF-16, and the report is
// written as the same UTF-8 bytes with "\n" line ends as on other systems.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "cli.h"
#include "platform/dll_search_win32.h"
#include "platform/text.h"

int wmain(int argc, wchar_t** argv) {
  pelmo::RestrictDllSearchToSystem();
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    args.push_back(pelmo::ToUtf16(argv[i]));
  }
  return pelmo::cli::Run(args, std::cout, std::cerr);
}
