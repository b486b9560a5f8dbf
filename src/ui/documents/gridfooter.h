#pragma once

#include <QStringList>
#include <QTableView>

class DocumentLinesModel;
class QStandardItemModel;

// The footer row under a document's line grid, column for column with it: the
// static text "Total" under the first of the footer fields and the sums of the
// others. It follows the grid's column widths, order, hiding and scrolling.
class GridFooter : public QTableView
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
    void followLayout();

    QTableView* m_grid;
    DocumentLinesModel* m_lines;
    QStandardItemModel* m_model;
    QStringList m_fields;
};
