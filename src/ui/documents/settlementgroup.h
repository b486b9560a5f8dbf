#pragma once

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QWidget;
class RecordSet;

// The settlement options of an order (SettleTypeFlag): settle by stock only (1),
// by an advance payment (2), or by stock and payment at once (3); none checked
// is 0. Checking one unchecks the others, each needs its right on the window
// ("bGoods", "bMoney", "bGoodsNMoney"), and the advance and account controls
// follow the choice. The group is enabled only while the order is edited.
class SettlementGroup : public QGroupBox
{
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* preAmount;    // the advance (PreAmount)
        QList<QWidget*> advance; // shown with the advance: its label
        QLineEdit* accountName;  // the settlement account (RePayName)
        QList<QWidget*> account; // its label and "..." button
    };
    SettlementGroup(const QString& moduleNo, const QStringList& captions, Controls controls,
                    QWidget* parent = nullptr);

    QCheckBox* chkSelectStore;
    QCheckBox* chkSelectPay;
    QCheckBox* chkSelectPayNStore;

    // The order's master row, written by the choices.
    void setMaster(RecordSet* master) { m_master = master; }
    // Shows the master's SettleTypeFlag.
    void load();
    void setEditable(bool editable);
    int settleType() const;

private:
    void boxClicked(QCheckBox* box, int type, const char* right, bool checked);
    void showControls(int type);

    QString m_moduleNo;
    Controls m_controls;
    RecordSet* m_master = nullptr;
};
