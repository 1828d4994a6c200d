// The long transfers of the main window run one device access per 10 ms tick
// of a window timer, so that the window keeps processing messages: the
// stepwise profile load (timer 2304) and save (2305) of the fallback
// connection, its macro-name read (2321) and the macro-area read (2316, then
// 2317). A StepwiseTransfer is the one running: its work list, its position,
// the timer that drives it and, for the transfers that need one, the bracket
// the mouse gets around them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace pelmo {

class CIcTrevi;

enum class TransferKind { kNone, kLoad, kSave, kMacroNames, kMacroArea };

// The bracket (control 0x06 with 0x04 ... 0x05) the mouse expects around a
// bulk transfer on the command interface. Opening sends 0x04, repeated until
// it succeeds, at most 10 times; closing sends 0x05 once. A bracket closes when
// it goes out of scope unless it was closed or abandoned before (a mouse that
// is gone gets nothing sent).
class TransferBracket {
 public:
  static constexpr int kOpenAttempts = 10;

  explicit TransferBracket(CIcTrevi& trevi);
  ~TransferBracket();
  TransferBracket(const TransferBracket&) = delete;
  TransferBracket& operator=(const TransferBracket&) = delete;

  void Close();
  void Abandon() { open_ = false; }

 private:
  CIcTrevi& trevi_;
  bool open_ = true;
};

class StepwiseTransfer {
 public:
  // The work list of a transfer holds at most this many addresses.
  static constexpr size_t kQueueLimit = 16384;

  // Starts a transfer of `kind` on timer `timerId` over `addresses` (cut to
  // kQueueLimit), owning `bracket` (may be empty) until it ends.
  void Begin(TransferKind kind, int timerId, std::vector<int> addresses,
             std::unique_ptr<TransferBracket> bracket = nullptr);
  // A second phase of the same transfer: a new work list on another timer.
  void NextPhase(int timerId, std::vector<int> addresses);
  // Ends the transfer; its bracket is closed, or dropped without a word to
  // the mouse when `mouseGone`.
  void End(bool mouseGone = false);

  bool Active() const { return kind_ != TransferKind::kNone; }
  TransferKind Kind() const { return kind_; }
  int TimerId() const { return timerId_; }

  bool HasNext() const { return position_ < addresses_.size(); }
  int Next() const { return addresses_[position_]; }
  void Advance() { ++position_; }
  size_t Position() const { return position_; }
  size_t Count() const { return addresses_.size(); }
  const std::vector<int>& Addresses() const { return addresses_; }

 private:
  TransferKind kind_ = TransferKind::kNone;
  int timerId_ = 0;
  std::vector<int> addresses_;
  size_t position_ = 0;
  std::unique_ptr<TransferBracket> bracket_;
};

}  // namespace pelmo
