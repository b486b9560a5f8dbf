/*
 * Shows the user log in a four-column model, read by ReadUserLog with a filter and the sort keys
 * in m_order. A search takes its filter from the boxes. A re-sort reads again with m_shown, the
 * filter of the rows on show, so filters typed but not yet searched do not apply. Clearing deletes
 * by m_shown and then searches with the typed filter. m_shown changes only when a read succeeds.
 */
#include "ui/users/systemlogwindow.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/failures.h"

#include "common/baselist.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

QDateEdit* dateBox(QWidget* parent)
{
    auto* box = new QDateEdit(parent);
    // Dates are picked from a pop-up calendar and shown as year, month and day.
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

} // namespace

TfrmSystemLog::TfrmSystemLog(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmSystemLog"), parent), dtpBegin(dateBox(this)),
      dtpEnd(dateBox(this)), edtComputer(new QLineEdit(this)), edtContent(new QLineEdit(this)),
      edtUser(new QLineEdit(this)), btSearch(new QPushButton(tr("Search"), this)),
      btClear(new QPushButton(tr("Clear log"), this)), dbgLog(new QTableView(this)),
      m_model(new QStandardItemModel(0, 4, this))
{
    setWindowTitle(tr("Operator log"));
    // Sets the four column titles before any sort key exists.
    showSortMarkers();
    btClear->hide(); // until IniForm knows the operator is a system operator
    dbgLog->setModel(m_model);
    dbgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLog->horizontalHeader()->setSectionsClickable(true);
    // Holding Shift at the click adds the column to the sort keys instead of replacing them.
    connect(dbgLog->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortByColumn(column, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    dbgLog->horizontalHeader()->setStretchLastSection(true);

    auto* filters = new QFormLayout;
    filters->addRow(tr("From"), dtpBegin);
    filters->addRow(tr("To"), dtpEnd);
    filters->addRow(tr("Computer name"), edtComputer);
    filters->addRow(tr("Explain"), edtContent);
    filters->addRow(tr("User name"), edtUser);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSearch);
    buttons->addWidget(btClear);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(dbgLog, 1);

    connect(btSearch, &QPushButton::clicked, this, &TfrmSystemLog::SearchData);
    connect(btClear, &QPushButton::clicked, this, &TfrmSystemLog::ClearLog);
}

void TfrmSystemLog::IniForm()
{
    const QDate today = QDate::currentDate();
    // The first search covers today only, with both ends set to today's date.
    dtpBegin->setDate(today);
    dtpEnd->setDate(today);
    btClear->setVisible(IsSystemOperator(mainConnection(), mainSession().user.strUserNo));
    SearchData();
}

UserLogFilter TfrmSystemLog::typedFilter() const
{
    return {dtpBegin->date(), dtpEnd->date(), edtComputer->text(), edtContent->text(),
            edtUser->text()};
}

void TfrmSystemLog::SearchData()
{
    showRows(typedFilter());
}

void TfrmSystemLog::SortByColumn(int column, bool adding)
{
    // A column index outside UserLogColumns gives an empty column name to MarkSortColumn.
    MarkSortColumn(m_order, UserLogColumns().value(column), adding);
    showSortMarkers();
    showRows(m_shown);
}

void TfrmSystemLog::showSortMarkers()
{
    const QStringList captions{tr("Time"), tr("Computer name"), tr("User name"), tr("Explain")};
    for (int c = 0; c < captions.size(); ++c) {
        QString caption = captions[c];
        // Each title gets the arrow of its sort key, plus its position only when more than one key
        // is set: Time descending, then User name ascending, gives "Time ▼1" and "User name ▲2".
        // Titles are matched to keys by index c in UserLogColumns.
        for (int k = 0; k < m_order.size(); ++k)
            if (m_order[k].column == UserLogColumns()[c])
                caption += (m_order[k].descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲")) +
                           (m_order.size() > 1 ? QString::number(k + 1) : QString());
        m_model->setHeaderData(c, Qt::Horizontal, caption);
    }
}

void TfrmSystemLog::showRows(const UserLogFilter& filter)
{
    try {
        const RecordSet rows = ReadUserLog(mainConnection(), filter, m_order);
        // Set only after the read succeeds, so a failed read keeps both the old rows and the
        // filter that Clear log would delete.
        m_shown = filter;
        m_model->removeRows(0, m_model->rowCount());
        for (int r = 0; r < rows.rowCount(); ++r) {
            QList<QStandardItem*> items;
            for (const QString& column : UserLogColumns()) {
                const QVariant value = rows.value(r, column);
                auto* item = new QStandardItem;
                // The first column is shown as a date and time; the others are shown as read.
                item->setData(column == UserLogColumns().first() ? QVariant(toDateTime(value))
                                                                 : value,
                              Qt::DisplayRole);
                items << item;
            }
            m_model->appendRow(items);
        }
    } catch (const Refusal& refusal) {
        ShowHintBox(refusal.message());
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

void TfrmSystemLog::ClearLog()
{
    // Does nothing when the list is empty or the deletion is not confirmed.
    if (m_model->rowCount() == 0 || !AskYesNo(tr("Are you sure to delete the data? "), tr("Hint")))
        return;
    try {
        // Deletes by the filter of the rows on show, not by what the boxes hold now.
        ClearUserLog(mainSession(), m_shown);
    } catch (const Refusal& refusal) {
        ShowFailure(refusal);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    // Runs after a failure too. It reads again with the typed filter, which also resets m_shown.
    SearchData();
}
