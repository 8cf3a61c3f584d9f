#include "optimiser/GA.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "optimiser/StripMemo.h"
#include "platform/Cores.h"
#include "platform/Services.h"

namespace vetrix {

// A worker thread of the parallel search with its own copy of the run state:
// the tables a layout reads, the piece counts and stock flags it changes, its
// pools and strip memo.
struct TGA::TWorker {
  TRunState R;
  std::thread Thread;
};

// One layout of a generation: a population row laid out one way.
struct TGA::TLayoutJob {
  int Row = 0;                 // population row
  int Way = 0;                 // entry of ways_
  TWorker* By = nullptr;       // the worker that laid it out
  bool Started = false;        // a worker took it (and it is not merged or dropped yet)
  bool StartExhausted = false, StartLimited = false;  // the run's stock flags it started from
  bool EndExhausted = false, EndLimited = false;      // the flags it left behind
  bool Stopped = false;        // it stopped half-way: its layout was dropped
  bool WorkLeftOut = false;    // the time limit or a stop left its second try out
  TSolutionLink* Solution = nullptr;  // its layout, in its worker's pools; null when none
  TRunCounters Work;           // the work counters it added (its layout not counted)
  int NoFitPiece = -1;         // why its layouts failed (the run state's fields of that name)
  bool TooManyLayouts = false;
  std::vector<int> ShortKinds;
};

struct TGA::TParallel {
  std::vector<std::unique_ptr<TWorker>> Workers;
  std::vector<TLayoutJob> Jobs;      // the layouts of the generation, in population order
  std::atomic<bool> Stop{false};     // raised: the workers stop their layouts
  std::atomic<bool> StopWanted{false};  // the operator or the time limit stops the run once a solution exists
  std::atomic<int> Steps{0};         // progress steps of the workers since the owner last looked
  std::atomic<int> Next{0};          // the next job to take
  std::atomic<int> Begun{0};         // layouts the workers began in the run
  std::atomic<int> Finished{0};      // layouts the workers finished with a solution
  std::atomic<int> LayoutsDone{0};   // layouts the workers finished, with a solution or without
  bool DispatchExhausted = false;    // the stock flags the jobs being run start from
  bool DispatchLimited = false;
  std::mutex Lock;                   // guards Running
  std::condition_variable Done;      // a worker took its last job
  int Running = 0;                   // workers still taking jobs
};

TGA::TGA(TRunState& run) : R_(run) {}

TGA::~TGA() = default;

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
  R_.NoFitPiece = -1;
  R_.TooManyLayouts = false;
  R_.ShortKinds.clear();
  R_.RunStartTime = StartTime;
  R_.RunTimeLimit = TimeLimit;
  R_.SolutionKept = false;
  R_.StopAsked = false;
  R_.LayoutStopped = false;
  R_.TimeUp = false;
  R_.WorkLeftOut = false;
  R_.FillWork = 0;
  R_.LastFillStep = StartTime;
  if (R_.Settings.StepStockMode) {
    R_.Settings.LimitedStock = false;
    R_.Settings.RemainderStockUsed = false;
    StockLimited = false;
  }
  SearchEnd = TSearchEnd::Done;
  layoutsDone_ = 0;
  keptWithin_ = true;
  R_.RandomCounter = 0;
  KeptCount = 0;
  Solution_Release(R_, Kept);
  Results = nullptr;
  RunLastCopy = R_.RunLast;
  Window = std::min(R_.RunLast + 1, 10);
  StripBudget = 1000;
  InnerBudget = 1000;
  ways_.clear();
  auto addWay = [this](int orientations, int first) {
    ways_.push_back({orientations, first, 0});
    if (R_.Settings.ToleranceOn) ways_.push_back({orientations, first, 1});
  };
  if (!R_.Settings.StepStockMode) {
    if (CutDirection > 0) addWay(1, 1);
    else if (CutDirection < 0) addWay(1, 0);
  }
  if (CutDirection == 0 || R_.Settings.StepStockMode) addWay(2, 1);
  // At the first level only the first order is laid out: nothing to share.
  ThreadsUsed = Threads > 0 ? Threads : WorkerThreadCount();
  ThreadsUsed = std::min(ThreadsUsed, PopulationSize * static_cast<int>(ways_.size()));
  if (R_.Settings.QualityLevel <= 1 || ThreadsUsed < 1) ThreadsUsed = 1;
  if (R_.RunLast >= 0 && !R_.StockTable.empty()) {
    InitPopulation();
    if (ThreadsUsed > 1) StartWorkers();
    RunLevels();
    StopWorkers();
  }
  Kept = Solution_SortList(R_, Kept);
  Results = Kept;
  RunTime = Now() - StartTime;
  // A stop, or the time limit, that came once every layout had run ended
  // nothing: the search had done all it would do.
  if (!R_.WorkLeftOut) SearchEnd = TSearchEnd::Done;
  else SearchEnd = R_.StopAsked ? TSearchEnd::Stopped : R_.TimeUp ? TSearchEnd::TimeLimit : TSearchEnd::Done;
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
  if (R_.RunTimedOut && R_.CurrentLevel <= R_.Settings.QualityLevel && passes < 4) R_.WorkLeftOut = true;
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
    if (R_.RunTimedOut) {
      if (g + 1 < generations) R_.WorkLeftOut = true;
      return;
    }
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
  if (parallel_) {
    EvaluateParallel();
    return;
  }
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
    bool over = R_.RunTimedOut;
    if (!over && (LayoutLimitReached() || Now() - StartTime > TimeLimit)) {
      over = true;
      // Level 1 lays out the first order only: nothing is left for more time.
      if (R_.Settings.QualityLevel > 1) R_.TimeUp = true;
    }
    if (over || R_.Settings.QualityLevel <= 1) {
      R_.RunTimedOut = true;
      // Level 1 lays out the first order alone; past it, an order still
      // alive is left out.
      if (R_.Settings.QualityLevel > 1)
        for (int j = i + 1; j < PopulationSize; ++j)
          if (R_.Population[static_cast<std::size_t>(j)].Alive) R_.WorkLeftOut = true;
      break;
    }
  }
}

void TGA::EvaluateChromosome() {
  wayDone_ = false;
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
  // The search looks at its limit after each order; a further way of laying
  // out the same order starts only while time is left.
  if (wayDone_) {
    if (LayoutLimitReached()) R_.TimeUp = true;
    if (R_.RunTimedOut || R_.SearchTimeUp()) {
      R_.RunTimedOut = true;
      R_.WorkLeftOut = true;
      return;
    }
  }
  wayDone_ = true;
  TSolutionLink* s = BuildSolution();
  layoutsDone_ += 1;
  if (s) {
    R_.Counters.Layouts += 1;
    if (s->Solution.Utilisation > BestUtilisation) BestUtilisation = s->Solution.Utilisation;
    KeepBest(s);
  }
  R_.SolutionKept = Kept != nullptr;
  // The operator may stop the run from the progress dialog: what is kept stays.
  // A layout stopped half-way (time limit or operator) ends the run as well.
  if (!R_.StepProgress()) R_.StopAsked = true;
  if (R_.LayoutStopped) R_.WorkLeftOut = true;
  if (R_.StopAsked || R_.LayoutStopped) R_.RunTimedOut = true;
}

TSolutionLink* TGA::BuildSolution() {
  return BuildSolutionOn(R_, Current, OrientationCount, FirstOrientation, Tolerance, Position);
}

TSolutionLink* TGA::BuildSolutionOn(TRunState& R, int row, int orientations, int firstOrientation, int tolerance,
                                    int& position) const {
  const bool startExhausted = R.StockExhausted;
  const bool startLimited = R.Settings.LimitedStock;
  auto& genes = R.Population[static_cast<std::size_t>(row)].Genes;
  // Under limited stock the pieces that fit the fewest stock kinds lead, so
  // that the sheets of a kind are not used up by pieces that fit elsewhere
  // while pieces that fit only that kind still wait; pieces that fit equally
  // many kinds keep the order's sequence. The order is given back afterwards.
  struct TOrderBack {
    std::vector<TGene>& genes;
    std::vector<TGene> saved;
    ~TOrderBack() {
      if (!saved.empty()) genes.swap(saved);
    }
  } orderBack{genes, {}};
  std::vector<char> restricted;  // per piece: fits fewer kinds than the run has
  if (R.Settings.LimitedStock && R.StockLast > 0) {
    std::vector<int> fits(R.PeiceTable.size(), 0);
    bool uneven = false;
    for (int p = 0; p <= R.RunLast; ++p) {
      for (int k = 0; k <= R.StockLast; ++k)
        if (PieceFitsKind(R, p, k, orientations, firstOrientation != 0)) fits[static_cast<std::size_t>(p)] += 1;
      if (fits[static_cast<std::size_t>(p)] <= R.StockLast) uneven = true;
    }
    if (uneven) {
      orderBack.saved = genes;
      std::stable_sort(genes.begin(), genes.end(), [&fits](const TGene& a, const TGene& b) {
        return fits[static_cast<std::size_t>(a.Piece)] < fits[static_cast<std::size_t>(b.Piece)];
      });
      restricted.assign(R.PeiceTable.size(), 0);
      for (std::size_t p = 0; p < fits.size(); ++p) restricted[p] = fits[p] <= R.StockLast ? 1 : 0;
    }
  }
  auto remainingAt = [&R, &genes](int p) {
    return R.PeiceTable[static_cast<std::size_t>(genes[static_cast<std::size_t>(p)].Piece)].Remaining;
  };
  // One layout of the order. With `restrictedAlone` the pieces that fit every
  // kind are held back until the others are laid out, so that the sheets of
  // the few kinds those fit carry them alone.
  auto layOut = [&](bool restrictedAlone) -> TBigpeiceLink* {
    ResetRunPeiceCounts(R);
    if (R.Settings.LimitedStock || R.Settings.RemainderStockUsed || AnyRemainderKind(R)) {
      ResetStockAvailability(R);
    } else {
      // Each layout counts its own sheets of a kind (they price its next
      // sheet), never those of the layouts before it.
      for (TBPeice& s : R.StockTable) s.Used = 0;
    }
    position = 0;
    R.FewPeicesLeft = PieceCount < 50;
    std::vector<int> held;
    if (restrictedAlone) {
      held.assign(R.PeiceTable.size(), 0);
      for (std::size_t p = 0; p < held.size(); ++p)
        if (!restricted[p]) std::swap(held[p], R.PeiceTable[p].Remaining);
    }
    TBigpeiceLink* sheets = nullptr;
    int count = 0;
    for (;;) {
      if (position > R.RunLast || remainingAt(position) < 1) {
        if (held.empty()) break;
        for (std::size_t p = 0; p < held.size(); ++p) R.PeiceTable[p].Remaining += held[p];
        held.clear();
        position = 0;
        while (position < R.RunLast && remainingAt(position) <= 0) position += 1;
        continue;
      }
      TBigpeiceLink* l = Bigpeice_NewFromPool(R);
      TBigpeice& S = *l->Sheet;
      S.LastOrderPos = RunLastCopy;
      S.WindowEnd = Window;
      S.OrientationCount = orientations;
      S.Turned = firstOrientation != 0;
      S.ToleranceOn = tolerance != 0;
      S.Threshold = 0.0001;
      S.StripBudget = StripBudget;
      S.InnerBudget = InnerBudget;
      Bigpeice_FillSheet(R, S, row, position);
      if (!S.Used || R.LayoutStopped) {
        Bigpeice_Release(R, l);
        Bigpeice_ReleaseList(R, sheets);
        return nullptr;
      }
      Bigpeice_Push(sheets, l);
      if (++count > 1000) {
        R.TooManyLayouts = true;
        Bigpeice_ReleaseList(R, sheets);
        return nullptr;
      }
      while (position < R.RunLast && remainingAt(position) <= 0) position += 1;
    }
    return sheets;
  };
  TBigpeiceLink* sheets = layOut(false);
  const bool secondTry = !restricted.empty() && startLimited && !startExhausted && !R.LayoutStopped &&
                         (!sheets || R.StockExhausted);
  if (secondTry && R.SearchTimeUp()) R.WorkLeftOut = true;
  if (secondTry && !R.SearchTimeUp()) {
    // The stock did not hold this layout: the pieces that fit only some kinds
    // may still fit the sheets of those kinds when they have them alone. Once
    // the time is up the search starts no further layout, this one included.
    const bool endExhausted = R.StockExhausted;
    const bool endLimited = R.Settings.LimitedStock;
    R.StockExhausted = startExhausted;
    R.Settings.LimitedStock = startLimited;
    TBigpeiceLink* alone = layOut(true);
    if (alone && !R.StockExhausted) {
      Bigpeice_ReleaseList(R, sheets);
      sheets = alone;
    } else {
      Bigpeice_ReleaseList(R, alone);
      R.StockExhausted = endExhausted;
      R.Settings.LimitedStock = endLimited;
    }
  }
  if (!sheets) return nullptr;
  // Held to the stock, a sheet cut past its kind's count whose cut fits a lot
  // of the same glass with other trims goes there while that lot has sheets.
  if (StockLimited) Bigpeice_BookOverrunOnOtherTrims(R, sheets);
  TSolutionLink* s = Solution_New(R);
  s->Solution.Sheets = sheets;
  Solution_Evaluate(R, s->Solution);
  return s;
}

// ---- the parallel search ------------------------------------------------------------

void TGA::StartWorkers() {
  parallel_ = std::make_unique<TParallel>();
  TParallel& P = *parallel_;
  // The strip memos of the workers share the one memo's memory between them.
  const std::size_t memoBytes = TStripMemo::kMaxBytes / static_cast<std::size_t>(ThreadsUsed);
  for (int i = 0; i < ThreadsUsed; ++i) {
    auto w = std::make_unique<TWorker>();
    TRunState& W = w->R;
    W.Settings = R_.Settings;
    W.PeiceTable = R_.PeiceTable;
    W.StockTable = R_.StockTable;
    W.RunLast = R_.RunLast;
    W.StockLast = R_.StockLast;
    W.RunPieceArea = R_.RunPieceArea;
    W.MinPeiceSide = R_.MinPeiceSide;
    W.SingleStockKind = R_.SingleStockKind;
    W.KindRows = R_.KindRows;
    W.StopFlag = &P.Stop;
    W.StepCount = &P.Steps;
    W.TimeUpFlag = &P.StopWanted;
    // The owner raises the stop flag only once a solution exists.
    W.SolutionKept = true;
    W.StripMemo = std::make_unique<TStripMemo>();
    W.StripMemo->SetByteCap(memoBytes);
    P.Workers.push_back(std::move(w));
  }
}

void TGA::StopWorkers() { parallel_.reset(); }

void TGA::EvaluateParallel() {
  TParallel& P = *parallel_;
  P.Jobs.clear();
  for (int i = 0; i < PopulationSize; ++i) {
    TArrangeNo_Type& c = R_.Population[static_cast<std::size_t>(i)];
    c.Fitness = 0;
    if (!c.Alive) continue;
    for (std::size_t w = 0; w < ways_.size(); ++w) {
      TLayoutJob job;
      job.Row = i;
      job.Way = static_cast<int>(w);
      P.Jobs.push_back(job);
    }
  }
  // The layouts are offered to the ranked list in the order one thread would
  // lay them out. A layout can change the run's stock flags (the stock ran
  // out); the layouts after it started from the flags before, so they are laid
  // out again from the new ones.
  bool exhausted = R_.StockExhausted;
  bool limited = R_.Settings.LimitedStock;
  const int n = static_cast<int>(P.Jobs.size());
  int from = 0;
  while (from < n) {
    RunJobs(from, exhausted, limited);
    int k = from;
    for (; k < n; ++k) {
      TLayoutJob& job = P.Jobs[static_cast<std::size_t>(k)];
      if (!job.Started) {  // the run stopped before a worker took it
        R_.WorkLeftOut = true;
        continue;
      }
      // A run that is ending lays nothing out again: a finished layout is a
      // layout of the order whichever flags it started from, and is offered
      // like the others, so that the run keeps the layouts it has at any
      // thread count. (A layout stopped half-way means the run is ending.)
      const bool sameStart = job.StartExhausted == exhausted && job.StartLimited == limited;
      if (!sameStart && !P.Stop.load() && !P.StopWanted.load()) break;
      R_.Counters.SheetFills += job.Work.SheetFills;
      R_.Counters.Completions += job.Work.Completions;
      R_.Counters.Judged += job.Work.Judged;
      if (job.Stopped) {
        // Stopped half-way: its layout was dropped and its flags say nothing.
        R_.WorkLeftOut = true;
        DropJob(job);
        continue;
      }
      if (job.WorkLeftOut) R_.WorkLeftOut = true;
      if (job.Solution) {
        TSolutionLink* s = Adopt(job.By->R, job.Solution);
        R_.Counters.Layouts += 1;
        TArrangeNo_Type& c = R_.Population[static_cast<std::size_t>(job.Row)];
        if (s->Solution.Utilisation > c.Fitness) c.Fitness = s->Solution.Utilisation;
        KeepBest(s);
      }
      R_.SolutionKept = Kept != nullptr;
      if (R_.NoFitPiece < 0) R_.NoFitPiece = job.NoFitPiece;
      R_.TooManyLayouts = R_.TooManyLayouts || job.TooManyLayouts;
      for (const int kind : job.ShortKinds) NoteShortKind(R_, kind);
      if (sameStart) {
        exhausted = job.EndExhausted;
        limited = job.EndLimited;
      }
      job.Started = false;
    }
    if (k >= n) break;
    for (int j = k; j < n; ++j) DropJob(P.Jobs[static_cast<std::size_t>(j)]);
    from = k;
  }
  R_.StockExhausted = exhausted;
  R_.Settings.LimitedStock = limited;
  if (n > 0) {
    const TLayoutJob& last = P.Jobs.back();
    Current = last.Row;
    OrientationCount = ways_[static_cast<std::size_t>(last.Way)].Orientations;
    FirstOrientation = ways_[static_cast<std::size_t>(last.Way)].First;
    Tolerance = ways_[static_cast<std::size_t>(last.Way)].Tolerance;
  }
  if (P.StopWanted.load() && !R_.StopAsked) R_.TimeUp = true;
  if (P.Stop.load() || P.StopWanted.load() || R_.StopAsked || R_.RunTimedOut) {
    R_.RunTimedOut = true;
  } else if (Now() - StartTime > TimeLimit) {
    R_.TimeUp = true;
    R_.RunTimedOut = true;
  }
}

void TGA::RunJobs(int from, bool exhausted, bool limited) {
  TParallel& P = *parallel_;
  const int n = static_cast<int>(P.Jobs.size());
  const int count = std::min(static_cast<int>(P.Workers.size()), n - from);
  if (count <= 0) return;
  P.DispatchExhausted = exhausted;
  P.DispatchLimited = limited;
  P.Next.store(from);
  P.Running = count;
  for (int i = 0; i < count; ++i) {
    TWorker& w = *P.Workers[static_cast<std::size_t>(i)];
    w.R.Population = R_.Population;
    w.R.CurrentLevel = R_.CurrentLevel;
  }
  for (int i = 0; i < count; ++i) {
    TWorker& w = *P.Workers[static_cast<std::size_t>(i)];
    try {
      w.Thread = std::thread([this, &w] { WorkerLoop(w); });
    } catch (const std::system_error&) {
      // No thread to be had: this thread takes the worker's share.
      WorkerLoop(w);
    }
  }
  // The owning thread keeps the progress display, the operator's stop and the
  // time limit while the workers lay out.
  double lastStep = Now();
  for (;;) {
    bool all = false;
    {
      std::unique_lock<std::mutex> lock(P.Lock);
      all = P.Done.wait_for(lock, std::chrono::milliseconds(20), [&P] { return P.Running == 0; });
    }
    const int steps = P.Steps.exchange(0);
    const double now = Now();
    if (steps > 0 || now - lastStep >= TRunState::kFillStepDays) {
      lastStep = now;
      if (!R_.StepProgress()) R_.StopAsked = true;
    }
    // Once a solution exists, a stop or the time limit stops the layouts in
    // progress; before that the first layout is let finish, and the worker
    // that finishes it raises the stop at once.
    if (!P.StopWanted.load() && (R_.StopAsked || now - StartTime > TimeLimit)) {
      if (!R_.StopAsked) R_.TimeUp = true;
      P.StopWanted.store(true);
    }
    // From then on no worker takes a further layout; once a solution exists
    // the layouts in progress stop too.
    if (P.StopWanted.load() && !P.Stop.load() && (Kept || P.Finished.load() > 0)) P.Stop.store(true);
    if (all) break;
  }
  for (int i = 0; i < count; ++i) {
    TWorker& w = *P.Workers[static_cast<std::size_t>(i)];
    if (w.Thread.joinable()) w.Thread.join();
  }
}

void TGA::WorkerLoop(TWorker& w) {
  TParallel& P = *parallel_;
  const int n = static_cast<int>(P.Jobs.size());
  while (!P.Stop.load(std::memory_order_relaxed)) {
    // Once a stop is wanted no further layout is begun, but for the run's
    // first: the owning thread may see the time up before a worker that
    // started late (a busy machine) took any, and one thread would have laid
    // that one out.
    if (P.StopWanted.load() && P.Begun.load() > 0) break;
    const int k = P.Next.fetch_add(1);
    if (k >= n) break;
    P.Begun.fetch_add(1);
    RunJob(w, P.Jobs[static_cast<std::size_t>(k)]);
  }
  {
    std::lock_guard<std::mutex> lock(P.Lock);
    P.Running -= 1;
  }
  P.Done.notify_all();
}

void TGA::RunJob(TWorker& w, TLayoutJob& job) {
  TParallel& P = *parallel_;
  TRunState& W = w.R;
  job.By = &w;
  job.Started = true;
  job.StartExhausted = W.StockExhausted = P.DispatchExhausted;
  job.StartLimited = W.Settings.LimitedStock = P.DispatchLimited;
  W.LayoutStopped = false;
  W.StopAsked = false;
  W.WorkLeftOut = false;
  W.NoFitPiece = -1;
  W.TooManyLayouts = false;
  W.ShortKinds.clear();
  const TRunCounters before = W.Counters;
  MarkAllStockAvailable(W);
  const TWay& way = ways_[static_cast<std::size_t>(job.Way)];
  int position = 0;
  job.Solution = BuildSolutionOn(W, job.Row, way.Orientations, way.First, way.Tolerance, position);
  job.Stopped = W.LayoutStopped;
  job.WorkLeftOut = W.WorkLeftOut;
  if (!job.Stopped && LayoutLimit > 0 && P.LayoutsDone.fetch_add(1) + 1 >= LayoutLimit) P.StopWanted.store(true);
  if (job.Solution) {
    P.Finished.fetch_add(1);
    if (P.StopWanted.load()) P.Stop.store(true);
  }
  P.Steps.fetch_add(1, std::memory_order_relaxed);
  job.EndExhausted = W.StockExhausted;
  job.EndLimited = W.Settings.LimitedStock;
  job.NoFitPiece = W.NoFitPiece;
  job.TooManyLayouts = W.TooManyLayouts;
  job.ShortKinds = W.ShortKinds;
  job.Work.SheetFills = W.Counters.SheetFills - before.SheetFills;
  job.Work.Completions = W.Counters.Completions - before.Completions;
  job.Work.Judged = W.Counters.Judged - before.Judged;
}

void TGA::DropJob(TLayoutJob& job) {
  if (job.Solution) Solution_ReleaseOne(job.By->R, job.Solution);
  job.Started = false;
}

// Takes a worker's solution over into the run's own pools: the sheets' records
// change hands without a copy, the worker keeps the run's empty ones.
TSolutionLink* TGA::Adopt(TRunState& from, TSolutionLink*& s) {
  TBigpeiceLink* head = nullptr;
  TBigpeiceLink* last = nullptr;
  for (TBigpeiceLink* l = s->Solution.Sheets; l;) {
    TBigpeiceLink* next = l->Next;
    TBigpeiceLink* o = Bigpeice_NewFromPool(R_);
    std::swap(o->Sheet, l->Sheet);
    o->Prev = last;
    o->Next = nullptr;
    if (last) last->Next = o; else head = o;
    last = o;
    Bigpeice_Release(from, l);
    l = next;
  }
  TSolutionLink* t = Solution_New(R_);
  Solution_TakeFigures(t->Solution, s->Solution);
  s->Solution.Sheets = nullptr;
  t->Solution.Sheets = head;
  Solution_ReleaseOne(from, s);
  return t;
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
  if (StockLimited) {
    // Under limited stock a layout that calls for more sheets of a kind than
    // the stock holds is kept only while no layout within the stock exists;
    // the first one within it takes the place of all of them.
    const bool within = Solution_WithinStock(R_, s->Solution);
    if (Kept && within != keptWithin_) {
      if (!within) {
        Solution_ReleaseOne(R_, s);
        return;
      }
      Solution_Release(R_, Kept);
      KeptCount = 0;
    }
    keptWithin_ = within;
  }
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
