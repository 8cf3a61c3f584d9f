/*
 * FileSink's two commits share Encoded, which adds a CR before each bare '\n' when crlf_ is set,
 * then converts to GB18030 or GBK; Utf8 keeps the bytes unchanged.
 */
#include "platform/Sink.h"

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

bool FileSink::commit(std::string* error) {
  return WriteFileAtomic(path_, Encoded(), error);
}

bool FileSink::commit(TFileSet& files) { return files.Add(path_, Encoded()); }

std::string FileSink::Encoded() {
  std::string out;
  if (crlf_) {
    out.reserve(text_.size() + text_.size() / 16);
    for (size_t i = 0; i < text_.size(); ++i) {
      char c = text_[i];
      // A '\n' already after '\r' gets no second CR, so "a\r\nb" stays as it is.
      if (c == '\n' && (i == 0 || text_[i - 1] != '\r')) out += '\r';
      out += c;
    }
  } else {
    out = text_;
  }
  replaced_ = false;
  if (encoding_ == Encoding::Gb18030) out = Utf8ToGb18030(out);
  if (encoding_ == Encoding::Gbk) out = Utf8ToGbk(out, &replaced_);
  return out;
}

}  // namespace vetrix
