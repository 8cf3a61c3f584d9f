#pragma once
// SHA-256 of a byte string (FIPS 180-4), for the salted hashes of settings that
// must not stand in the clear.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vetrix {

using TSha256Digest = std::array<std::uint8_t, 32>;

// The digest of `data`.
TSha256Digest Sha256(std::string_view data);
// Lower-case hexadecimal text of bytes.
std::string HexText(const std::uint8_t* bytes, std::size_t count);
inline std::string HexText(const TSha256Digest& d) { return HexText(d.data(), d.size()); }

}  // namespace vetrix
