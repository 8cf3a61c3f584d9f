/*
 * Wraps the libxml2 text reader as a forward-only node stream. The constructor sets up the reader
 * over the caller's buffer and routes its structured errors into error_. Next advances the reader
 * and maps each node type to a TKind, and the accessors read the node it rests on. Only the first
 * error is kept, and once error_ is set Next returns false for good. CheckXmlText drives one
 * stream to its end, counting nodes as a tree would hold them, and requires at least one root
 * element.
 */
#include "platform/XmlStream.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>

namespace vetrix {

namespace {

// reader_ is held as void* so that the header needs no libxml2 include; this casts it back.
xmlTextReaderPtr Reader(void* p) { return static_cast<xmlTextReaderPtr>(p); }

// libxml2 writes what it finds wrong to stderr unless told otherwise; the
// streams below collect it, and nothing else in the program parses through it.
void Quiet(void*, const char*, ...) {}

// A null pointer gives an empty view, so callers need no null check of their own.
std::string_view View(const xmlChar* s) {
  return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(s));
}

// Keeps what follows the first colon ("x:row" -> "row"); a name with no colon is returned as it
// is.
std::string_view WithoutPrefix(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

// Only errors at XML_ERR_ERROR level or above count, so warnings are ignored. Once a message is
// stored, later ones are dropped, so Error() names the first failure. Trailing newlines and spaces
// are trimmed before the line prefix is added.
void XmlStreamError(void* user, void* error) {
  auto* self = static_cast<TXmlStream*>(user);
  const auto* e = static_cast<const xmlError*>(error);
  if (e == nullptr || e->level < XML_ERR_ERROR || !self->error_.empty()) return;
  std::string message = e->message != nullptr ? e->message : "XML 格式错误";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  self->error_ = "第 " + std::to_string(e->line) + " 行: " + message;
}

namespace {
// Has the structured-handler signature libxml2 expects and forwards to the friend, which can reach
// error_.
void OnError(void* user, xmlErrorPtr error) { XmlStreamError(user, error); }
}  // namespace

TXmlStream::TXmlStream(std::string_view utf8) : reader_(nullptr) {
  // Runs once per process, the first time any stream is built; a function-local static is
  // initialised only once even across threads.
  static const bool initialised = [] {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, Quiet);
    return true;
  }();
  (void)initialised;
  // xmlReaderForMemory takes an int size, so a longer text is refused. reader_ stays null,
  // Failed() is true, and Next returns false at once.
  if (utf8.size() > static_cast<size_t>(INT_MAX)) {
    error_ = "文本太长";
    return;
  }
  // NONET forbids fetching anything over the network. IGNORE_ENC makes the bytes be read as UTF-8
  // whatever the declaration names. NOCDATA hands CDATA sections over as text nodes.
  reader_ = xmlReaderForMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                               XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOCDATA);
  if (reader_ == nullptr) {
    error_ = "XML 无法读取";
    return;
  }
  // `this` is the handler's user data; the stream cannot be copied, so the pointer stays the
  // reader's for its whole life.
  xmlTextReaderSetStructuredErrorHandler(Reader(reader_), OnError, this);
}

TXmlStream::~TXmlStream() {
  if (reader_ != nullptr) xmlFreeTextReader(Reader(reader_));
}

bool TXmlStream::Next() {
  if (reader_ == nullptr || Failed()) return false;
  // 1 means a node was read, 0 the end of the document, and a negative value an error.
  const int r = xmlTextReaderRead(Reader(reader_));
  if (r != 1) {
    if (r < 0 && error_.empty()) error_ = "XML 格式错误";
    // An error reported on the way fails the document even where the reader
    // would go on.
    return false;
  }
  // The handler may have reported an error while this node was read, even though the read itself
  // returned 1.
  if (!error_.empty()) return false;
  whiteSpace_ = false;
  switch (xmlTextReaderNodeType(Reader(reader_))) {
    case XML_READER_TYPE_ELEMENT:
      kind_ = TKind::Element;
      break;
    case XML_READER_TYPE_END_ELEMENT:
      kind_ = TKind::EndElement;
      break;
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      whiteSpace_ = true;
      kind_ = TKind::Text;
      break;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
      kind_ = TKind::Text;
      break;
    // The error stays set, so every later Next also returns false and CheckXmlText reports it.
    case XML_READER_TYPE_DOCUMENT_TYPE:
      error_ = "不接受文档类型定义 (DTD)";
      return false;
    default:
      kind_ = TKind::Other;
      break;
  }
  return true;
}

std::string_view TXmlStream::LocalName() const {
  return WithoutPrefix(View(xmlTextReaderConstName(Reader(reader_))));
}

int TXmlStream::Depth() const { return xmlTextReaderDepth(Reader(reader_)); }

bool TXmlStream::IsEmptyElement() const { return xmlTextReaderIsEmptyElement(Reader(reader_)) == 1; }

int TXmlStream::AttributeCount() const { return xmlTextReaderAttributeCount(Reader(reader_)); }

// Matches on the local name, so "x:id" is found by "id", and the first match wins. Walking the
// attributes moves the reader's cursor, so it is put back on the element before returning; without
// that, Kind, Depth and Next would work from an attribute.
std::string TXmlStream::Attribute(const char* localName) const {
  xmlTextReaderPtr r = Reader(reader_);
  std::string value;
  if (xmlTextReaderMoveToFirstAttribute(r) != 1) return value;
  do {
    if (WithoutPrefix(View(xmlTextReaderConstName(r))) == localName) {
      value = std::string(View(xmlTextReaderConstValue(r)));
      break;
    }
  } while (xmlTextReaderMoveToNextAttribute(r) == 1);
  xmlTextReaderMoveToElement(r);
  return value;
}

std::string_view TXmlStream::Value() const { return View(xmlTextReaderConstValue(Reader(reader_))); }

// Each element counts as one plus its attributes, and each text that is not only white space
// counts as one; end tags and other nodes count nothing. For example, <a x="1">hi</a> counts 3.
// The bound is checked after every node, so reading stops as soon as it is passed.
bool CheckXmlText(std::string_view utf8, std::size_t maxNodes, std::string& problem) {
  TXmlStream xml(utf8);
  std::size_t nodes = 0;
  int roots = 0;
  while (xml.Next()) {
    if (xml.Kind() == TXmlStream::TKind::Element) {
      if (xml.Depth() == 0) ++roots;
      nodes += 1 + static_cast<std::size_t>(xml.AttributeCount());
    } else if (xml.Kind() == TXmlStream::TKind::Text && !xml.IsWhiteSpace()) {
      ++nodes;
    }
    if (nodes > maxNodes) {
      problem = "元素、属性和文本超过 " + std::to_string(maxNodes) + " 个";
      return false;
    }
  }
  // The loop ends both at the end of the document and at an error; Failed tells the two apart.
  if (xml.Failed()) {
    problem = xml.Error();
    return false;
  }
  if (roots == 0) {
    problem = "没有根元素";
    return false;
  }
  return true;
}

}  // namespace vetrix
