// orvek-xls-reader FILE: writes the cells of the first worksheet of an old Excel
// workbook to standard output (see exchange/xlsstream.h). The sheet reader runs it
// as a process of its own, under memory and time limits, so that a damaged file
// that makes the library misbehave takes down this process only.

#include "exchange/xlsstream.h"

#include <cstdio>
#include <cstring>
#include <freexl.h>

namespace
{

// Writes the raw bytes of a value in host byte order and width, so the reader must be built for
// the same layout as XlsStream.
template <typename T> void put(const T& value)
{
    std::fwrite(&value, sizeof value, 1, stdout);
}

void putText(const char* text)
{
    // A null text goes out as length 0 with no bytes, the same as an empty string.
    const auto length = std::uint32_t(text ? std::strlen(text) : 0);
    put(length);
    std::fwrite(text, 1, length, stdout);
}

// Every run ends with one close record (status, library code or 0, row or 0). The result becomes
// the exit code: 0 only when the flush succeeds, 1 when the output could not be written.
int close(XlsStream::Status status, std::int32_t detail = 0, std::uint32_t row = 0)
{
    put(XlsStream::CloseTag);
    put(status);
    put(detail);
    put(row);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

void putCell(std::uint32_t row, std::uint16_t col, const FreeXL_CellValue& cell)
{
    using namespace XlsStream;
    CellType type;
    switch (cell.type) {
    case FREEXL_CELL_INT:
        type = Integer;
        break;
    case FREEXL_CELL_DOUBLE:
        type = Double;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        type = Text;
        break;
    case FREEXL_CELL_DATE:
        type = Date;
        break;
    case FREEXL_CELL_DATETIME:
        type = DateTime;
        break;
    case FREEXL_CELL_TIME:
        type = Time;
        break;
    default:
        // Empty cells and any type not listed write no record at all, so a cell that is absent
        // from the stream means an empty one.
        return; // empty
    }
    put(CellTag);
    put(row);
    put(col);
    put(type);
    if (type == Integer)
        put(std::int64_t(cell.value.int_value));
    else if (type == Double)
        put(cell.value.double_value);
    else
        putText(cell.value.text_value);
}

XlsStream::Status openFailure(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return XlsStream::CannotOpen;
    case FREEXL_INSUFFICIENT_MEMORY:
        return XlsStream::OutOfMemory;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return XlsStream::NoWorkbook;
    default:
        return XlsStream::Damaged;
    }
}

int readSheet(const void* xls)
{
    unsigned int info = 0;
    // A workbook the library flags under its password query gets its own status before any sheet
    // is touched.
    if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return close(XlsStream::Obfuscated);
    if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return close(XlsStream::NoWorksheet);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(xls, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls, &rows, &cols) != FREEXL_OK)
        return close(XlsStream::SheetUnreadable);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(xls, r, c, &cell);
            // Reading stops at the first failing cell; the cells already written stay on the
            // stream, and the close record carries the library code and that row.
            if (got != FREEXL_OK)
                return close(XlsStream::CellUnreadable, got, r);
            putCell(r, c, cell);
        }
    }
    return close(XlsStream::Done);
}

} // namespace

// Exit code 2 for a wrong argument count; a close record with the usage status is still written so
// the reading side gets a status on standard output, not only the message on standard error.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: orvek-xls-reader FILE\n", stderr);
        close(XlsStream::Usage);
        return 2;
    }
    const void* xls = nullptr;
    const int opened = freexl_open(argv[1], &xls);
    if (opened != FREEXL_OK)
        return close(openFailure(opened), opened);
    const int result = readSheet(xls);
    // Closed only when the open succeeded; on an open failure there is no handle to free.
    freexl_close(xls);
    return result;
}
