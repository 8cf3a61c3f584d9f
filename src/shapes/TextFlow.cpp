#include "shapes/TextFlow.h"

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

}  // namespace vetrix
