#pragma once

#include "sql/recordset.h"

#include <QString>

// Reading the rows of a spreadsheet a user brings: Excel 2007+ (.xlsx), old
// Excel (.xls) and CSV. The format is told by the file's content (a zip
// archive, an OLE compound file, else text), the extension deciding only when
// the content does not.
//
// The first worksheet is read. Its first non-empty row gives the field names:
// the header texts trimmed, an empty or repeated header named "Column<n>" after
// its column number (1 for column A). Every later non-empty row is one record;
// rows whose cells are all empty or blank are left out.
//
// Cell values of .xlsx and .xls files:
// - integral numbers: qlonglong when they have at most 15 digits, else QString
//   of their digits (a long code typed as a number keeps its digits, never an
//   exponent or ".0"); other numbers: double (read Decimal::fromVariant for an
//   exact amount);
// - texts: QString; booleans: bool;
// - cells formatted as dates: QDate, QDateTime when the format shows the time
//   as well, QTime for a time-only format (QDateTime when such a cell holds a
//   whole date too); elapsed times ("[h]:mm") stay numbers of days;
// - empty cells: a null QVariant.
// CSV has no cell types: every value is the field's QString (null when the
// field is empty), so codes such as 00123 keep their zeros. The separator is
// the comma, semicolon or tab found most often in the first line; quoted
// fields may hold separators, doubled quotes and line breaks. The text is
// UTF-8 (a byte order mark is skipped), UTF-16 with a byte order mark, or
// GB18030 when it is not valid UTF-8.
//
// How much of a sheet is read, and how .xls files are read.
struct SheetOptions {
    // A larger sheet is refused, naming the limit it passed, as soon as it passes
    // it: what is held in memory never grows beyond what the limits allow.
    int maxRows = 1'000'000;     // records below the header row
    int maxColumns = 256;        // from column A to the last one holding a value
    qint64 maxCells = 5'000'000; // rows, the header's included, times columns

    // .xls files are read by orvek-xls-reader in a process of its own, so that a
    // damaged file can't take the program down; a reader that crashes, passes its
    // limits or writes nonsense makes the file one that is damaged. Empty: the
    // reader beside the running program, else the one $ORVEK_XLS_READER names.
    QString xlsReader;
    int xlsTimeoutMs = 120'000;
    qint64 xlsMemoryBytes = 2LL * 1024 * 1024 * 1024;
};

// A file that can't be read gives an empty RecordSet and the reason in
// *error (missing, empty, not a spreadsheet, protected by a password, damaged,
// larger than MaxSheetBytes or than the limits of the options); *error is
// cleared on success.
RecordSet ReadSheet(const QString& path, QString* error = nullptr,
                    const SheetOptions& options = {});

// The most a file may unpack to (the sum of the .xlsx parts read, or the size of
// a .xls or CSV file): 200 MB.
inline constexpr qint64 MaxSheetBytes = 200LL * 1024 * 1024;
