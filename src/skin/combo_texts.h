#pragma once
// The item texts a coloured combo box keeps for drawing its items itself:
// owned copies, at most 50 unless the box is given another limit (the
// profile-file list shows every file, however many there are).

#include <string>
#include <vector>

namespace pelmo {

class ComboTexts {
 public:
  static constexpr int kCapacity = 50;
  static constexpr int kUnlimited = -1;

  explicit ComboTexts(int capacity = kCapacity) : capacity_(capacity) {}
  void SetCapacity(int capacity) { capacity_ = capacity; }

  // The new index, or -1 when full.
  int Add(std::u16string_view text);
  // Index of the first equal text (case-sensitive), or -1.
  int Find(std::u16string_view text) const;
  // Removes the text at index; false when out of range.
  bool Remove(int index);
  void Clear() { texts_.clear(); }
  // The text at index, or null when out of range.
  const std::u16string* At(int index) const;
  int Count() const { return static_cast<int>(texts_.size()); }

 private:
  std::vector<std::u16string> texts_;
  int capacity_;
};

}  // namespace pelmo
