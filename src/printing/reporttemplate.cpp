/*
 * Converts print templates to and from indented UTF-8 JSON and checks what it reads. Two name
 * tables map band and object kinds to the words stored in the JSON, used one way by nameOf and the
 * other by valueOf. Writing stores only the object settings that differ from a default-constructed
 * ReportObject, and reading falls back to those same defaults for absent keys, so an omitted
 * setting and a default one read back alike. fromBytes checks emptiness, a foreign binary head,
 * the JSON and its format tag, the version range and the page size in turn, throwing
 * TemplateFormatError with a user-facing message at the first failure.
 */
#include "printing/reporttemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// Value of the JSON "format" key; fromBytes refuses any document whose tag differs.
const char* const FormatTag = "orvek-report";

// Pairs an enum value with its stored name; each enumerator has exactly one entry, and changing a
// name makes templates written with the old one unreadable, since valueOf refuses unknown names.
template <typename Enum> struct NamedValue {
    Enum value;
    const char* name;
};

constexpr NamedValue<BandKind> BandKinds[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};

constexpr NamedValue<ObjectKind> ObjectKinds[] = {
    {ObjectKind::Text, "text"},
    {ObjectKind::Field, "field"},
    {ObjectKind::Expression, "expression"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Rectangle, "rectangle"},
    {ObjectKind::Image, "image"},
    {ObjectKind::Barcode, "barcode"},
};

// Returns an empty string for a value the table lacks.
template <typename Enum, size_t N> QString nameOf(const NamedValue<Enum> (&table)[N], Enum value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    return {};
}

// Matching is exact and case-sensitive: "Detail" is refused as an unknown band kind, and `what`
// words the message, e.g. The template names an unknown band kind "Detail".
template <typename Enum, size_t N>
Enum valueOf(const NamedValue<Enum> (&table)[N], const QString& name, const char* what)
{
    for (const auto& entry : table)
        if (name == QLatin1String(entry.name))
            return entry.value;
    throw TemplateFormatError(
        QStringLiteral("The template names an unknown %1 \"%2\".").arg(what, name).toStdString());
}

QJsonArray rectToJson(const QRectF& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// A missing or non-array value reads as an empty array and is refused; entries that are not
// numbers read as 0.
QRectF rectFromJson(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        throw TemplateFormatError("An object of the template has no position and size.");
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()};
}

QJsonObject objectToJson(const ReportObject& o)
{
    // A default-constructed object is the reference that decides which settings are left out.
    const ReportObject plain;
    QJsonObject j{{"kind", nameOf(ObjectKinds, o.kind)}, {"rect", rectToJson(o.rect)}};
    // Only what differs from an object's defaults, so templates stay readable.
    if (!o.text.isEmpty())
        j["text"] = o.text;
    if (!o.format.isEmpty())
        j["format"] = o.format;
    // When any font setting differs, the font object is written with its size always present,
    // while family, bold and italic appear only when set.
    if (!(o.font == plain.font)) {
        QJsonObject font{{"size", o.font.pointSize}};
        if (!o.font.family.isEmpty())
            font["family"] = o.font.family;
        if (o.font.bold)
            font["bold"] = true;
        if (o.font.italic)
            font["italic"] = true;
        j["font"] = font;
    }
    if (o.alignment != plain.alignment)
        j["align"] = o.alignment;
    if (o.wordWrap)
        j["wordWrap"] = true;
    if (o.frame != plain.frame)
        j["frame"] = o.frame;
    if (o.lineWidth != plain.lineWidth)
        j["lineWidth"] = o.lineWidth;
    if (!o.barcodeType.isEmpty())
        j["barcodeType"] = o.barcodeType;
    if (!o.barcodeText)
        j["barcodeText"] = false;
    // Image bytes are stored as Base64 text because JSON holds no binary.
    if (!o.image.isEmpty())
        j["image"] = QString::fromLatin1(o.image.toBase64());
    return j;
}

// Only kind and rect are required: each absent key takes the value objectToJson leaves out for it,
// e.g. no "barcodeText" reads as true and no "align" as left and vertically centred.
ReportObject objectFromJson(const QJsonObject& j)
{
    ReportObject o;
    o.kind = valueOf(ObjectKinds, j["kind"].toString(), "object kind");
    o.rect = rectFromJson(j["rect"]);
    o.text = j["text"].toString();
    o.format = j["format"].toString();
    // Only a present font object changes the font; inside it, a missing size keeps 9 points and
    // missing bold or italic read as false.
    if (j.contains("font")) {
        const QJsonObject font = j["font"].toObject();
        o.font.family = font["family"].toString();
        o.font.pointSize = font["size"].toDouble(o.font.pointSize);
        o.font.bold = font["bold"].toBool();
        o.font.italic = font["italic"].toBool();
    }
    o.alignment = j["align"].toInt(o.alignment);
    o.wordWrap = j["wordWrap"].toBool();
    o.frame = j["frame"].toInt(o.frame);
    o.lineWidth = j["lineWidth"].toDouble(o.lineWidth);
    o.barcodeType = j["barcodeType"].toString();
    o.barcodeText = j["barcodeText"].toBool(true);
    // A missing image key reads as an empty string and so as empty bytes.
    o.image = QByteArray::fromBase64(j["image"].toString().toLatin1());
    return o;
}

QJsonObject bandToJson(const ReportBand& b)
{
    // The height is always written, because reading refuses a band without a positive one.
    QJsonObject j{{"kind", nameOf(BandKinds, b.kind)}, {"height", b.height}};
    if (!b.groupExpression.isEmpty())
        j["group"] = b.groupExpression;
    if (b.newPageBefore)
        j["newPageBefore"] = true;
    QJsonArray objects;
    for (const ReportObject& o : b.objects)
        objects.append(objectToJson(o));
    j["objects"] = objects;
    return j;
}

ReportBand bandFromJson(const QJsonObject& j)
{
    ReportBand b;
    b.kind = valueOf(BandKinds, j["kind"].toString(), "band kind");
    b.height = j["height"].toDouble();
    // A missing or non-number height reads as 0 and is refused along with negative ones.
    if (b.height <= 0)
        throw TemplateFormatError("A band of the template has no height.");
    b.groupExpression = j["group"].toString();
    b.newPageBefore = j["newPageBefore"].toBool();
    // A band without "objects" reads as having none; each object is read in turn and may throw.
    for (const QJsonValue& o : j["objects"].toArray())
        b.objects << objectFromJson(o.toObject());
    return b;
}

// The files of the report program whose templates the old account books kept
// start with binary data, not with text.
bool looksForeign(const QByteArray& bytes)
{
    // A JSON template starts with '{' once leading whitespace is gone; anything else at the head
    // counts as another program's file.
    const QByteArray head = bytes.left(64).trimmed();
    return !head.startsWith('{');
}

} // namespace

QByteArray ReportTemplate::toBytes() const
{
    // The page size is stored unswapped with landscape as its own flag, so orientedSize() swaps it
    // again after reading.
    QJsonObject pageJson{{"width", page.size.width()},  {"height", page.size.height()},
                         {"landscape", page.landscape}, {"left", page.marginLeft},
                         {"top", page.marginTop},       {"right", page.marginRight},
                         {"bottom", page.marginBottom}};
    QJsonArray bandsJson;
    for (const ReportBand& b : bands)
        bandsJson.append(bandToJson(b));
    QJsonObject vars;
    for (auto it = variables.begin(); it != variables.end(); ++it)
        vars[it.key()] = it.value();
    // The version written is FormatVersion, the highest that fromBytes accepts.
    const QJsonObject root{{"format", FormatTag}, {"version", FormatVersion},
                           {"title", title},      {"fontFamily", fontFamily},
                           {"page", pageJson},    {"variables", vars},
                           {"bands", bandsJson}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportTemplate ReportTemplate::fromBytes(const QByteArray& bytes)
{
    // Empty or whitespace-only input gets its own message here, ahead of the foreign check that
    // would otherwise refuse it as another program's file.
    if (bytes.trimmed().isEmpty())
        throw TemplateFormatError("The template is empty.");
    if (looksForeign(bytes))
        throw TemplateFormatError(
            "This template was made by another report program and cannot be read. Make the "
            "template again with \"Design Report...\", starting from a delivered one.");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A parse error leaves a null document whose object() is empty, so the format check fails as
    // well; both cases give the same message.
    const QJsonObject root = doc.object();
    if (error.error != QJsonParseError::NoError || root["format"].toString() != FormatTag)
        throw TemplateFormatError("The file is not a print template.");
    // A missing version reads as 0 and is refused: the message then says format version 0 and
    // versions 1 to 1.
    const int version = root["version"].toInt();
    if (version < 1 || version > FormatVersion)
        throw TemplateFormatError(QStringLiteral("The template has format version %1; this "
                                                 "program reads versions 1 to %2.")
                                      .arg(version)
                                      .arg(FormatVersion)
                                      .toStdString());
    ReportTemplate t;
    t.title = root["title"].toString();
    // A missing font family keeps the struct's default family.
    t.fontFamily = root["fontFamily"].toString(t.fontFamily);
    const QJsonObject p = root["page"].toObject();
    // A missing page object or size falls back to 210 × 297; a zero or negative width or height
    // given in the file is refused.
    t.page.size = QSizeF(p["width"].toDouble(210), p["height"].toDouble(297));
    if (t.page.size.width() <= 0 || t.page.size.height() <= 0)
        throw TemplateFormatError("The template's page has no size.");
    t.page.landscape = p["landscape"].toBool();
    t.page.marginLeft = p["left"].toDouble(t.page.marginLeft);
    t.page.marginTop = p["top"].toDouble(t.page.marginTop);
    t.page.marginRight = p["right"].toDouble(t.page.marginRight);
    t.page.marginBottom = p["bottom"].toDouble(t.page.marginBottom);
    // Variable values that are not JSON strings read as empty strings.
    const QJsonObject vars = root["variables"].toObject();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        t.variables.insert(it.key(), it.value().toString());
    // Bands keep the file's order, which is the order bandsOf returns them in.
    for (const QJsonValue& b : root["bands"].toArray())
        t.bands << bandFromJson(b.toObject());
    return t;
}

// The pointers point into `bands` and are valid only while that list is unchanged and the template
// alive.
QList<const ReportBand*> ReportTemplate::bandsOf(BandKind kind) const
{
    QList<const ReportBand*> out;
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            out << &b;
    return out;
}

// Gives the same word the JSON uses for the kind.
QString BandKindName(BandKind kind)
{
    return nameOf(BandKinds, kind);
}

QString ObjectKindName(ObjectKind kind)
{
    return nameOf(ObjectKinds, kind);
}
