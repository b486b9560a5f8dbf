#pragma once

#include "ui/framework/footerrow.h"

#include <QStringList>

class DocumentLinesModel;

// The footer row under a document's line grid: the static text "Total" under
// the first of the footer fields and the sums of the others, summed again as
// the lines change.
class GridFooter : public FooterRow
{
    Q_OBJECT
public:
    GridFooter(QTableView* grid, DocumentLinesModel* lines, QWidget* parent = nullptr);

    void setFooterFields(const QStringList& fields);
    const QStringList& footerFields() const { return m_fields; }
    // Sums the lines again.
    void refresh();
    // The text shown under the field ("" when none).
    QString textOf(const QString& field) const;

private:
    DocumentLinesModel* m_lines;
    QStringList m_fields;
};
