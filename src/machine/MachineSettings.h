#pragma once
// Machine settings that the outline geometry reads. Loaded from Machine.ini
// (section "程序参数") by the machine side; the geometry only reads the struct.

namespace vetrix {

struct TMachineSettings {
  int MachineType = 10001;           // selected machine format (10001: Bottero)
  double CircleCutInAngle = 0;       // degrees where circles are cut in ("圆下刀角度")
  bool CircleCutDirection = false;   // circle cut direction ("圆切割方向")
  bool ContourCutDirection = true;   // contour direction ("切割方向"): true keeps chains whose arcs
                                     // mostly run clockwise and chains without arcs as found
  double MaxCornerAngle = 360;       // largest angle that still counts as the same direction ("最大拐角")
  double InterpMinDistance = 0.5;    // smallest distance between kept curve points, mm ("插补最小距离")
};

}  // namespace vetrix
