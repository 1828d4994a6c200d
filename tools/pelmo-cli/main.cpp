// pelmo-cli on systems whose command lines are UTF-8.
#include <iostream>

#include "cli.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  std::vector<std::filesystem::path> native;
  for (int i = 1; i < argc; ++i) {
    args.push_back(pelmo::Utf16(argv[i]));
    native.emplace_back(argv[i]);
  }
  return pelmo::cli::Run(args, std::cout, std::cerr, &native);
}
