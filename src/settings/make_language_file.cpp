// Writes a language file from the built-in English texts:
//   pelmo_make_language_file <output file> [name written on the closing line]
// Languages/English.txt is this program's output; regenerate it whenever the
// defaults change.
#include <cstdio>
#include <fstream>
#include <string>

#include "settings/language.h"
#include "settings/ui_texts.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <output file> [name on the closing line]\n", argv[0]);
    return 2;
  }
  const std::string name = argc == 3 ? argv[2] : "English.txt";
  const std::u16string name16(name.begin(), name.end());
  pelmo::CUiTexts* texts = new pelmo::CUiTexts();
  const auto bytes = pelmo::WriteLanguageFile(*texts, name16);
  delete texts;
  if (!bytes) {
    std::fprintf(stderr, "the texts cannot be written in the language-file format\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
