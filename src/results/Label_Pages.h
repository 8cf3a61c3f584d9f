#pragma once
// Label sheets of a result: one label per piece of the label list, laid out on
// the paper of the label layout (Lable.ini) in rows of columns, page after
// page, each label written as the layout dialog's sample shows it.
#include <memory>
#include <string>
#include <vector>

#include "optimiser/Data_Define.h"
#include "shapes/Graph_Page.h"

namespace vetrix {

class TLabel_Cad;

// The border round the paper's edge that the printer cannot print on, mm.
struct TPrintBorder {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Where the labels of a sheet lie, in mm from the paper's top left corner.
struct TLabelSheet {
  double PaperWidth = 0, PaperHeight = 0;  // as the paper lies (landscape turned)
  double Left = 0, Top = 0;                // top left corner of the first label
  double PitchX = 0, PitchY = 0;           // from one label to the next: size plus gap
  int Columns = 0, Rows = 0;               // labels across and down on one sheet
  int PerPage() const { return Columns * Rows; }
};

// The labels' pages and the paper they are printed on.
struct TLabelPages {
  std::vector<std::unique_ptr<TPage_Graph>> Pages;
  double PaperWidth = 0, PaperHeight = 0;
  std::string Error;  // why no sheet could be laid out; empty when it could
};

class TLabel_Pages {
 public:
  // Largest number of labels across or down one sheet.
  static constexpr int MaxPerSide = 200;

  // The sheet of `layout` (read and oriented, see TLabel_Cad::ReadDialog and
  // ComputeLayout) with the input window's label offsets. The margins and
  // offsets count from the printer's printable area, inside `border`. The
  // columns and rows are the layout's largest counts (all that fit when a
  // count is 0), never more than fit between the margins and at least one.
  // Empty `error` on success.
  static TLabelSheet Sheet(const TLabel_Cad& layout, int reduceX, int reduceY, std::string& error,
                           const TPrintBorder& border = {});

  // The texts of one label: number and customer, length and width, and the
  // remark unless the sample mode leaves it out.
  static std::vector<std::string> LabelLines(const TpeiceNode& piece, int sampleMode);

  // Every label of `list` (a node stands for its quantity of labels) on as
  // many sheets as they take, as "InputSizes_Label" pages.
  static TLabelPages Build(const TLabel_Cad& layout, const TpeiceNode* list, int reduceX,
                           int reduceY, int sampleMode, int textBoxX, int textBoxY,
                           const TPrintBorder& border = {});
};

}  // namespace vetrix
