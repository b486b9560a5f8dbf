/*
 * Lays a report template out over its data as pages of placed objects. Layouter takes the visible
 * rows, sorts them by the template's "StortStr" variable and walks them in run: title bands, group
 * headers as groups open, detail bands, group footers as groups close, then the summary. Each band
 * goes at a running y, and a new page starts when the band will not fit above the page footers.
 * Page header and footer bands are drawn only when a page closes, so their aggregates cover that
 * page's detail rows. The PAGES mark is replaced with the count once all pages exist.
 */
#include "printing/reportlayout.h"

#include "printing/reportexpression.h"
#include "sql/recordset.h"

#include <algorithm>

namespace
{

struct SortKey {
    QString column;
    bool descending = false;
};

// "Name, Price desc" gives Name ascending and Price descending. Any second word other than DESC,
// in any case, means ascending, and further words are ignored.
QList<SortKey> parseSort(const QString& text)
{
    QList<SortKey> keys;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.first().isEmpty())
            continue;
        keys << SortKey{words.first(),
                        words.size() > 1 && words[1].compare(u"DESC", Qt::CaseInsensitive) == 0};
    }
    return keys;
}

// Values of different kinds order by the enum: Null, Number, Text, DateTime. Text compares by
// QString::compare, which is case-sensitive.
int compareValues(const ReportValue& a, const ReportValue& b)
{
    if (a.kind != b.kind)
        return int(a.kind) - int(b.kind); // nulls first
    switch (a.kind) {
    case ReportValue::Kind::Number:
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case ReportValue::Kind::DateTime:
        return a.dateTime < b.dateTime ? -1 : (b.dateTime < a.dateTime ? 1 : 0);
    case ReportValue::Kind::Text:
        return a.text.compare(b.text);
    case ReportValue::Kind::Null:
        break;
    }
    return 0;
}

class Layouter;

// Answers names through the Layouter. The aggregate range is [first, end), and a current row of -1
// means outside the rows.
class LayoutScope : public ExpressionScope
{
public:
    LayoutScope(const Layouter& l, int current, int first, int end)
        : m_layout(l), m_current(current), m_first(first), m_end(end)
    {
    }
    ReportValue name(const QString& name, int row) const override;
    int aggregateFirst() const override { return m_first; }
    int aggregateEnd() const override { return m_end; }
    int currentRow() const override { return m_current; }
    int pageNumber() const override;

private:
    const Layouter& m_layout;
    int m_current, m_first, m_end;
};

class Layouter
{
public:
    // m_order holds indices into data.rows, in print order; without rows there are none. Summed
    // page header and footer heights reserve space on each page, and each group header level gets
    // its footer or nullptr.
    Layouter(const ReportTemplate& tpl, const ReportData& data) : m_tpl(tpl), m_data(data)
    {
        if (data.rows)
            m_order = data.rows->visibleRows();
        sortRows();
        m_pageHeight = tpl.page.orientedSize().height();
        for (const ReportBand* b : tpl.bandsOf(BandKind::PageHeader))
            m_pageHeaderHeight += b->height;
        for (const ReportBand* b : tpl.bandsOf(BandKind::PageFooter))
            m_pageFooterHeight += b->height;
        m_groupHeaders = tpl.bandsOf(BandKind::GroupHeader);
        const QList<const ReportBand*> footers = tpl.bandsOf(BandKind::GroupFooter);
        for (int level = 0; level < m_groupHeaders.size(); ++level)
            m_groupFooters << footerFor(level, footers);
    }

    LaidOutReport run()
    {
        m_out.title = m_tpl.title;
        m_out.pageSize = m_tpl.page.orientedSize();
        m_out.landscape = m_tpl.page.landscape;
        const int rows = int(m_order.size());
        // The title is placed first, so the first page's header area starts below it. Later pages
        // start their header at the top margin.
        startPage();
        for (const ReportBand* b : m_tpl.bandsOf(BandKind::Title))
            place(*b, LayoutScope(*this, -1, 0, rows));
        m_headerTop = m_y;
        m_y += m_pageHeaderHeight;

        const QList<QList<int>> groupEnds = groupEndsByLevel();
        const int levels = int(m_groupHeaders.size());
        QList<int> groupStart(levels, 0);
        // changed is the outermost level whose group ended before row i. Row 0 opens every level,
        // and a row that ends no group leaves changed = levels, which opens nothing. An outer
        // change always ends the inner groups too, so every level from changed inward is closed
        // and reopened.
        for (int i = 0; i < rows; ++i) {
            int changed = i == 0 ? 0 : levels;
            for (int level = 0; i > 0 && level < levels; ++level)
                if (groupEnds[level][i - 1] == i) {
                    changed = level;
                    break;
                }
            if (i > 0)
                closeGroups(changed, groupStart, i);
            for (int level = changed; level < levels; ++level) {
                groupStart[level] = i;
                const ReportBand& header = *m_groupHeaders[level];
                if (header.newPageBefore && i > 0)
                    newPage();
                // A group header's range is the whole group [i, end), so its aggregates already
                // total the group.
                place(header, LayoutScope(*this, i, i, groupEnds[level][i]));
            }
            // Detail bands see only their own row. Passing the row lets place record it as printed
            // on the current page.
            for (const ReportBand* b : m_tpl.bandsOf(BandKind::Detail))
                place(*b, LayoutScope(*this, i, i, i + 1), i);
        }
        if (rows > 0)
            closeGroups(0, groupStart, rows);
        // The summary covers all rows, with the last row as current; with no rows, current is -1.
        for (const ReportBand* b : m_tpl.bandsOf(BandKind::Summary))
            place(*b, LayoutScope(*this, rows - 1, 0, rows));
        closePage();

        // PAGES is only known now, so the mark left in every page's texts is replaced with the
        // final count.
        const QString pages = QString::number(m_out.pages.size());
        for (LaidOutPage& page : m_out.pages)
            for (PlacedObject& o : page.objects)
                if (o.text.contains(PageCountMark))
                    o.text.replace(PageCountMark, pages);
        return m_out;
    }

    // A name is looked up in order: a column of the current row; "Set.Field" in the first row of a
    // record set whose name matches case-insensitively; the data's variables; the template's
    // variables. A row column read outside the rows gives Null. Variables always come back as
    // text. Anything else throws.
    ReportValue valueOf(const QString& name, int row) const
    {
        if (row >= 0 && row < m_order.size() && m_data.rows) {
            const int field = fieldIndex(name);
            if (field >= 0)
                return ReportValue::fromVariant(m_data.rows->valueAt(m_order[row], field));
        }
        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0) {
            for (auto it = m_data.sets.begin(); it != m_data.sets.end(); ++it)
                if (it.key().compare(name.left(dot), Qt::CaseInsensitive) == 0 && it.value()) {
                    const RecordSet& set = *it.value();
                    const int field = set.fieldIndex(name.mid(dot + 1));
                    if (field >= 0)
                        return ReportValue::fromVariant(set.valueAt(0, field));
                }
        }
        if (m_data.variables.contains(name))
            return ReportValue::ofText(m_data.variables.value(name));
        if (m_tpl.variables.contains(name))
            return ReportValue::ofText(m_tpl.variables.value(name));
        // A column of the rows on a line outside them (the title of an empty report).
        if (m_data.rows && fieldIndex(name) >= 0)
            return {};
        throw ExpressionError(
            QStringLiteral("The template names \"%1\", which is no column of the printed rows "
                           "and no report variable.")
                .arg(name)
                .toStdString());
    }

    // startPage appends before any band is placed, so the page count is also the current page's
    // number: 1 on the first page.
    int pageNumber() const { return int(m_out.pages.size()); }

private:
    // Lookups are memoized, unknown names included as -1. The memo is mutable so that the const
    // valueOf can fill it.
    int fieldIndex(const QString& name) const
    {
        auto it = m_fields.constFind(name);
        if (it == m_fields.constEnd())
            it = m_fields.insert(name, m_data.rows ? m_data.rows->fieldIndex(name) : -1);
        return *it;
    }

    // The sort keys come from the template variable "StortStr" under exactly that name. Key
    // columns the rows lack are skipped. stable_sort keeps the visible order among rows whose keys
    // are all equal.
    void sortRows()
    {
        const QList<SortKey> keys = parseSort(m_tpl.variables.value(QStringLiteral("StortStr")));
        if (keys.isEmpty() || !m_data.rows)
            return;
        QList<int> fields;
        for (const SortKey& k : keys)
            fields << m_data.rows->fieldIndex(k.column);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (int i = 0; i < keys.size(); ++i) {
                if (fields[i] < 0)
                    continue;
                const int c =
                    compareValues(ReportValue::fromVariant(m_data.rows->valueAt(a, fields[i])),
                                  ReportValue::fromVariant(m_data.rows->valueAt(b, fields[i])));
                if (c != 0)
                    return keys[i].descending ? c > 0 : c < 0;
            }
            return false;
        });
    }

    // The footer of a group: the one with the same expression, else the one at the
    // same place counted from the innermost group.
    const ReportBand* footerFor(int level, const QList<const ReportBand*>& footers) const
    {
        const QString& expression = m_groupHeaders[level]->groupExpression;
        for (const ReportBand* f : footers)
            if (!f->groupExpression.isEmpty() && f->groupExpression == expression)
                return f;
        // Unnamed footers stand innermost first, in the reverse order of their headers.
        const int place = int(m_groupHeaders.size()) - 1 - level;
        if (place < footers.size() && footers[place]->groupExpression.isEmpty())
            return footers[place];
        return nullptr;
    }

    // For each group level and row, the end of the row's group at that level: a
    // group ends where its own expression or an outer one changes.
    QList<QList<int>> groupEndsByLevel()
    {
        const int rows = int(m_order.size());
        QList<QList<int>> ends;
        QList<int> outerEnds(rows, rows);
        for (const ReportBand* header : m_groupHeaders) {
            QStringList keys;
            for (int i = 0; i < rows; ++i)
                keys << m_cache.evaluate(header->groupExpression, LayoutScope(*this, i, i, i + 1))
                            .format({});
            QList<int> levelEnds(rows, rows);
            for (int i = rows - 2; i >= 0; --i)
                levelEnds[i] =
                    (keys[i] != keys[i + 1] || outerEnds[i] == i + 1) ? i + 1 : levelEnds[i + 1];
            ends << levelEnds;
            outerEnds = levelEnds;
        }
        return ends;
    }

    // Footers close innermost first. Each sees its group's rows [groupStart, end) with the group's
    // last row as current.
    void closeGroups(int fromLevel, const QList<int>& groupStart, int end)
    {
        for (int level = int(m_groupHeaders.size()) - 1; level >= fromLevel; --level)
            if (const ReportBand* footer = m_groupFooters[level])
                place(*footer, LayoutScope(*this, end - 1, groupStart[level], end));
    }

    // Detail bands must end above the bottom margin minus the total height of the page footers.
    double bodyBottom() const
    {
        return m_pageHeight - m_tpl.page.marginBottom - m_pageFooterHeight;
    }

    // m_bodyPlaced starts false, so the first band on a page never forces another page, even one
    // taller than the body.
    void startPage()
    {
        m_out.pages.append(LaidOutPage{});
        m_y = m_tpl.page.marginTop;
        m_headerTop = m_y;
        m_pageFirst = -1;
        m_pageEnd = -1;
        m_bodyPlaced = false;
    }

    // Space for the page headers is reserved below the top margin, where closePage later draws
    // them.
    void newPage()
    {
        closePage();
        startPage();
        m_y += m_pageHeaderHeight;
    }

    // The page bands are drawn when the page is full, so that their aggregates
    // see the page's rows.
    void closePage()
    {
        // On a page without detail rows, the range is empty [0, 0) and the current row is -1, so
        // aggregates find nothing and row columns give Null.
        const int first = m_pageFirst < 0 ? 0 : m_pageFirst;
        const int end = m_pageFirst < 0 ? 0 : m_pageEnd;
        const int current = m_pageFirst < 0 ? -1 : end - 1;
        double y = m_headerTop;
        for (const ReportBand* b : m_tpl.bandsOf(BandKind::PageHeader)) {
            emitBand(*b, y, LayoutScope(*this, current, first, end));
            y += b->height;
        }
        y = bodyBottom();
        for (const ReportBand* b : m_tpl.bandsOf(BandKind::PageFooter)) {
            emitBand(*b, y, LayoutScope(*this, current, first, end));
            y += b->height;
        }
    }

    void place(const ReportBand& band, const LayoutScope& scope, int detailRow = -1)
    {
        // The break test runs before the band is placed. The 1e-9 allows for rounding, so a band
        // that exactly fills the body stays on the page.
        if (m_bodyPlaced && (band.newPageBefore || m_y + band.height > bodyBottom() + 1e-9))
            newPage();
        emitBand(band, m_y, scope);
        m_y += band.height;
        m_bodyPlaced = true;
        // The row is recorded after any page break, so it counts for the page it landed on.
        if (detailRow >= 0) {
            if (m_pageFirst < 0)
                m_pageFirst = detailRow;
            m_pageEnd = detailRow + 1;
        }
    }

    // Text objects expand their [expressions]. Field objects read their text as a name at the
    // current row, without parsing. Expression and Barcode objects evaluate their text. Other
    // kinds get empty text. Rectangles are shifted by the left margin and the band's top.
    void emitBand(const ReportBand& band, double top, const LayoutScope& scope)
    {
        LaidOutPage& page = m_out.pages.last();
        for (const ReportObject& o : band.objects) {
            QString text;
            switch (o.kind) {
            case ObjectKind::Text:
                text = m_cache.expandText(o.text, o.format, scope);
                break;
            case ObjectKind::Field:
                text = valueOf(o.text, scope.currentRow()).format(o.format);
                break;
            case ObjectKind::Expression:
            case ObjectKind::Barcode:
                text = m_cache.evaluate(o.text, scope).format(o.format);
                break;
            default:
                break;
            }
            page.objects << PlaceObject(o, o.rect.translated(m_tpl.page.marginLeft, top), text,
                                        m_tpl.fontFamily);
        }
    }

    const ReportTemplate& m_tpl;
    const ReportData& m_data;
    // Built lazily by fieldIndex.
    mutable QHash<QString, int> m_fields;
    ExpressionCache m_cache;
    // Row indices into data.rows, in print order after sorting.
    QList<int> m_order;
    QList<const ReportBand*> m_groupHeaders, m_groupFooters;
    LaidOutReport m_out;
    double m_pageHeight = 0, m_pageHeaderHeight = 0, m_pageFooterHeight = 0;
    // m_y is the next free position in the body; m_headerTop is where closePage draws the page
    // headers.
    double m_y = 0, m_headerTop = 0;
    // The range [m_pageFirst, m_pageEnd) of detail rows on the current page, with -1 meaning none
    // yet.
    int m_pageFirst = -1, m_pageEnd = -1;
    bool m_bodyPlaced = false;
};

ReportValue LayoutScope::name(const QString& name, int row) const
{
    return m_layout.valueOf(name, row);
}

int LayoutScope::pageNumber() const
{
    return m_layout.pageNumber();
}

} // namespace

// The object's own font family is kept unless it is empty, in which case the template's family is
// used.
PlacedObject PlaceObject(const ReportObject& object, const QRectF& rect, const QString& text,
                         const QString& defaultFamily)
{
    PlacedObject p;
    p.kind = object.kind;
    p.rect = rect;
    p.text = text;
    p.font = object.font;
    if (p.font.family.isEmpty())
        p.font.family = defaultFamily;
    p.alignment = object.alignment;
    p.wordWrap = object.wordWrap;
    p.frame = object.frame;
    p.lineWidth = object.lineWidth;
    p.barcodeType = object.barcodeType;
    p.barcodeText = object.barcodeText;
    p.image = object.image;
    return p;
}

LaidOutReport LayOutReport(const ReportTemplate& tpl, const ReportData& data)
{
    return Layouter(tpl, data).run();
}

// Lays the template out once over a copy of the data whose rows are a single record, taken from
// the first visible row. The result is discarded; only an ExpressionError or other exception
// raised by the layout matters. With no visible rows, the record keeps the values appendRow gives
// it.
void CheckReport(const ReportTemplate& tpl, const ReportData& data)
{
    RecordSet first(data.rows ? data.rows->fields() : QStringList());
    first.appendRow();
    const QList<int> visible = data.rows ? data.rows->visibleRows() : QList<int>();
    if (!visible.isEmpty())
        for (int field = 0; field < first.fields().size(); ++field)
            first.setValueAt(0, field, data.rows->valueAt(visible.first(), field));
    ReportData sample = data;
    sample.rows = &first;
    LayOutReport(tpl, sample);
}
