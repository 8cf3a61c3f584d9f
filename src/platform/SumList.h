#pragma once
// Column sums over the rows a dataset shows (the totals under the store grids):
// recomputed whenever the dataset's rows change, reported when they differ.
#include <functional>
#include <string>
#include <vector>

namespace vetrix {

class TDataSet;

class TDBSumList {
 public:
  // Sums of `fields` over `dataSet` (which must outlive the list).
  TDBSumList(TDataSet& dataSet, std::vector<std::string> fields);
  ~TDBSumList();
  TDBSumList(const TDBSumList&) = delete;
  TDBSumList& operator=(const TDBSumList&) = delete;

  // The sums, in the order of the fields.
  const std::vector<double>& Sums() const { return sums_; }
  // Computes the sums again; reports them when they changed.
  void Recalc();

  // Called with the new sums after they changed.
  std::function<void(const std::vector<double>&)> OnSumListChanged;

 private:
  TDataSet& ds_;
  std::vector<std::string> fields_;
  std::vector<double> sums_;
  int observer_ = 0;
};

}  // namespace vetrix
