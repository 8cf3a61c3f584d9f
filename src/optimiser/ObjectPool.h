#pragma once
// A pool of long-lived list nodes handed out without allocation during a run.
// Slots from Top() to the end hold free objects, slots below Top() are empty;
// Top() is the number of objects handed out. The pool owns only its free
// objects: an object handed out belongs to the list that holds it until it is
// given back.
#include <cstddef>
#include <vector>

namespace vetrix {

template <class T>
class TObjectPool {
 public:
  // growStep: how many objects are added when the pool runs dry.
  explicit TObjectPool(int growStep) : step_(growStep > 0 ? growStep : 1) {}
  ~TObjectPool() { Free(); }
  TObjectPool(const TObjectPool&) = delete;
  TObjectPool& operator=(const TObjectPool&) = delete;

  // Frees the free objects and makes the pool again with n new ones, Top 0.
  void Make(int n) {
    Free();
    slots_.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) slots_.push_back(new T());
  }
  // Hands out the object at slot Top (links cleared), growing the pool first when it is dry.
  T* Take() {
    if (top_ >= static_cast<int>(slots_.size()))
      for (int i = 0; i < step_; ++i) slots_.push_back(new T());
    T* obj = slots_[static_cast<std::size_t>(top_)];
    slots_[static_cast<std::size_t>(top_)] = nullptr;
    ++top_;
    obj->Prev = nullptr;
    obj->Next = nullptr;
    return obj;
  }
  // Takes an object back. Top never falls below 0; an object given back beyond
  // what was handed out gets a slot of its own instead of overwriting a free one.
  void GiveBack(T* obj) {
    if (!obj) return;
    if (top_ > 0) {
      --top_;
      slots_[static_cast<std::size_t>(top_)] = obj;
    } else {
      slots_.insert(slots_.begin(), obj);
    }
  }
  // Frees the objects in the free slots and empties the pool; Top is 0 afterwards.
  void Free() {
    for (std::size_t i = static_cast<std::size_t>(top_); i < slots_.size(); ++i) delete slots_[i];
    slots_.clear();
    top_ = 0;
  }
  int Top() const { return top_; }                                  // objects handed out
  int Capacity() const { return static_cast<int>(slots_.size()); }  // slots in the pool
  int GrowStep() const { return step_; }

 private:
  std::vector<T*> slots_;
  int top_ = 0;
  int step_;
};

}  // namespace vetrix
