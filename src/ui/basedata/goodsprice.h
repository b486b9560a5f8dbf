#pragma once

#include "ui/framework/rootbaseinfo.h"

// "Set Goods Price": the goods with their selling prices in a grid whose price
// columns are typed into (the statement "SqlSetGoodsPrice" and its dictionary
// say which), searched by code and name. "Save" writes every price typed over
// at once, or none and names each goods that failed with its reason.
class TfrmSetGoodsPrice : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmSetGoodsPrice(QWidget* parent = nullptr);

    void IniForm() override;
    // Searching again drops what was typed, once the operator agrees.
    void QuickSearch() override;
    void SavePrices();

protected:
    bool FormCloseQuery() override;

private:
    bool mayDropTyped();
};
