/*
 * The barcode label window keeps its label rows in m_list. Goods are added by typed code or
 * through the goods picker, shown through LabelListModel in dbgList, then printed or exported.
 * Printing and the Excel and text exports send failures through attempt, so label-list refusals
 * appear as hints and other exceptions as failures; the scale export has a handler of its own.
 * After each change to m_list the model's listChanged is called so the grid shows the new rows.
 * Each export prepares or checks the list before asking for a file with askSaveFileName, where an
 * empty name means cancelled.
 */
#include "ui/basedata/printbarcode.h"

#include "labels/labelfiles.h"
#include "labels/labellist.h"
#include "labels/labelrefusal.h"
#include "labels/scalefiles.h"
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "ui/basedata/goodswindows.h"
#include "ui/basedata/labellistmodel.h"
#include "ui/basedata/scaletypedialog.h"
#include "ui/framework/buttons.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Runs `work`; a refusal of the label list is shown as a hint, anything else as
// a failure. False when it threw.
bool attempt(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const LabelRefusal& refusal) {
        ShowHintBox(refusal.message());
    } catch (const std::exception& failure) {
        ShowFailure(failure);
    }
    return false;
}

// How the scale export ends, in a box of its own caption.
void showScaleOutcome(const QString& text)
{
    Messages::show({Messages::Kind::Hint, TfrmPrintBarcode::tr("提示"), text});
}

} // namespace

// Enter in the search field and "Chose" both run AddTyped, and "Import" runs ExportExcel. The grid
// selects one whole row at a time, and DeleteLine works on that current row.
TfrmPrintBarcode::TfrmPrintBarcode(QWidget* parent)
    : TfrmRootDialog(QStringLiteral("frmPrintBarcode"), parent), edtSearch(new QLineEdit(this)),
      btChose(namedButton(this, QStringLiteral("btChose"), tr("Chose"))),
      btDeleteLine(namedButton(this, QStringLiteral("btDeleteLine"), tr("Delete line"))),
      btPrint(namedButton(this, QStringLiteral("btPrint"), tr("Print"))),
      btImport(namedButton(this, QStringLiteral("btImport"), tr("Import"))),
      btExport(namedButton(this, QStringLiteral("btExport"), tr("Export"))),
      btExportElectronic(
          namedButton(this, QStringLiteral("btExportElectronic"), tr("Export Electronic"))),
      btExit(namedButton(this, QStringLiteral("btExit"), tr("Exit"))),
      dbgList(new QTableView(this)), m_list(NewLabelList()),
      m_model(new LabelListModel(m_list, this))
{
    setWindowTitle(tr("Print barcode"));
    resize(900, 500);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(tr("输入编号或名称按回车"));
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setModel(m_model);
    dbgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgList->horizontalHeader()->setStretchLastSection(true);
    // With a menu set, the print button opens the menu instead of acting on a plain click.
    btPrint->setMenu(suiPrintMenu());

    auto* search = new QHBoxLayout;
    search->addWidget(edtSearch, 1);
    search->addWidget(btChose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(dbgList, 1);
    layout->addLayout(
        buttonRow({btDeleteLine, btPrint, btImport, btExport, btExportElectronic, btExit}));

    OnEnterKey(edtSearch, [this] { AddTyped(); });
    connect(btChose, &QPushButton::clicked, this, &TfrmPrintBarcode::AddTyped);
    connect(btDeleteLine, &QPushButton::clicked, this, &TfrmPrintBarcode::DeleteLine);
    connect(btImport, &QPushButton::clicked, this, &TfrmPrintBarcode::ExportExcel);
    connect(btExport, &QPushButton::clicked, this, &TfrmPrintBarcode::ExportTextFiles);
    connect(btExportElectronic, &QPushButton::clicked, this, &TfrmPrintBarcode::ExportScaleFile);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintBarcode::IniForm()
{
    // AddGoods pre-increments m_additions, so after IniForm the first goods added passes 2 and the
    // next one passes 3.
    m_additions = 1;
    FillPrintMenu();
}

bool TfrmPrintBarcode::CanPrint() const
{
    // Printing is offered only when at least one label row exists.
    return m_list.rowCount() > 0;
}

std::optional<ReportData> TfrmPrintBarcode::PrintData()
{
    // The RecordSet lives in a shared_ptr kept in data.owned, so data.rows stays valid as long as
    // the returned ReportData does. A failure while building the rows returns no data.
    auto labels = std::make_shared<RecordSet>();
    if (!attempt([&] { *labels = LabelRows(m_list); }))
        return std::nullopt;
    ReportData data;
    data.rows = labels.get();
    data.owned << labels;
    return data;
}

ReportTemplate TfrmPrintBarcode::DefaultPrintTemplate()
{
    return DefaultLabelTemplate(tr("Print barcode"));
}

void TfrmPrintBarcode::PrintMenuClick(QAction* item)
{
    // No labels, nothing to print or design; a list at fault is told first.
    if (m_list.rowCount() == 0 || !attempt([this] { CheckLabelList(m_list); }))
        return;
    // The grid is disabled while the base class runs the chosen print or design action, so its
    // rows cannot be edited meanwhile. It is enabled again afterwards.
    dbgList->setEnabled(false);
    TfrmRootDialog::PrintMenuClick(item);
    dbgList->setEnabled(true);
}

void TfrmPrintBarcode::AddTyped()
{
    // A goods found for the typed text is added at once. Otherwise the goods picker opens,
    // prefilled with the text as both code and name. When Attempt reports failure, nothing is
    // added.
    const QString typed = edtSearch->text();
    std::optional<QString> goodsNo;
    if (!Attempt([&] { goodsNo = FindLabelGoods(mainConnection(), typed); }))
        return;
    if (goodsNo)
        AddGoods(*goodsNo);
    else
        chooseGoods(typed);
}

void TfrmPrintBarcode::chooseGoods(const QString& typed)
{
    TfrmSelectGoods chooser(this);
    chooser.strCodeFieldValue = typed;
    chooser.strNameFieldValue = typed;
    // The picker offers only goods whose StopFlag is null or 0. Each goods it reports through
    // recordChosen is added with AddGoods while exec blocks.
    chooser.strWhereSelect = SqlCondition{QStringLiteral("(COALESCE(StopFlag, 0) = 0)"), {}};
    connect(&chooser, &TfrmSelect::recordChosen, this,
            [this](const QString& goodsNo) { AddGoods(goodsNo); });
    chooser.exec();
}

void TfrmPrintBarcode::AddGoods(const QString& goodsNo)
{
    int row = -1;
    if (!Attempt([&] { row = AppendLabelGoods(mainConnection(), m_list, goodsNo, ++m_additions); }))
        return;
    if (row < 0)
        return; // deleted by another user since it was found
    // After a successful append the model is told of the change, the new row's Num cell becomes
    // current and the search field is cleared for the next code.
    m_model->listChanged();
    dbgList->setCurrentIndex(m_model->index(row, LabelListModel::columnOf(QStringLiteral("Num"))));
    edtSearch->clear();
}

void TfrmPrintBarcode::DeleteLine()
{
    const int row = dbgList->currentIndex().row();
    // Does nothing without a current row (row -1) or with an index past the list.
    if (row < 0 || row >= m_list.rowCount())
        return;
    m_list.removeRow(row);
    m_model->listChanged();
    // The same position stays selected, or the last row when the removed one was last. For
    // example, with 3 rows, deleting row 2 leaves 2 rows and selects min(2, 1) = 1.
    if (m_list.rowCount() > 0)
        dbgList->selectRow(std::min(row, m_list.rowCount() - 1));
}

void TfrmPrintBarcode::ExportExcel()
{
    RecordSet rows;
    // The rows are built before the save dialog, so a list that is refused never opens it. The
    // chosen name passes through ExcelLabelFileName before writing, and no default suffix is set
    // here.
    if (!attempt([&] { rows = ExcelLabelRows(m_list); }))
        return;
    const QString chosen = askSaveFileName(tr("Import"), tr("Excel Files(*.xlsx)"), QString());
    if (!chosen.isEmpty())
        attempt([&] { WriteExcelLabelFile(ExcelLabelFileName(chosen), rows); });
}

void TfrmPrintBarcode::ExportTextFiles()
{
    if (!attempt([this] { CheckLabelList(m_list); }))
        return;
    const QString chosen =
        askSaveFileName(tr("Export"), tr("Text files (*.txt)"), QStringLiteral("txt"));
    if (chosen.isEmpty())
        return;
    int labels = 0;
    // Only the folder of the chosen file is used. The hint shows the count WriteLabelTextFiles
    // returns.
    if (attempt([&] { labels = WriteLabelTextFiles(QFileInfo(chosen).absolutePath(), m_list); }))
        ShowHintBox(tr("Total export") + QString::number(labels) + u' ');
}

void TfrmPrintBarcode::ExportScaleFile()
{
    // An empty list or a failed scale-code check stops before the scale type dialog opens.
    if (m_list.rowCount() == 0 || !attempt([this] { CheckScaleCodes(m_list); }))
        return;
    TfrmOutChengType types(this);
    types.exec();
    const ScaleFormat format = types.chosenFormat();
    const QString suffix = ScaleFileSuffix(format);
    // A suffix of "txt" gives the text-file filter. Any other suffix s gives "Files (*.s)".
    const QString filter =
        suffix == QLatin1String("txt") ? tr("Text files (*.txt)") : tr("Files (*.%1)").arg(suffix);
    const QString path = askSaveFileName(tr("Save the export files"), filter, suffix);
    if (path.isEmpty())
        return;
    try {
        WriteScaleFile(path, m_list, format);
        showScaleOutcome(tr("导出电子秤数据成功！"));
    } catch (const LabelRefusal& refusal) {
        // A NoRecordFormat refusal goes to the scale outcome box, other refusals to a plain hint,
        // and other exceptions to the failure display.
        if (refusal.reason() == LabelRefusal::Reason::NoRecordFormat)
            showScaleOutcome(refusal.message());
        else
            ShowHintBox(refusal.message());
    } catch (const std::exception& failure) {
        ShowFailure(failure);
    }
}

QString TfrmPrintBarcode::askSaveFileName(const QString& title, const QString& filter,
                                          const QString& defaultSuffix)
{
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // Gives an empty string when the dialog is rejected or returns no file. QFileDialog adds
    // defaultSuffix when the typed name has none, and an empty suffix adds nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void registerLabelWindows()
{
    // Registered under its class name, like the partner windows.
    WindowRegistry::add(QStringLiteral("TfrmPrintBarcode"),
                        [](QWidget* parent) { return new TfrmPrintBarcode(parent); });
}
