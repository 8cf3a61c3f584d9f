#pragma once
// The genetic search over piece orders: every order of the population is laid
// out completely, sheet after sheet, and scored by its utilisation; selection,
// order crossover and swap mutation improve the population for a number of
// generations that grows with the quality level. Every candidate solution is
// offered to a ranked list that keeps the best one or the best ten.
//
// The orders of a generation are laid out independently of one another, so a
// run may lay them out on several worker threads, each on its own copy of the
// state a layout changes; the solutions are offered to the ranked list in the
// order of the population after the generation, which keeps the kept
// solutions and their ranking exactly those of a run on one thread.
#include <memory>
#include <vector>

#include "optimiser/Solution.h"

namespace vetrix {

class TGA {
 public:
  explicit TGA(TRunState& run);
  ~TGA();
  TGA(const TGA&) = delete;
  TGA& operator=(const TGA&) = delete;

  // One run over the prepared tables; the ranked solutions end in Results.
  void Run();
  // Gives the kept solutions back to the pool; Kept and Results empty.
  void Clear();

  void InitPopulation();
  void RunLevels();
  static int GenerationsForLevel(int level);
  void Generation();
  void Deduplicate();
  void Evaluate();
  void EvaluateChromosome();
  void SetAlive(bool alive);
  void SelectBetterHalf();
  void Compact();
  void ClearGenes();
  void Crossover();
  void Mutate();
  void SwapGenes(int row);
  // Lays out chromosome Current completely; null when it cannot be laid out.
  TSolutionLink* BuildSolution();
  // The same on the run state R (the run's own or a worker's) for one row and
  // one way of laying out; position ends where the last sheet started.
  TSolutionLink* BuildSolutionOn(TRunState& R, int row, int orientations, int firstOrientation, int tolerance,
                                 int& position) const;
  // Offers a solution to the ranked list, which takes it or gives it back.
  void KeepBest(TSolutionLink* s);
  // The first kept solution whose stock kinds are exactly those of s.
  TSolutionLink* FindSameKinds(TSolutionLink* s);

  int KeepCount = 1;               // places of the ranked list: 10 with full optimisation, else 1
  TSolutionLink* Results = nullptr;  // ranked solutions after the run, best first (the same list as Kept)
  int PopulationSize = 8;          // chromosomes
  double TimeLimit = 0;            // days
  double RunTime = 0;              // days the last run took
  int CutDirection = 0;            // 0 both, -1 along the length, 1 along the width
  bool KeepTen = false;            // full optimisation
  double StartTime = 0;            // when the run started (days)
  int PieceCount = 0;              // pieces of the run
  TSolutionLink* Kept = nullptr;   // the ranked list during the run, worst first
  int KeptCount = 0;               // solutions in Kept
  double BestUtilisation = 0;      // best utilisation of the chromosome being laid out
  int Current = 0;                 // row being laid out
  int Position = 0;                // order position where the next sheet starts
  int OrientationCount = 2;        // 2: both sheet orientations are tried; 1: one
  int FirstOrientation = 1;        // 1: strips run along the sheet's width first; 0: along its length
  int Tolerance = 0;               // the current solution may use the size tolerances
  int Window = 0;                  // look-ahead window of the sheet fill
  int RunLastCopy = 0;             // RunLast at the start of the run
  int StripBudget = 1000;          // backtracking steps of the strip search
  int InnerBudget = 1000;          // arrangements judged inside a strip
  int Threads = 0;                 // worker threads of the next run: 0 takes WorkerThreadCount(), 1 lays out on the calling thread
  int ThreadsUsed = 1;             // worker threads of the last run (1: it ran on the calling thread)
  // The run holds to the stock counts (不超过库存, or sheets from the remainder
  // store; set by the run driver, also where one stock kind leaves nothing to
  // limit in the layout itself): a solution within them always ranks before
  // one that is not, so that the kept solutions are either all within the
  // stock or, when no layout within it was found, the best of those that are not.
  bool StockLimited = false;
  // How the last run's search ended: it did all its work (also where the
  // time limit or a stop came only after its last layout), its time limit
  // ended it, or the operator stopped it.
  enum class TSearchEnd { Done, TimeLimit, Stopped };
  TSearchEnd SearchEnd = TSearchEnd::Done;
  // Stands in for the clock where the point at which a run is cut must not
  // depend on the machine's speed (tests): the time limit counts as passed
  // once this many layouts are done. 0: the clock alone.
  int LayoutLimit = 0;
  // Layouts the last run did on the calling thread (all of them on one thread).
  int LayoutsDone() const { return layoutsDone_; }

 private:
  double Now();
  void TryDirections();
  void TryTolerances();
  void EvaluateAndKeep();
  int Draw(int n);
  int DrawOther(int n, int other);
  void CrossPair(int a, int b, int& freeRow);
  bool SameOrder(int a, int b) const;

  // The parallel search: its workers, the layouts of a generation and the
  // flags the threads share (GA.cpp).
  struct TWorker;
  struct TLayoutJob;
  struct TParallel;
  struct TWay {  // one way of laying out an order: orientations tried, first orientation, tolerances
    int Orientations, First, Tolerance;
  };
  void StartWorkers();
  void StopWorkers();
  void EvaluateParallel();
  void RunJobs(int from, bool exhausted, bool limited);
  void WorkerLoop(TWorker& w);
  void RunJob(TWorker& w, TLayoutJob& job);
  void DropJob(TLayoutJob& job);
  TSolutionLink* Adopt(TRunState& from, TSolutionLink*& s);
  bool LayoutLimitReached() const { return LayoutLimit > 0 && layoutsDone_ >= LayoutLimit; }

  TRunState& R_;
  std::vector<TWay> ways_;              // the ways every order is laid out, in the order they are tried
  std::unique_ptr<TParallel> parallel_;  // null on one thread
  std::vector<char> inChild_;  // scratch of the crossover, sized once per run
  int layoutsDone_ = 0;        // layouts of the run done on the calling thread
  bool wayDone_ = false;       // a way of the current order was laid out
  bool keptWithin_ = true;     // the kept solutions are within the stock (all or none of them are)
};

}  // namespace vetrix
