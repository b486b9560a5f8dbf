#pragma once

#include <QObject>
#include <QStringList>
#include <stdexcept>

// Why a service refused. Each code has one text, in the table of refusal.cpp;
// services throw (or return) the code, the windows show its text and tests
// compare the code.
namespace Refused
{
Q_NAMESPACE

enum Code {
    None = 0,
    // rights
    NotAuthorized,
    // numbering
    BillTypeMissing,
    KeyWidthTooLarge,
    // the document services
    EmptyDocumentAudit,
    DocumentGone,
    DocumentGoneNamed,
    AlreadyAudited,
    NotAudited,
    AuditedNoEdit,
    AuditedNoDelete,
    CannotRedFlush,
    OnlyAuditedRedFlush,
    AlreadyRedFlushed,
    AlreadyRedFlushedNoMark,
    NoMasterColumns,
    NoLineColumns,
    DuplicateNumber,
    QueryDateMissing,
    SearchTextTooLong,
    // posting
    SupplierGone,
    ClientGone,
    AccountGone,
    GoodsGone,
    OrderLineGone,
    SettledKindUnknown,
    NegativeStock,
    NegativeStockOnHand,
    // purchasing
    ReceiptOrderNotAudited,
    ReceiptOrderFinished,
    ReceiptOrderStopped,
    ReceiptBeyondOrder,
    ReceiptPaid,
    ReceiptFromOrderUnAudit,
    ReceiptFromOrderRedFlush,
    PurchaseTypeMissing,
    DocumentDateEmpty,
    SupplierEmpty,
    ReceiptSupplierEmpty,
    StoreEmpty,
    OrderStoreMissing,
    OrderLinesEmpty,
    ReceiptLinesEmpty,
    AdvanceMissing,
    OrderAccountMissing,
    ReceiptAccountMissing,
    ReturnOrderAccountMissing,
    OrderNotAudited,
    OrderHasMovements,
    OrderFollowerChanged,
    DrawSourceClosed,
    DrawNothingOpen,
    DrawNothingReturnable,
    DrawNotEditing,
    DrawNotEditingReturn,
    // sales
    ClientEmpty,
    ReturnOrderClientEmpty,
    DeliveryClientEmpty,
    DeliveryStoreEmpty,
    DeliveryLinesEmpty,
    SalesOrderStoreMissing,
    GatheringMissing,
    ReturnOrderGatheringMissing,
    SalesOrderAccountMissing,
    SalesReturnOrderAccountMissing,
    DeliveryAccountMissing,
    SalesTypeMissing,
    DeliveryOrderNotAudited,
    DeliveryOrderFinished,
    DeliveryOrderStopped,
    DeliveryReceived,
    DeliveryNotAudited,
    DeliveryFromOrderUnAudit,
    DeliveryFromOrderRedFlush,
    SalesOrderNotAudited,
    SalesOrderHasMovements,
    DrawNothingDeliverable,
    DrawNothingDelivered,
    // payments, receipts and expenses
    OverSettled,
    PayTypeMissing,
    GatheringTypeMissing,
    PaymentSupplierEmpty,
    ReceiptClientEmpty,
    PaymentAccountMissing,
    GatheringAccountMissing,
    PaymentAmountMissing,
    ReceiveAmountMissing,
    PaymentNotLines,
    ReceiveNotLines,
    MoneyNotAudited,
    PaymentFromReceiptUnAudit,
    ReceiptFromDeliveryUnAudit,
    MoneyFromSourceUnAudit,
    ExpenseTypeMissing,
    SalesExpenseTypeMissing,
    ExpenseClientEmpty,
    ExpensePaymentAccountMissing,
    ExpenseGatheringAccountMissing,
    ExpensePaid,
    ExpenseReceived,
    // cash and bank
    OtherExpenseAccountMissing,
    OtherIncomeAccountMissing,
    BankSameAccount,
    // stock movements
    OutStoreEmpty,
    InStoreEmpty,
    SameStoreMove,
    InOutDirectionEmpty,
    BusinessTypeEmpty,
    BusinessTypeDirection,
    MovementStoreEmpty,
    AbandonStoreEmpty,
    OpeningStoreEmpty,
    OpeningAlreadyAudited,
    AdjustmentLinesEmpty,
    CostChangedSinceAdjustment,
    AssemblingStoreEmpty,
    TeardownStoreEmpty,
    AssemblingGoodsEmpty,
    TeardownGoodsEmpty,
    AssemblingQuantityEmpty,
    TeardownQuantityEmpty,
    AssemblingQuantityZero,
    TeardownQuantityZero,
    // stocktaking
    CountStoreEmpty,
    CountNotAudited,
    CheckNoEmpty,
    CheckAlreadyAudited,
    NoCountsEntered,
    CountsNotAudited,
    CountsChangedMeanwhile,
    CountAuditDeclined,
    // query conditions
    FilterColumnInvalid,
    FilterNotANumber,
    FilterDateInvalid,
    FilterOperatorMissing,
    StatementNotSingle,
    StatementSyntax,
    StatementSaveFailed,
    StatementDeleteFailed,
    ReportDateMissing,
    // print templates
    TemplateNameTooLong,
    TemplateNameTaken,
    TemplateGone,
    SystemTemplateNoRename,
    SystemTemplateNoDelete,
    // base data
    SystemDataNoDelete,
    InUseNoDelete,
    InUseNoDeleteCategory,
    NameEmpty,
    SameCodeExists,
    ParentCategoryGone,
    CategoryGone,
    CategoryHasChildren,
    CategoryBelowItself,
    NoModuleStatement,
    NoModuleKey,
    NoOrganisation,
    PriceNotNumber,
    PriceNegative,
    PriceChangedMeanwhile,
    // settings and operators
    OnlySystemAdministrator,
    NoFieldDictionary,
    CodeEmpty,
    OperatorNameEmpty,
    PasswordMismatch,
    SameCodeSaving,
    OldPasswordWrong,
    NewPasswordMismatch,
    LogBeginDateMissing,
    AdministratorHasAllRights,
};
Q_ENUM_NS(Code)

} // namespace Refused

// The text of a refusal, with %1, %2 ... standing for its arguments.
QString RefusalText(Refused::Code code);
// Whether the windows show the refusal as an error rather than a hint.
bool RefusalIsError(Refused::Code code);

// Thrown by a service that refuses; nothing it was doing has been written.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(Refused::Code code, QStringList args = {});

    Refused::Code code() const { return m_code; }
    const QStringList& args() const { return m_args; }
    // The text the operator is shown.
    QString message() const;

private:
    Refused::Code m_code;
    QStringList m_args;
};
