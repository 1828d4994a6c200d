/*
 * Encodes UTF-16 text as little-endian bytes and builds whole language files from it.
 * FileFromLines puts a byte-order mark first and an end-of-line after each line. LinesOf works the
 * other way over WriteLanguageFile's output: it skips the first two bytes, rebuilds the code units
 * and splits at CR LF. ReadBytes and WriteBytes move byte vectors to and from disk unchanged, and
 * SourceDir says where the test sources lie.
 */
#pragma once
// Building language files for tests: the lines of a well-formed file, and the
// bytes of any list of lines.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/language.h"
#include "settings/ui_texts.h"

namespace pelmo::test {

inline std::vector<uint8_t> Utf16Le(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// Byte-order mark, then each line followed by eol.
inline std::vector<uint8_t> FileFromLines(const std::vector<std::u16string>& lines,
                                          std::u16string_view eol = u"\r\n") {
  std::u16string all(1, u'\uFEFF');
  for (const auto& line : lines) {
    all += line;
    all += eol;
  }
  return Utf16Le(all);
}

// The lines of the file the writer makes from texts.
inline std::vector<std::u16string> LinesOf(const CUiTexts& texts, std::u16string_view name) {
  const auto bytes = WriteLanguageFile(texts, name);
  std::u16string all;
  // Starts at 2 to skip the byte-order mark; a single byte left over at the end is ignored.
  for (size_t i = 2; i + 1 < bytes->size(); i += 2) {
    all.push_back(static_cast<char16_t>((*bytes)[i] | (*bytes)[i + 1] << 8));
  }
  std::vector<std::u16string> lines;
  size_t start = 0;
  // Only text followed by CR LF becomes a line, so "a\r\nb" yields just "a".
  for (size_t pos; (pos = all.find(u"\r\n", start)) != std::u16string::npos; start = pos + 2) {
    lines.push_back(all.substr(start, pos - start));
  }
  return lines;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path SourceDir() {
  const char* dir = std::getenv("PELMO_SOURCE_DIR");
  // The environment variable, when set, wins over the path fixed at build time.
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(PELMO_TEST_SOURCE_DIR);
}

}  // namespace pelmo::test
