#pragma once
// The machine settings: which cutting table the programs are written for and
// its motion and cutting parameters. MachineType is the operator's choice
// (kept in Vetrix.ini); the other fields live in Machine.ini (section
// "程序参数"), read when the input window is made and written when it goes
// (machine/MachineIni.h). The struct sits here because outline preparation
// reads it as well as the machine writers.
#include <string>

#include "shapes/MachineFormats.h"

namespace vetrix {

struct TMachineSettings {
  int MachineType = kEditionBottero;  // selected machine format (shapes/MachineFormats.h)
  int MachineFileCounter = 0;        // next number of the default machine file name ("机器码编号")
  int MachineShapeCounter = 0;       // next number of the shape outline files ("机器码异形编号")
  std::string MachineFolder;         // folder of the machine program dialogs ("机器码目录")
  double MaxCutLength = 6000;        // largest cut length of the table, mm ("机器最大切割长度")
  double MaxCutWidth = 3000;         // largest cut width of the table, mm ("机器最大切割宽度")
  double LineAcceleration = 2000;    // straight cuts ("直线切割加速度")
  double LineSpeed = 100000;         // straight cuts ("直线切割速度")
  double LinePressure = 0.7;         // straight cuts ("直线切割压力")
  double ShapeAcceleration = 2000;   // shape contours ("异形切割加速度")
  double ShapeSpeed = 100000;        // shape contours ("异形切割速度")
  double ShapePressure = 0.7;        // shape contours ("异形切割压力")
  double InterpMinDistance = 0.5;    // smallest distance between kept curve points, mm ("插补最小距离")
  double CircleCutInAngle = 0;       // degrees where circles are cut in ("圆下刀角度")
  bool CircleCutDirection = false;   // full circles run clockwise ("圆切割方向")
  int MachineDelay = 1;              // action delay of the CATCH tables ("机器动作延时")
  bool TwoWayCutting = true;         // a straight cut may run from either end ("切割又向")
  double MaxCornerAngle = 360;       // largest angle that still counts as the same direction ("最大拐角")
  bool SegmentedSimultaneous = false;  // simultaneous knife-down, else segmented ("分段同时")
  bool ToolLeftCompensation = true;  // left tool compensation, else right ("刀具左补偿")
  bool ArcNormalDirection = true;    // normal arc direction, else mirrored ("圆弧正常方向")
  bool ContourCutDirection = true;   // contour direction ("切割方向"): true keeps chains whose arcs
                                     // mostly run clockwise and chains without arcs as found
  double FirstCutCorrectionX = 0;    // correction of the first cut along X ("X向第一刀修正")
  double FirstCutCorrectionY = 0;    // correction of the first cut along Y ("Y向第一刀修正")
  std::string AccessCodeHash;        // salted hash of the parameter windows' access code
                                     // ("参数密码"); empty: the code the program ships with
};

}  // namespace vetrix
