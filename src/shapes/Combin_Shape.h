#pragma once
// A combination of parametric shapes held in twelve typed member lists, and the
// node pools behind the lists. A member list is a vector of nodes (member id and
// the owned member); the pools only count nodes, so that a run can check that
// released nodes are reused before new ones are made.
#include <array>
#include <memory>
#include <vector>

#include "shapes/BasicShape.h"

namespace vetrix {

// The list kinds, each with its own node pool.
enum class TShapeListKind : int {
  Circles,
  Ellipses,
  RoundRectangles,
  Trapezoids,
  Quadrangles,
  Parallelograms,
  Triangles,
  Chords,
  Polygons,
  Pies,
  Loops,
  SelfDefines,
  Arcs,  // not a member list: the arc list of the outline conversion
};
inline constexpr int kShapeListKinds = 13;

// Released nodes waiting for reuse and nodes made in all, per list kind.
struct TShapeNodePools {
  std::array<int, kShapeListKinds> FreeCount{};  // nodes on the kind's free list
  std::array<int, kShapeListKinds> Allocated{};  // nodes made and not yet disposed
};

// One member: its id inside the combination and the member object (owned).
template <class T>
struct ShapeListNode {
  int Id = 0;
  std::unique_ptr<T> Obj;
};

// A member list of one kind, in the order of appending.
template <class T, TShapeListKind K>
struct TShapeList {
  using Object = T;
  static constexpr TShapeListKind Kind = K;
  std::vector<ShapeListNode<T>> Nodes;
};

using TCircleList = TShapeList<TCircle, TShapeListKind::Circles>;
using TEllipseList = TShapeList<TEllipse, TShapeListKind::Ellipses>;
using TRoundRectangleList = TShapeList<TRound_Rectangle, TShapeListKind::RoundRectangles>;
using TEchelonList = TShapeList<TEchelon, TShapeListKind::Trapezoids>;
using TQuadrangleList = TShapeList<TEchelon, TShapeListKind::Quadrangles>;
using TParallelogramList = TShapeList<TParallelogram, TShapeListKind::Parallelograms>;
using TTriangleList = TShapeList<Ttriangle, TShapeListKind::Triangles>;
using TChordList = TShapeList<TCircle_Chord, TShapeListKind::Chords>;
using TSameSideList = TShapeList<TSame_Side, TShapeListKind::Polygons>;
using TPieList = TShapeList<TCircle_Pie, TShapeListKind::Pies>;
using TLoopList = TShapeList<TCircle_Loop, TShapeListKind::Loops>;
using TSelfDefineList = TShapeList<TSelf_Define, TShapeListKind::SelfDefines>;
using TArcList = TShapeList<TCircle_Arc, TShapeListKind::Arcs>;

class TCombin_Shape : public TBasicShape {
 public:
  TCombin_Shape() { BasicShape_Init(*this); }
  TCircleList Circles;
  TEllipseList Ellipses;
  TRoundRectangleList RoundRectangles;
  TEchelonList Trapezoids;
  TQuadrangleList Quadrangles;
  TParallelogramList Parallelograms;
  TTriangleList Triangles;
  TChordList Chords;
  TSameSideList Polygons;
  TPieList Pies;
  TLoopList Loops;
  TSelfDefineList SelfDefines;
  double SheetY = 0;  // running y of the description sheets
  int ViewCode = 0;   // number of the shape kind in the shape library
};

// The process-wide pools.
TShapeNodePools& ShapeNodePools();

// A node for the list's kind: a released one when there is one, else a new one.
template <class L>
ShapeListNode<typename L::Object> ShapeList_NewNode(L&) {
  TShapeNodePools& p = ShapeNodePools();
  int k = static_cast<int>(L::Kind);
  if (p.FreeCount[k] > 0)
    --p.FreeCount[k];
  else
    ++p.Allocated[k];
  return {};
}

// Appends the node at the tail.
template <class L>
void ShapeList_Append(L& list, ShapeListNode<typename L::Object> node) {
  list.Nodes.push_back(std::move(node));
}

// Frees every member and puts the nodes back on the kind's free list.
template <class L>
void ShapeList_Release(L& list) {
  ShapeNodePools().FreeCount[static_cast<int>(L::Kind)] += static_cast<int>(list.Nodes.size());
  list.Nodes.clear();
}

// The member of the first node with the id, or nullptr.
template <class L>
typename L::Object* ShapeList_Find(const L& list, int id) {
  for (const auto& n : list.Nodes)
    if (n.Id == id) return n.Obj.get();
  return nullptr;
}

// Makes a node for the member and appends it with the id.
template <class L>
typename L::Object& ShapeList_Add(L& list, int id, std::unique_ptr<typename L::Object> obj) {
  auto node = ShapeList_NewNode(list);
  node.Id = id;
  node.Obj = std::move(obj);
  typename L::Object& ref = *node.Obj;
  ShapeList_Append(list, std::move(node));
  return ref;
}

// Calls f with every member list, in the walk order: circles, ellipses,
// trapezoids, quadrangles, parallelograms, round rectangles, triangles, chords,
// polygons, pies, loops, self-defined.
template <class C, class F>
void Combin_ForEachList(C& c, F&& f) {
  f(c.Circles);
  f(c.Ellipses);
  f(c.Trapezoids);
  f(c.Quadrangles);
  f(c.Parallelograms);
  f(c.RoundRectangles);
  f(c.Triangles);
  f(c.Chords);
  f(c.Polygons);
  f(c.Pies);
  f(c.Loops);
  f(c.SelfDefines);
}

TCircle* Combin_FindCircle(const TCombin_Shape& c, int id);
TEllipse* Combin_FindEllipse(const TCombin_Shape& c, int id);
TRound_Rectangle* Combin_FindRoundRectangle(const TCombin_Shape& c, int id);
TEchelon* Combin_FindTrapezoid(const TCombin_Shape& c, int id);
TEchelon* Combin_FindQuadrangle(const TCombin_Shape& c, int id);
TParallelogram* Combin_FindParallelogram(const TCombin_Shape& c, int id);
Ttriangle* Combin_FindTriangle(const TCombin_Shape& c, int id);
TCircle_Chord* Combin_FindChord(const TCombin_Shape& c, int id);
TSame_Side* Combin_FindPolygon(const TCombin_Shape& c, int id);
TCircle_Pie* Combin_FindPie(const TCombin_Shape& c, int id);
TCircle_Loop* Combin_FindLoop(const TCombin_Shape& c, int id);
TSelf_Define* Combin_FindSelfDefine(const TCombin_Shape& c, int id);

// The largest member id over all lists; 0 when all are empty.
int Combin_MaxMemberId(const TCombin_Shape& c);
// The largest material length and width of any member (0 and 0 when none).
void Combin_GetExtent(const TCombin_Shape& c, double& maxLength, double& maxWidth);
// Raises the combination's trims to the largest trims of its outer members.
void Combin_Update(TCombin_Shape& c);
// Releases all twelve member lists.
void Combin_ReleaseMembers(TCombin_Shape& c);
// Returns every released node to the heap; run at the start of every run.
void ShapeLists_DisposePools();
// Forgets every pool head and count without freeing (the shape registry's start).
void ShapeLists_ForgetPools();

}  // namespace vetrix
