#pragma once
// The .Dat outline file of a special shape for cutting tables that read a
// contour table: the material size, a table of up to 30 closed contours and one
// row per element part in cutting order, ending with the "999999 ..." line.
// Coordinates are those of the upright outline in its own material rectangle.
#include <filesystem>
#include <string>

#include "shapes/MachineSettings.h"
#include "platform/SaveMemo.h"
#include "platform/TextFile.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Rows of the contour table; a shape with more closed contours cannot be described.
inline constexpr int kDatContourRows = 30;
// Title and text of the refusal of a shape with more contours than the table holds.
inline constexpr const char* kDatRefusedTitle = "数据导出错误";
inline constexpr const char* kDatTooManyContours = "异形图形的封闭轮廓超过30个,不能生成Dat文件！";

// Builds the file's lines in the emptied buffer from the prepared outline (cut
// order, skip and break flags, cut copies). Clears Turned and sets PosX and PosY
// to 0, which the shape keeps. False, with the buffer emptied, when the outline
// has more closed contours than the table holds.
bool BrimlightShape_DatLines(TBrimlight_Shape& s, TSaveMemo& memo,
                             const TMachineSettings& machine);

// The name of the outline file numbered `number`: "<number>.Dat".
std::string DatFileName(int number);

// Writes folder/<number>.Dat into the set of files of an export (the file is in
// place, an existing one replaced, when the set is committed) and stores the
// number in DatNo. False with a message in `error` when the outline is refused
// or the file cannot be written; DatNo is kept then.
bool BrimlightShape_WriteDatFile(TBrimlight_Shape& s, const std::filesystem::path& folder,
                                 int number, TSaveMemo& memo, const TMachineSettings& machine,
                                 TFileSet& files, std::string* error = nullptr);

}  // namespace vetrix
