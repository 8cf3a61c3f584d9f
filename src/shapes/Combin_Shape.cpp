/*
 * Implements the member lookups, extent, trim merge and release for a combination, plus the
 * process-wide node-pool bookkeeping. Each function walks the twelve member lists through
 * Combin_ForEachList. The pools hold only counts: ShapeList_NewNode draws from FreeCount before
 * raising Allocated, ShapeList_Release adds a list's node count to FreeCount, and
 * ShapeLists_DisposePools takes the free nodes out of Allocated.
 */
#include "shapes/Combin_Shape.h"

#include <algorithm>

namespace vetrix {

// A function-local static, built on the first call, so every list shares one set of counters.
TShapeNodePools& ShapeNodePools() {
  // Plain counters shared by every member list of the process.
  static TShapeNodePools pools;
  return pools;
}

// With duplicate ids, the first node appended wins; an absent id gives nullptr.
TCircle* Combin_FindCircle(const TCombin_Shape& c, int id) { return ShapeList_Find(c.Circles, id); }
TEllipse* Combin_FindEllipse(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Ellipses, id);
}
TRound_Rectangle* Combin_FindRoundRectangle(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.RoundRectangles, id);
}
TEchelon* Combin_FindTrapezoid(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Trapezoids, id);
}
TEchelon* Combin_FindQuadrangle(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Quadrangles, id);
}
TParallelogram* Combin_FindParallelogram(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Parallelograms, id);
}
Ttriangle* Combin_FindTriangle(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Triangles, id);
}
TCircle_Chord* Combin_FindChord(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Chords, id);
}
TSame_Side* Combin_FindPolygon(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Polygons, id);
}
TCircle_Pie* Combin_FindPie(const TCombin_Shape& c, int id) { return ShapeList_Find(c.Pies, id); }
TCircle_Loop* Combin_FindLoop(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.Loops, id);
}
TSelf_Define* Combin_FindSelfDefine(const TCombin_Shape& c, int id) {
  return ShapeList_Find(c.SelfDefines, id);
}

// The start value 0 means ids at or below 0 never count; ids 3 and 7 give 7.
int Combin_MaxMemberId(const TCombin_Shape& c) {
  int m = 0;
  Combin_ForEachList(c, [&m](const auto& list) {
    for (const auto& n : list.Nodes) m = std::max(m, n.Id);
  });
  return m;
}

// Nodes without an object are skipped, and negative values never push a result below 0.
void Combin_GetExtent(const TCombin_Shape& c, double& maxLength, double& maxWidth) {
  maxLength = 0;
  maxWidth = 0;
  Combin_ForEachList(c, [&](const auto& list) {
    for (const auto& n : list.Nodes) {
      if (!n.Obj) continue;
      maxLength = std::max(maxLength, n.Obj->MaterialLength);
      maxWidth = std::max(maxWidth, n.Obj->MaterialWidth);
    }
  });
}

// Trims only ever rise: a TrimLeft of 2 with an outer member at 5 becomes 5, but a member at 1
// leaves it at 2.
void Combin_Update(TCombin_Shape& c) {
  Combin_ForEachList(c, [&c](const auto& list) {
    for (const auto& n : list.Nodes) {
      if (!n.Obj || !n.Obj->Outer) continue;
      c.TrimLeft = std::max(c.TrimLeft, n.Obj->TrimLeft);
      c.TrimBottom = std::max(c.TrimBottom, n.Obj->TrimBottom);
      c.TrimRight = std::max(c.TrimRight, n.Obj->TrimRight);
      c.TrimTop = std::max(c.TrimTop, n.Obj->TrimTop);
    }
  });
}

void Combin_ReleaseMembers(TCombin_Shape& c) {
  Combin_ForEachList(c, [](auto& list) { ShapeList_Release(list); });
}

// Allocated 10 with FreeCount 4 leaves Allocated 6 and FreeCount 0.
void ShapeLists_DisposePools() {
  TShapeNodePools& p = ShapeNodePools();
  for (int k = 0; k < kShapeListKinds; ++k) {
    p.Allocated[k] -= p.FreeCount[k];
    p.FreeCount[k] = 0;
  }
}

// Assigning a value-initialised struct zeroes both arrays for every kind.
void ShapeLists_ForgetPools() { ShapeNodePools() = TShapeNodePools{}; }

}  // namespace vetrix
