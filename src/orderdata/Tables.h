#pragma once
// The seven tables of the order and stock database: their fixed column lists
// (the only source of identifiers in SQL) and the schema checks of a file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DataSet.h"

namespace vetrix {

const TTableDef& WareHouseDef();     // stock store
const TTableDef& StayMaterialDef();  // remainder store
const TTableDef& SmallPeiceDef();    // common sizes
const TTableDef& UsePeiceDef();      // pieces of the current work sheet
const TTableDef& MetalDef();         // stock sheets of the current work sheet
const TTableDef& ManagerDef();       // work-sheet register
const TTableDef& ResultDef();        // run figures per work sheet
// All seven, in the order above.
std::vector<const TTableDef*> AllTableDefs();
// The register of what the stores were given and gave for each result
// (orderdata/BookingRegister.h). Added to a database made without it when
// the database opens; a database that may only be read goes on without it.
const TTableDef& BookingDef();

// Why the sheet in row `index` of the view of a stock or store table cannot be
// taken: its trims take more than its length or width (SheetTrimsFault of
// platform/ValueRules.h); "" when they fit, for a table without trims, and for
// a side whose size is not given yet (the row is being typed). `field`, when
// given, stands at `value` instead of what the row holds (a cell being typed).
std::string SheetRowTrimsFault(const TDataSet& t, int index, std::string_view field = {},
                               double value = 0);
// The same for a row's values (0 for a field left empty).
std::string SheetRowTrimsFault(double length, double width, double tx1, double tx2, double ty1,
                               double ty2);

// The numbers of row `index` of the view, in `fields`, follow their value
// rules (platform/ValueRules.h); an empty field does. A store row written by
// another program or an older version may hold a price below zero, above its
// bound or as text, which a work sheet cannot keep.
bool RowNumbersFollowRules(const TDataSet& t, int index, std::span<const char* const> fields);

// Which rows of the view of the piece table (`pieces`) or of a stock-sheet
// table hold something the operator typed, by view index: a value in a field
// only he fills, or, in a field a new piece row takes over from the row above
// it (customer, code, rack, remark), a value other than the row right above
// holds. A complete row holds its sizes; a row begun or parked (count 0, kept
// for later) holds what was typed. Every other row is a spare row, the only
// kind a command may fill. A row in edit is judged by what it held before.
std::vector<char> RowsTyped(const TDataSet& t, bool pieces);

// CREATE TABLE statement of a table.
std::string CreateTableSql(const TTableDef& def);

// Columns of `def` that the file's table lacks; `exists` false when the table
// is missing altogether. False when the file could not be read.
bool MissingColumns(TDatabase& db, const TTableDef& def, bool& exists,
                    std::vector<std::string>& missing);

}  // namespace vetrix
