/*
 * Flattens a text into one record line, steps an index through the line buffer without ever
 * leaving it, and keeps and words the first place where a record list's layout broke.
 */
#include "platform/MemoLines.h"

namespace vetrix {

std::string SingleLineText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // CR LF is one break, so it gives one blank, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

const std::string& NextMemoLine(const TSaveMemo& memo, int& index) {
  static const std::string empty;
  if (index < -1) index = -1;
  if (!HasNextLine(memo, index)) return empty;
  ++index;
  return memo.Get(index);
}

void NameRecordLayoutFault(TRecordLayoutFault* fault, int record, int line, const std::string& found, bool ended) {
  if (!fault || fault->broken) return;
  *fault = TRecordLayoutFault{record, line, found, ended, true};
}

void NameListCutShort(TRecordLayoutFault* fault, int record, int lines) {
  if (!fault || fault->broken) return;
  // listOpen is set after the call because that call rewrites the whole fault with listOpen false.
  NameRecordLayoutFault(fault, record, lines, "", true);
  fault->listOpen = true;
}

std::string RecordLayoutFaultText(const char* list, const TRecordLayoutFault& fault) {
  const std::string record = std::string(list) + "的第 " + std::to_string(fault.record > 0 ? fault.record : 1) + " 条记录";
  if (fault.listOpen)
    return record + "之后文件就结束了（文件在第 " + std::to_string(fault.line) + " 行结束，没有这个列表的结尾“#######”）";
  if (fault.ended) return record + "不完整（文件在第 " + std::to_string(fault.line) + " 行结束）";
  // Record 0, shown as record 1, reads as the place before that record.
  return record + (fault.record == 0 ? "之前" : "的") + "行数不对（第 " + std::to_string(fault.line) +
         " 行应是“&&&&&&”或“#######”，却是" + (fault.found.empty() ? std::string("空行") : "“" + fault.found + "”") +
         "），可能在编辑器中多了或少了一行";
}

}  // namespace vetrix
