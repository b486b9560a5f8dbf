/*
 * Client windows: the editor, the list and the chooser. The editor adds its fields in display
 * order and fills the level combo before the base initialization runs. The list and the chooser
 * share the master-window setup, and both restrict rows with a filter built from the session user.
 * The client-type tree is shown beside them. The list also gets an analysis menu of sales and
 * receivable reports.
 */
#include "ui/basedata/client.h"
#include "book/session.h"
#include "ui/basedata/analysismenu.h"
#include "ui/basedata/masterwindows.h"
#include "ui/framework/tdmfm.h"

#include "common/rights.h"
#include "ui/basedata/partnertypes.h"
#include "ui/framework/context.h"

#include <QComboBox>

TfrmClientEdit::TfrmClientEdit(QWidget* parent)
    : TfrmPartnerEdit(QStringLiteral("frmClientEdit"), tr("Client Edit"), ClientTable(), parent),
      cmbClientLevel(new QComboBox(this))
{
    addText(tr("Code"), QStringLiteral("ClientCode"), 20);
    addText(tr("Name"), QStringLiteral("ClientName"));
    // The type picker opens a TfrmClientTpye parented to this editor, and the seller picker uses
    // PickEmployee with true.
    addPicker(tr("Client Type"), QStringLiteral("TypeNo"), QStringLiteral("TypeName"),
              [this] { return PickCategory(new TfrmClientTpye(this)); });
    addPicker(tr("Seller"), QStringLiteral("EmployeeNo"), QStringLiteral("EmployeeName"),
              [] { return PickEmployee(true); });
    // TypeNo is marked as the category field of the record.
    setCategoryPicker(QStringLiteral("TypeNo"));
    addEditor(tr("Client Level"), cmbClientLevel, QStringLiteral("ClientLevelNo"));
    addContactFields(QStringLiteral("TelePhone"));
    addText(tr("Legal "), QStringLiteral("LegMan"), 50);
    addNumber(tr("Credit Days"), QStringLiteral("SDayMax"));
    addNumber(tr("Credit Amount"), QStringLiteral("SAmountMax"));
    addTradeTerms(tr("Sales price %1"));
    addText(tr("Bank"), QStringLiteral("BankNo"), 50);
    addText(tr("Bank ID"), QStringLiteral("BankAccount"), 50);
    addNumber(tr("Initial Receivable"), QStringLiteral("PreAmount"));
    addFlag(tr("New Client"), QStringLiteral("NewFlag"));
    addFlag(tr("Not used"), QStringLiteral("StopFlag"));
    addText(tr("Memo"), QStringLiteral("Memo"), 200);
}

void TfrmClientEdit::IniForm()
{
    // Level choices are keyed by ClientLevelNo and shown by LevelName, in LevelCode order. They
    // are filled before the base IniForm so the combo already has its items when the base runs.
    FillKeyedChoice(cmbClientLevel,
                    QStringLiteral("SELECT ClientLevelNo, LevelName FROM JBClientLevel "
                                   "ORDER BY LevelCode"));
    TfrmPartnerEdit::IniForm();
}

TfrmClientInfo::TfrmClientInfo(QWidget* parent)
    : TfrmRootBaseInfo(QStringLiteral("frmClientInfo"), parent)
{
    SetUpMasterList(*this,
                    {tr("Client"), QStringLiteral("SQLClient"), QStringLiteral("JBClient"),
                     QStringLiteral("ClientCode"), QStringLiteral("ClientName")},
                    new TfrmClientEdit);
    // The visibility filter is built once, when the window is built, from the session's user
    // number and code.
    strWhere = ClientRightFilter(mainConnection(), mainSession().user.strUserNo,
                                 mainSession().user.strUserCode);
    setTypeTable(ClientTypeTable(), tr("Client Type"), false);
    // A "-" entry becomes a separator, so the reports fall into four groups.
    SetUpAnalysisMenu(*this,
                      {QStringLiteral("Sales order summary"), QStringLiteral("Sales order list"),
                       QStringLiteral("Sales return order summary"),
                       QStringLiteral("Sales return order lsit"), QStringLiteral("-"),
                       QStringLiteral("Sales bill summary"), QStringLiteral("Sales bill list"),
                       QStringLiteral("-"), QStringLiteral("Client sales summary"),
                       QStringLiteral("Client sales list"),
                       QStringLiteral("Client sales gross profit summary"), QStringLiteral("-"),
                       QStringLiteral("Receivable summary"), QStringLiteral("Receivable list"),
                       QStringLiteral("Sales un-gathering bill")});
}

TfrmSelectClient::TfrmSelectClient(QWidget* parent)
    : TfrmSelect(QStringLiteral("frmSelectClient"), parent)
{
    SetUpMasterSelect(*this,
                      {tr("Choose client"), QStringLiteral("SQLSelectClient"),
                       QStringLiteral("JBClient"), QStringLiteral("ClientCode"),
                       QStringLiteral("ClientName")},
                      QStringLiteral("frmClientInfo"));
    // The chooser uses the same SQL name as the client list and the same client editor.
    AddEditSQL = QStringLiteral("SQLClient");
    // The same visibility filter as the list, applied to the chooser's rows.
    strWhereSelect = ClientRightFilter(mainConnection(), mainSession().user.strUserNo,
                                       mainSession().user.strUserCode);
    setTypeTable(ClientTypeTable(), tr("Client Type"), false);
    setRootSetForm(new TfrmClientEdit);
}
