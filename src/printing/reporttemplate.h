#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <stdexcept>

// A print template: a page and bands of objects, laid out over the rows of a
// window's data. Lengths are millimetres, font sizes points. Stored in XTReport
// as UTF-8 JSON with a format version, and written to ".orp" files alike.

enum class BandKind {
    Title,       // once, at the top of the first page
    PageHeader,  // at the top of every page (below the title on the first)
    GroupHeader, // before the rows of each group
    Detail,      // once per row
    GroupFooter, // after the rows of each group
    Summary,     // once, after the last row
    PageFooter,  // at the bottom of every page
};

enum class ObjectKind {
    Text,       // literal text in which [expression] parts are evaluated
    Field,      // the value of one column of the row
    Expression, // the value of an expression
    Line,       // from the rectangle's top-left to its bottom-right corner
    Rectangle,
    Image,   // a PNG or JPEG kept in the template
    Barcode, // the value of an expression drawn as a barcode
};

// Sides of an object's frame.
enum FrameSide {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15
};

struct ReportFont {
    QString family; // empty: the template's default family
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;  // within the band
    QString text; // Text: the literal; Field: the column; Expression and Barcode: the expression
    // Numbers: "0.00", "#,##0.00" (grouped), "0" ...; dates: a QDate format such as
    // "yyyy-MM-dd". Empty: the value as it comes.
    QString format;
    ReportFont font;
    int alignment = 0x0001 | 0x0080; // Qt::AlignLeft | Qt::AlignVCenter
    bool wordWrap = false;
    int frame = FrameNone;
    double lineWidth = 0.2;
    QString barcodeType;     // Barcode: "EAN13", "CODE128", "CODE39", "EAN8", "UPCA", "QR"
    bool barcodeText = true; // Barcode: the human-readable text under the bars
    QByteArray image;        // Image: the encoded picture
    bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 6;
    // Group bands: the expression whose change starts a new group.
    QString groupExpression;
    // The band starts a new page (a group header: each group after the first).
    bool newPageBefore = false;
    QList<ReportObject> objects;
    bool operator==(const ReportBand&) const = default;
};

struct ReportPage {
    QSizeF size{210, 297};
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    // The size the objects are laid out on: width and height swapped in landscape.
    QSizeF orientedSize() const { return landscape ? size.transposed() : size; }
    bool operator==(const ReportPage&) const = default;
};

struct ReportTemplate {
    static constexpr int FormatVersion = 1;
    QString title;
    ReportPage page;
    QString fontFamily = QStringLiteral("WenQuanYi Zen Hei");
    QList<ReportBand> bands;
    // Template variables; "StortStr" names the sort of the bound rows.
    QMap<QString, QString> variables;
    bool operator==(const ReportTemplate&) const = default;

    QByteArray toBytes() const;
    // Throws TemplateFormatError for anything that is not a template of ours,
    // with a message a user can act on.
    static ReportTemplate fromBytes(const QByteArray& bytes);

    // The bands of a kind, in template order.
    QList<const ReportBand*> bandsOf(BandKind kind) const;
};

class TemplateFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The extension of template files written by the template manager.
inline constexpr const char* TemplateFileSuffix = "orp";

QString BandKindName(BandKind kind);
QString ObjectKindName(ObjectKind kind);
