#pragma once

#include "sql/recordset.h"
#include "ui/framework/rootbases.h"

class LabelListModel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Print barcode": goods gathered with a number of labels each, printed
// through the print templates of module "frmPrintBarcode" one label per row of
// LabelRows (labels/labellist.h), and written out for label software (an Excel
// workbook, three text files) and for electronic scales.
class TfrmPrintBarcode : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintBarcode(QWidget* parent = nullptr);

    QLineEdit* edtSearch;
    QPushButton* btChose;
    QPushButton* btDeleteLine;
    QPushButton* btPrint;
    QPushButton* btImport;
    QPushButton* btExport;
    QPushButton* btExportElectronic;
    QPushButton* btExit;
    QTableView* dbgList;

    const RecordSet& list() const { return m_list; }

    void IniForm() override;
    bool CanPrint() const override;
    std::optional<ReportData> PrintData() override;
    ReportTemplate DefaultPrintTemplate() override;

    // "Chose" and Enter in the search field: the goods of the typed code or
    // barcode, else those chosen in the goods picker.
    void AddTyped();
    // Adds a goods by its key with one label (what the goods picker sends).
    void AddGoods(const QString& goodsNo);
    void DeleteLine();
    // "Import": the labels as an Excel workbook for label software.
    void ExportExcel();
    // "Export": Style.txt, Price.txt and BarCode.txt in a chosen folder.
    void ExportTextFiles();
    // "Export Electronic": the price-look-up file of an electronic scale.
    void ExportScaleFile();

protected:
    void PrintMenuClick(QAction* item) override;
    // The save dialog; an empty name when it was cancelled.
    virtual QString askSaveFileName(const QString& title, const QString& filter,
                                    const QString& defaultSuffix);

private:
    void chooseGoods(const QString& typed);

    RecordSet m_list;
    LabelListModel* m_model;
    int m_additions = 1;
};

// Makes the menu open the barcode window.
void registerLabelWindows();
