#pragma once
// The result of the solution on show as XML for other systems: the program's
// own result file (root "Brimlight": the totals and one element per used sheet
// group with its pieces), the layout file of the partner ordering system
// ("PalImport.xml") and the remainder file (root "BrimlightRemain"). Each
// export asks for the file, confirms overwriting and writes the file whole.
#include <string>

#include "optimiser/Data_Define.h"

namespace pugi {
class xml_node;
}

namespace vetrix {

struct TSession;
struct TBigpeice;
struct TBigpeiceLink;
class TGraph_Control;

class TResult_Xml {
 public:
  TResult_Xml(TSession& app, TGraph_Control& control);

  // "Xml(&X)": save dialog, overwrite question; the chosen folder becomes the
  // machine output folder; then WriteResultXml of the sheets on show.
  bool ExportResultXml();
  // "派尔(&P)": save dialog in the exchange folder, then WritePalImportXml.
  bool ExportPalImport();
  // The remainder dialog's XML mode: save dialog, then WriteRemainderXml.
  bool ExportRemainderXml();

  // The writers; false with a message text when the file could not be written.
  bool WriteResultXml(const std::string& path, TBigpeiceLink* sheets, std::string* error);
  bool WritePalImportXml(const std::string& path, TBigpeiceLink* sheets, std::string* error);
  // The remainders of the sheets on show, collected as storing them would.
  bool WriteRemainderXml(const std::string& path, std::string* error);

 private:
  void WriteResultCutType(TBigpeice& group, pugi::xml_node element);
  void WritePalImportLayout(TBigpeice& group, pugi::xml_node element);
  // The group's pieces merged over its identical sheets, in number order,
  // stamped with the group's number and stock type; freed by the caller.
  TpeiceNode* GroupPieces(TBigpeice& group);
  // The run's stock kind of a group (a blank one when the index is out of range).
  const TBPeice& StockKind(const TBigpeice& group) const;
  // The save dialog and the overwrite question; empty when cancelled.
  std::string AskFile(const char* title, const char* filter, const std::string& folder,
                      const std::string& fileName);
  bool Report(bool written, const std::string& error);

  TSession& app_;
  TGraph_Control& control_;
};

// Texts of the result XML exports.
inline constexpr const char* kResultXmlTitle = "岚晶玻璃优化排版结果...";
inline constexpr const char* kResultXmlFilter = "岚晶玻璃优化排版结果(*.xml)|*.xml";
inline constexpr const char* kPalImportTitle = "派尔优化结果文件...";
inline constexpr const char* kPalImportFilter = "派尔文件 (*.xml)|*.xml";
inline constexpr const char* kRemainXmlTitle = "优化结果余料文件...";
inline constexpr const char* kRemainXmlFilter = "余料文件 (*.xml)|*.xml";

}  // namespace vetrix
