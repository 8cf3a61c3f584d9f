// The access code of the machine parameter windows: kept only as a salted hash,
// read from Machine.ini with the shipped code as its default.
#include <gtest/gtest.h>

#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "platform/IniFile.h"

namespace vetrix {
namespace {

TEST(AccessCode, OnlyTheExactCodeMatchesItsStoredForm) {
  // The shipped default.
  EXPECT_TRUE(AccessCodeMatches(kDefaultAccessCodeHash, "102938"));
  for (const char* wrong : {"", "10293", "1029380", "102939", " 102938", "102938 "})
    EXPECT_FALSE(AccessCodeMatches(kDefaultAccessCodeHash, wrong)) << '"' << wrong << '"';

  // A plant's own code under its own salt; the same code under another salt
  // gives another stored form.
  const std::string mine = AccessCodeHash("a1b2", "777000");
  EXPECT_EQ(mine.rfind("sha256:a1b2:", 0), 0u);
  EXPECT_TRUE(AccessCodeMatches(mine, "777000"));
  EXPECT_FALSE(AccessCodeMatches(mine, "102938"));
  EXPECT_NE(AccessCodeHash("a1b3", "777000"), mine);

  // Malformed stored forms match nothing, not even an empty code.
  for (const char* bad : {"", "102938", "sha256:", "sha256::", "sha256:ab",
                          "md5:ab:cd", "sha256:ab:2bfa"})
    EXPECT_FALSE(AccessCodeMatches(bad, "")) << bad;
}

TEST(AccessCode, MachineIniKeepsTheStoredFormNeverTheCode) {
  TIniFile ini;
  TMachineSettings m;
  ReadMachineIni(ini, m);
  EXPECT_EQ(m.AccessCodeHash, kDefaultAccessCodeHash);
  WriteMachineIni(ini, m);
  const std::string text = ini.ToText();
  EXPECT_NE(text.find(std::string("参数密码=") + kDefaultAccessCodeHash), std::string::npos);
  EXPECT_EQ(text.find("102938"), std::string::npos);

  // A plant's own code read back as stored.
  TIniFile own;
  own.LoadFromText("[程序参数]\r\n参数密码=" + AccessCodeHash("55", "246810") + "\r\n");
  TMachineSettings n;
  ReadMachineIni(own, n);
  EXPECT_TRUE(AccessCodeMatches(n.AccessCodeHash, "246810"));
  EXPECT_FALSE(AccessCodeMatches(n.AccessCodeHash, "102938"));
}

}  // namespace
}  // namespace vetrix
