#pragma once
// Output sinks: writers produce UTF-8 text with '\n' line ends into a sink; the
// file sink turns it into the on-disk form (GB18030, GBK or UTF-8, CR LF) and writes it whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace vetrix {

class TFileSet;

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
  // Gb18030 for the program's own files; Gbk for readers that take nothing else
  // (characters GBK cannot hold become '?', and replaced() says so).
  enum class Encoding { Gb18030, Gbk, Utf8 };
  explicit FileSink(std::filesystem::path path, Encoding encoding = Encoding::Gb18030,
                    bool crlf = true)
      : path_(std::move(path)), encoding_(encoding), crlf_(crlf) {}
  void write(std::string_view text) override { text_.append(text); }
  // Converts and writes the whole file; false with a message when it fails.
  bool commit(std::string* error = nullptr);
  // Converts the text and adds the file to a set written together; false (the
  // set given up, its Error() saying why) when it cannot be written.
  bool commit(TFileSet& files);
  // True when the last commit had to replace characters (plain GBK only).
  bool replaced() const { return replaced_; }

 private:
  std::string Encoded();
  std::filesystem::path path_;
  Encoding encoding_;
  bool crlf_;
  std::string text_;
  bool replaced_ = false;
};

}  // namespace vetrix
