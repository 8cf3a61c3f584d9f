#pragma once
// Stock-kind and piece lists as records of the work sheet and result files: one
// field per line of the line buffer, "&&&&&&" in front of every record and
// "#######" after the last one. The same piece record serves for the order's
// pieces and for the placed pieces of a result, with their customer lists.
//
// Readers take the index of the line in front of the list and leave it on the
// last line they consumed (normally the list's "#######").
#include <string>

#include "optimiser/Data_Define.h"
#include "platform/MemoLines.h"
#include "platform/SaveMemo.h"

namespace vetrix {

// Opens a record.
inline constexpr const char* kRecordMarker = "&&&&&&";
// Closes a list.
inline constexpr const char* kListEndMarker = "#######";

// Number fields of magnitude 0.0001 or less are set to 0 in the list itself,
// then every kind is written as "&&&&&&" and 31 lines; "#######" at the end.
void WriteStockListText(TSaveMemo& memo, TBigPeiceRecordNode* head);
// Every piece as "&&&&&&" and its record; "#######" at the end.
void WritePeiceListText(TSaveMemo& memo, const TpeiceNode* head);
// The 74 lines of one piece, then its customer list.
void WritePeiceText(TSaveMemo& memo, const TPeice& p);
// Every entry as "&&&&&&" and 7 lines, "#######" at the end; an empty list is
// written as one placeholder entry (SourceIndex -1) that readers drop.
void WriteCustomerListText(TSaveMemo& memo, const TCustmer_No_Node* head);

// The readers below read on whatever the lines hold. Given `fault`, they stop
// at the first place the list leaves its layout and name it there; with a
// fault already named they read nothing.

// A stock list in file order, nodes from the pool; number fields of magnitude
// 0.0001 or less read as 0, as the list writes them.
TBigPeiceRecordNode* ReadStockListText(const TSaveMemo& memo, int& index, TStockNodePool& pool,
                                       TRecordLayoutFault* fault = nullptr);
// A piece list in file order; each piece owns the customer list read with it.
TpeiceNode* ReadPeiceListText(const TSaveMemo& memo, int& index, TRecordLayoutFault* fault = nullptr);
// One piece record into a cleared target, with its customer list. `record`
// is the piece's place, for the fault.
void ReadPeiceText(const TSaveMemo& memo, int& index, TPeice& target, TRecordLayoutFault* fault = nullptr,
                   int record = 1);
// A customer list in file order, placeholder entries dropped.
TCustmer_No_Node* ReadCustomerListText(const TSaveMemo& memo, int& index);

// "" when every count and size of the list read from a file lies within the
// program's bounds (platform/Limits.h), otherwise the message that refuses the
// file, naming the record. Readers set trims, grinding, break-apart edges and
// break distances below zero to 0, as unreadable values.
std::string CheckStockListBounds(const TBigPeiceRecordNode* head);
std::string CheckPeiceListBounds(const TpeiceNode* head);
// Why one record of those lists cannot be taken ("超出范围（长度 1e+300；…）",
// or the trims that take more than the sheet); "" when it can.
std::string StockRecordFault(const TBPeice& sheet);
std::string PeiceRecordFault(const TPeice& piece);

// Frees the customer lists the piece nodes own, then the nodes.
void FreePeiceNodesWithCustomers(TpeiceNode*& head);

}  // namespace vetrix
