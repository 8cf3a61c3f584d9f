#pragma once
// The seven tables of the order and stock database: their fixed column lists
// (the only source of identifiers in SQL) and the schema checks of a file.
#include <string>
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

// CREATE TABLE statement of a table.
std::string CreateTableSql(const TTableDef& def);

// Columns of `def` that the file's table lacks; `exists` false when the table
// is missing altogether. False when the file could not be read.
bool MissingColumns(TDatabase& db, const TTableDef& def, bool& exists,
                    std::vector<std::string>& missing);

}  // namespace vetrix
