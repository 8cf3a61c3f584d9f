#pragma once
// The access code that unlocks the protected fields of the machine parameter
// windows. It is a lock against changing a table's settings by accident, not a
// security boundary. The code is never kept in the clear: the setting holds
// "sha256:<salt>:<digest>", the digest being SHA-256 of the salt text followed
// by the code, so a plant can set its own code with any SHA-256 tool.
#include <string>
#include <string_view>

namespace vetrix {

// The stored form of the code the program ships with (six digits, see README).
inline constexpr const char* kDefaultAccessCodeHash =
    "sha256:283c00545e61219e7da68557a63d0853:"
    "2bfa37848220430e99738bb6953480a60d236fbce1e4d2dcf10df7e1f14b6572";

// The stored form that matches no code: the parameters stay locked. It stands
// where the plant's code could not be read (a spoilt Machine.ini), so that no
// spoilt file hands the parameters to the shipped code.
inline constexpr const char* kLockedAccessCodeHash = "locked:";

// The stored form of `code` under `salt`.
std::string AccessCodeHash(std::string_view salt, std::string_view code);
// True when `typed` is the code whose stored form is `stored`. A malformed stored
// form matches nothing. The digests are compared in constant time.
bool AccessCodeMatches(std::string_view stored, std::string_view typed);
// True when `stored` has the form AccessCodeHash gives ("sha256:", a salt
// without ':', ':', 64 small hex digits): a code line cut short has not, and
// matches no code.
bool AccessCodeWellFormed(std::string_view stored);

}  // namespace vetrix

namespace vetrix {

// What the access-code dialog does with the open parameter window.
enum class TAccessCodeAnswer {
  Unlock,           // the code is right: the protected fields open
  LockWithMessage,  // lock them again and say "机器密码不正确！"
  Nothing,          // leave the window as it is, without a word
  Message,          // say "机器密码不正确！" only
};

// The answer for a typed code under a machine type, as its format's row says
// (TMachineFormat::Access): Champion answers a wrong code with the message and
// locks again; the CATCH, G-code and N-numbered tables stay locked silently;
// any other type only gets the message.
TAccessCodeAnswer AccessCodeAnswer(int machineType, bool codeMatches);

}  // namespace vetrix
