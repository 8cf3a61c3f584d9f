#pragma once
// 选用 of the stock store: the selected store sheets are copied into the work
// sheet's stock-sheet table, each into its first empty row (or a new one at
// the end), after a question when the sheets differ in type or thickness.

namespace vetrix {

struct TSession;
class TUse_Module;
class TOperater;

// Copies every selected WareHouse row into table Metal. The operator's Cancel
// on a type or thickness question ends the command at once (rows copied so
// far stay): false. `op` (may be null) takes the thickness of the last target.
// A row whose numbers break the value rules or whose trims take more than the
// sheet stays in the store; one message names them by their numbers.
bool UseSelectedStock(TSession& app, TUse_Module& module, TOperater* op);

inline constexpr const char* kUseStockTitle = "选用玻璃原材料";
inline constexpr const char* kTypeDiffersText = "选用材料类型不一致,继续进行？";
inline constexpr const char* kThicknessDiffersText = "选用材料厚度不一致,继续进行？";

}  // namespace vetrix
