#include "base/refusal.h"

#include <QCoreApplication>

namespace
{

// The texts as the operator reads them; several differ only in spacing or a
// final mark, as the windows that show them have them.
const char* textOf(Refused::Code code)
{
    using namespace Refused;
    switch (code) {
    case None:
        return "";
    case NotAuthorized:
        return "You are not authorized to use this function!";
    case BillTypeMissing:
        return "Can not find the bill type!";
    case KeyWidthTooLarge:
        return "表序号超过6位";
    case EmptyDocumentAudit:
        return "The empty bill can not be audited!";
    case DocumentGone:
        return "The bill no longer exists; it was deleted by another user.";
    case DocumentGoneNamed:
        return "The bill %1 no longer exists.";
    case AlreadyAudited:
        return "The bill  has  audited,it can not be audited again!";
    case NotAudited:
        return "The bill  has not  audited,, unable to anti-audit!";
    case AuditedNoEdit:
        return "The bill  has  audited,it can not be operated!";
    case AuditedNoDelete:
        return "The bill  has  audited,it can not be operated!";
    case CannotRedFlush:
        return "This bill can not be invalided.";
    case OnlyAuditedRedFlush:
        return "Only an audited bill can be invalided!";
    case AlreadyRedFlushed:
        return "The bill has invalied,it can not be invalied again!";
    case AlreadyRedFlushedNoMark:
        return "The bill has invalied,it can not be invalied again";
    case NoMasterColumns:
        return "The master sql sentence is empty!";
    case NoLineColumns:
        return "The list sql sentence is empty!";
    case DuplicateNumber:
        return "Saving bill has failed!Reason: the same bill number exists.";
    case QueryDateMissing:
        return "Please choose the  date to query!";
    case SearchTextTooLong:
        return "The search text is too long (at most %1 characters).";
    case SupplierGone:
        return "The supplier %1 no longer exists.";
    case ClientGone:
        return "The client %1 no longer exists.";
    case AccountGone:
        return "The settlement account %1 no longer exists.";
    case GoodsGone:
        return "The goods %1 no longer exists.";
    case OrderLineGone:
        return "The order line %1/%2 no longer exists.";
    case SettledKindUnknown:
        return "The kind of the settled bill %1 is unknown; it can not be settled.";
    case NegativeStock:
        return "商品\"%1\" 的出库数量可能使库存变为负数！\n\n如果允许负库存，请在帐套参数中设置。";
    case NegativeStockOnHand:
        return "Goods:\"%1\" out-warehouse quantity may make the quantity of stock minus! the "
               "goods of the quantity of stock is:%2\n\n If minus stock is allowed, please set "
               "up in the account book parameter.。";
    case ReceiptOrderNotAudited:
        return "The purchase order quoted in this bill is not audited or has been invalided, and "
               "can't enter stocks";
    case ReceiptOrderFinished:
        return "The purchase order quoted in this bill is completed, and can't re-enter stocks";
    case ReceiptOrderStopped:
        return "The purchase order quoted in this bill is stopped, and can't re-enter stocks";
    case ReceiptBeyondOrder:
        return "The quantity of the bill is more than the quantity the order still has open!";
    case ReceiptPaid:
        return "The Bill has paid, unable to anti-audit!";
    case ReceiptFromOrderUnAudit:
        return "The bill is generated from the Purchase Order,unable to anti-audit!";
    case ReceiptFromOrderRedFlush:
        return "The bill is generated from the Purchase Order, it can only be invalided with it!";
    case PurchaseTypeMissing:
        return "Please choose the Purchase Type!";
    case DocumentDateEmpty:
        return "Billing date can not be empty!";
    case SupplierEmpty:
        return "The supplier can not be empty!";
    case ReceiptSupplierEmpty:
        return "The supplier can not be empty! ";
    case StoreEmpty:
        return "The warehouse can not be empty!";
    case OrderStoreMissing:
        return "Please choose the Warehouse when you pay for the money or Stock-in!";
    case OrderLinesEmpty:
        return "Bill list can not be empty!";
    case ReceiptLinesEmpty:
        return "Bill list can not be empty! ";
    case AdvanceMissing:
        return "Please input the advance payment When you advance the payment!";
    case OrderAccountMissing:
        return "Please choose the payment account when you advance the payment or pay for the "
               "money! ";
    case ReceiptAccountMissing:
        return "Please choose the payment account when you pay for the money! ";
    case ReturnOrderAccountMissing:
        return "Please choose the payment account when you advance the payment or pay for the "
               "money!";
    case OrderNotAudited:
        return "The order has not audit,unable to anti-audit!";
    case OrderHasMovements:
        return "The order has occurred the stock taking, unable to anti-audit!";
    case OrderFollowerChanged:
        return "A bill generated by this order has been paid or invalided on its own, unable to "
               "anti-audit!";
    case DrawSourceClosed:
        return "The order is not audited, or it is finished, stopped or invalided: nothing can "
               "be drawn from it.";
    case DrawNothingOpen:
        return "Every line of the order has been received.";
    case DrawNothingReturnable:
        return "The goods under  this purchase order has not receipted in warehouse!";
    case DrawNotEditing:
        return "The bill is not in editor state! You can't choose order!";
    case DrawNotEditingReturn:
        return "The bill is not in editor state! You can't choose order";
    case ClientEmpty:
        return "The Client can not be empty!";
    case ReturnOrderClientEmpty:
        return "The client can not be empty!";
    case DeliveryClientEmpty:
        return "The client can not be empty! ";
    case DeliveryStoreEmpty:
        return "The warehouse can not be empty! ";
    case DeliveryLinesEmpty:
        return "Bill list can not be empty!  ";
    case SalesOrderStoreMissing:
        return "Please choose the Warehouse when you receive payment or Stock-out!";
    case GatheringMissing:
        return "Please input the Advance gathering When you advance the gathering!";
    case ReturnOrderGatheringMissing:
        return "Please input the Advance gathering When you advance the gathering! ";
    case SalesOrderAccountMissing:
        return "Please choose the Gathering account when you advance the gathering or receive the "
               "money! ";
    case SalesReturnOrderAccountMissing:
        return "Please choose the Gathering account when you advance the gathering or receive the "
               "money!";
    case DeliveryAccountMissing:
        return "结Please choose the Gathering account when you  receive the money! ";
    case SalesTypeMissing:
        return "Please choose the Sales Type!";
    case DeliveryOrderNotAudited:
        return "The sales order quoted in this bill is not audited or has been invalided, and "
               "can't out stocks";
    case DeliveryOrderFinished:
        return "The sales order quoted in this bill is completed, and can't out stocks";
    case DeliveryOrderStopped:
        return "The sales order quoted in this bill is stopped, and can't out stocks";
    case DeliveryReceived:
        return "The Bill has received payment , unable to anti-audit!";
    case DeliveryNotAudited:
        return "The Bill has not audited,unable to anti-audit!";
    case DeliveryFromOrderUnAudit:
        return "The bill is generated from the Sales Order,unable to anti-audit!";
    case DeliveryFromOrderRedFlush:
        return "The bill is generated from the Sales Order, it can only be invalided with it!";
    case SalesOrderNotAudited:
        return "The order has not audited, unable to anti-audit";
    case SalesOrderHasMovements:
        return "The order has occurred the stock taking, unable to anti-audit";
    case DrawNothingDeliverable:
        return "Every line of the order has been delivered.";
    case DrawNothingDelivered:
        return "The goods under  this purchase order has not delivered in warehouse!";
    case OverSettled:
        return "The bill %1 would be settled beyond its amount: its amount is %2 and %3 is "
               "settled already.";
    case PayTypeMissing:
        return "Payment type can not be empty ";
    case GatheringTypeMissing:
        return "The Gathering type can not be empty! ";
    case PaymentSupplierEmpty:
        return "The supplier can not be empty! ";
    case ReceiptClientEmpty:
        return "The client can not be empty!  ";
    case PaymentAccountMissing:
        return "Payment account can not be empty! ";
    case GatheringAccountMissing:
        return "The Gathering account can not be empty! ";
    case PaymentAmountMissing:
        return "The payment amount is not input! ";
    case ReceiveAmountMissing:
        return "The Receive amount is not input!  ";
    case PaymentNotLines:
        return "The payment amount must equal to the total amount of the payment list! ";
    case ReceiveNotLines:
        return "The Receive  amount must equal to the total amount of the receive  list! ";
    case MoneyNotAudited:
        return "The bill  has not  audited,unable to anti-audit!";
    case PaymentFromReceiptUnAudit:
        return "The bill is generated from the Purchase Bill,unable to anti-audit!";
    case ReceiptFromDeliveryUnAudit:
        return "The bill is generated from the Sales Bill,unable to anti-audit!";
    case ExpenseTypeMissing:
        return "The Expense Type can not be empty! ";
    case SalesExpenseTypeMissing:
        return "The the Expense type can not be empty! ";
    case ExpenseClientEmpty:
        return "The Client can not be empty! ";
    case ExpensePaymentAccountMissing:
        return "Please choose the Payment account when you pay for the money! ";
    case ExpenseGatheringAccountMissing:
        return "Please choose the Gathering account when you  receive the money! ";
    case ExpensePaid:
        return "The bill has paid, unable to anti-audit!";
    case ExpenseReceived:
        return "The bill has received  payment, unable to anti-audit!";
    case OtherExpenseAccountMissing:
        return "The payable acccount can not be empty! ";
    case OtherIncomeAccountMissing:
        return "The payable Gathering account can not be empty! ";
    case BankSameAccount:
        return "A line can not take the money out of and into the same account!";
    case OutStoreEmpty:
        return "The Out-Warehouse date can not be empty! ";
    case InStoreEmpty:
        return "The In-Warehouse date can not be empty! ";
    case SameStoreMove:
        return "Out-allocation warehouse cannot be the same with the in-allocation warehouse! ";
    case InOutDirectionEmpty:
        return "The in-and-out type date can not be empty!  ";
    case BusinessTypeEmpty:
        return "The Business type date can not be empty! ";
    case BusinessTypeDirection:
        return "The business type %1 is not one of this in-and-out direction.";
    case MovementStoreEmpty:
        return "The Warehouse can not be empty!  ";
    case AbandonStoreEmpty:
        return "Whe Warehouse can not be empty!";
    case OpeningStoreEmpty:
        return "Warehouse can not be empty! Please choose warehouse.";
    case OpeningAlreadyAudited:
        return "The bill has been audited,it can not be audited again! ";
    case AdjustmentLinesEmpty:
        return "Bill list can not be empty!  ";
    case CostChangedSinceAdjustment:
        return "The cost price of the goods %1 has changed since the adjustment: unable to "
               "anti-audit!";
    case AssemblingStoreEmpty:
        return "The Warehouse  can not be empty!  ";
    case TeardownStoreEmpty:
        return "The Warehouse  can not be empty! ";
    case AssemblingGoodsEmpty:
        return "The Assembling goods  can not be empty! ";
    case TeardownGoodsEmpty:
        return "The Teardown Goods  can not be empty! ";
    case AssemblingQuantityEmpty:
        return "The Quantity of assembled  can not be empty! ";
    case TeardownQuantityEmpty:
        return "The Quantity of teardowned  can not be empty!  ";
    case AssemblingQuantityZero:
        return "Quantity of finished product can not be 0!";
    case TeardownQuantityZero:
        return "Quantity of  teardowned can not be 0!";
    case CountStoreEmpty:
        return "Check-Warehouse can not be empty! ";
    case CountNotAudited:
        return "The Bill has not audited,unable to anti-audit!";
    case CheckNoEmpty:
        return "The check bill No. can not be empty!";
    case CheckAlreadyAudited:
        return "The check bill %1 has been audited: the counts entered for it can no longer "
               "change.";
    case NoCountsEntered:
        return "No stock-taking data record of this bill was found, please input the "
               "stock-taking data first(In Input Quantity Bill( second method)). ";
    case CountsNotAudited:
        return "Some bill in this Input Quantity Bill( second method)  haven't  been "
               "audited,please get audited firstly.";
    case CountsChangedMeanwhile:
        return "The counts of this check changed since they were totalled; total them again.";
    case CountAuditDeclined:
        return "Errors found, Auditing aborted";
    case MoneyFromSourceUnAudit:
        return "The bill is generated from the bill %1, which still refers to it: unable to "
               "anti-audit!";
    case FilterColumnInvalid:
        return "The condition's column %1 is not a column name.";
    case FilterNotANumber:
        return "You did not input figure! Please input figure! ";
    case FilterDateInvalid:
        return "Plese input beginning-ending Date";
    case FilterOperatorMissing:
        return "Please choose the Comparison code! ";
    case StatementNotSingle:
        return "A stored statement is one SELECT statement; it can not hold another after a "
               "semicolon.";
    case StatementSyntax:
        return "SQL语句有语法错!";
    case StatementSaveFailed:
        return "保存数据失败！";
    case StatementDeleteFailed:
        return "删除数据失败！";
    case ReportDateMissing:
        return "%1";
    case TemplateNameTooLong:
        return "The name \"%1\" is longer than %2 characters.";
    case TemplateNameTaken:
        return "This window already has a print template named \"%1\".";
    case TemplateGone:
        return "The print template %1 no longer exists.";
    case SystemTemplateNoRename:
        return "System administrator's data can not be rename! ";
    case SystemTemplateNoDelete:
        return "System administrator's data can not be deleted! ";
    case SystemDataNoDelete:
        return "System administrator's data can not be deleted!";
    case InUseNoDelete:
        return "The data has set up the business relation, it can not be deleted.";
    case InUseNoDeleteCategory:
        return "The data has set up the business relation, it can not be deleted. ";
    case NameEmpty:
        return "The name can not be empty!";
    case SameCodeExists:
        return "Saving the data has failed , The same code  exists .";
    case ParentCategoryGone:
        return "The parent category no longer exists.";
    case CategoryGone:
        return "The category no longer exists.";
    case CategoryHasChildren:
        return "The crunode comprises subordinate crunode ,it can not be deleted!";
    case CategoryBelowItself:
        return "A category can not be moved below itself.";
    case NoModuleStatement:
        return "Cannot find the SQl sentense of this module!";
    case NoModuleKey:
        return "The SQl sentense of this module did not set key!";
    case NoOrganisation:
        return "请在本单位信息中设置机构标志";
    case PriceNotNumber:
        return "%1: the %2 \"%3\" is not a number.";
    case PriceNegative:
        return "%1: the %2 can not be negative.";
    case PriceChangedMeanwhile:
        return "%1: the %2 was changed by another user meanwhile (now %3).";
    case CodeEmpty:
        return "The code can not be empty!";
    case OperatorNameEmpty:
        return "The name can not be empty";
    case PasswordMismatch:
        return "The password is not consistent with the affirmed password!";
    case SameCodeSaving:
        return "saving data has failed. The same code exists!";
    case OldPasswordWrong:
        return "The old password you input is wrong!";
    case NewPasswordMismatch:
        return "The new password and the confirm password are different!";
    case LogBeginDateMissing:
        return "Plear choose the beginning date!";
    case AdministratorHasAllRights:
        return "The system's  administrator has all the authority. he need not to be "
               "authorized!";
    case OnlySystemAdministrator:
        return "Only system administrator can use this function!";
    case NoFieldDictionary:
        return "Cannot find the DD of this module!";
    }
    return "";
}

// %1 ... %9 replaced in one pass, so an argument holding "%2" stays as it is.
QString filledIn(const QString& text, const QStringList& args)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (text[i] == u'%' && n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

QString RefusalText(Refused::Code code)
{
    return QCoreApplication::translate("Refusal", textOf(code));
}

bool RefusalIsError(Refused::Code code)
{
    using namespace Refused;
    switch (code) {
    case SystemDataNoDelete:
    case PurchaseTypeMissing:
    case SalesTypeMissing:
    case NoModuleStatement:
    case NoModuleKey:
    case NoFieldDictionary:
    case OnlySystemAdministrator:
    case SameCodeSaving:
    case OldPasswordWrong:
    case NewPasswordMismatch:
        return true;
    default:
        return false;
    }
}

Refusal::Refusal(Refused::Code code, QStringList args)
    : std::runtime_error(filledIn(RefusalText(code), args).toStdString()), m_code(code),
      m_args(std::move(args))
{
}

QString Refusal::message() const
{
    return filledIn(RefusalText(m_code), m_args);
}
