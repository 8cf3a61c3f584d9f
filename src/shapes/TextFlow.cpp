#include "shapes/TextFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/PageCanvas.h"

namespace vetrix {

namespace {

// Width of a Latin letter, digit or sign in ems: a little more than the face
// that prints the pages draws it at any of the page's sizes.
double AsciiEms(std::uint32_t c) {
  switch (c) {
    case ' ': case '.': case ',': case ':': case ';': case '\'': case '!': case '|': case '(':
    case ')': case '[': case ']': case '{': case '}': case '-': return 0.32;
    case 'i': case 'j': case 'l': case 'I': return 0.28;
    case 'f': case 't': case 'r': return 0.34;
    case '`': return 0.4;
    case 'J': return 0.42;
    case '"': return 0.49;
    case 'v': case 'x': case 'y': case 'z': case 'c': return 0.51;
    case '/': case '\\': case '_': case 'F': case 'T': case 'L': return 0.55;
    case '?': case 's': case 'g': case 'k': return 0.57;
    case 'w': case 'D': case 'G': case 'H': case 'N': case 'O': case 'Q': case 'U': return 0.7;
    case '&': return 0.72;
    case '%': return 0.74;
    case '@': return 0.84;
    case 'm': case 'M': case 'W': return 0.87;
    default: break;
  }
  if (c >= 'A' && c <= 'Z') return 0.66;
  if (c >= 'a' && c <= 'z') return 0.57;
  return 0.63;  // digits and the other signs
}

}  // namespace

double TextAdvanceEstimate(std::string_view s, double points) {
  const double em = PointsToPagePixels(points);
  double width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::uint32_t c = b;
    int len = 1;
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    if (b == '\n') break;
    // An ideograph or full-width sign takes a whole em, drawn on a screen as
    // whole pixels.
    width += len > 1 ? std::ceil(em - 1e-9) : AsciiEms(c) * em;
    i += static_cast<std::size_t>(len);
  }
  return width;
}

std::vector<std::string> WrapParts(const std::vector<std::string>& parts, double points, double width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& p : parts) {
    if (!line.empty() && TextAdvanceEstimate(line + p, points) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += p;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> WrapCharacters(std::string_view text, double points, double width) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (i + len > text.size()) len = text.size() - i;
    parts.emplace_back(text.substr(i, len));
    i += len;
  }
  return WrapParts(parts, points, width);
}

std::vector<std::string> WrapWords(std::string_view text, double points, double width) {
  // The pieces between break opportunities: an ideograph (or any character
  // beyond ASCII) alone, a run of ASCII with the spaces after it.
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (i + len > text.size()) len = text.size() - i;
      words.emplace_back(text.substr(i, len));
      i += len;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80 && text[j] != ' ') ++j;
    while (j < text.size() && text[j] == ' ') ++j;
    words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  // A word wider than a line is broken between its characters.
  std::vector<std::string> parts;
  for (const std::string& w : words) {
    if (w.size() > 1 && TextAdvanceEstimate(w, points) > width) {
      for (std::string& piece : WrapCharacters(w, points, width)) parts.push_back(std::move(piece));
    } else {
      parts.push_back(w);
    }
  }
  std::vector<std::string> lines = WrapParts(parts, points, width);
  for (std::string& l : lines)
    while (l.size() > 1 && l.back() == ' ') l.pop_back();
  return lines;
}

namespace {
// Height a text of `lines` lines takes below its top, in ems: the page's own
// line spacing (up to 1.45 em in the faces that print the pages) between
// lines, and the last line's ink down to 1.3 em below its top.
constexpr double kPageLineEms = 1.45;
constexpr double kLastLineEms = 1.3;
}  // namespace

TBoxFit FitInBox(std::string_view text, double points, double floorPoints, double width, double height) {
  auto tall = [](std::size_t lines, double step, double em) {
    return (static_cast<double>(lines) - 1) * step * em + kLastLineEms * em;
  };
  TBoxFit fit;
  fit.Points = points;
  const std::size_t asGiven = WrapWords(text, points, width).size();
  if (tall(asGiven, kPageLineEms, PointsToPagePixels(points)) <= height) return fit;
  for (double p = std::floor(points * 2) / 2; p >= floorPoints - 1e-9; p -= 0.5) {
    std::vector<std::string> lines = WrapWords(text, p, width);
    if (tall(lines.size(), kFittedLineEms, PointsToPagePixels(p)) <= height) {
      fit.Points = p;
      fit.Lines = std::move(lines);
      return fit;
    }
  }
  fit.Points = floorPoints;
  fit.Lines = WrapWords(text, floorPoints, width);
  fit.Fits = false;
  return fit;
}

TInkBox PageTextInk(std::string_view text, double points, double x, double y, bool turned) {
  const double em = PointsToPagePixels(points);
  const double advance = TextAdvanceEstimate(text, points);
  const double near = 0.05 * em, far = 1.15 * em;
  if (!turned) return {x, y - far, x + advance, y - near};
  // Set along a vertical edge the text leans a little (0.7 degrees) off the
  // vertical, its far end to the left.
  const double lean = 0.0125;
  return {x + near - lean * advance, y - lean * far, x + far, y + advance};
}

bool InksMeet(const TInkBox& a, const TInkBox& b) {
  const double across = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const double down = std::min(a.Top, b.Top) - std::max(a.Bottom, b.Bottom);
  return down > 0 && across > -kTextGap;
}

bool InkWithin(const TInkBox& inner, const TInkBox& outer) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Bottom >= outer.Bottom &&
         inner.Top <= outer.Top;
}

}  // namespace vetrix
