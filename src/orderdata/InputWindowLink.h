#pragma once
// What the database module needs of the input window, without any widget: the
// window implements it (controls found by their designer names); the defaults
// do nothing, so the core runs and tests without a window.
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

class TInputWindowLink {
 public:
  virtual ~TInputWindowLink() = default;
  // Fills a filter combo box ("ComboBox1" ... "ComboBox9") and selects its first item.
  virtual void SetFilterList(std::string_view comboBox, const std::vector<std::string>& items) {}
  // The order totals under the piece grid (Label30 area, Label31 pieces, Label32 weight).
  virtual void SetOrderTotals(std::string_view area, std::string_view pieces,
                              std::string_view weight) {}
  // Column cursor of a data grid ("PeiceDBGridEh", "MaterialDBGridEh", "DBGridEh1", ...).
  virtual int GridColumn(std::string_view grid) { return 0; }
  virtual void SetGridColumn(std::string_view grid, int column) {}
  virtual void FocusGrid(std::string_view grid) {}
  // Focuses a grid with its column cursor on the column of a field.
  virtual void FocusGridField(std::string_view grid, std::string_view field) {}
  // Focuses a control of the window by its designer name ("Edit2", "Edit4", ...).
  virtual void FocusControl(std::string_view name) {}
  // Index of the active tab of PageControl1 (0 order input, 2 overview).
  virtual int ActivePage() { return 0; }
  // "复原(&U)" (N9) and the undo tool button (ToolButton10).
  virtual void EnableUndo(bool on) {}
  // "粘贴(&P)" (N13) and the paste tool button (ToolButton7).
  virtual void EnablePaste(bool on) {}
  // The Rotate column of the two piece grids (PeiceDBGridEh, DBGridEh2).
  virtual void SetRotateColumnReadOnly(bool readOnly) {}
  // The work sheet's header (name, note, grinding, break distance, date) was
  // read from a file into the settings: the boxes show it.
  virtual void ShowSheetHeader() {}
  // Empties the window's list of copied stock rows / piece rows.
  virtual void ClearCopiedStockRows() {}
  virtual void ClearCopiedPieceRows() {}
};

}  // namespace vetrix
