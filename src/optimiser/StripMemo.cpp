#include "optimiser/StripMemo.h"

#include <algorithm>

namespace vetrix {

void TStripMemo::Clear() {
  keys_.clear();
  entries_.clear();
  std::fill(table_.begin(), table_.end(), 0);
  bytes_ = 0;
}

std::uint64_t TStripMemo::HashKey() const {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const std::int64_t v : key_) {
    h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  return h ^ (h >> 31);
}

int TStripMemo::Lookup(std::uint64_t hash) const {
  if (table_.empty()) return -1;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const int slot = table_[at];
    if (slot == 0) return -1;
    const Entry& e = entries_[static_cast<std::size_t>(slot - 1)];
    if (e.Hash == hash && e.KeyLength == key_.size() &&
        std::equal(key_.begin(), key_.end(), keys_.begin() + static_cast<std::ptrdiff_t>(e.KeyAt)))
      return slot - 1;
  }
}

const TStripOutcome* TStripMemo::Find() {
  const int e = Lookup(HashKey());
  return e < 0 ? nullptr : &entries_[static_cast<std::size_t>(e)].Outcome;
}

void TStripMemo::Grow() {
  std::vector<int> bigger(table_.empty() ? 1024 : table_.size() * 2, 0);
  const std::size_t mask = bigger.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t at = entries_[i].Hash & mask;
    while (bigger[at] != 0) at = (at + 1) & mask;
    bigger[at] = static_cast<int>(i) + 1;
  }
  table_.swap(bigger);
}

void TStripMemo::Store(const TStripOutcome& outcome) {
  const std::size_t size = key_.size() * sizeof(std::int64_t) + outcome.Rects.size() * sizeof(TWorkRect) + sizeof(Entry);
  if (bytes_ + size > kMaxBytes) Clear();
  if ((entries_.size() + 1) * 2 > table_.size()) Grow();
  Entry e;
  e.Hash = HashKey();
  e.KeyAt = keys_.size();
  e.KeyLength = key_.size();
  e.Outcome = outcome;
  keys_.insert(keys_.end(), key_.begin(), key_.end());
  entries_.push_back(std::move(e));
  const std::size_t mask = table_.size() - 1;
  std::size_t at = entries_.back().Hash & mask;
  while (table_[at] != 0) at = (at + 1) & mask;
  table_[at] = static_cast<int>(entries_.size());
  bytes_ += size;
}

}  // namespace vetrix
