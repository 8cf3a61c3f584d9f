#include "optimiser/GA.h"

#include <algorithm>

#include "platform/Services.h"

namespace vetrix {

double TGA::Now() { return R_.services ? R_.services->RunClock() : SystemNow(); }

int TGA::Draw(int n) { return PseudoRandom(R_, n); }

// Draws again until the value differs from `other`; the generator is not
// uniform, so after many equal draws the neighbour is taken instead of looping on.
int TGA::DrawOther(int n, int other) {
  for (int tries = 0; tries < 2000; ++tries) {
    const int v = Draw(n);
    if (v != other) return v;
  }
  return other == n ? 0 : other + 1;
}

void TGA::Clear() {
  Solution_Release(R_, Kept);
  Kept = nullptr;
  Results = nullptr;
  KeptCount = 0;
}

void TGA::Run() {
  KeepCount = KeepTen ? 10 : 1;
  R_.ResultUnstable = false;
  R_.CurrentLevel = 1;
  RunTime = 0;
  StartTime = Now();
  R_.RunTimedOut = false;
  R_.RunStartTime = StartTime;
  R_.RunTimeLimit = TimeLimit;
  R_.SolutionKept = false;
  R_.StopAsked = false;
  R_.LayoutStopped = false;
  R_.FillWork = 0;
  R_.LastFillStep = StartTime;
  if (R_.Settings.StepStockMode) {
    R_.Settings.LimitedStock = false;
    R_.Settings.RemainderStockUsed = false;
  }
  R_.RandomCounter = 0;
  KeptCount = 0;
  Solution_Release(R_, Kept);
  Results = nullptr;
  RunLastCopy = R_.RunLast;
  Window = std::min(R_.RunLast + 1, 10);
  StripBudget = 1000;
  InnerBudget = 1000;
  if (R_.RunLast >= 0 && !R_.StockTable.empty()) {
    InitPopulation();
    RunLevels();
  }
  Kept = Solution_SortList(R_, Kept);
  Results = Kept;
  RunTime = Now() - StartTime;
  R_.Population.clear();
  R_.RunTimeLimit = -1;
  R_.SolutionKept = false;
  R_.LayoutStopped = false;
}

void TGA::InitPopulation() {
  R_.RandomCounter = R_.RunLast + 1;
  while (R_.RandomCounter > 1000) R_.RandomCounter /= 2;
  const int genes = R_.RunLast + 1;
  R_.Population.assign(static_cast<std::size_t>(PopulationSize), TArrangeNo_Type{});
  for (int i = 0; i < PopulationSize; ++i) {
    TArrangeNo_Type& c = R_.Population[static_cast<std::size_t>(i)];
    c.Index = i;
    c.Fitness = 0;
    c.Alive = false;
    c.Genes.resize(static_cast<std::size_t>(genes));
  }
  for (int j = 0; j < genes; ++j) R_.Population[0].Genes[static_cast<std::size_t>(j)] = {j + 1, j};
  for (int i = 1; i < PopulationSize; ++i) {
    R_.Population[static_cast<std::size_t>(i)].Genes = R_.Population[static_cast<std::size_t>(i - 1)].Genes;
    SwapGenes(i);
  }
  inChild_.assign(static_cast<std::size_t>(genes), 0);
  BestUtilisation = 0;
  Current = 0;
  if (CutDirection > 0) {
    OrientationCount = 1;
    FirstOrientation = 1;
  } else if (CutDirection < 0) {
    OrientationCount = 1;
    FirstOrientation = 0;
  } else {
    OrientationCount = 2;
    FirstOrientation = 1;
  }
  Tolerance = R_.Settings.ToleranceOn ? 1 : 0;
  MarkAllStockAvailable(R_);
}

void TGA::SwapGenes(int row) {
  if (R_.RunLast <= 0) return;
  auto& genes = R_.Population[static_cast<std::size_t>(row)].Genes;
  for (int t = 0; t < 3; ++t) {
    const int a = Draw(R_.RunLast);
    const int b = DrawOther(R_.RunLast, a);
    std::swap(genes[static_cast<std::size_t>(a)].Piece, genes[static_cast<std::size_t>(b)].Piece);
  }
}

void TGA::RunLevels() {
  R_.RunTimedOut = false;
  R_.CurrentLevel = 1;
  int passes = 0;
  do {
    Generation();
    R_.CurrentLevel += 1;
    passes += 1;
  } while (!R_.RunTimedOut && R_.CurrentLevel <= R_.Settings.QualityLevel && passes < 4);
  Kept = Solution_SortList(R_, Kept);
  Results = Kept;
}

int TGA::GenerationsForLevel(int level) {
  if (level == 3) return 2;
  if (level >= 4 && level <= 100) return 4;
  return 1;
}

void TGA::Generation() {
  if (R_.RunTimedOut) return;
  const int generations = GenerationsForLevel(R_.CurrentLevel);
  for (int g = 0; g < generations; ++g) {
    SetAlive(true);
    Deduplicate();
    Evaluate();
    if (R_.RunTimedOut) return;
    SetAlive(true);
    SelectBetterHalf();
    Compact();
    SetAlive(false);
    ClearGenes();
    Crossover();
    Mutate();
  }
}

void TGA::SetAlive(bool alive) {
  for (TArrangeNo_Type& c : R_.Population) c.Alive = alive;
}

bool TGA::SameOrder(int a, int b) const {
  const auto& x = R_.Population[static_cast<std::size_t>(a)].Genes;
  const auto& y = R_.Population[static_cast<std::size_t>(b)].Genes;
  for (std::size_t j = 0; j < x.size(); ++j)
    if (x[j].Piece != y[j].Piece) return false;
  return true;
}

void TGA::Deduplicate() {
  if (R_.RunLast <= 0) return;
  for (int i = 1; i < PopulationSize; ++i) {
    auto duplicate = [this, i]() {
      for (int k = 0; k < i; ++k)
        if (SameOrder(i, k)) return true;
      return false;
    };
    int count = 0;
    bool dup = duplicate();
    while (dup && count <= 100) {
      SwapGenes(i);
      count += 1;
      dup = duplicate();
    }
    R_.Population[static_cast<std::size_t>(i)].Alive = !dup;
  }
}

void TGA::Evaluate() {
  for (int i = 0; i < PopulationSize; ++i) {
    TArrangeNo_Type& c = R_.Population[static_cast<std::size_t>(i)];
    if (c.Alive) {
      BestUtilisation = 0;
      Current = i;
      EvaluateChromosome();
      c.Fitness = BestUtilisation;
    } else {
      c.Fitness = 0;
    }
    if (R_.RunTimedOut || Now() - StartTime > TimeLimit || R_.Settings.QualityLevel <= 1) {
      R_.RunTimedOut = true;
      break;
    }
  }
}

void TGA::EvaluateChromosome() {
  MarkAllStockAvailable(R_);
  TryDirections();
}

void TGA::TryDirections() {
  if (!R_.Settings.StepStockMode) {
    if (CutDirection > 0) {
      OrientationCount = 1;
      FirstOrientation = 1;
      TryTolerances();
    } else if (CutDirection < 0) {
      OrientationCount = 1;
      FirstOrientation = 0;
      TryTolerances();
    }
  }
  if (CutDirection == 0 || R_.Settings.StepStockMode) {
    OrientationCount = 2;
    FirstOrientation = 1;
    TryTolerances();
  }
}

void TGA::TryTolerances() {
  Tolerance = 0;
  EvaluateAndKeep();
  if (R_.Settings.ToleranceOn) {
    Tolerance = 1;
    EvaluateAndKeep();
  }
}

void TGA::EvaluateAndKeep() {
  TSolutionLink* s = BuildSolution();
  if (s) {
    R_.Counters.Layouts += 1;
    if (s->Solution.Utilisation > BestUtilisation) BestUtilisation = s->Solution.Utilisation;
    KeepBest(s);
  }
  R_.SolutionKept = Kept != nullptr;
  // The operator may stop the run from the progress dialog: what is kept stays.
  // A layout stopped half-way (time limit or operator) ends the run as well.
  if (!R_.StepProgress() || R_.StopAsked || R_.LayoutStopped) R_.RunTimedOut = true;
}

TSolutionLink* TGA::BuildSolution() {
  ResetRunPeiceCounts(R_);
  if (R_.Settings.LimitedStock || R_.Settings.RemainderStockUsed) ResetStockAvailability(R_);
  Position = 0;
  R_.FewPeicesLeft = PieceCount < 50;
  const auto& genes = R_.Population[static_cast<std::size_t>(Current)].Genes;
  auto remainingAt = [this, &genes](int p) {
    return R_.PeiceTable[static_cast<std::size_t>(genes[static_cast<std::size_t>(p)].Piece)].Remaining;
  };
  TBigpeiceLink* sheets = nullptr;
  int count = 0;
  while (!(Position > R_.RunLast || remainingAt(Position) < 1)) {
    TBigpeiceLink* l = Bigpeice_NewFromPool(R_);
    TBigpeice& S = *l->Sheet;
    S.LastOrderPos = RunLastCopy;
    S.WindowEnd = Window;
    S.OrientationCount = OrientationCount;
    S.Turned = FirstOrientation != 0;
    S.ToleranceOn = Tolerance != 0;
    S.Threshold = 0.0001;
    S.StripBudget = StripBudget;
    S.InnerBudget = InnerBudget;
    Bigpeice_FillSheet(R_, S, Current, Position);
    if (!S.Used || R_.LayoutStopped) {
      Bigpeice_Release(R_, l);
      Bigpeice_ReleaseList(R_, sheets);
      return nullptr;
    }
    Bigpeice_Push(sheets, l);
    if (++count > 1000) {
      Bigpeice_ReleaseList(R_, sheets);
      return nullptr;
    }
    while (Position < R_.RunLast && remainingAt(Position) <= 0) Position += 1;
  }
  TSolutionLink* s = Solution_New(R_);
  s->Solution.Sheets = sheets;
  Solution_Evaluate(R_, s->Solution);
  return s;
}

TSolutionLink* TGA::FindSameKinds(TSolutionLink* s) {
  const int n = StockNodeCount(s->Solution.StockKinds);
  for (TSolutionLink* k = Kept; k; k = k->Next) {
    if (k == s || StockNodeCount(k->Solution.StockKinds) != n) continue;
    bool same = true;
    for (const TBigPeiceRecordNode* a = s->Solution.StockKinds; a && same; a = a->Next) {
      bool found = false;
      for (const TBigPeiceRecordNode* b = k->Solution.StockKinds; b; b = b->Next)
        if (b->RunIndex == a->RunIndex) {
          found = true;
          break;
        }
      same = found;
    }
    if (same) return k;
  }
  return nullptr;
}

void TGA::KeepBest(TSolutionLink* s) {
  if (!s) return;
  if (!Kept) {
    Solution_BuildKindList(R_, s->Solution);
    Kept = s;
    KeptCount = 1;
    return;
  }
  if (!KeepTen) {
    if (Solution_Compare(R_, Kept, s) < 0) {
      Solution_Release(R_, Kept);
      Kept = s;
      Solution_BuildKindList(R_, s->Solution);
    } else {
      Solution_ReleaseOne(R_, s);
    }
    return;
  }
  if (KeptCount < KeepCount) {
    Solution_BuildKindList(R_, s->Solution);
    TSolutionLink* same = FindSameKinds(s);
    if (!same) {
      Kept = Solution_InsertSorted(R_, Kept, s);
    } else if (Solution_Compare(R_, s, same) <= 0) {
      Solution_ReleaseOne(R_, s);
    } else {
      Solution_Remove(R_, Kept, same);
      Kept = Solution_InsertSorted(R_, Kept, s);
    }
    KeptCount = Solution_Count(Kept);
    return;
  }
  if (Solution_Compare(R_, Kept, s) >= 0) {
    Solution_ReleaseOne(R_, s);
    return;
  }
  Solution_BuildKindList(R_, s->Solution);
  TSolutionLink* same = FindSameKinds(s);
  if (!same) {
    // Better than the worst kept one with a new set of stock kinds: it takes the worst one's place.
    TSolutionLink* worst = Kept;
    Solution_Remove(R_, Kept, worst);
    Kept = Solution_InsertSorted(R_, Kept, s);
  } else if (Solution_Compare(R_, same, s) >= 0) {
    Solution_ReleaseOne(R_, s);
  } else {
    Solution_Remove(R_, Kept, same);
    Kept = Solution_InsertSorted(R_, Kept, s);
  }
  KeptCount = Solution_Count(Kept);
}

void TGA::SelectBetterHalf() {
  for (int t = 0; t < PopulationSize / 2; ++t) {
    int worst = -1;
    for (int i = 0; i < PopulationSize; ++i) {
      const TArrangeNo_Type& c = R_.Population[static_cast<std::size_t>(i)];
      if (c.Alive && (worst < 0 || c.Fitness < R_.Population[static_cast<std::size_t>(worst)].Fitness)) worst = i;
    }
    if (worst >= 0) R_.Population[static_cast<std::size_t>(worst)].Alive = false;
  }
}

void TGA::Compact() {
  for (int i = 0; i < PopulationSize / 2; ++i) {
    TArrangeNo_Type& row = R_.Population[static_cast<std::size_t>(i)];
    if (row.Alive) continue;
    for (int j = i + 1; j < PopulationSize; ++j) {
      TArrangeNo_Type& from = R_.Population[static_cast<std::size_t>(j)];
      if (!from.Alive) continue;
      row.Fitness = from.Fitness;
      row.Alive = true;
      for (std::size_t g = 0; g < row.Genes.size(); ++g) row.Genes[g].Piece = from.Genes[g].Piece;
      from.Alive = false;
      for (TGene& gene : from.Genes) gene.Piece = -1;
      break;
    }
  }
}

void TGA::ClearGenes() {
  for (int i = PopulationSize / 2; i < PopulationSize; ++i)
    for (TGene& g : R_.Population[static_cast<std::size_t>(i)].Genes) g.Piece = -1;
}

void TGA::CrossPair(int a, int b, int& freeRow) {
  for (int round = 0; round < 2; ++round) {
    const int head = round == 0 ? a : b;
    const int tail = round == 0 ? b : a;
    if (freeRow >= PopulationSize) return;
    const auto& A = R_.Population[static_cast<std::size_t>(head)].Genes;
    const auto& B = R_.Population[static_cast<std::size_t>(tail)].Genes;
    auto& child = R_.Population[static_cast<std::size_t>(freeRow)].Genes;
    const int k = Draw(R_.RunLast);
    std::fill(inChild_.begin(), inChild_.end(), 0);
    for (TGene& g : child) g.Piece = -1;
    for (int j = 0; j <= k && j < static_cast<int>(A.size()); ++j) {
      child[static_cast<std::size_t>(j)].Piece = A[static_cast<std::size_t>(j)].Piece;
      if (A[static_cast<std::size_t>(j)].Piece >= 0) inChild_[static_cast<std::size_t>(A[static_cast<std::size_t>(j)].Piece)] = 1;
    }
    std::size_t next = 0;
    for (const TGene& g : B) {
      if (g.Piece < 0 || inChild_[static_cast<std::size_t>(g.Piece)]) continue;
      while (next < child.size() && child[next].Piece != -1) ++next;
      if (next >= child.size()) break;
      child[next].Piece = g.Piece;
      inChild_[static_cast<std::size_t>(g.Piece)] = 1;
    }
    R_.Population[static_cast<std::size_t>(head)].Alive = true;
    R_.Population[static_cast<std::size_t>(freeRow)].Alive = true;
    freeRow += 1;
  }
}

void TGA::Crossover() {
  int freeRow = PopulationSize / 2;
  for (int n = PopulationSize / 2; n > 0; n -= 2) {
    const int b = Draw(n - 1);
    const int c = DrawOther(n - 1, b);
    int rowA = -1, rowB = -1, seen = 0;
    for (int i = 0; i <= PopulationSize / 2 && i < PopulationSize; ++i) {
      if (R_.Population[static_cast<std::size_t>(i)].Alive) continue;
      if (seen == b) rowA = i;
      if (seen == c) rowB = i;
      ++seen;
    }
    if (rowA < 0 || rowB < 0) break;
    CrossPair(rowA, rowB, freeRow);
  }
}

void TGA::Mutate() {
  for (int i = 0; i < PopulationSize / 2; ++i) SwapGenes(i);
}

}  // namespace vetrix
