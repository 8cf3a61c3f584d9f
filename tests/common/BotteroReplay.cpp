/*
 * Turns one bracketed Bottero line into the sheet size, its trims and the list of parts its cuts
 * make. ReplayBottero first reads the header numbers. It then builds a tree of Node cuts,
 * attaching each level word to the newest node one level up. V and S words change the next cut
 * word or the last one. Layout walks that tree from the trimmed sheet, splitting each region in
 * turn and recording every leaf as a part.
 */
#include "common/BotteroReplay.h"

#include <memory>

namespace vetrix::test {
namespace {

// One cut word: its level 1 to 6 (the root stays 0), its size in tenths of a millimetre, how many
// copies sit side by side, and its S shape number.
struct Node {
  int level = 0;
  long long tenths = 0;
  int count = 1;
  int shape = 0;
  std::vector<std::unique_ptr<Node>> children;
};

// X, Y, Z, W, Q, R give levels 1 to 6, so the odd levels X, Z and Q cut along x. Any other letter
// gives 0, which the caller reports.
int LevelOf(char c) {
  const char* letters = "XYZWQR";
  for (int k = 0; k < 6; ++k)
    if (c == letters[k]) return k + 1;
  return 0;
}

// Reads an optional minus and then uppercase hex digits, leaving i on the first other character.
// "1F4" gives 500 and "0" gives 0, while "01" and an empty number fail. A lowercase letter ends
// the number.
bool Hex(const std::string& s, std::size_t& i, long long& out) {
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t start = i;
  long long v = 0;
  while (i < s.size()) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    v = v * 16 + d;
    ++i;
  }
  if (i == start || (i - start > 1 && s[start] == '0')) return false;
  out = negative ? -v : v;
  return true;
}

class Layout {
 public:
  explicit Layout(BotteroReplay& r) : r_(r) {}
  void Place(const Node& parent, double x1, double y1, double x2, double y2) {
    if (parent.children.empty()) {
      r_.parts.push_back({x1, y1, x2, y2, parent.shape});
      return;
    }
    // The first child's level sets the axis for every sibling.
    const bool alongX = parent.children[0]->level % 2 == 1;
    double at = alongX ? x1 : y1;
    const double end = alongX ? x2 : y2;
    for (const auto& c : parent.children) {
      for (int k = 0; k < c->count; ++k) {
        const double d = c->tenths / 10.0;
        // A piece that is zero, negative or past the region's end by more than 1e-9 mm ends this
        // region. Parts already placed stay in the list.
        if (d <= 0 || at + d > end + 1e-9) {
          Fail("a cut of " + std::to_string(d) + " mm leaves its region");
          return;
        }
        if (alongX)
          Place(*c, at, y1, at + d, y2);
        else
          Place(*c, x1, at, x2, at + d);
        at += d;
      }
    }
  }
  void Fail(const std::string& why) {
    if (r_.ok) {
      r_.ok = false;
      r_.error = why;
    }
  }

 private:
  BotteroReplay& r_;
};

}  // namespace

BotteroReplay ReplayBottero(const std::string& line) {
  BotteroReplay r;
  // The offset is counted in the body without its opening bracket.
  auto fail = [&r](std::size_t at, const std::string& why) {
    r.ok = false;
    r.error = "at " + std::to_string(at) + ": " + why;
    return r;
  };
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return fail(0, "not a [...] line");
  const std::string body = line.substr(1, line.size() - 2);
  std::size_t i = 0;
  long long v = 0;
  // Header: P sheet, H first[-last], R length, R width, optional x and y trims.
  for (const char* head : {"P", "H"}) {
    if (i >= body.size() || body[i] != head[0]) return fail(i, std::string("expected ") + head);
    ++i;
    if (!Hex(body, i, v)) return fail(i, "malformed number");
  }
  // The optional "-last" after H. The P and H values are read only to move past them.
  if (i < body.size() && body[i] == '-') {
    ++i;
    if (!Hex(body, i, v)) return fail(i, "malformed number");
  }
  // For example, R2710 is 10000 tenths, a 1000 mm side.
  for (double* size : {&r.length, &r.width}) {
    if (i >= body.size() || body[i] != 'R') return fail(i, "expected R");
    ++i;
    if (!Hex(body, i, v)) return fail(i, "malformed number");
    *size = v / 10.0;
  }
  // For example, x64 (100) gives a 5 mm trim.
  for (auto [letter, trim] : {std::pair{'x', &r.trimX}, std::pair{'y', &r.trimY}})
    if (i < body.size() && body[i] == letter) {
      ++i;
      if (!Hex(body, i, v)) return fail(i, "malformed number");
      *trim = v / 20.0;  // written twice over
    }
  // The nested words.
  Node root;
  std::vector<Node*> last(7, nullptr);  // the last node of each level
  last[0] = &root;
  // A V count waits for the next cut word and then falls back to 1.
  int pendingCount = 1;
  while (i < body.size()) {
    const std::size_t at = i;
    const char c = body[i++];
    if (!Hex(body, i, v)) return fail(at, "malformed number after " + std::string(1, c));
    if (c == 'N') continue;
    if (c == 'V') {
      if (v < 1) return fail(at, "repeat count below 1");
      pendingCount = static_cast<int>(v);
      continue;
    }
    if (c == 'S') {
      Node* leaf = nullptr;
      // Deeper levels are cleared whenever a word is added, so the deepest open node is the word
      // cut last.
      for (int k = 6; k >= 1 && !leaf; --k) leaf = last[k];
      if (!leaf) return fail(at, "S before any cut");
      leaf->shape = static_cast<int>(v);
      continue;
    }
    const int level = LevelOf(c);
    if (level == 0) return fail(at, "unknown word " + std::string(1, c));
    // After X and Y, a Z is accepted but a W fails, because level 3 has no node yet.
    if (!last[level - 1]) return fail(at, "level " + std::to_string(level) + " without its parent level");
    auto node = std::make_unique<Node>();
    node->level = level;
    node->tenths = v;
    node->count = pendingCount;
    pendingCount = 1;
    Node* raw = node.get();
    last[level - 1]->children.push_back(std::move(node));
    last[level] = raw;
    for (int k = level + 1; k <= 6; ++k) last[k] = nullptr;
  }
  if (root.children.empty()) return fail(0, "no cuts");
  Layout layout(r);
  // The sheet region runs from the trims to the full length and width.
  layout.Place(root, r.trimX, r.trimY, r.length, r.width);
  return r;
}

}  // namespace vetrix::test
