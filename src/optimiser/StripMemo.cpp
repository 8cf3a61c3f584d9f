/*
 * Memoises strip remainder fills and per-depth size tables while one sheet is laid out. The caller
 * appends values to Key() and calls Find. On a miss it fills an outcome and calls Store, which
 * reuses the hash Find computed, so Find must come first for the same key. Entries live in
 * entries_ with their keys packed in keys_, reached through an open-addressed table_ that holds
 * entry index plus one. Depth tables sit in a deque with their own index and a one-entry shortcut.
 * Passing the byte cap wipes everything, including depth tables and position lists.
 */
#include "optimiser/StripMemo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace vetrix {

// The slot arrays keep their size but are zeroed. lastTable_ must be reset because it points into
// depths_, and positions_ is cleared too because its keys hold table addresses. key_ and
// foundHash_ survive, so a Store that triggers this still stores its key.
void TStripMemo::Clear() {
  keys_.clear();
  entries_.clear();
  std::fill(table_.begin(), table_.end(), 0);
  bytes_ = 0;
  depths_.clear();
  std::fill(depthIndex_.begin(), depthIndex_.end(), 0);
  positions_.clear();
  lastTable_ = nullptr;
}

namespace {

// Doubles are hashed and compared by bit pattern, so 0.0 and -0.0 count as different depths.
std::uint64_t BitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::uint64_t DepthHash(double depth, double frameLength, bool turned) {
  std::uint64_t h = BitsOf(depth) * 0x9E3779B97F4A7C15ull;
  h ^= (BitsOf(frameLength) + (turned ? 1 : 0)) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

// Fit 2k lays the kind's LayoutLength along the frame, and fit 2k+1 lays its LayoutWidth along it.
// Depth 1000 with YSize 300 gives AlongInDepth 3. Exact requires positive sizes and both ratios
// below the int range.
void MakeDepthTable(TDepthTable& t, const std::vector<TPieceHot>& hot) {
  constexpr double kIntRange = 2147483647.0;
  const double depth = t.Depth;
  const std::size_t kinds = hot.size();
  t.Fits.resize(kinds * 2);
  t.Stands.resize(kinds);
  t.KeyCap.resize(kinds);
  auto stands = [depth](double ys) { return std::trunc(depth / ys) >= 1; };
  for (std::size_t k = 0; k < kinds; ++k) {
    const TPieceHot& h = hot[k];
    for (int m = 0; m < 2; ++m) {
      TStripFit& f = t.Fits[k * 2 + static_cast<std::size_t>(m)];
      f.XSize = m ? h.LayoutWidth : h.LayoutLength;
      f.YSize = m ? h.LayoutLength : h.LayoutWidth;
      f.AlongInDepth = static_cast<int>(std::trunc(depth / f.YSize));
      f.Exact = f.XSize > 0 && f.YSize > 0 && t.FrameLength / f.XSize < kIntRange && depth / f.YSize < kIntRange;
    }
    // A rotatable kind stands if either side fits into the depth at least once; otherwise only the
    // side lying across the strip, chosen by Turned, is tried.
    t.Stands[k] = (h.Rotate ? stands(h.LayoutWidth) || stands(h.LayoutLength)
                            : stands(t.Turned ? h.LayoutLength : h.LayoutWidth))
                      ? 1
                      : 0;
    // A count is only ever compared with numbers of pieces that fit into the
    // strip, which the strip's area bounds, and falls during the fill by at
    // most that bound.
    const double bound = std::floor(t.FrameLength * depth / (h.LayoutLength * h.LayoutWidth));
    // Frame 3000, depth 1000 and piece 500 by 400 give bound 15 and cap 34. Bounds of 1e9 and
    // above give no cap.
    t.KeyCap[k] = bound < 1e9 ? 2 * static_cast<std::int64_t>(bound) + 4 : INT64_MAX;
  }
}

}  // namespace

const TDepthTable& TStripMemo::Table(const std::vector<TPieceHot>& hot, double depth, double frameLength, bool turned) {
  // A fill asks for its strip's table again at every pass.
  if (lastTable_ && BitsOf(lastTable_->Depth) == BitsOf(depth) && BitsOf(lastTable_->FrameLength) == BitsOf(frameLength) &&
      lastTable_->Turned == turned)
    return *lastTable_;
  lastTable_ = &LookupTable(hot, depth, frameLength, turned);
  return *lastTable_;
}

const TDepthTable& TStripMemo::LookupTable(const std::vector<TPieceHot>& hot, double depth, double frameLength, bool turned) {
  const std::uint64_t h = DepthHash(depth, frameLength, turned);
  if (!depthIndex_.empty()) {
    const std::size_t mask = depthIndex_.size() - 1;
    // The index size is always a power of two (64, then doubled), so masking wraps the probe; an
    // empty slot ends the search.
    for (std::size_t at = h & mask; depthIndex_[at] != 0; at = (at + 1) & mask) {
      const TDepthTable& t = depths_[static_cast<std::size_t>(depthIndex_[at] - 1)];
      if (BitsOf(t.Depth) == BitsOf(depth) && BitsOf(t.FrameLength) == BitsOf(frameLength) && t.Turned == turned)
        return t;
    }
  }
  // Grows before the new table would fill more than half the index: 32 tables in 64 slots need 66
  // > 64, so the index doubles to 128 and every table is rehashed from its stored fields.
  if ((depths_.size() + 1) * 2 > depthIndex_.size()) {
    std::vector<int> bigger(depthIndex_.empty() ? 64 : depthIndex_.size() * 2, 0);
    const std::size_t mask = bigger.size() - 1;
    for (std::size_t i = 0; i < depths_.size(); ++i) {
      std::size_t at = DepthHash(depths_[i].Depth, depths_[i].FrameLength, depths_[i].Turned) & mask;
      while (bigger[at] != 0) at = (at + 1) & mask;
      bigger[at] = static_cast<int>(i) + 1;
    }
    depthIndex_.swap(bigger);
  }
  // emplace_back on a deque leaves earlier tables where they are, so references already handed out
  // stay valid.
  TDepthTable& t = depths_.emplace_back();
  t.Depth = depth;
  t.FrameLength = frameLength;
  t.Turned = turned;
  MakeDepthTable(t, hot);
  const std::size_t mask = depthIndex_.size() - 1;
  std::size_t at = h & mask;
  while (depthIndex_[at] != 0) at = (at + 1) & mask;
  depthIndex_[at] = static_cast<int>(depths_.size());
  return t;
}

std::size_t TStripMemo::PositionsHash::operator()(const PositionsKey& k) const {
  std::uint64_t h = static_cast<std::uint64_t>(k.Lead) * 0x9E3779B97F4A7C15ull;
  h ^= reinterpret_cast<std::uintptr_t>(k.Table) * 0xBF58476D1CE4E5B9ull;
  h ^= (k.Need + (h << 6) + (h >> 2)) * 0x94D049BB133111EBull;
  h ^= (k.Longest + (h << 6) + (h >> 2)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

std::vector<int>& TStripMemo::KeyPositions(int lead, const TDepthTable& t, double need, double longest, bool& known) {
  // try_emplace inserts an empty list on first asking. The returned reference stays valid while
  // the map grows, since unordered_map does not move its elements.
  const auto [it, added] = positions_.try_emplace(PositionsKey{lead, &t, BitsOf(need), BitsOf(longest)});
  known = !added;
  return it->second;
}

std::uint64_t TStripMemo::HashKey() const {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  // Order matters: the same values in another order hash differently.
  for (const std::int64_t v : key_) {
    h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  return h ^ (h >> 31);
}

int TStripMemo::Lookup(std::uint64_t hash) const {
  if (table_.empty()) return -1;
  const std::size_t mask = table_.size() - 1;
  // Terminates because Store keeps the table at most half full. The full key is compared, so a
  // hash collision only costs a probe.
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
  foundHash_ = HashKey();
  const int e = Lookup(foundHash_);
  return e < 0 ? nullptr : &entries_[static_cast<std::size_t>(e)].Outcome;
}

void TStripMemo::Grow() {
  // Starts at 1024 slots and doubles, reinserting each entry by its stored hash.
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
  // A rough estimate that counts key values, outcome rectangles and the entry itself, not heap
  // overhead.
  const std::size_t size = key_.size() * sizeof(std::int64_t) + outcome.Rects.size() * sizeof(TWorkRect) + sizeof(Entry);
  // Crossing the cap forgets everything rather than evicting single entries.
  if (bytes_ + size > maxBytes_) Clear();
  if ((entries_.size() + 1) * 2 > table_.size()) Grow();
  Entry e;
  e.Hash = foundHash_;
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
