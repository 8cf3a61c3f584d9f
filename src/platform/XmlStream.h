#pragma once
// A forward-only reader over XML text held in memory (UTF-8): one node at a
// time, so what it holds does not grow with the document. It refuses what is
// not well-formed XML 1.0 (characters and character references XML cannot
// hold, undefined entities, broken markup) and any document type declaration,
// so no entity is ever declared or expanded; nothing is fetched from outside.
#include <cstddef>
#include <string>
#include <string_view>

namespace vetrix {

class TXmlStream {
 public:
  enum class TKind { Element, EndElement, Text, Other };

  // `utf8` must outlive the stream; the text is read as UTF-8 whatever its
  // declaration names (the caller has already turned it into UTF-8).
  explicit TXmlStream(std::string_view utf8);
  ~TXmlStream();
  TXmlStream(const TXmlStream&) = delete;
  TXmlStream& operator=(const TXmlStream&) = delete;

  // Moves to the next node; false at the end of the document or at an error
  // (Failed() tells which).
  bool Next();
  bool Failed() const { return !error_.empty(); }
  // What is wrong, with its line: "第 3 行: …".
  const std::string& Error() const { return error_; }

  TKind Kind() const { return kind_; }
  // The element's name without a namespace prefix ("x:row" -> "row").
  std::string_view LocalName() const;
  int Depth() const;
  // An element that closes itself (<c/>): no EndElement follows it.
  bool IsEmptyElement() const;
  // The number of attributes of the element (namespace declarations included).
  int AttributeCount() const;
  // The value of the element's attribute of that local name ("" when absent).
  std::string Attribute(const char* localName) const;
  // The text of a Text node (character data, CDATA or white space).
  std::string_view Value() const;
  // True for a text node of white space only.
  bool IsWhiteSpace() const { return whiteSpace_; }

 private:
  void* reader_;  // xmlTextReaderPtr
  TKind kind_ = TKind::Other;
  bool whiteSpace_ = false;
  std::string error_;
  friend void XmlStreamError(void*, void*);
};

// Checks that the UTF-8 text is one well-formed XML document without a
// document type declaration, and that it holds no more than `maxNodes`
// elements, attributes and texts together (what a document tree built from
// it would hold); false with what is wrong in `problem`.
bool CheckXmlText(std::string_view utf8, std::size_t maxNodes, std::string& problem);

}  // namespace vetrix
