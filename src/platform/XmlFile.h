#pragma once
// XML exchange files on disk. Written: a declaration naming the file's code
// page, the text in that code page (characters it lacks as character
// references, so nothing is lost; characters XML 1.0 cannot hold dropped),
// CR LF line ends, written whole. Read: the code page the file declares (or
// its byte-order mark), every byte of it; bounded in size and in the number of
// nodes a tree of it holds; refused when it is not well-formed XML or carries
// a document type declaration, so no entity is ever declared or expanded.
#include <cstddef>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace vetrix {

// The bytes of the document: declaration with version "1.0" and `encoding`,
// the elements indented, every text in `encoding` ("GB2312", "UTF-8", ...).
std::string XmlDocumentBytes(const pugi::xml_document& doc, std::string_view encoding);

// Writes the document whole (temporary file, then rename); false with a message on failure.
bool SaveXmlDocument(const std::filesystem::path& path, const pugi::xml_document& doc,
                     std::string_view encoding, std::string* error);

enum class TXmlLoadStatus {
  Ok,
  Missing,    // no such file
  Unreadable, // it cannot be read, or it is larger than the bound
  Malformed,  // not well-formed, an unknown code page, or a DTD
};

struct TXmlLoadResult {
  TXmlLoadStatus Status = TXmlLoadStatus::Ok;
  std::string Message;  // the parser's description of what is wrong, with its place
  explicit operator bool() const { return Status == TXmlLoadStatus::Ok; }
};

// Largest XML file that is read.
inline constexpr std::size_t kMaxXmlFileBytes = 64u << 20;
// Most elements, attributes and texts a read file may hold together: an order
// of 100,000 pieces holds about 3.8 million, and the tree of this many stays
// within a few hundred megabytes.
inline constexpr std::size_t kMaxXmlNodes = 5'000'000;

// Parses the bytes of an outside XML file into `doc` (UTF-8 in memory).
TXmlLoadResult ParseXmlBytes(std::string_view bytes, pugi::xml_document& doc);
// Reads and parses a file.
TXmlLoadResult LoadXmlFile(const std::filesystem::path& path, pugi::xml_document& doc,
                           std::size_t maxBytes = kMaxXmlFileBytes);

}  // namespace vetrix
