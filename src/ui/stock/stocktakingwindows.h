#pragma once

#include "stock/stocktaking.h"
#include "ui/documents/rootorderbill.h"
#include "ui/stock/stocktakingdialogs.h"

class QPushButton;

// "Cehck Bill(first method)": goods counted line by line, each with the stock of
// the counted warehouse as its book quantity when the goods is entered. The
// audit asks whether the goods not counted stay or are brought to zero.
class TfrmCKCheck : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmCKCheck(QWidget* parent = nullptr);

protected:
    void afterFillGoods(RecordSet& lines, int row, const QSqlRecord& goods) override;
    std::optional<DocumentOutcome> audit() override;

private:
    void countEdited(int row, const QString& field);
    // The row's goods counted on another line too: added up, replaced or dropped.
    void mergeRecount(int row);
};

// "Check Bill(second method)": "Begin Check" lists every goods of the warehouse
// with its stock; "Total Quantity" shows what the audited input bills counted.
// The lines are never typed into.
class TfrmCKAllCheck : public TfrmRootOrder
{
    Q_OBJECT
public:
    explicit TfrmCKAllCheck(QWidget* parent = nullptr);

    QPushButton* suibtCreateGoods;
    QPushButton* suibtDistrCheck;

    void BeginCheck();
    // Shows the collected counts on the lines (and the goods possibly missed or
    // counted beyond the list); false when there is nothing to collect.
    bool TotalQuantity();

protected:
    void afterOpen() override;
    void afterNewBill() override;
    void editingChanged(bool editing) override;
    std::optional<DocumentOutcome> audit() override;

private:
    // Shows the goods possibly missed or over-counted; auditing, whether the
    // operator confirms them.
    bool showCountCheck(const CountCollection& counts, bool auditing);
    // The counts collected onto the lines; none (after a hint) when refused.
    std::optional<CountCollection> collect();
    void updateFunctionKeys();
};

// "Input Quantity Bill( sencond method)": what one team counted, against a
// whole-store check not audited yet.
class TfrmCKInputCheck : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmCKInputCheck(QWidget* parent = nullptr);

    // The whole-store checks that can still be counted for, and the bill's own.
    void refreshChecks();

protected:
    void afterOpen() override;
    void editingChanged(bool editing) override;

private:
    void checkChosen();
};

void registerStocktakingWindows();
