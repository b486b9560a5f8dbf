#pragma once

#include "base/decimal.h"
#include "sql/recordset.h"

#include <QString>
#include <optional>

class Connection;

// The label list of the "Print barcode" window: one row per goods added, with
// the number of labels to print for it (Num); the same goods may stand on
// several rows. It is held in memory by the window and is written nowhere in
// the book. Its columns: GoodsCode, GoodsName, Model, BaseUnit, BRefPrice,
// SRefPrice, BarCode (copied from the goods when added, prices as Decimal), Num
// and i (the running number of the addition).
//
// The functions that print or write the list check it first and throw
// LabelRefusal (labels/labelrefusal.h) for the first row at fault.

// At most this many labels for one row: more is a typing slip, not a print run.
inline constexpr int MaxLabelsPerRow = 9999;

RecordSet NewLabelList();

// The goods whose code is the typed text, else the goods one of whose barcodes
// (main or extra) it is; both compared without regard to case. None for an
// empty text or when neither matches.
std::optional<QString> FindLabelGoods(Connection& conn, const QString& typed);

// Appends the goods with one label and `addition` as its running number;
// returns the new row, -1 (nothing appended) when the goods no longer exists.
int AppendLabelGoods(Connection& conn, RecordSet& list, const QString& goodsNo, int addition);

// Throws LabelRefusal when the row's quantity is not a whole number from 1 to
// MaxLabelsPerRow or one of its prices is not a number.
void CheckLabelRow(const RecordSet& list, int row);
void CheckLabelList(const RecordSet& list);
// The row's number of labels, and its price in `field` (BRefPrice, SRefPrice;
// blank is 0); each throws CheckLabelRow's refusal when it is at fault.
int LabelCount(const RecordSet& list, int row);
Decimal LabelPrice(const RecordSet& list, int row, const QString& field);

// One row per label: each list row Num times with Num 1, BarCode the row's
// barcode or, when that is blank, its goods code (what the label's barcode
// encodes), sorted by BarCode (rows of the same barcode in list order).
RecordSet LabelRows(const RecordSet& list);

// The label rows for label software reading Excel: the columns BarCode,
// GoodsCode, Model, BaseUnit, GoodsName, BRefPrice, SRefPrice in this order,
// the barcode as the goods has it (blank stays blank). An empty list is refused.
RecordSet ExcelLabelRows(const RecordSet& list);
