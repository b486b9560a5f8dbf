/*
 * Shows and edits the open book's automatic backup schedule. The constructor builds the form and
 * calls load, which reads any stored schedule over the main connection and copies it into the
 * widgets. OK checks that the current user is a system operator, validates the path through
 * checkedPath and gathers the widgets into a fresh Schedule. That schedule is stored for the open
 * book's database, and the dialog closes only when the store succeeds. The weekday combo carries a
 * one-bit value per day, which load and okClick use to map to and from backNum.
 */
#include "ui/shell/autobackupdialog.h"
#include "book/session.h"

#include "common/rights.h"
#include "shell/autobackup.h"
#include "sql/connection.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <exception>

TfrmAutoBackUp::TfrmAutoBackUp(QWidget* parent)
    : TfrmRoot(QStringLiteral("frmAutoBackUp"), parent), dtpBackTime(new QTimeEdit(this)),
      edtPath(new QLineEdit(this)), btnBrowse(new QPushButton(QStringLiteral("......."), this)),
      rbEveryDay(new QRadioButton(tr("Every Day"), this)),
      rbEveryWeek(new QRadioButton(tr("Every Week"), this)), grpWeekDay(new QGroupBox(this)),
      cbWeekDay(new QComboBox(grpWeekDay)), chkStop(new QCheckBox(tr("Stop"), this)),
      btnOK(new QPushButton(tr("OK"), this)), btnCancel(new QPushButton(tr("Cacel"), this))
{
    setWindowTitle(tr("Auto BackUp"));
    dtpBackTime->setObjectName(QStringLiteral("dtpBackTime"));
    dtpBackTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edtPath->setObjectName(QStringLiteral("edtPath"));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    rbEveryDay->setObjectName(QStringLiteral("rbEveryDay"));
    rbEveryWeek->setObjectName(QStringLiteral("rbEveryWeek"));
    grpWeekDay->setObjectName(QStringLiteral("grpWeekDay"));
    cbWeekDay->setObjectName(QStringLiteral("cbWeekDay"));
    chkStop->setObjectName(QStringLiteral("chkStop"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    static const char* const days[] = {QT_TR_NOOP("Sunday"),   QT_TR_NOOP("Monday"),
                                       QT_TR_NOOP("Tuesday"),  QT_TR_NOOP("Wednesday"),
                                       QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),
                                       QT_TR_NOOP("Saturday")};
    // Each day's item data is a single bit: Sunday 1, Monday 2, through Saturday 64 (1 << 6). load
    // looks the stored backNum up among these values, and okClick saves the chosen one.
    for (int i = 0; i < 7; ++i)
        cbWeekDay->addItem(tr(days[i]), 1 << i);
    (new QHBoxLayout(grpWeekDay))->addWidget(cbWeekDay);

    auto* path = new QHBoxLayout;
    path->addWidget(edtPath);
    path->addWidget(btnBrowse);
    auto* type = new QHBoxLayout;
    type->addWidget(rbEveryDay);
    type->addWidget(rbEveryWeek);
    auto* form = new QFormLayout;
    form->addRow(tr("Back Time"), dtpBackTime);
    form->addRow(tr("Path"), path);
    form->addRow(type);
    form->addRow(grpWeekDay);
    form->addRow(chkStop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(btnBrowse, &QPushButton::clicked, this, &TfrmAutoBackUp::browse);
    connect(rbEveryDay, &QRadioButton::clicked, this, &TfrmAutoBackUp::typeChanged);
    connect(rbEveryWeek, &QRadioButton::clicked, this, &TfrmAutoBackUp::typeChanged);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAutoBackUp::okClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // load runs after every widget exists and every signal is connected, because it fills all of
    // them.
    load();
}

void TfrmAutoBackUp::load()
{
    AutoBackup::Schedule schedule;
    // A failed read is reported but does not stop the dialog, and an empty optional (no stored
    // schedule) gives the same result: the widgets show the defaults of a fresh Schedule.
    try {
        schedule = AutoBackup::read(mainConnection()).value_or(AutoBackup::Schedule{});
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    // A missing or invalid time shows as midnight.
    dtpBackTime->setTime(schedule.backTime.isValid() ? schedule.backTime : QTime(0, 0));
    edtPath->setText(schedule.pathFile);
    const bool weekly = schedule.backType == AutoBackup::EveryWeek;
    rbEveryDay->setChecked(!weekly);
    rbEveryWeek->setChecked(weekly);
    grpWeekDay->setEnabled(weekly);
    // A backNum that is not one of the seven single-bit values, such as 0 or a combination like 3,
    // is not found, so the combo falls back to its first item, Sunday.
    const int day = cbWeekDay->findData(schedule.backNum);
    cbWeekDay->setCurrentIndex(day < 0 ? 0 : day);
    // The check box is the inverse of schedule.used: checked means the schedule is stopped.
    chkStop->setChecked(!schedule.used);
}

void TfrmAutoBackUp::browse()
{
    // The dialog opens at the typed path; the default suffix appends ".dat" when the chosen name
    // has none.
    QFileDialog dialog(this, tr("保存备份文件"), edtPath->text(), tr("数据备份文件 (*.dat)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() == QDialog::Accepted)
        edtPath->setText(dialog.selectedFiles().value(0));
}

void TfrmAutoBackUp::typeChanged()
{
    grpWeekDay->setEnabled(rbEveryWeek->isChecked());
    // Any change of type resets the day to Sunday, so a daily schedule is saved with backNum 1.
    cbWeekDay->setCurrentIndex(0);
}

QString TfrmAutoBackUp::checkedPath()
{
    const QString path = edtPath->text().trimmed();
    // Empty and MissingFolder reject the path outright. NoFolder asks whether to use the default
    // backup directory, and on yes the path is returned exactly as typed.
    switch (AutoBackup::checkPath(path)) {
    case AutoBackup::PathProblem::Empty:
        ShowHintBox(tr("请输入备份路径名！"));
        return {};
    case AutoBackup::PathProblem::NoFolder:
        if (!AskYesNo(tr("你没有选择路径，系统将保存到默认的数据库备份目录，是否继续？"),
                      tr("提示")))
            return {};
        break;
    case AutoBackup::PathProblem::MissingFolder:
        ShowErrorBox(tr("您输入的文件路径不存在！"));
        return {};
    case AutoBackup::PathProblem::None:
        break;
    }
    return path;
}

void TfrmAutoBackUp::okClick()
{
    // The rights check runs before validation, so a user who is not an operator sees no path
    // messages.
    if (!IsSystemOperator(mainConnection(), mainSession().user.strUserNo)) {
        ShowHintBox(tr("Only system administrator can use this function!"));
        return;
    }
    AutoBackup::Schedule schedule;
    // An empty result means checkedPath has already told the operator why, so nothing is stored.
    schedule.pathFile = checkedPath();
    if (schedule.pathFile.isEmpty())
        return;
    schedule.backTime = dtpBackTime->time();
    schedule.backType = rbEveryWeek->isChecked() ? AutoBackup::EveryWeek : AutoBackup::EveryDay;
    // backNum is saved for daily schedules too, holding whichever day the combo shows.
    schedule.backNum = cbWeekDay->currentData().toInt();
    schedule.used = !chkStop->isChecked();
    // When the store fails, the dialog stays open with the typed values, so the operator can try
    // again.
    try {
        AutoBackup::store(mainConnection(), mainSession().book.strDBName, schedule);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void registerAutoBackupWindow()
{
    // The factory builds a new dialog each time the registry entry is used.
    WindowRegistry::add(QStringLiteral("TfrmAutoBackUp"),
                        [](QWidget* parent) { return new TfrmAutoBackUp(parent); });
}
