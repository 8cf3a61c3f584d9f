/*
 * Builds and checks the salted SHA-256 stored form of the parameter access code, and picks the
 * dialog's answer to a typed code from the machine format's access row. AccessCodeMatches splits a
 * stored form at the first colon after the scheme, rehashes the typed code with that salt through
 * AccessCodeHash and compares the hex digests.
 */
#include "machine/AccessCode.h"

#include <algorithm>

#include "platform/Sha256.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

namespace {

constexpr std::string_view kScheme = "sha256:";

}  // namespace

std::string AccessCodeHash(std::string_view salt, std::string_view code) {
  std::string data(salt);
  data += code;
  return std::string(kScheme) + std::string(salt) + ":" + HexText(Sha256(data));
}

bool AccessCodeMatches(std::string_view stored, std::string_view typed) {
  if (stored.substr(0, kScheme.size()) != kScheme) return false;
  const std::string_view rest = stored.substr(kScheme.size());
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view salt = rest.substr(0, colon);
  const std::string_view digest = rest.substr(colon + 1);
  // The recomputed form has the same scheme and salt, so dropping kScheme.size() + colon + 1
  // characters leaves only its hex digest.
  const std::string wanted = AccessCodeHash(salt, typed).substr(kScheme.size() + colon + 1);
  if (digest.size() != wanted.size()) return false;
  // Differences are OR-ed over every position with no early exit, so the loop's time does not
  // depend on where the digests first differ.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    diff |= static_cast<unsigned char>(digest[i] ^ wanted[i]);
  return diff == 0;
}

bool AccessCodeWellFormed(std::string_view stored) {
  if (stored.substr(0, kScheme.size()) != kScheme) return false;
  const std::string_view rest = stored.substr(kScheme.size());
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view digest = rest.substr(colon + 1);
  // A hex-encoded SHA-256 digest is exactly 64 characters, and HexText output is expected in lower
  // case here.
  return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace vetrix

namespace vetrix {

TAccessCodeAnswer AccessCodeAnswer(int machineType, bool codeMatches) {
  switch (MachineFormatOf(machineType).Access) {
    case TMachineAccess::LockOnWrong:
      return codeMatches ? TAccessCodeAnswer::Unlock : TAccessCodeAnswer::LockWithMessage;
    case TMachineAccess::QuietOnWrong:
      return codeMatches ? TAccessCodeAnswer::Unlock : TAccessCodeAnswer::Nothing;
    case TMachineAccess::Message:
      break;
  }
  // A Message row lands here whatever codeMatches is, so a right code under such a type still only
  // gets the message.
  return TAccessCodeAnswer::Message;
}

}  // namespace vetrix
