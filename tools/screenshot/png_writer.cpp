/*
 * Turns a top-down 8-bit RGBA buffer into PNG bytes in memory and writes them to a wide-character
 * path. EncodePng checks the size, then builds the IHDR, IDAT and IEND chunks through Chunk, which
 * frames each with a big-endian length (Be32) and a CRC-32. The image data is a zlib stream of
 * uncompressed stored blocks with an Adler-32 trailer, so the output is about as large as the
 * pixels.
 */
#include "png_writer.h"

#include <cstdio>

namespace pelmo {
namespace {

// Table-driven CRC-32 with the reflected polynomial PNG uses; the 256-entry table is filled on the
// first call and kept in statics. The default crc of 0 starts a fresh checksum.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  // The inversions before and after are part of the standard CRC-32, so a result can be passed
  // back in as crc to continue over more bytes.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// PNG stores its integers big-endian: 0x0000000D becomes 00 00 00 0D.
void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The CRC covers the type and the data but not the length; for the 13-byte IHDR, the length field
// reads 13 and the CRC runs over 17 bytes.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Be32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Any size mismatch returns an empty vector, not the signature, and WritePng treats empty as
  // failure.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return {};
  std::vector<uint8_t> header;
  Be32(header, uint32_t(width));
  Be32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(out, "IHDR", header);

  // Raw scanlines, each with filter byte 0.
  std::vector<uint8_t> raw;
  raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = rgba.data() + size_t(y) * size_t(width) * 4;
    raw.insert(raw.end(), row, row + size_t(width) * 4);
  }
  // zlib stream of stored blocks (at most 65535 bytes each) and Adler-32.
  std::vector<uint8_t> z = {0x78, 0x01};
  // Adler-32 over the uncompressed scanlines: a starts at 1, b sums the running a, both modulo
  // 65521.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  size_t pos = 0;
  // Each stored block holds at most 65535 bytes; a 1000 x 720 image gives 720 x 4001 = 2,880,720
  // raw bytes, so 43 full blocks and a last one of 62,715.
  do {
    size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    // The block header is the final flag, LEN as little-endian bytes, then NLEN, the ones'
    // complement of LEN.
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  Be32(z, (b << 16) | a);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::wstring& path, const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> png = EncodePng(rgba, width, height);
  if (png.empty()) return false;
  // _wfopen takes the wide path as it is; the file is closed even when the write comes up short,
  // and a failed close also fails the call.
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
  return fclose(f) == 0 && ok;
}

}  // namespace pelmo
