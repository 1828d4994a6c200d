/*
 * Sends the bracket's open and close controls and keeps the transfer's state. The transfer owns
 * its bracket, so ending it destroys the bracket, which closes unless abandoned.
 */
#include "app/stepwise_transfer.h"

#include "device/ic_trevi.h"

namespace pelmo {

TransferBracket::TransferBracket(CIcTrevi& trevi) : trevi_(trevi) {
  for (int i = 0; i < kOpenAttempts; ++i) {
    if (trevi_.SendControl(kCtlBracket, kBracketBegin, 0x00)) return;
  }
}

TransferBracket::~TransferBracket() { Close(); }

void TransferBracket::Close() {
  if (!open_) return;
  // Cleared before sending, so the destructor after an explicit Close sends no second 0x05.
  open_ = false;
  trevi_.SendControl(kCtlBracket, kBracketEnd, 0x00);
}

void StepwiseTransfer::Begin(TransferKind kind, int timerId, std::vector<int> addresses,
                             std::unique_ptr<TransferBracket> bracket) {
  kind_ = kind;
  bracket_ = std::move(bracket);
  NextPhase(timerId, std::move(addresses));
}

void StepwiseTransfer::NextPhase(int timerId, std::vector<int> addresses) {
  timerId_ = timerId;
  addresses_ = std::move(addresses);
  if (addresses_.size() > kQueueLimit) addresses_.resize(kQueueLimit);
  position_ = 0;
}

void StepwiseTransfer::End(bool mouseGone) {
  // Abandoning first lets the reset below destroy the bracket without sending 0x05.
  if (bracket_ && mouseGone) bracket_->Abandon();
  bracket_.reset();
  kind_ = TransferKind::kNone;
  timerId_ = 0;
  addresses_.clear();
  position_ = 0;
}

}  // namespace pelmo
