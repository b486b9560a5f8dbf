/*
 * Checks ReadSheet, which turns a .xlsx, .xls or .csv file into a RecordSet whose first non-blank
 * row names the fields, and checks the error text it gives for files it refuses. Inputs are built
 * on the fly in a temporary directory: .xlsx through libxlsxwriter or hand-made zip packages via
 * libzip, .xls as a BIFF8 workbook packed by hand into a compound file, and CSV as raw bytes in
 * several encodings. compareRows checks each cell's type as well as its value, so an integer read
 * back as a double fails. initTestCase must run first, since it points ReadSheet at the .xls
 * reader program the build produced. The limit and reader-failure tests override options per call
 * through SheetOptions.
 */
#include "exchange/sheetreader.h"

#include <QStringEncoder>
#include <QtEndian>
#include <QtTest>
#include <xlsxwriter.h>
#include <zip.h>

namespace
{

// A value compared with its type: 7 and 7.0 are different cells here.
bool sameCell(const QVariant& got, const QVariant& want)
{
    // A null expectation means an empty cell and matches only null. Otherwise the type ids must
    // agree, so qlonglong 7 and double 7.0 differ.
    if (want.isNull())
        return got.isNull();
    return got.typeId() == want.typeId() && got == want;
}

QString describe(const QVariant& v)
{
    // Shows the type and the text, for example double(12.5), so a type mismatch is visible in the
    // failure message.
    return v.isNull()
               ? QStringLiteral("null")
               : QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString());
}

// Every cell of the record set against the expected rows.
void compareRows(const RecordSet& rs, const QList<QVariantList>& rows)
{
    // Row count and each row's width are compared first, so the cell loop never indexes past
    // either list.
    QCOMPARE(rs.rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r].size(), rs.fields().size());
        for (int c = 0; c < rs.fields().size(); ++c) {
            const QVariant got = rs.value(r, rs.fields()[c]);
            QVERIFY2(sameCell(got, rows[r][c]),
                     qPrintable(QStringLiteral("row %1 %2: got %3, want %4")
                                    .arg(r)
                                    .arg(rs.fields()[c], describe(got), describe(rows[r][c]))));
        }
    }
}

// Two bytes in little-endian order (0x0600 gives 00 06); the compound file and the workbook
// records are built from such fields.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The string's UTF-16 code units as raw bytes, two per character, with no terminator and no
// byte-order mark.
QByteArray utf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// ---- a BIFF8 workbook in a compound file, as old Excel saves .xls ----------

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
// Directory link meaning no sibling or no child.
constexpr quint32 NoStream = 0xFFFFFFFF;

// A compound file of 512-byte sectors: the FAT in sector 0, the directory in
// sector 1, then the streams. Each stream must be at least 4096 bytes, so
// that it lives in ordinary sectors rather than in the mini stream.
QByteArray compoundFile(const QList<QPair<QString, QByteArray>>& streams)
{
    QByteArray fat, directory, data;
    fat += le32(0xFFFFFFFD) + le32(EndOfChain); // the FAT sector, the directory
    // Builds one 128-byte directory entry: 64 bytes of name, the name's byte length with
    // terminator (Workbook gives 18), type, colour, three links, 36 zero bytes, then start sector,
    // size and four zero bytes.
    const auto entry = [](const QString& name, quint8 type, quint32 right, quint32 child,
                          quint32 start, quint32 size) {
        QByteArray e = utf16(name).leftJustified(64, '\0', true);
        e += le16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e += char(type);
        e += char(1); // black
        e += le32(NoStream) + le32(right) + le32(child);
        e += QByteArray(36, '\0'); // class id, state, times
        e += le32(start) + le32(size) + le32(0);
        return e;
    };
    // The root's child link points at entry 1, the first stream. Streams then chain through their
    // right links, entry i+1 to i+2, and the last has none.
    directory += entry(QStringLiteral("Root Entry"), 5, NoStream, 1, EndOfChain, 0);
    // Streams begin at sector 2, after the FAT and the directory.
    quint32 sector = 2;
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray& bytes = streams[i].second;
        Q_ASSERT(bytes.size() >= 4096);
        // Rounded up: 4096 bytes take 8 sectors, and 4097 would take 9.
        const quint32 sectors = quint32((bytes.size() + 511) / 512);
        directory += entry(streams[i].first, 2, i + 1 < streams.size() ? quint32(i + 2) : NoStream,
                           NoStream, sector, quint32(bytes.size()));
        // Every sector but the last points to the next one. A stream of 8 sectors starting at
        // sector 2 gives entries 3 to 9, then EndOfChain, and the next stream starts at 10.
        for (quint32 s = 1; s < sectors; ++s)
            fat += le32(sector + s);
        fat += le32(EndOfChain);
        sector += sectors;
        // Each stream is padded to whole sectors so the next one starts on a sector boundary.
        data += bytes.leftJustified(sectors * 512, '\0');
    }
    // One sector each holds the FAT and the directory, which caps them at 128 FAT entries and 4
    // directory entries, the root included.
    Q_ASSERT(fat.size() <= 512 && directory.size() <= 512);
    while (directory.size() < 512)
        directory += entry(QString(), 0, NoStream, NoStream, 0, 0);
    while (fat.size() < 512)
        fat += le32(FreeSector);

    // A fixed header padded with FreeSector to one full 512-byte sector, so the FAT begins right
    // after it.
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0');
    header += le16(0x003E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6);
    header += QByteArray(6, '\0');
    header += le32(0) + le32(1) + le32(1) + le32(0) + le32(4096);
    header += le32(EndOfChain) + le32(0) + le32(EndOfChain) + le32(0);
    header += le32(0);
    while (header.size() < 512)
        header += le32(FreeSector);
    // Layout: header, then sector 0 (the FAT), sector 1 (the directory), then the stream sectors
    // in order.
    return header + fat + directory + data;
}

QByteArray record(quint16 type, const QByteArray& body)
{
    // A record is its type, its body length and its body, with both numbers as 16-bit
    // little-endian; bodies over 65535 bytes would have their length cut.
    return le16(type) + le16(quint16(body.size())) + body;
}

QByteArray bof(quint16 kind)
{
    return record(0x0809,
                  le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
}

// Common start of every cell record: zero-based row, column and style index, 16 bits each.
QByteArray cellHead(int row, int col, int xf)
{
    return le16(quint16(row)) + le16(quint16(col)) + le16(quint16(xf));
}

// A cell holding an eight-byte little-endian double.
QByteArray number(int row, int col, int xf, double value)
{
    QByteArray b(8, '\0');
    qToLittleEndian(value, b.data());
    return record(0x0203, cellHead(row, col, xf) + b);
}

QByteArray rkInteger(int row, int col, int value)
{
    // The value is shifted left by two with the low bits set to 2, so 7 becomes 30. The reader
    // must give it back as the integer 7, not as a double.
    return record(0x027E, cellHead(row, col, 0) + le32(quint32(value) << 2 | 2));
}

QByteArray textCell(int row, int col, int sst)
{
    // A cell that refers by index to entry sst of the shared strings.
    return record(0x00FD, cellHead(row, col, 0) + le32(quint32(sst)));
}

// A workbook of one sheet "Goods": cell style 0 General, 1 a date (built-in
// format 14), 2 a date and time (22). With `password` the workbook carries the
// record that marks it encrypted.
QByteArray xlsWorkbook(bool password)
{
    // Shared strings in the order the sheet indexes them: entries 0 to 3 are the header, and entry
    // 4 is the quoted name.
    const QStringList strings{QStringLiteral("编号"), QStringLiteral("名称"),
                              QStringLiteral("Price"), QStringLiteral("Date"),
                              QStringLiteral("螺丝 \"M4\"")};
    // Two counts, both equal to the number of strings. Each string follows as its length, a byte
    // of 1, and its UTF-16 text.
    QByteArray sst = le32(quint32(strings.size())) + le32(quint32(strings.size()));
    for (const QString& s : strings)
        sst += le16(quint16(s.size())) + char(1) + utf16(s);

    // A day count from the epoch the code names, which gives 45356, the same number the .xlsx test
    // reads back as the expected date.
    const int day = int(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)));
    QByteArray sheet = bof(0x0010);
    sheet += record(0x0200, le32(0) + le32(5) + le16(0) + le16(4) + le16(0));
    // Row 0 holds the four header strings.
    for (int col = 0; col < 4; ++col)
        sheet += textCell(0, col, col);
    // Row 1 holds a 13-digit code, the quoted name, a price and the day in style 1. Row 3 holds a
    // 16-digit code, the packed integer 7 and day plus 0.75 in style 2, which is 18:00. Row 4
    // holds only -0.25, in column 1.
    sheet += number(1, 0, 0, 6901234567892.0);
    sheet += textCell(1, 1, 4);
    sheet += number(1, 2, 0, 12.5);
    sheet += number(1, 3, 1, day);
    // row 2 is empty
    sheet += number(3, 0, 0, 6901234567892123.0);
    sheet += rkInteger(3, 2, 7);
    sheet += number(3, 3, 2, day + 0.75);
    sheet += number(4, 1, 0, -0.25);
    sheet += record(0x000A, {});

    QByteArray globals = bof(0x0005);
    // With password, the encryption record comes directly after the globals' opening record.
    if (password)
        globals += record(0x002F, le16(1) + le16(1) + le16(1) + QByteArray(48, '\x5A'));
    globals += record(0x0042, le16(1200)) + record(0x0022, le16(0));
    // Three style entries, one per format, so cell styles 0, 1 and 2 map to formats 0, 14 and 22.
    for (const int format : {0, 14, 22})
        globals += record(0x00E0, le16(0) + le16(quint16(format)) + QByteArray(16, '\0'));
    const QByteArray sheetName = QByteArrayLiteral("Goods");
    // Full size of the sheet-pointer record: 4 header bytes, 6 bytes of offset and flags, a length
    // and a flag byte, then the name. Goods makes it 17 bytes.
    const int boundSheetSize = 4 + 6 + 2 + int(sheetName.size());
    const QByteArray tail = record(0x00FC, sst) + record(0x000A, {});
    // Filler so the stream reaches the compound file's 4096-byte minimum.
    const int used = int(globals.size()) + boundSheetSize + int(tail.size()) + int(sheet.size());
    // The filler adds a 4-byte header plus its padding, so used + 4 + padding equals 4096 whenever
    // used is below 4092; otherwise the padding is empty.
    globals += record(0x005C, QByteArray(std::max(0, 4096 - used - 4), ' '));
    // The sheet starts after the globals with filler, the sheet-pointer record and the strings
    // with their closing record. sheetAt is that byte offset, so after this line nothing but the
    // pointer record itself may be added ahead of the sheet.
    const quint32 sheetAt = quint32(globals.size() + boundSheetSize + tail.size());
    globals += record(0x0085, le32(sheetAt) + char(0) + char(0) + char(sheetName.size()) + char(0) +
                                  sheetName);
    // Stream order is globals, strings, sheet, matching the offset computed above.
    return globals + tail + sheet;
}

} // namespace

// Each private slot is one test case, and each _data slot supplies the rows for the test named
// after it. All files go into dir, which lives as long as the test object, so every returned path
// stays valid to the end.
class TestSheetReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void xlsxCellsAndHeaders();
    void xlsxPackageFollowsRelationships();
    void csv_data();
    void csv();
    void xls();
    void unreadableFiles_data();
    void unreadableFiles();
    void nestedRuns_data();
    void nestedRuns();
    void limits_data();
    void limits();
    void csvAcrossReadPieces();
    void xlsReaderFailures_data();
    void xlsReaderFailures();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QString writeZip(const QString& name, const QList<QPair<QString, QByteArray>>& parts,
                     const char* password = nullptr);
    QString writeBook(const QString& name, const QByteArray& rows,
                      const QByteArray& sharedStrings = {});
    QString writeScript(const QString& name, const QByteArray& body);

    QTemporaryDir dir;
};

QString TestSheetReader::write(const QString& name, const QByteArray& bytes)
{
    // Writes into the temporary directory, replacing any earlier file of that name. Any failure
    // stops the whole run with qFatal.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestSheetReader::writeZip(const QString& name,
                                  const QList<QPair<QString, QByteArray>>& parts,
                                  const char* password)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!zip)
        qFatal("cannot create %s", qPrintable(path));
    for (const auto& [part, bytes] : parts) {
        // libzip reads this buffer only at zip_close and never frees it, so parts must outlive the
        // close; it does, being the caller's argument.
        zip_source_t* source =
            zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, part.toUtf8().constData(), source, 0);
        if (index < 0)
            qFatal("cannot add %s", qPrintable(part));
        // Each entry is deflated at level 1, and with a password it is also encrypted with
        // AES-256. The zip-bomb case relies on deflate to keep a huge sheet small.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        if (password)
            zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, password);
    }
    // Errors also surface here, since the archive is written only at close.
    if (zip_close(zip) != 0)
        qFatal("cannot write %s: %s", qPrintable(path), zip_strerror(zip));
    return path;
}

void TestSheetReader::initTestCase()
{
    // No reader of .xls files beside the test program: the one the build made.
    qputenv("ORVEK_XLS_READER", ORVEK_XLS_READER_BINARY);
}

// The smallest package of one sheet: its sheetData rows and the shared strings.
QString TestSheetReader::writeBook(const QString& name, const QByteArray& rows,
                                   const QByteArray& sharedStrings)
{
    // The relationship types are just x/worksheet and x/sharedStrings; every test built on
    // writeBook expects the reader to accept them.
    QByteArray rels = "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\"/>";
    // The strings part and its relationship exist only when strings are given; cells of type s
    // index into it.
    if (!sharedStrings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"strings.xml\"/>";
    QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r=\"urn:r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    if (!sharedStrings.isEmpty())
        parts.append({QStringLiteral("xl/strings.xml"), "<sst>" + sharedStrings + "</sst>"});
    return writeZip(name, parts);
}

QString TestSheetReader::writeScript(const QString& name, const QByteArray& body)
{
    // A shell script with owner read, write and execute rights, given as the .xls reader in the
    // failure tests.
    const QString path = write(name, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A workbook written the way users' files are: shared strings, a header that
// is not on the first row, numbers, long codes, dates by format, sparse rows.
void TestSheetReader::xlsxCellsAndHeaders()
{
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(book, "Goods");
    lxw_format* isoDate = workbook_add_format(book);
    format_set_num_format(isoDate, "yyyy-mm-dd");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
    lxw_format* builtinDate = workbook_add_format(book);
    // A built-in format chosen by index 14; the other formats are custom codes.
    format_set_num_format_index(builtinDate, 14);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00;[Red]-#,##0.00");

    // Row 1 stays empty; the header is on row 2.
    const char* header[] = {" Code ", "Name",  "Price",  "",       "name",
                            "Date",   "Stamp", "Active", "Column4"};
    // Only non-empty names are written, so column 3 has no header and must get a generated name.
    for (int col = 0; col < 9; ++col)
        if (*header[col])
            worksheet_write_string(ws, 1, lxw_col_t(col), header[col], nullptr);
    // Text with double quotes, wide punctuation and an apostrophe, which must read back unchanged.
    const QByteArray quoted = QStringLiteral("他说\"好\"，O'Brien").toUtf8();
    worksheet_write_number(ws, 2, 0, 6901234567892.0, nullptr);
    worksheet_write_string(ws, 2, 1, quoted.constData(), nullptr);
    worksheet_write_number(ws, 2, 2, 12.5, money);
    worksheet_write_string(ws, 2, 4, "x", nullptr);
    lxw_datetime day{2024, 3, 5, 0, 0, 0};
    lxw_datetime morning{2024, 3, 5, 8, 30, 0};
    worksheet_write_datetime(ws, 2, 5, &day, isoDate);
    worksheet_write_datetime(ws, 2, 6, &morning, stamp);
    worksheet_write_boolean(ws, 2, 7, 1, nullptr);
    // Row 4 holds only blanks and is left out.
    worksheet_write_string(ws, 3, 1, "   ", nullptr);
    worksheet_write_string(ws, 3, 3, "", nullptr);
    // Row 5 is sparse and reaches past the header.
    worksheet_write_number(ws, 4, 0, 6901234567892123.0, nullptr);
    worksheet_write_number(ws, 4, 2, 123456789012345.0, nullptr);
    worksheet_write_datetime(ws, 4, 5, &day, builtinDate);
    // A value in column 10, two columns past the header's last one.
    worksheet_write_string(ws, 4, 10, "tail", nullptr);
    // Row 6: a code that prints with an exponent as a double, a text of digits,
    // a formula's cached result.
    worksheet_write_number(ws, 5, 0, 100000.0, nullptr);
    worksheet_write_string(ws, 5, 1, "00123", nullptr);
    worksheet_write_number(ws, 5, 2, -0.25, nullptr);
    worksheet_write_formula_num(ws, 5, 4, "=1+1", nullptr, 2);
    worksheet_write_number(ws, 5, 7, 45356, builtinDate); // a plain number shown as a date
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    // Preset to a non-empty value so the check below proves that ReadSheet clears the error on
    // success.
    QString error = QStringLiteral("stale");
    const RecordSet rs = ReadSheet(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // " Code " is trimmed. The blank column 3 would be Column4, but column 8 already holds that
    // name, so it becomes Column4_2. The second "name" repeats "Name" apart from case and becomes
    // Column5. Columns 9 and 10, past the header, become Column10 and Column11.
    QCOMPARE(rs.fields(), QStringList({"Code", "Name", "Price", "Column4_2", "Column5", "Date",
                                       "Stamp", "Active", "Column4", "Column10", "Column11"}));
    const QDate march5(2024, 3, 5);
    const QVariant null;
    // Row 4, all blank, is absent. The 13-digit code reads as an integer and the 16-digit one as
    // text. Dates follow their formats, the money format keeps 12.5 a double, the formula yields
    // its cached 2, and 45356 under a date format reads as the expected date.
    compareRows(rs, {
                        {qlonglong(6901234567892), QString::fromUtf8(quoted), 12.5, null,
                         QStringLiteral("x"), march5, QDateTime(march5, QTime(8, 30)), true, null,
                         null, null},
                        {QStringLiteral("6901234567892123"), null, qlonglong(123456789012345), null,
                         null, march5, null, null, null, null, QStringLiteral("tail")},
                        {qlonglong(100000), QStringLiteral("00123"), -0.25, null, qlonglong(2),
                         null, null, march5, null, null, null},
                    });
    // What an import shows or stores as a code: the digits, never an exponent.
    QCOMPARE(rs.value(0, QStringLiteral("code")).toString(), QStringLiteral("6901234567892"));
    // 100000 is stored as a double but must print without an exponent; the lookup by "code" above
    // shows that field names match regardless of case.
    QCOMPARE(rs.value(2, QStringLiteral("Code")).toString(), QStringLiteral("100000"));
}

// A package laid out differently from the usual writer's: the workbook in
// another folder, the first sheet not in sheet1.xml and behind a chart sheet,
// rows and cells without references, inline and rich strings, the 1904 date
// system and custom formats.
void TestSheetReader::xlsxPackageFollowsRelationships()
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const auto sheetXml = [&](const QByteArray& rows) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main +
               "\"><sheetData>" + rows + "</sheetData></worksheet>";
    };
    // The root relationships name book/wb.xml, whose sheets list Chart first, then Data (rId2),
    // then Other (rId1). So the first worksheet is Data, in sheet2.xml, reached through a path
    // containing "..". sheet1.xml holds Wrong, which must not be read, and the chart sheet is
    // passed over.
    const QString path = writeZip(
        QStringLiteral("layout.xlsx"),
        {
            {QStringLiteral("_rels/.rels"),
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
                 rel + "/officeDocument\" Target=\"book/wb.xml\"/></Relationships>"},
            {QStringLiteral("book/wb.xml"),
             "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                 "\"><workbookPr date1904=\"1\"/><sheets>"
                 "<sheet name=\"Chart\" sheetId=\"3\" r:id=\"rId3\"/>"
                 "<sheet name=\"Data\" sheetId=\"2\" r:id=\"rId2\"/>"
                 "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("book/_rels/wb.xml.rels"),
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
                 rel +
                 "/worksheet\" Target=\"sheets/sheet1.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"" +
                 rel +
                 "/worksheet\" Target=\"sheets/../sheets/sheet2.xml\"/>"
                 "<Relationship Id=\"rId3\" Type=\"" +
                 rel +
                 "/chartsheet\" Target=\"/book/charts/sheet1.xml\"/>"
                 "<Relationship Id=\"rId4\" Type=\"" +
                 rel +
                 "/styles\" Target=\"styles.xml\"/>"
                 "<Relationship Id=\"rId5\" Type=\"" +
                 rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
            {QStringLiteral("book/styles.xml"),
             "<styleSheet xmlns=\"" + main +
                 "\"><numFmts>"
                 "<numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;"
                 "日&quot;\"/>"
                 "<numFmt numFmtId=\"165\" formatCode=\"[Red]0.00;[Blue]\\-0.00\"/>"
                 "<numFmt numFmtId=\"166\" formatCode=\"h:mm AM/PM\"/>"
                 "<numFmt numFmtId=\"167\" formatCode=\"0.0&quot; days&quot;\"/>"
                 "<numFmt numFmtId=\"168\" formatCode=\"[h]:mm\"/></numFmts>"
                 "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                 "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                 "<xf numFmtId=\"166\"/><xf numFmtId=\"22\"/><xf numFmtId=\"167\"/>"
                 "<xf numFmtId=\"168\"/></cellXfs>"
                 "</styleSheet>"},
            {QStringLiteral("book/strings.xml"),
             "<sst xmlns=\"" + main +
                 "\"><si><t>Code</t></si>"
                 "<si><r><t>Na</t></r><r><rPr><b/></rPr><t>me</t></r>"
                 "<rPh sb=\"0\" eb=\"1\"><t>ナメ</t></rPh></si>"
                 "<si><t xml:space=\"preserve\"> When </t></si><si><t>A&amp;B</t></si></sst>"},
            {QStringLiteral("book/charts/sheet1.xml"), "<chartsheet xmlns=\"" + main + "\"/>"},
            {QStringLiteral("book/sheets/sheet1.xml"),
             sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Wrong</t></is></c></row>")},
            {QStringLiteral("book/sheets/sheet2.xml"),
             sheetXml("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c>"
                      "<c t=\"inlineStr\"><is><t>Flag</t></is></c><c t=\"inlineStr\"><is><t>Note"
                      "</t></is></c><c t=\"inlineStr\"><is><t>Amount</t></is></c>"
                      "<c t=\"inlineStr\"><is><t>Clock</t></is></c></row>"
                      "<row><c><v>42</v></c>"
                      "<c t=\"inlineStr\"><is><r><t>wid</t></r><r><t>get</t></r></is></c>"
                      "<c s=\"1\"><v>0</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c>"
                      "<c s=\"2\"><v>3.5</v></c><c s=\"3\"><v>0.75</v></c></row>"
                      "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>\"A-\"&amp;7</f><v>A-7</v></c>"
                      "<c r=\"B5\" t=\"s\"><v>3</v></c><c r=\"C5\" s=\"4\"><v>1.5</v></c>"
                      "<c r=\"D5\" t=\"b\"><v>0</v></c><c r=\"E5\" s=\"6\"><v>1.5</v></c>"
                      "<c r=\"F5\" s=\"5\"><v>2</v></c><c r=\"G5\" s=\"3\"><v>45356.25</v></c>"
                      "</row>")},
        });
    QString error;
    const RecordSet rs = ReadSheet(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // When loses its preserved spaces, and Name joins its two runs and drops the phonetic run.
    QCOMPARE(rs.fields(), QStringList({"Code", "Name", "When", "Flag", "Note", "Amount", "Clock"}));
    const QVariant null;
    // Style indexes go to cellXfs only, so 42 with style 0 is a plain integer. In the 1904 system,
    // 0 under the custom date format is the epoch's first day, and 1.5 under format 22 is the next
    // day at noon. 0.75 under the AM/PM format is 18:00, [h]:mm leaves 1.5 a number, the days
    // suffix keeps 2 an integer, and a colour-only format keeps 3.5 a double. The row numbered 5
    // follows directly because missing rows are not records.
    compareRows(rs, {
                        {qlonglong(42), QStringLiteral("widget"), QDate(1904, 1, 1), true,
                         QStringLiteral("#N/A"), 3.5, QTime(18, 0)},
                        {QStringLiteral("A-7"), QStringLiteral("A&B"),
                         QDateTime(QDate(1904, 1, 2), QTime(12, 0)), false, 1.5, qlonglong(2),
                         QDateTime(QDate(1904, 1, 1).addDays(45356), QTime(6, 0))},
                    });
}

void TestSheetReader::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<QVariantList>>("rows");
    const QVariant null;
    // Wraps UTF-8 text as a QString variant; every CSV value comes back as text, never as a
    // number.
    const auto s = [](const char* text) { return QVariant(QString::fromUtf8(text)); };

    // Values keep their exact text, including the leading zeros of 00123 and the trailing zero of
    // 12.50.
    QTest::newRow("comma, CRLF, texts stay texts")
        << QByteArray("Code,Name,Qty\r\n00123,Bolt,12.50\r\n6901234567892,Nut,3\r\n")
        << QStringList{"Code", "Name", "Qty"}
        << QList<QVariantList>{{s("00123"), s("Bolt"), s("12.50")},
                               {s("6901234567892"), s("Nut"), s("3")}};
    // With semicolons as separators, a quoted field may hold the separator, doubled quotes and a
    // line break; an empty quoted field reads as null.
    QTest::newRow("semicolon, quotes, separators and line breaks inside")
        << QByteArray("Name;Memo;Price\n\"a;b\";\"say \"\"hi\"\"\nnext line\";\"1,5\"\n"
                      "plain;\"\";x\n")
        << QStringList{"Name", "Memo", "Price"}
        << QList<QVariantList>{{s("a;b"), s("say \"hi\"\nnext line"), s("1,5")},
                               {s("plain"), null, s("x")}};
    // The BOM and leading blank lines are skipped, and the row of only commas is dropped. The
    // blank third header becomes Column3, the repeated 名称 becomes Column4, and the last row's
    // fifth value adds Column5, with shorter rows padded with null.
    QTest::newRow("UTF-8 with BOM, blank lines, sparse and long rows")
        << QByteArray("\xEF\xBB\xBF\n\n编号,名称,,名称\n,,,\n1,螺丝\n2,,,,extra")
        << QStringList{"编号", "名称", "Column3", "Column4", "Column5"}
        << QList<QVariantList>{{s("1"), s("螺丝"), null, null, null},
                               {s("2"), null, null, null, s("extra")}};
    QStringEncoder gb("GB18030");
    QTest::newRow("GB18030 when not UTF-8")
        << QByteArray(gb.encode(QStringLiteral("编号,名称\n1,螺丝钉\n")))
        << QStringList{"编号", "名称"} << QList<QVariantList>{{s("1"), s("螺丝钉")}};
    // WriteBom puts the UTF-16LE byte-order mark first; tabs separate the fields, and the quoted
    // comma stays inside the value.
    QStringEncoder utf16le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 with BOM, tab separated")
        << QByteArray(utf16le.encode(QStringLiteral("Code\tName\n7\t\"x, y\"\n")))
        << QStringList{"Code", "Name"} << QList<QVariantList>{{s("7"), s("x, y")}};
}

void TestSheetReader::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QFETCH(QList<QVariantList>, rows);
    QString error;
    // Every data row writes the same file name, replacing the previous row's file.
    const RecordSet rs = ReadSheet(write(QStringLiteral("lines.csv"), bytes), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rs.fields(), fields);
    compareRows(rs, rows);
}

void TestSheetReader::xls()
{
    const QString path = write(QStringLiteral("goods.xls"),
                               compoundFile({{QStringLiteral("Workbook"), xlsWorkbook(false)}}));
    QString error;
    const RecordSet rs = ReadSheet(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The header comes from the shared strings. Blank row 2 is skipped, and row 4 has only column
    // 1, so its other cells are null.
    QCOMPARE(rs.fields(), QStringList({"编号", "名称", "Price", "Date"}));
    const QDate march5(2024, 3, 5);
    const QVariant null;
    // As with .xlsx, the 13-digit code reads as an integer and the 16-digit one as text. The
    // packed 7 stays a qlonglong, and day plus 0.75 under format 22 becomes 18:00.
    compareRows(rs, {
                        {qlonglong(6901234567892), QStringLiteral("螺丝 \"M4\""), 12.5, march5},
                        {QStringLiteral("6901234567892123"), null, qlonglong(7),
                         QDateTime(march5, QTime(18, 0))},
                        {null, -0.25, null, null},
                    });

    // Named anything, the content decides.
    QFile::copy(path, dir.filePath(QStringLiteral("goods-copy.csv")));
    QCOMPARE(ReadSheet(dir.filePath(QStringLiteral("goods-copy.csv"))).rowCount(), 3);
}

void TestSheetReader::unreadableFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message"); // %1: the path

    QTest::newRow("missing") << dir.filePath(QStringLiteral("nowhere.xlsx"))
                             << "The file %1 does not exist.";
    QTest::newRow("empty") << write(QStringLiteral("empty.csv"), {}) << "The file %1 is empty.";
    QTest::newRow("only blank lines")
        << write(QStringLiteral("blank.csv"), " \r\n,,\r\n\r\n") << "The file %1 contains no rows.";
    // Bytes from a fixed formula, so every run tests the same content under both names.
    QByteArray garbage(3000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("garbage named .xlsx")
        << write(QStringLiteral("garbage.xlsx"), garbage)
        << "The file %1 is not a spreadsheet (.xlsx, .xls or .csv).";
    QTest::newRow("binary named .dat") << write(QStringLiteral("garbage.dat"), garbage)
                                       << "The file %1 is not a spreadsheet (.xlsx, .xls or .csv).";
    QTest::newRow("zip without a workbook")
        << writeZip(QStringLiteral("notes.xlsx"), {{QStringLiteral("readme.txt"), "hello"}})
        << "The file %1 is not a spreadsheet (.xlsx, .xls or .csv).";
    // A valid compound file whose only stream has another name; the container alone does not make
    // a spreadsheet.
    QTest::newRow("compound file without a workbook")
        << write(QStringLiteral("letter.xls"),
                 compoundFile({{QStringLiteral("WordDocument"), QByteArray(4096, 'w')}}))
        << "The file %1 is not a spreadsheet (.xlsx, .xls or .csv).";

    // A real one-cell .xlsx cut to its first 600 bytes, which breaks the zip partway. Only the
    // message up to the "(" is compared.
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(good).constData());
    worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "Code", nullptr);
    workbook_close(book);
    QFile goodFile(good);
    goodFile.open(QIODevice::ReadOnly);
    QTest::newRow("truncated xlsx")
        << write(QStringLiteral("truncated.xlsx"), goodFile.readAll().left(600))
        << "The file %1 is damaged and cannot be read (";

    QTest::newRow("xlsx entries encrypted")
        << writeZip(QStringLiteral("locked.xlsx"),
                    {{QStringLiteral("xl/workbook.xml"), "<workbook/>"}}, "secret")
        << "The file %1 is protected by a password. Save it without the password and import it "
           "again.";
    // A compound file with these two stream names counts as a password-protected .xlsx, whatever
    // the streams contain.
    QTest::newRow("xlsx saved with a password to open")
        << write(QStringLiteral("locked-package.xlsx"),
                 compoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(4096, '\1')},
                               {QStringLiteral("EncryptedPackage"), QByteArray(4096, '\2')}}))
        << "The file %1 is protected by a password. Save it without the password and import it "
           "again.";
    QTest::newRow("xls with a password")
        << write(QStringLiteral("locked.xls"),
                 compoundFile({{QStringLiteral("Workbook"), xlsWorkbook(true)}}))
        << "The file %1 is protected by a password. Save it without the password and import it "
           "again.";

    // Small packed, beyond the limit unpacked: refused, not inflated into memory.
    const QByteArray bomb = QByteArray(MaxSheetBytes + 1, ' ');
    QTest::newRow("zip bomb")
        << writeZip(QStringLiteral("bomb.xlsx"),
                    {{QStringLiteral("xl/workbook.xml"),
                      "<workbook xmlns:r=\"urn:r\"><sheets><sheet r:id=\"rId1\"/></sheets>"
                      "</workbook>"},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"),
                      "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                     {QStringLiteral("xl/worksheets/sheet1.xml"), bomb}})
        << "The file %1 is too large: it unpacks to more than 200 MB.";
    // The same archive claiming a small size for the sheet in both headers.
    QFile packed(dir.filePath(QStringLiteral("bomb.xlsx")));
    packed.open(QIODevice::ReadOnly);
    QByteArray lying = packed.readAll();
    const QByteArray sheetName("xl/worksheets/sheet1.xml");
    // The name follows a local header at offset 30 or a central header at offset 46, and the
    // 4-byte uncompressed size sits at offset 22 or 24 of those headers. It is overwritten with
    // 1000 while the packed data stays as large as before.
    for (qsizetype at = lying.indexOf(sheetName); at >= 0; at = lying.indexOf(sheetName, at + 1)) {
        const bool central = lying.mid(at - 46, 4) == "PK\x01\x02";
        lying.replace(at - (central ? 46 - 24 : 30 - 22), 4, le32(1000));
    }
    QTest::newRow("zip bomb lying about its size")
        << write(QStringLiteral("bomb-lying.xlsx"), lying)
        << "The file %1 is too large: it unpacks to more than 200 MB.";
}

void TestSheetReader::unreadableFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    QString error;
    const RecordSet rs = ReadSheet(path, &error);
    // A refused file gives an empty record set, with no fields and no rows.
    QCOMPARE(rs.fields().size(), 0);
    QCOMPARE(rs.rowCount(), 0);
    // Paths appear with native separators, and a message ending in "(" is matched as a prefix
    // only.
    const QString expected = message.arg(QDir::toNativeSeparators(path));
    QVERIFY2(message.endsWith(u'(') ? error.startsWith(expected) : error == expected,
             qPrintable(error));
}

// Runs may nest in a hand-made file; nested as deep as it takes to exhaust the
// stack of a reader that follows them by recursion, the file is damaged.
void TestSheetReader::nestedRuns_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error"); // %1: the path; empty: read, the text "abcd" in A2

    // Runs nested within a run read in document order: a, b, c, then d after the outer run, giving
    // abcd.
    const QByteArray nested = "<r><t>a</t><r><t>b</t></r><t>c</t></r><t>d</t>";
    // 120,000 levels, far beyond the 16 allowed, tried through both the shared and the inline
    // route.
    const QByteArray deep =
        QByteArray("<r>").repeated(120000) + "<t>x</t>" + QByteArray("</r>").repeated(120000);
    // A header row so that the nested text is the first record, under the field Text.
    const QByteArray header = "<row><c t=\"inlineStr\"><is><t>Text</t></is></c></row>";
    const QString damaged = QStringLiteral(
        "The file %1 is damaged and cannot be read (a text has runs nested more than 16 "
        "levels deep).");
    QTest::newRow("shared string, a few levels")
        << writeBook(QStringLiteral("shared.xlsx"), header + "<row><c t=\"s\"><v>0</v></c></row>",
                     "<si>" + nested + "</si>")
        << QString();
    QTest::newRow("inline string, a few levels")
        << writeBook(QStringLiteral("inline.xlsx"),
                     header + "<row><c t=\"inlineStr\"><is>" + nested + "</is></c></row>")
        << QString();
    QTest::newRow("shared string, 120,000 levels")
        << writeBook(QStringLiteral("shared-deep.xlsx"),
                     header + "<row><c t=\"s\"><v>0</v></c></row>", "<si>" + deep + "</si>")
        << damaged;
    QTest::newRow("inline string, 120,000 levels")
        << writeBook(QStringLiteral("inline-deep.xlsx"),
                     header + "<row><c t=\"inlineStr\"><is>" + deep + "</is></c></row>")
        << damaged;
}

void TestSheetReader::nestedRuns()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    QString got;
    const RecordSet rs = ReadSheet(path, &got);
    if (error.isEmpty()) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        compareRows(rs, {{QStringLiteral("abcd")}});
    } else {
        QCOMPARE(got, error.arg(QDir::toNativeSeparators(path)));
    }
}

// Each limit refuses the sheet that passes it and reads the one that reaches it,
// in each format; a cell far away on a sheet allocates nothing on the way there.
void TestSheetReader::limits_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("maxColumns");
    QTest::addColumn<qint64>("maxCells");
    QTest::addColumn<QString>("error"); // %1: the path; empty: read
    QTest::addColumn<int>("records");

    const QString rows =
        QStringLiteral("The sheet in %1 has more than %2 rows; at most %2 rows can be imported.");
    const QString columns = QStringLiteral(
        "The sheet in %1 has more than %2 columns; at most %2 columns can be imported.");
    const QString cells = QStringLiteral("The sheet in %1 has more than %2 cells (rows times "
                                         "columns); at most %2 cells can be imported.");
    // Default limits, used for every limit a row does not test.
    const SheetOptions standard;
    const int r = standard.maxRows, c = standard.maxColumns;
    const qint64 n = standard.maxCells;

    // A header and four records of three columns; blank lines and blank cells
    // past the last value count for nothing.
    const QString csv =
        write(QStringLiteral("four.csv"), "A,B,C\n\n1,2,3\n4,5,6,  ,\n7,8,9\n, ,\n10,11,12\n");
    // Rows count records only, not the header, so 4 passes and 3 fails. There are 3 columns, since
    // blanks after the last value count for nothing. Cells include the header: 5 rows times 3
    // columns is 15, so 15 passes and 14 fails.
    QTest::newRow("csv rows at the limit") << csv << 4 << c << n << QString() << 4;
    QTest::newRow("csv rows past the limit") << csv << 3 << c << n << rows.arg("%1", "3") << 0;
    QTest::newRow("csv columns at the limit") << csv << 4 << 3 << n << QString() << 4;
    QTest::newRow("csv columns past the limit")
        << csv << r << 2 << n << columns.arg("%1", "2") << 0;
    QTest::newRow("csv cells at the limit") << csv << r << c << qint64(15) << QString() << 4;
    QTest::newRow("csv cells past the limit")
        << csv << r << c << qint64(14) << cells.arg("%1", "14") << 0;

    // Six one-cell rows: a header and five records, so 5 passes and 4 fails.
    QByteArray many;
    for (int row = 1; row <= 6; ++row)
        many += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(row).toUtf8();
    const QString xlsx = writeBook(QStringLiteral("six.xlsx"), many);
    QTest::newRow("xlsx rows at the limit") << xlsx << 5 << c << n << QString() << 5;
    QTest::newRow("xlsx rows past the limit") << xlsx << 4 << c << n << rows.arg("%1", "4") << 0;
    // Two cells, the second in the sheet's last row and last column. It is refused for its column
    // count, and the default limit is printed in locale format.
    const QString far = writeBook(QStringLiteral("far.xlsx"),
                                  "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\">"
                                  "<c r=\"XFD1048576\"><v>2</v></c></row>");
    QTest::newRow("xlsx value in the last cell of a sheet")
        << far << r << c << n << columns.arg("%1", QLocale().toString(c)) << 0;
    // The same far cell holding only a space counts as blank, so the sheet passes. With the header
    // row the only one holding a value, it yields no records.
    QTest::newRow("xlsx blank text in the last cell of a sheet")
        << writeBook(QStringLiteral("far-blank.xlsx"),
                     "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\">"
                     "<c r=\"XFD1048576\" t=\"inlineStr\"><is><t> </t></is></c></row>")
        << r << c << n << QString() << 0;

    // The .xls workbook has 4 columns and 3 records: 3 rows pass, 2 rows fail, and 3 columns fail.
    const QString xls = write(QStringLiteral("limit.xls"),
                              compoundFile({{QStringLiteral("Workbook"), xlsWorkbook(false)}}));
    QTest::newRow("xls rows at the limit") << xls << 3 << c << n << QString() << 3;
    QTest::newRow("xls rows past the limit") << xls << 2 << c << n << rows.arg("%1", "2") << 0;
    QTest::newRow("xls columns past the limit")
        << xls << r << 3 << n << columns.arg("%1", "3") << 0;
}

void TestSheetReader::limits()
{
    QFETCH(QString, path);
    QFETCH(int, maxRows);
    QFETCH(int, maxColumns);
    QFETCH(qint64, maxCells);
    QFETCH(QString, error);
    QFETCH(int, records);
    QString got;
    const RecordSet rs =
        ReadSheet(path, &got, {.maxRows = maxRows, .maxColumns = maxColumns, .maxCells = maxCells});
    // An empty expected error means ReadSheet must leave the error text empty.
    QCOMPARE(got, error.isEmpty() ? QString() : error.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(rs.rowCount(), records);
}

// A CSV file is read a mebibyte at a time: a doubled quote and a character of
// several bytes read the same when a piece ends between their halves.
void TestSheetReader::csvAcrossReadPieces()
{
    const qsizetype piece = 1 << 20;
    QByteArray csv = "Memo\n\"";
    // The header and the opening quote take 6 bytes, so after as copies of "a" the file is piece-1
    // bytes long. The next quote is then the last byte of the first piece, and its partner is the
    // first byte of the second.
    const qsizetype as = piece - 1 - csv.size(); // the first piece ends after a quote
    csv += QByteArray(as, 'a') + "\"\"b\"\n";
    // Likewise the text reaches 2*piece-1 bytes, so the first UTF-8 byte of 螺 ends the second
    // piece and its other two bytes start the third.
    const qsizetype cs = 2 * piece - 1 - csv.size(); // the second in the middle of 螺
    csv += QByteArray(cs, 'c') + QStringLiteral("螺").toUtf8() + "\n";
    QString error;
    const RecordSet rs = ReadSheet(write(QStringLiteral("pieces.csv"), csv), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The doubled quote becomes one quote, and 螺 stays whole.
    compareRows(rs, {{QString(QString(as, u'a') + QStringLiteral("\"b"))},
                     {QString(QString(cs, u'c') + QStringLiteral("螺"))}});
}

// Whatever the reader of .xls files does, the file is refused as damaged and
// this program goes on.
void TestSheetReader::xlsReaderFailures_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("error"); // %1: the path of the file

    const QString damaged = QStringLiteral("The file %1 is damaged and cannot be read (%2).");
    const QString garbled = damaged.arg("%1", "the reader of .xls files wrote output that makes "
                                              "no sense");
    // The script kills itself with SIGSEGV, so the reader ends by a signal.
    QTest::newRow("crashes") << writeScript(QStringLiteral("crash.sh"), "kill -SEGV $$") << 10000
                             << damaged.arg("%1", "the reader of .xls files crashed on it");
    // exec turns the sleep into the reader process itself, so the 300 ms timeout applies to it;
    // the message gives the limit in seconds.
    QTest::newRow("takes too long")
        << writeScript(QStringLiteral("slow.sh"), "exec sleep 30") << 300
        << damaged.arg("%1", "reading it takes longer than 0.3 seconds");
    QTest::newRow("writes garbage")
        << writeScript(QStringLiteral("garbage.sh"), "echo garbage") << 10000 << garbled;
    QTest::newRow("stops within a cell")
        << writeScript(QStringLiteral("cut.sh"), "printf 'C\\001\\000'") << 10000 << garbled;
    // Output the reader treats as a proper end, followed by exit status 3. The failing exit still
    // makes the file count as damaged.
    QTest::newRow("fails after a good closing")
        << writeScript(QStringLiteral("fails.sh"),
                       "printf 'E\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000'; "
                       "exit 3")
        << 10000 << garbled;
    // A program path inside a folder that does not exist, so it cannot start; the message includes
    // the reader's path and the system error.
    QTest::newRow("missing")
        << dir.filePath(QStringLiteral("nowhere/orvek-xls-reader")) << 10000
        << QStringLiteral("The file %1 cannot be read: the reader of .xls files %2 does not "
                          "start (execvp: No such file or directory).")
               .arg("%1", QDir::toNativeSeparators(
                              dir.filePath(QStringLiteral("nowhere/orvek-xls-reader"))));
}

void TestSheetReader::xlsReaderFailures()
{
    QFETCH(QString, reader);
    QFETCH(int, timeoutMs);
    QFETCH(QString, error);
    // A valid .xls, so any failure comes from the reader named in the options.
    const QString path = write(QStringLiteral("reader.xls"),
                               compoundFile({{QStringLiteral("Workbook"), xlsWorkbook(false)}}));
    QElapsedTimer clock;
    clock.start();
    QString got;
    const RecordSet rs = ReadSheet(path, &got, {.xlsReader = reader, .xlsTimeoutMs = timeoutMs});
    QCOMPARE(got, error.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(rs.rowCount(), 0);
    // For the slow row, finishing within 10 seconds shows the 30-second sleep was cut off at the
    // timeout.
    QVERIFY(clock.elapsed() < 10000); // a reader that hangs is not waited for
}

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
