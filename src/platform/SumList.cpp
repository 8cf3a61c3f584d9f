/*
 * The list registers a dataset observer on construction and removes it on destruction; each change
 * except a cursor move reruns Recalc, which reports only sums that differ.
 */
#include "platform/SumList.h"

#include "platform/DataSet.h"

namespace vetrix {

TDBSumList::TDBSumList(TDataSet& dataSet, std::vector<std::string> fields)
    : ds_(dataSet), fields_(std::move(fields)), sums_(fields_.size(), 0.0) {
  observer_ = ds_.AddObserver([this](TDataChange change) {
    if (change != TDataChange::Cursor) Recalc();
  });
}

TDBSumList::~TDBSumList() { ds_.RemoveObserver(observer_); }

void TDBSumList::Recalc() {
  std::vector<double> sums(fields_.size(), 0.0);
  // An inactive dataset leaves every sum at zero.
  if (ds_.Active())
    for (size_t i = 0; i < fields_.size(); ++i) sums[i] = ds_.Sum(fields_[i]);
  if (sums == sums_) return;
  sums_ = std::move(sums);
  if (OnSumListChanged) OnSumListChanged(sums_);
}

}  // namespace vetrix
