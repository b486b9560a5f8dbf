/*
 * Keeps the three settlement check boxes exclusive and writes the choice into SettleTypeFlag of
 * the master's row 0, clearing PreAmount and the account fields that the new choice does not keep.
 * load() reads the flag back, and setEditable() switches the group on or off; both pass the type
 * to showControls(). showControls() enables the advance controls for type 2 and the account
 * controls for types 2 and 3. Checking a box first tests the operator's right for the module, and
 * a refused box is unchecked again. Choices write nothing until setMaster() has given a row set.
 */
#include "ui/documents/settlementgroup.h"
#include "base/refusal.h"
#include "book/session.h"
#include "ui/framework/tdmfm.h"

#include "common/rights.h"
#include "sql/recordset.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace
{

// A missing master makes every write a no-op, so the boxes still work before setMaster().
void setField(RecordSet* master, const char* field, const QVariant& value)
{
    if (master)
        master->setValueIfPresent(0, QLatin1String(field), value);
}

} // namespace

SettlementGroup::SettlementGroup(const QString& moduleNo, const QStringList& captions,
                                 Controls controls, QWidget* parent)
    : QGroupBox(parent), chkSelectStore(new QCheckBox(captions.value(0), this)),
      chkSelectPay(new QCheckBox(captions.value(1), this)),
      chkSelectPayNStore(new QCheckBox(captions.value(2), this)), m_moduleNo(moduleNo),
      m_controls(std::move(controls))
{
    setObjectName(QStringLiteral("grbSelectType"));
    chkSelectStore->setObjectName(QStringLiteral("chkSelectStore"));
    chkSelectPay->setObjectName(QStringLiteral("chkSelectPay"));
    chkSelectPayNStore->setObjectName(QStringLiteral("chkSelectPayNStore"));
    auto* row = new QHBoxLayout(this);
    for (QCheckBox* box : {chkSelectStore, chkSelectPay, chkSelectPayNStore})
        row->addWidget(box);
    connect(chkSelectStore, &QCheckBox::clicked, this,
            [this](bool on) { boxClicked(chkSelectStore, 1, "bGoods", on); });
    connect(chkSelectPay, &QCheckBox::clicked, this,
            [this](bool on) { boxClicked(chkSelectPay, 2, "bMoney", on); });
    connect(chkSelectPayNStore, &QCheckBox::clicked, this,
            [this](bool on) { boxClicked(chkSelectPayNStore, 3, "bGoodsNMoney", on); });
    // The group starts disabled, with the advance and account controls locked, until
    // setEditable(true).
    setEnabled(false);
    showControls(0);
}

// The first checked box in the order stock, pay, both decides the type; none checked gives 0.
int SettlementGroup::settleType() const
{
    if (chkSelectStore->isChecked())
        return 1;
    if (chkSelectPay->isChecked())
        return 2;
    return chkSelectPayNStore->isChecked() ? 3 : 0;
}

void SettlementGroup::load()
{
    // No master, an empty master or a master without the SettleTypeFlag column reads as 0, which
    // leaves all three boxes unchecked.
    const int type =
        m_master && m_master->rowCount() > 0 && m_master->hasField(QStringLiteral("SettleTypeFlag"))
            ? m_master->value(0, QStringLiteral("SettleTypeFlag")).toInt()
            : 0;
    chkSelectStore->setChecked(type == 1);
    chkSelectPay->setChecked(type == 2);
    chkSelectPayNStore->setChecked(type == 3);
    // A disabled group keeps the dependent controls locked even when the stored flag is 2 or 3.
    showControls(isEnabled() ? type : 0);
}

void SettlementGroup::setEditable(bool editable)
{
    setEnabled(editable);
    showControls(editable ? settleType() : 0);
}

void SettlementGroup::showControls(int type)
{
    const bool advance = type == 2;
    const bool account = type == 2 || type == 3;
    m_controls.preAmount->setEnabled(advance);
    for (QWidget* w : m_controls.advance)
        w->setEnabled(advance);
    m_controls.accountName->setEnabled(account);
    for (QWidget* w : m_controls.account)
        w->setEnabled(account);
}

void SettlementGroup::boxClicked(QCheckBox* box, int type, const char* right, bool checked)
{
    // Only checking is tested against the right; unchecking always goes through. A refusal returns
    // before the master is written.
    if (checked && !CurrentOperatorMay(mainSession(), m_moduleNo, QLatin1String(right))) {
        ShowHintBox(RefusalText(Refused::NotAuthorized));
        box->setChecked(false);
        return;
    }
    for (QCheckBox* other : {chkSelectStore, chkSelectPay, chkSelectPayNStore})
        if (other != box)
            other->setChecked(false);
    // Unchecking a box writes 0. For example, unchecking pay (type 2) writes 0 and clears both the
    // advance and the account.
    const int now = checked ? type : 0;
    setField(m_master, "SettleTypeFlag", now);
    // Only an advance payment keeps an advance; only a payment keeps an account.
    if (now != 2) {
        m_controls.preAmount->clear();
        setField(m_master, "PreAmount", QVariant());
    }
    // The account is cleared whenever the new type is neither 2 nor 3, except when the stock box
    // is being unchecked. For example, checking stock (type 1, now 1) clears it, while unchecking
    // stock (now 0) keeps it.
    if (now != 2 && now != 3 && (checked || type != 1)) {
        m_controls.accountName->clear();
        setField(m_master, "RePayType", QVariant());
        setField(m_master, "RePayName", QString());
    }
    // Checking pay empties the advance editor even though the block above skipped type 2; the
    // master's PreAmount is left as it was.
    if (checked && type == 2)
        m_controls.preAmount->clear();
    showControls(now);
}
