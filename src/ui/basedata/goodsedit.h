#pragma once

#include "basedata/goods.h"
#include "ui/framework/rootset.h"

#include <QByteArray>

class GoodsBarCodesPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

// The goods edit dialog: the JBGoods columns on the pages "Basic Info", "Other
// Price", "Other Info" and "Goods Combine" (shown for assembled goods), the
// photo, and the component lines. Saving goes through SaveGoods, so its checks
// and messages hold; a refused save keeps the dialog open with what was typed.
class TfrmGoodsEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmGoodsEdit(QWidget* parent = nullptr);

    QTabWidget* pgcGoods;
    QComboBox* cmbGoodsType;
    QComboBox* cmbBrand;
    QPushButton* btAddBrand;
    QTableWidget* dbgCombine;
    GoodsBarCodesPanel* pnlBarCodes;
    QLabel* imgPicture;
    QPushButton* btAddPhoto;
    QPushButton* btDelPhoto;

    // The editor bound to `column`, nullptr when none is.
    QWidget* editorOf(const QString& column) const;

    void IniForm() override;
    bool SaveData() override;
    // Adds a component line for the goods; refused when it is listed already.
    bool AddComponent(const QString& goodsNo);
    void DeleteComponentLine();
    void LoadPicture(const QString& fileName);
    void ClearPicture();

protected:
    // The picture file to load; empty = cancelled.
    virtual QString pictureFileName();

private:
    QLineEdit* addLine(QWidget* page, const QString& caption, const QString& column);
    void bind(QWidget* editor, const QString& column);
    void fillChoices();
    void loadExtras();
    void showPicture();
    void chooseComponents();
    std::optional<ColumnValues> collectValues();
    std::optional<QList<GoodsComponent>> collectComponents();
    void focusColumn(const QString& column);

    QList<std::pair<QWidget*, QString>> m_editors;
    QByteArray m_picture;
    bool m_pictureChanged = false;
};
