/*
 * Sorts the table by "No", then joins "Length x Width x Quantity " for each row whose Length is
 * not null.
 */
#include "common/SizeRows.h"

#include "platform/DataSet.h"

namespace vetrix::test {

std::string SizeRows(TDataSet& t) {
  t.SetSort("No");
  std::string s;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsNull("Length"))
      s += t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") + " ";
  return s;
}

}  // namespace vetrix::test
