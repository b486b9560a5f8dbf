#pragma once

// What orvek-xls-reader writes on its standard output for the sheet reader: the
// cells of the first worksheet that hold a value, row by row, then one closing
// record. Numbers are in the machine's byte order, both ends being built together.
//
//   cell:  'C', row (uint32), column (uint16), type (uint8), then by type
//          Integer: int64; Double: double; the others: length (uint32) and UTF-8 bytes
//   close: 'E', status (int32), detail (int32), row (uint32)
//
// Output that does not end with a closing record is a reader that stopped midway.

#include <cstdint>

namespace XlsStream
{

inline constexpr char CellTag = 'C';
inline constexpr char CloseTag = 'E';

enum CellType : std::uint8_t { Integer = 1, Double, Text, Date, DateTime, Time };

// The closing record's status; detail is the library's error code where there is one.
enum Status : std::int32_t {
    Done = 0,
    CannotOpen, // the file can't be read
    OutOfMemory,
    NoWorkbook, // a compound file without a workbook stream
    Damaged,    // detail: the error code of opening
    Obfuscated, // protected by a password
    NoWorksheet,
    SheetUnreadable, // the first worksheet can't be selected or measured
    CellUnreadable,  // detail: the error code, row: the row
    Usage,           // not called with one file
};

} // namespace XlsStream
