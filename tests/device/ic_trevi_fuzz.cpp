// Fuzzes CIcTrevi with arbitrary device behaviour: every answer, every
// transfer result and the operations called come from the input. The
// protocol must neither crash nor read past a buffer, and the image must keep
// byte values and 0/1 flags whatever the device says.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "device/ic_trevi.h"

namespace {

using namespace pelmo;

// Reads the fuzz bytes in order. Byte returns 0 once the input is used up, so callers never read
// past the end. Take copies what remains up to n bytes: with size 10, pos 8 and n 5, k is 2.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return empty() ? 0 : data_[pos_++]; }
  size_t Take(uint8_t* out, size_t n) {
    const size_t k = std::min(n, size_ - std::min(pos_, size_));
    std::copy_n(data_ + pos_, k, out);
    pos_ += k;
    return k;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Every call's outcome is read from the input; an exhausted input fails.
class FuzzBackend final : public HidBackend {
 public:
  explicit FuzzBackend(Input& in) : in_(in) {}
  bool LibrariesLoaded() const override { return true; }
  bool BeginEnumeration(InterfaceClass) override { return true; }
  HidEnumEntry EnumerateAt(int index, size_t) override {
    // The mutex serialises every use of the shared cursor by whichever thread calls the backend.
    std::lock_guard<std::mutex> lock(mutex_);
    HidEnumEntry e;
    const uint8_t b = in_.Byte();
    // Enumeration ends at index 4 or on a byte below 0x40. Otherwise an odd byte gives Ok and an
    // even one DetailFailed, so at most four entries come back, all with the same path.
    if (index > 3 || b < 0x40) return e;  // no more items
    e.status = (b & 1) ? HidEnumEntry::Status::Ok : HidEnumEntry::Status::DetailFailed;
    e.path = u"block";
    return e;
  }
  void EndEnumeration() override {}
  HidHandle Open(const std::u16string&, bool) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A low nibble of 0xF fails the open, which happens for one byte value in sixteen.
    return (in_.Byte() & 0x0F) == 0x0F ? kNoHandle : 1;
  }
  void Close(HidHandle) override {}
  bool GetAttributes(HidHandle, HidAttributes& out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // An odd byte gives the vendor that FindBlockInterface is asked for below; an even byte gives
    // a mismatch.
    out.vendorId = (in_.Byte() & 1) ? 0x264A : 0x1234;
    out.productId = 0x1002;
    return true;
  }
  bool GetProductString(HidHandle, char16_t*, size_t) override { return false; }
  bool GetManufacturerString(HidHandle, char16_t*, size_t) override { return false; }
  bool GetCaps(HidHandle, HidCaps& out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    out.usagePage = (in_.Byte() & 1) ? 0x0008 : 0x0001;
    out.usage = 0x004B;
    return true;
  }
  bool SetFeature(HidHandle, const uint8_t*, size_t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Fails when the input is exhausted or when the low three bits are all zero.
    return !in_.empty() && (in_.Byte() & 0x07) != 0;
  }
  bool GetFeature(HidHandle, uint8_t* report, size_t length) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (in_.empty()) return false;
    const uint8_t mode = in_.Byte();
    // Short answers keep most of the caller's buffer: the interesting part
    // is the header and a few data bytes.
    const size_t n = std::min<size_t>(length, 1 + (mode & 0x0F));
    in_.Take(report, n);
    if (mode & 0x10) report[0] = 0xB0;
    return (mode & 0xE0) != 0xE0;
  }
  uintptr_t RegisterNotify(uintptr_t, InterfaceClass) override { return 0; }
  bool UnregisterNotify(uintptr_t) override { return false; }

 private:
  Input& in_;
  std::mutex mutex_;
};

void CheckImage(const CIcTrevi& t) {
  for (int a = 0; a < kMemorySize; ++a) {
    const MemoryCell c = t.Cell(a);
    // std::abort makes the fuzzer record the input as a crash.
    if (c.valid > 1 || c.dirty > 1 || c.value < 0 || c.value > 255) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BoundedHid::RunOnCallersThread(true);
  Input in(data, size);
  FuzzBackend hid(in);
  FakeClock clock(std::chrono::milliseconds(500));
  CIcTrevi t(hid, clock);
  t.Reset();
  static constexpr int32_t kKinds[] = {0x2600, 0x2601, 0xD001, 0x2602};
  t.SetDeviceKind(kKinds[in.Byte() % 4]);
  t.SetDevicePath(u"command");
  t.FindBlockInterface(0x264A, 0x1002);

  std::array<uint8_t, 256> block{};
  // At most 48 steps run, and the loop stops early once the input is exhausted. Bytes read after
  // that point come back as 0.
  for (int step = 0; step < 48 && !in.empty(); ++step) {
    const uint8_t op = in.Byte();
    const int address = (in.Byte() << 8 | in.Byte()) - 0x100;  // a little outside on both sides
    const uint8_t value = in.Byte();
    uint8_t byte = 0;
    std::array<uint8_t, 4> four{};
    // op % 17 picks one of 17 operations. Profile indices value % 7 - 1 range from -1 to 5, and
    // macro indices from -1 to 60, so -1 is among those passed.
    switch (op % 17) {
      // Stored addresses are masked to 0..0x3FFF whatever address was read.
      case 0: if (t.ReadByte(address, byte)) t.StoreRead(address & 0x3FFF, byte); break;
      case 1: if (t.ReadDword(address, four)) for (int i = 0; i < 4; ++i) t.StoreRead((address + i) & 0x3FFF, four[i]); break;
      case 2: t.WriteByte(address, value); break;
      case 3: t.WriteDword(address, {value, value, 0, 1}); break;
      case 4: t.ReadByteVerified(address, byte); break;
      case 5: t.CheckChipId(); break;
      // op << 8 lets the value passed reach 0xFFFF, so CheckImage shows whether stored cells still
      // stay within 0..255.
      case 6: t.SetCell(address, value | (op << 8)); break;
      case 7: t.FlushCellByte(address, value); break;
      case 8: t.FlushCellDword(address); break;
      case 9: t.ReadProfileBlock(value % 7 - 1); break;
      case 10: t.WriteProfileBlock(value % 7 - 1, std::u16string(value % 3, u'x')); break;
      case 11: t.WriteProfileName(value % 6, std::u16string(value % 25, u'\u00E9')); break;
      case 12: t.ReadMacroBlock(value % 62 - 1, block); break;
      case 13: t.WriteMacroBlock(value % 62 - 1, block); break;
      case 14: { std::array<uint8_t, 9> raw{}; t.ReceiveRaw(raw); break; }
      case 15: t.SendControl(value, op, value); break;
      case 16: t.IsProfileLoaded(value % 7 - 1); break;
    }
  }
  CheckImage(t);
  return 0;
}
