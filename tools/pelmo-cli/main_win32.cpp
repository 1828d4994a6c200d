// pelmo-cli on Windows: the command line arrives as UTF-16, and the report is
// written as the same UTF-8 bytes with "\n" line ends as on other systems.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "cli.h"

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    std::u16string arg;
    for (const wchar_t* p = argv[i]; *p; ++p) arg.push_back(static_cast<char16_t>(*p));
    args.push_back(arg);
  }
  return pelmo::cli::Run(args, std::cout, std::cerr);
}
