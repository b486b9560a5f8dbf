#pragma once

#include <QMap>
#include <QTableView>

class FrozenColumns;
class QStandardItemModel;

// A one-row strip under a grid, column for column with it: it follows the
// grid's column widths, order, hiding, frozen columns and scrolling. What it
// shows is set per grid column; the first text of a footer is "Total", centred.
class FooterRow : public QTableView
{
    Q_OBJECT
public:
    explicit FooterRow(QTableView* grid, QWidget* parent = nullptr);

    // Shows "Total" under `totalColumn` and each text right-aligned under its
    // column (grid column indexes; -1 and unknown columns are left out).
    void showTexts(int columnCount, int totalColumn, const QMap<int, QString>& texts);
    // The text under the grid column ("" when none).
    QString textAt(int column) const;

protected:
    QTableView* grid() const { return m_grid; }
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followLayout();
    void followScroll();

    QTableView* m_grid;
    QStandardItemModel* m_model;
    FrozenColumns* m_frozen;
};
