#pragma once
// Output sinks: writers produce UTF-8 text with '\n' line ends into a sink; the
// file sink turns it into the on-disk form (GBK or UTF-8, CR LF) and writes it whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace vetrix {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Appends text as it stands.
  virtual void write(std::string_view text) = 0;
  // Appends text and a line break.
  void line(std::string_view text) {
    write(text);
    write("\n");
  }
};

// Collects everything in memory (tests, golden files).
class StringSink : public TextSink {
 public:
  void write(std::string_view text) override { text_.append(text); }
  // What was written so far.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Collects the text and writes the file on commit(); nothing reaches the disk before.
class FileSink : public TextSink {
 public:
  enum class Encoding { Gbk, Utf8 };
  explicit FileSink(std::filesystem::path path, Encoding encoding = Encoding::Gbk,
                    bool crlf = true)
      : path_(std::move(path)), encoding_(encoding), crlf_(crlf) {}
  void write(std::string_view text) override { text_.append(text); }
  // Converts and writes the whole file; false with a message when it fails.
  bool commit(std::string* error = nullptr);

 private:
  std::filesystem::path path_;
  Encoding encoding_;
  bool crlf_;
  std::string text_;
};

}  // namespace vetrix
