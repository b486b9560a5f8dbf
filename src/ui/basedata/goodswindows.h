#pragma once

#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"
#include "ui/framework/roottypebase.h"

// The goods list: JBGoods with the goods category tree, the quick search and the
// "Analysis" menu; the cost price is masked for operators without the right to
// see it. Deleting goes through DeleteGoods (components, barcodes and empty stock
// rows go with the goods).
class TfrmGoodsInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmGoodsInfo(QWidget* parent = nullptr);

    QTreeWidget* suitreeGoodsType() const { return suitreeType; }

    void IniForm() override;
    void DeleteGoodsData();
};

// The goods categories (JBGoodsType), loaded by path code.
class TfrmGoodsType : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmGoodsType(QWidget* parent = nullptr);
};

// Chooses one goods; also what the goods lookup by code opens.
class TfrmSelectGoodsOne : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectGoodsOne(QWidget* parent = nullptr);

protected:
    TfrmSelectGoodsOne(const QString& componentName, QWidget* parent);
};

// Chooses several goods at once; each chosen goods arrives as recordChosen.
class TfrmSelectGoods : public TfrmSelectGoodsOne
{
    Q_OBJECT
public:
    explicit TfrmSelectGoods(QWidget* parent = nullptr);
};

// The category table of the goods, as the trees and the category window use it.
CategoryTable goodsTypeTable();

// Makes the menu open the goods, goods category, brand and goods price windows
// and the goods lookup open its picker.
void registerGoodsWindows();
