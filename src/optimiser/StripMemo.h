#pragma once
// Results of strip remainder fills, kept while one sheet is laid out. The strip
// search completes many candidate strip sequences, and most of them ask the
// remainder fill of a strip again in a situation it has met before: the same
// lead block, the same frame and the same counts of the pieces it could place.
// The fill is deterministic, so its answer is looked up instead of searched
// again. A key holds every value the fill reads; entries are compared in full,
// never by hash alone.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "optimiser/Big_Peice.h"

namespace vetrix {

// What a strip remainder fill leaves behind.
struct TStripOutcome {
  std::vector<TWorkRect> Rects;   // the strip's rectangles in use, lead first
  std::size_t SlotsNeeded = 0;    // rectangle slots the search used
  double LineArea = 0;            // the strip's Area as the search left it
  double StripDepth = 0, StripLength = 0, StripLengthRatio = 0, AcceptRatio = 0;
  double BestStripArea = 0, BestStripRatio = 0;
  int StripIterations = 0;
  bool StripBudgetHit = false;
  std::int64_t Judged = 0;        // arrangements the search judged
};

// What a strip of one depth, in a frame of one usable length and orientation,
// makes of every piece kind: it depends on sizes only, not on counts.
struct TDepthTable {
  double Depth = 0, FrameLength = 0;
  bool Turned = false;
  std::vector<TStripFit> Fits;          // per piece kind and direction (2k, 2k+1)
  std::vector<unsigned char> Stands;    // per piece kind: one piece stands in the depth in a direction it may take
  std::vector<std::int64_t> KeyCap;     // per piece kind: counts above this lead to the same remainder fill
};

class TStripMemo {
 public:
  // Forgets every entry (the piece order or the run changed).
  void Clear();
  // The size beyond which the memo forgets everything (kMaxBytes unless set):
  // the memos of a parallel search share kMaxBytes between them.
  void SetByteCap(std::size_t bytes) { maxBytes_ = bytes; }
  std::size_t ByteCap() const { return maxBytes_; }
  // The key being built: append every value the fill reads, then Find or Store.
  std::vector<std::int64_t>& Key() { return key_; }
  // The stored outcome of the current key, or null.
  const TStripOutcome* Find();
  // Stores the outcome for the current key, as Find last looked it up (not
  // stored yet).
  void Store(const TStripOutcome& outcome);
  // An outcome to fill before Store, kept to reuse its buffer.
  TStripOutcome& Scratch() { return scratch_; }
  // The table of a strip depth, made on first asking and kept until Clear.
  const TDepthTable& Table(const std::vector<TPieceHot>& hot, double depth, double frameLength, bool turned);
  // The order positions whose counts go into the key of a fill led from order
  // position lead in a strip of table t, with the depth share need and the
  // longest free length longest. Empty and `known` false on first asking: the
  // caller lists them; kept until Clear.
  std::vector<int>& KeyPositions(int lead, const TDepthTable& t, double need, double longest, bool& known);

 private:
  struct Entry {
    std::uint64_t Hash = 0;
    std::size_t KeyAt = 0, KeyLength = 0;
    TStripOutcome Outcome;
  };
  std::uint64_t HashKey() const;
  const TDepthTable& LookupTable(const std::vector<TPieceHot>& hot, double depth, double frameLength, bool turned);
  int Lookup(std::uint64_t hash) const;  // entry index or -1
  void Grow();

  std::vector<std::int64_t> key_;
  std::uint64_t foundHash_ = 0;            // hash of the key Find last looked up
  const TDepthTable* lastTable_ = nullptr; // the table Table last gave
  TStripOutcome scratch_;
  std::vector<std::int64_t> keys_;  // every stored key, one after the other
  std::vector<Entry> entries_;
  std::vector<int> table_;          // open addressing: entry index + 1, 0 for empty
  std::deque<TDepthTable> depths_;  // the tables of the depths met (references stay valid)
  std::vector<int> depthIndex_;     // open addressing over depths_: index + 1, 0 for empty
  std::size_t bytes_ = 0;           // rough size of what is stored

  struct PositionsKey {
    int Lead = 0;
    const TDepthTable* Table = nullptr;
    std::uint64_t Need = 0, Longest = 0;
    bool operator==(const PositionsKey&) const = default;
  };
  struct PositionsHash {
    std::size_t operator()(const PositionsKey& k) const;
  };
  std::unordered_map<PositionsKey, std::vector<int>, PositionsHash> positions_;

  std::size_t maxBytes_ = kMaxBytes;

 public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;  // cleared beyond this
};

}  // namespace vetrix
