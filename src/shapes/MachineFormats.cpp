/*
 * Keeps the program's table of machine formats, one row per code, in a single vector built from
 * the rows below on first use. The rows are the named constants, literal rows, and Variant copies
 * that differ from their base format in a few fields. Lookups by code and by machine-list item
 * scan that vector in order. RegisterMachineFormat and UnregisterMachineFormat change it in place,
 * so a reference returned by MachineFormatOf or MachineFormats stays valid only until the next
 * register or unregister.
 */
#include "shapes/MachineFormats.h"

#include <algorithm>

namespace vetrix {

namespace {

using A = TMachineAccess;

// The input window's set-ups, named by what they leave open.
constexpr TMachineInputSetup kPlainSetup{.Known = true};
constexpr TMachineInputSetup kOwnSetup{.Known = true, .FixedCut = true};
constexpr TMachineInputSetup kBotteroSetup{.Known = true, .EdgeZero = true};
constexpr TMachineInputSetup kEdgeSetup{.Known = true, .EdgeDistance = true};
constexpr TMachineInputSetup kEdgeTopSetup{.Known = true, .EdgeDistance = true, .TopCut = true};
constexpr TMachineInputSetup kParameterSetup{
    .Known = true, .Parameters = true, .EdgeDistance = true, .TopCut = true};

// A second code of `format`: the same row under `code`, off the machine list,
// with what `change` makes different.
template <typename Change>
TMachineFormat Variant(TMachineFormat format, int code, Change change) {
  // The base arrives by value, so the named constant stays as it is. ListItem is set to -1 before
  // `change` runs, so a change can put a variant back on the list, as the edition rows do.
  format.Code = code;
  format.ListItem = -1;
  change(format);
  return format;
}

// List item 0 gets no caption: MachineListCaptions fills items from 1 upward.
const TMachineFormat kOwn{.Code = kMachineOwn, .Name = "Own", .ListItem = 0, .RangeExport = "Own",
                          .Input = kOwnSetup};
const TMachineFormat kBottero{.Code = kMachineBottero, .Name = "Bottero", .ListItem = 1,
                              .ListNames = {"Bottero", "Bottero", "Bottero"},
                              .AllExport = "Bottero", .RangeExport = "Bottero", .Button = true,
                              .Submenu = "Bottero1", .AllItem = "A4", .RangeItem = "S5",
                              .Input = kBotteroSetup};
const TMachineFormat kIvaco{.Code = 3, .Name = "Ivaco", .ListItem = 3,
                            .ListNames = {"意维高", "意維高", "IVACO"}, .AllExport = "Ivaco",
                            .RangeExport = "Ivaco", .Button = true, .Submenu = "V1", .AllItem = "A8",
                            .RangeItem = "S10", .AboutOff = true, .FineCurveStep = true,
                            .Input = kEdgeSetup};
const TMachineFormat kEagle{.Code = 5, .Name = "Eagle", .ListItem = 5,
                            .ListNames = {"易高", "易高", "EAGLE"}, .AllExport = "Eagle",
                            .RangeExport = "Eagle", .Button = true, .Submenu = "N27", .AllItem = "A6",
                            .RangeItem = "S8", .AboutOff = true, .ParaForm = "EagleMachinePara",
                            .BestCaption = true, .NoWebLabels = true,
                            .Input = {.Known = true, .Parameters = true, .EdgeDistance = true,
                                      .TopCut = true, .RightOffcut = true, .Picture = true}};
// The CATCH forms share their submenu, whose item writes the second CATCH form
// under each type that shows it.
const TMachineFormat kCatch{.Code = 7, .Name = "Catch", .ListItem = 7,
                            .ListNames = {"银泓", "凱奇", "Catch"}, .AllExport = "Catch", .Button = true,
                            .Submenu = "N29", .AllItem = "A10", .MenuExport = "CatchVariant",
                            .ParaForm = "CatchPara", .Access = A::QuietOnWrong, .OneWayAllowed = true,
                            .OneWayOrient = true, .FineCurveStep = true, .Input = kParameterSetup};

// Every format the program knows, one row per code. The codes 8 and 14 and the
// editions' codes (10000 and above) are variants of a format: each behaves as
// that format except where its change says otherwise.
std::vector<TMachineFormat> BuiltInFormats() {
  // Row order matters, because RowOfListItem takes the first match. kBottero comes before the
  // edition row that also holds item 1, kEagle before code 10005 on item 5, and kOwn before code
  // 11111 on item 0. Each list item therefore maps back to the built-in code.
  return {
      kOwn,
      kBottero,
      {.Code = 2, .Name = "Fushan", .ListItem = 2, .ListNames = {"富山", "富山", "Foshan"},
       .AllExport = "Fushan", .RangeExport = "Fushan",
       .Button = true, .Submenu = "F2", .AllItem = "A9", .RangeItem = "S11",
       .ParaForm = "FushanMachinePara", .CircleSettings = true, .Input = kPlainSetup},
      kIvaco,
      {.Code = 4, .Name = "Champion", .ListItem = 4, .ListNames = {"卓大", "卓大", "Champion"},
       .AllExport = "Champion", .RangeExport = "Champion",
       .Button = true, .Submenu = "N28", .AllItem = "A7", .RangeItem = "S9", .ParaForm = "MachinePara",
       .Access = A::LockOnWrong, .FineCurveStep = true,
       .Input = {.Known = true, .EdgeDistance = true, .TopCut = true, .RightOffcut = true}},
      kEagle,
      {.Code = kMachineNc, .Name = "Nc", .ListItem = 6, .ListNames = {"超佳", "銀泓", "YinHong"},
       .AllExport = "Nc", .Button = true,
       .Submenu = "N29", .AllItem = "A10", .MenuExport = "CatchVariant", .Input = kEdgeTopSetup},
      kCatch,
      Variant(kIvaco, 8, [](TMachineFormat& f) {
        // Only the first language has a caption. As a variant it has ListItem -1, so no caption of
        // it is shown anyway.
        f.ListNames = {"意维高", "", ""};
        f.Input = kEdgeTopSetup;
      }),
      {.Code = 9, .Name = "Gcode", .ListNames = {"银锐", "", ""},
       .AllExport = "Gcode", .Button = true, .Submenu = "N31",
       .AllItem = "A11", .ParaForm = "PowerlandPara", .Access = A::QuietOnWrong,
       .OneWayAllowed = true, .CoarseEllipse = true, .Input = kParameterSetup},
      Variant(kCatch, 10, [](TMachineFormat& f) {
        // Name and AllExport both become "CatchVariant".
        f.Name = f.AllExport = "CatchVariant";
        f.FineCurveStep = false;
      }),
      {.Code = 11, .Name = "MorningSun", .AllExport = "MorningSun", .Button = true, .Submenu = "N29",
       .AllItem = "A10", .MenuExport = "CatchVariant"},
      {.Code = 12, .Name = "NcNumbered", .AllExport = "NcNumbered", .Button = true,
       .ParaForm = "HanJiangPara", .Access = A::QuietOnWrong, .Input = kParameterSetup},
      {.Code = 13, .Name = "NcComma", .AllExport = "NcComma", .Button = true},
      Variant(kBottero, 14, [](TMachineFormat& f) {
        // With no RangeExport, this code exports whole drawings only.
        f.RangeExport.clear();
        f.Input = {.Known = true, .TopCut = true};
      }),
      Variant(kOwn, 10000, [](TMachineFormat& f) { f.RangeExport.clear(); }),
      Variant(kBottero, kEditionBottero, [](TMachineFormat& f) { f.ListItem = 1; }),
      // Exports from its menu only, and has no shape library.
      Variant(kEagle, 10005, [](TMachineFormat& f) {
        // Sets the item back after Variant cleared it. Item 5 still maps to code 5, whose row
        // comes first.
        f.ListItem = 5;
        f.Button = false;
        f.Input = {.Known = true, .TopCut = true, .RightOffcut = true, .KeptEdgeDistance = true,
                   .NoShapeLibrary = true};
      }),
      // The edition without a machine.
      {.Code = 11111, .Name = "None", .ListItem = 0,
       .Input = {.Known = true, .RightOffcut = true, .NoCutRoute = true}},
  };
}

std::vector<TMachineFormat>& Formats() {
  // Built on the first call, so the table exists before any lookup or registration, however early
  // that runs.
  static std::vector<TMachineFormat> formats = BuiltInFormats();
  return formats;
}

// Linear search that returns end() when no row has the code. Register keeps codes unique, so the
// first match is the only one.
std::vector<TMachineFormat>::iterator RowOf(int code) {
  auto& formats = Formats();
  return std::find_if(formats.begin(), formats.end(), [code](const TMachineFormat& f) { return f.Code == code; });
}

}  // namespace

const std::vector<TMachineFormat>& MachineFormats() { return Formats(); }

const TMachineFormat& MachineFormatOf(int code) {
  // An unknown code gets this shared default row instead of an error. Callers see only its default
  // field values.
  static const TMachineFormat kNoFormat;
  const auto row = RowOf(code);
  return row == Formats().end() ? kNoFormat : *row;
}

void RegisterMachineFormat(const TMachineFormat& format) {
  // A known code has its whole row replaced, keeping its place. A new code is appended after all
  // the rows already there, so it loses any list-item tie to an earlier row.
  const auto row = RowOf(format.Code);
  if (row == Formats().end())
    Formats().push_back(format);
  else
    *row = format;
}

void UnregisterMachineFormat(int code) {
  const auto row = RowOf(code);
  // An absent code changes nothing.
  if (row != Formats().end()) Formats().erase(row);
}

int MachineListItem(int machineType) { return MachineFormatOf(machineType).ListItem; }

namespace {

// The first row holding `item` of the machine list: the built-in rows come
// first, so an edition's code never takes the item of its format.
const TMachineFormat* RowOfListItem(int item) {
  const auto& formats = Formats();
  const auto row = std::find_if(formats.begin(), formats.end(),
                                [item](const TMachineFormat& f) { return f.ListItem == item; });
  return row == formats.end() ? nullptr : &*row;
}

}  // namespace

// When no row holds the item, the item number itself is returned as the type. For example, item 3
// gives code 3 and item 6 gives kMachineNc.
int MachineTypeOfListItem(int item) {
  const TMachineFormat* row = RowOfListItem(item);
  return row ? row->Code : item;
}

std::vector<std::string> MachineListCaptions(int languageIndex) {
  // Starting at 0 keeps rows with ListItem -1 from affecting the size. With the built-in rows the
  // highest item is 7, so there are 8 captions.
  int last = 0;
  for (const TMachineFormat& f : Formats()) last = std::max(last, f.ListItem);
  std::vector<std::string> captions(static_cast<std::size_t>(last) + 1);
  // A language index outside 0..2 still gets a vector of the full size, all of it empty.
  if (languageIndex < 0 || languageIndex > 2) return captions;
  // Items that no row holds keep an empty caption. So does item 0.
  for (int item = 1; item <= last; ++item)
    if (const TMachineFormat* row = RowOfListItem(item))
      captions[static_cast<std::size_t>(item)] = row->ListNames[static_cast<std::size_t>(languageIndex)];
  return captions;
}

// Every code above kMachineOwn counts, including the variant codes, the edition codes and codes
// with no row in the table.
bool MachineBuildsShapeCells(int machineType) { return machineType > kMachineOwn; }

}  // namespace vetrix
