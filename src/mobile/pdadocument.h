#pragma once

#include "sql/recordset.h"

#include <QString>

class Connection;
struct PdaPrintKind;

// A document as a handheld terminal prints it: its master row, its lines and its
// second set of lines (colour and size lines; no columns when the book stores no
// statement for them), each read by the kind's stored statement.
struct PdaDocument {
    RecordSet master;
    RecordSet detail;
    RecordSet secondDetail;
};

// Reads the document `orderNo` of the kind, the number bound into the statements'
// conditions. Throws std::runtime_error when there is no such document, and what
// the statements throw (DbError, Refusal) when they fail.
PdaDocument ReadPdaDocument(Connection& conn, const PdaPrintKind& kind, const QString& orderNo);

// The smallest document number of the kind: the document a template is designed
// over. Empty when there is none.
QString SmallestPdaOrderNo(Connection& conn, const PdaPrintKind& kind);
