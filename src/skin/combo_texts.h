#pragma once
// The item texts a coloured combo box keeps for drawing its items itself:
// owned copies, at most 50.

#include <string>
#include <vector>

namespace pelmo {

class ComboTexts {
 public:
  static constexpr int kCapacity = 50;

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
};

}  // namespace pelmo
