#pragma once

#include "ui/framework/rootform.h"
#include "users/systemlog.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Operator log": the user log of a date range filtered by computer, text and
// user; system operators may clear the rows shown.
class TfrmSystemLog : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmSystemLog(QWidget* parent = nullptr);

    QDateEdit* dtpBegin;
    QDateEdit* dtpEnd;
    QLineEdit* edtComputer;
    QLineEdit* edtContent;
    QLineEdit* edtUser;
    QPushButton* btSearch;
    QPushButton* btClear;
    QTableView* dbgLog;

    void IniForm() override;
    void SearchData();
    void ClearLog();
    // A click on a column title (`adding` with Shift): the database sorts the
    // rows on show again by the marked columns.
    void SortByColumn(int column, bool adding);

private:
    UserLogFilter typedFilter() const;
    void showRows(const UserLogFilter& filter);
    void showSortMarkers();

    QStandardItemModel* m_model;
    UserLogFilter m_shown; // the filter of the rows on show, which "Clear log" deletes
    QList<SortKey> m_order;
};
