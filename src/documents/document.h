#pragma once

#include "base/decimal.h"
#include "base/refusal.h"
#include "sql/recordset.h"

#include <QString>
#include <QStringList>

// A business document: one master row and its numbered lines, and the kind that
// says where it is stored and how it is numbered.

struct DocumentKind {
    QString moduleNo;    // window and rights module, e.g. "frmCKJHOrder"
    QString caption;     // the module's name in the log lines
    QString masterTable; // keyed by OrderNo
    QString detailTable; // keyed by OrderNo and SerialNo
    QString masterSql;   // stored statements the window reads
    QString detailSql;
    QString billName;                            // numbering kind (JBBill)
    QString lineKey = QStringLiteral("GoodsNo"); // empty on a blank line
    // Master columns that hold the sums of the line columns of the same name.
    QStringList masterSums;
    // Master and line columns that only posting writes: saving never touches them.
    QStringList postedColumns;
};

struct Document {
    RecordSet master; // one row
    RecordSet lines;

    QString orderNo() const;
    bool isEmpty() const { return master.rowCount() == 0; }
    QVariant value(const QString& field) const { return master.value(0, field); }
    // A master column as trimmed text, and as a decimal (0 when empty).
    QString text(const QString& field) const { return value(field).toString().trimmed(); }
    Decimal amount(const QString& field) const { return Decimal::fromVariant(value(field)); }
    // Whether the lines carry a value in `key` (blank rows do not).
    static bool isBlankLine(const RecordSet& lines, int row, const QString& key);
};
