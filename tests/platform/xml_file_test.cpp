// XML files as the program writes and reads them: what XML 1.0 cannot hold is
// never written, what is not well-formed is never read, the bytes follow the
// declared code page, and what a tree of the file holds is bounded.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/FileBytes.h"
#include "common/PeakMemory.h"
#include "common/TempFolder.h"
#include "platform/TextCodec.h"
#include "platform/XmlFile.h"

namespace vetrix {
namespace {

bool XmllintAccepts(const std::filesystem::path& p) {
  return std::system(("xmllint --noout '" + p.string() + "'").c_str()) == 0;
}

using test::WriteBytes;

// Remarks with characters XML cannot hold and with every kind of line end:
// the file is well-formed for an outside reader, the characters XML has no
// place for are gone, and the line ends come back as they went.
TEST(XmlFile, WrittenTextsAreXmlAndLineEndsComeBack) {
  struct TCase {
    const char* text;
    const char* back;
  };
  const TCase cases[] = {
      {"a\x01" "b\x0B" "c\x1F" "d", "abcd"},
      {"行1\r\n行2", "行1\r\n行2"},
      {"行1\r行2", "行1\r行2"},
      {"行1\n行2", "行1\n行2"},
      {"tab\there", "tab\there"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},  // U+FFFE, U+FFFF
      {"&#13; <&>\"'", "&#13; <&>\"'"},
      {"喆 😀 outside GB2312", "喆 😀 outside GB2312"},
  };
  test::TempFolder tmp;
  for (const char* encoding : {"GB2312", "UTF-8"}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(encoding) + " " + c.text);
      pugi::xml_document doc;
      pugi::xml_node root = doc.append_child("Order");
      root.append_child("Remark").text().set(c.text);
      root.append_attribute("note").set_value(c.text);
      const auto path = tmp.path() / "remark.xml";
      std::string error;
      ASSERT_TRUE(SaveXmlDocument(path, doc, encoding, &error)) << error;
      EXPECT_TRUE(XmllintAccepts(path));
      pugi::xml_document back;
      const TXmlLoadResult r = LoadXmlFile(path, back);
      ASSERT_TRUE(r) << r.Message;
      EXPECT_EQ(std::string(back.child("Order").child_value("Remark")), c.back);
      EXPECT_EQ(std::string(back.child("Order").attribute("note").value()), c.back);
    }
  }
}

// What is not well-formed XML is refused, not read as near enough.
TEST(XmlFile, ReadersRefuseWhatIsNotWellFormed) {
  const char* cases[] = {
      "<a>&#01;</a>",                    // a reference to a character XML lacks
      "<a>&#x1F;</a>",
      "<a>a\x01" "b</a>",                // the character itself
      "<a>&nope;</a>",                   // an entity nobody declared
      "<a x=\"1\" x=\"2\"/>",            // an attribute twice
      "<a>1 & 2</a>",                    // a bare ampersand
      "<a><b></a></b>",
      "<a/><b/>",                        // two roots
      "<a/>tail",
      "",
      "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    pugi::xml_document doc;
    const TXmlLoadResult r = ParseXmlBytes(c, doc);
    EXPECT_EQ(r.Status, TXmlLoadStatus::Malformed);
    EXPECT_FALSE(r.Message.empty());
    EXPECT_FALSE(doc.first_child());
  }
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXmlBytes("<a x='&lt;'>&amp;&#13;&#x41;<![CDATA[<b>]]></a>", doc));
  EXPECT_EQ(std::string(doc.child("a").child_value()), "&\rA");
}

// Bytes that are not in the declared code page refuse the file, always,
// and the message names the code page; real GB2312 (and the GBK that Windows
// writes under that name) is read.
TEST(XmlFile, BytesOutsideTheDeclaredEncodingRefuseTheFile) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
  // The same UTF-8 text with an even and an odd number of bytes in the element.
  for (const char* name : {"外来订单", "外来订单A"}) {
    SCOPED_TRACE(name);
    pugi::xml_document doc;
    const TXmlLoadResult r = ParseXmlBytes(decl + "<Order>" + name + "</Order>", doc);
    EXPECT_EQ(r.Status, TXmlLoadStatus::Malformed);
    EXPECT_NE(r.Message.find("GB2312"), std::string::npos) << r.Message;
  }
  struct TCase {
    const char* encoding;
    std::string bytes;
  };
  const TCase refused[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC4\xE3</a>"},  // GBK bytes
      {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?><a>\x81\x30\x81\x30</a>"},  // GB18030 only
      {"ISO-8859-7", "<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><a>\xFF</a>"},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.encoding);
    pugi::xml_document doc;
    const TXmlLoadResult r = ParseXmlBytes(c.bytes, doc);
    EXPECT_EQ(r.Status, TXmlLoadStatus::Malformed);
    if (std::string_view(c.encoding) != "UTF-8") {
      EXPECT_NE(r.Message.find(c.encoding), std::string::npos) << r.Message;
    }
  }
  for (const char* text : {"外来订单", "喆 镕"}) {  // 喆 and 镕 are GBK, not GB2312
    SCOPED_TRACE(text);
    pugi::xml_document doc;
    const TXmlLoadResult r = ParseXmlBytes(decl + "<Order>" + Utf8ToGbk(text) + "</Order>", doc);
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(std::string(doc.child_value("Order")), text);
  }
}

// A file the size bound lets in may still unpack into a tree of gigabytes:
// 64 MB of empty elements is refused for what it holds, and says so; a file
// just inside the bound on nodes is read within a few hundred megabytes.
TEST(XmlFile, WhatATreeHoldsIsBoundedNotOnlyTheFileSize) {
  test::TempFolder tmp;
  const auto huge = tmp.path() / "empty_elements.xml";
  {
    std::string bytes = "<r>";
    const std::string element = "<a/>";
    while (bytes.size() + element.size() + 4 < kMaxXmlFileBytes) bytes += element;
    bytes += "</r>";
    WriteBytes(huge, bytes);
  }
  TXmlLoadResult r;
  const std::size_t refusedPeak = test::PeakMemoryGrowth([&] {
    pugi::xml_document doc;
    r = LoadXmlFile(huge, doc);
  });
  EXPECT_EQ(r.Status, TXmlLoadStatus::Malformed);
  EXPECT_NE(r.Message.find(std::to_string(kMaxXmlNodes)), std::string::npos) << r.Message;
  EXPECT_LT(refusedPeak, 1u << 30);

  const auto inside = tmp.path() / "inside.xml";
  {
    std::string bytes = "<r>";
    for (std::size_t n = 1; n + 1 < kMaxXmlNodes; ++n) bytes += "<a/>";
    bytes += "</r>";
    WriteBytes(inside, bytes);
  }
  std::size_t children = 0;
  const std::size_t acceptedPeak = test::PeakMemoryGrowth([&] {
    pugi::xml_document doc;
    r = LoadXmlFile(inside, doc);
    for (pugi::xml_node n : doc.child("r").children()) (void)n, ++children;
  });
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(children, kMaxXmlNodes - 2);
  EXPECT_LT(acceptedPeak, 1u << 30);
}

}  // namespace
}  // namespace vetrix
