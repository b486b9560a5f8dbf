/*
 * Defines the money reports: other-expense and other-income bill pairs, the cash and bank ledger
 * with its summary, and expense and other-income item lists with their summaries.
 * BillListAndSummary builds the bill pairs and ItemListAndSummary the item pairs. AccountWindow
 * builds the account windows and moves their dates from dateColumn to named statement parameters.
 * The item and account summaries write a row's values into list panel controls on those same
 * columns, so the lists' panels must keep those controls.
 */
#include "reports/cataloguebuilders.h"

using namespace Catalogue;

namespace
{

// The two bill pairs differ only in this caption; the account control is on AccSubjectName either
// way.
QList<PanelControl> ItemPanel(const QString& accountCaption)
{
    return {BeginDate(), EndDate(), AccountControl(accountCaption), ExpenseNameControl(),
            BillNoControl()};
}

// A list of expense or income items, and its summary per item that opens the
// list with the item's code and name.
QList<QueryWindowDef> ItemListAndSummary(QueryWindowDef list, QueryWindowDef summary)
{
    // Replaces whatever panel the caller set but keeps the list's own drill. The ExpenseCode and
    // ExpenseName controls are where the summary's drill below writes a row's values.
    list.panel = {BeginDate(), EndDate(), TextControl("ExpenseCode", "Expense Code"),
                  ExpenseNameControl(), BillNoControl()};
    // This panel has no ExpenseCode control, yet the drill still sends the row's code to the list.
    summary.panel = {BeginDate(), EndDate(), ExpenseNameControl()};
    summary.drill = WithRowValues(list.className, {"ExpenseCode", "ExpenseName"});
    return {list, summary};
}

// The cash and bank windows: named parameters over every account.
QueryWindowDef AccountWindow(const QString& className, const QString& caption,
                             const QString& statement, QueryType type, const QStringList& footer)
{
    QueryWindowDef def = Window(className, caption, statement, type, footer);
    // dateColumn is cleared, and the dates reach the statement as the BeginDate and EndDate
    // parameters below instead.
    def.dateColumn.clear();
    def.panel = {BeginDate(), EndDate(), TextControl("AccSubjectCode", "Account Code"),
                 AccountControl("Account")};
    // AccSubjectCode and AccSubjectName are the columns of the two account controls above, whose
    // values the summary's drill fills.
    def.parameters = {"BeginDate", "EndDate", "AccSubjectCode", "AccSubjectName"};
    def.missingDatesMessage = QStringLiteral("Please choose the beginning date and ending date!");
    return def;
}

} // namespace

QList<QueryWindowDef> MoneyQueryWindows()
{
    QList<QueryWindowDef> windows;
    windows << BillListAndSummary({"TfrmQryCWExpenseDetail", "Other-Expense Bill  list",
                                   "SQLQryCWExpenseDetail", "TfrmQryCWExpenseTotal",
                                   "Other-Expense Bill  summary", "SQLQryCWExpenseTotal",
                                   "TfrmCWExpense"},
                                  {"Amount"}, ItemPanel("Payment account"));
    windows << BillListAndSummary({"TfrmQryCWInComeDetail", "Other-Income Bill list",
                                   "SQLQryCWInComeDetail", "TfrmQryCWInComeTotal",
                                   "Other-Income Bill summary", "SQLQryCWInComeTotal",
                                   "TfrmCWIncome"},
                                  {"Amount"}, ItemPanel("Gathering account"));

    QueryWindowDef accountList =
        AccountWindow("TfrmQryAccountDetail", "Cash && Bank list", "SqlQryAccountDetail",
                      QueryType::List, {"OrderNo", "NowInAmount", "NowOutAmount"});
    // Only the ledger list carries a running balance; the summary gets none.
    accountList.balance = RunningBalance::Account;
    // Drawing and saving rows both open TfrmCWBank; the bill number comes from the default OrderNo
    // column.
    accountList.drill = DocumentByColumn("Type", {{"Purchase payment", "TfrmJHPay"},
                                                  {"Sales gathering", "TfrmXSPay"},
                                                  {"Other-expense", "TfrmCWExpense"},
                                                  {"Other-income", "TfrmCWIncome"},
                                                  {"Account drawing", "TfrmCWBank"},
                                                  {"Account saving", "TfrmCWBank"}});
    windows << accountList;
    QueryWindowDef accountSummary = AccountWindow(
        "TfrmQryAccountTotal", "Cash && Bank summary", "SqlQryAccountTotal", QueryType::Summary,
        {"AccSubjectCode", "BeginAmount", "NowInAmount", "NowOutAmount", "EndAmount"});
    // Both columns land in the list's panel, because AccountWindow gave it controls on
    // AccSubjectCode and AccSubjectName (the column of AccountControl).
    accountSummary.drill =
        WithRowValues("TfrmQryAccountDetail", {"AccSubjectCode", "AccSubjectName"});
    windows << accountSummary;

    // Expenses of all three kinds: the kind of bill is the row's Type, whatever
    // prefix the book numbers it with.
    QueryWindowDef expenseList = Window("TfrmQryExpenseDetail", "Expense list", "SQLExpenseDetail",
                                        QueryType::List, {"OrderNo", "Amount"});
    expenseList.drill = DocumentByColumn("Type", {{"Sales Expense Bill", "TfrmXSExpense"},
                                                  {"Other-Expense Bill", "TfrmCWExpense"},
                                                  {"Purchase Expense Bill", "TfrmJHExpense"}});
    // ItemListAndSummary keeps the drill set above and replaces only the panel.
    windows << ItemListAndSummary(expenseList, Window("TfrmQryExpenseTotal", "Expense summary",
                                                      "SQLExpenseTotal", QueryType::Summary,
                                                      {"ExpenseCode", "Amount"}));

    QueryWindowDef incomeList = Window("TfrmQryInComeDetail", "Other-income list",
                                       "SQLIncomeDetail", QueryType::List, {"OrderNo", "Amount"});
    // Unlike the expense list, one fixed window serves every row here.
    incomeList.drill = OpenDocument("TfrmCWIncome");
    windows << ItemListAndSummary(incomeList, Window("TfrmQryInComeTotal", "Other-income summary",
                                                     "SQLCWIncomeTotal", QueryType::Summary,
                                                     {"ExpenseCode", "Amount"}));
    return windows;
}
