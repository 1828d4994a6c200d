/*
 * Keeps owned copies of item texts in a vector whose indices follow the box's item indices, so
 * Remove shifts later texts down one; Add refuses once the count reaches the capacity.
 */
#include "skin/combo_texts.h"

namespace pelmo {

int ComboTexts::Add(std::u16string_view text) {
  // kUnlimited skips this check; a capacity of 0 refuses every text.
  if (capacity_ != kUnlimited && Count() >= capacity_) return -1;
  // Up to the usual limit the texts never move once added.
  if (texts_.capacity() < size_t(kCapacity)) texts_.reserve(kCapacity);
  texts_.emplace_back(text);
  return Count() - 1;
}

int ComboTexts::Find(std::u16string_view text) const {
  for (int i = 0; i < Count(); ++i)
    if (texts_[size_t(i)] == text) return i;
  return -1;
}

bool ComboTexts::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  texts_.erase(texts_.begin() + index);
  return true;
}

const std::u16string* ComboTexts::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &texts_[size_t(index)];
}

}  // namespace pelmo
