#pragma once

#include "stock/stocktaking.h"
#include "ui/framework/rootbases.h"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QRadioButton;

// "How To Count The Stock": whether the goods nobody counted stay as they are
// or are brought to zero.
class TfrmCheckMethod : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmCheckMethod(QWidget* parent = nullptr);

    QRadioButton* rbPartial;
    QRadioButton* rbComplete;

    // The method chosen with "OK"; none after "Cancel", closing or no choice.
    std::optional<CountMethod> chosen() const;
};

// "选择操作方式": a goods counted on a second line of the same bill.
enum class RecountChoice { AddUp, Replace, Cancel };

class TfrmCKCheckOptions : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmCKCheckOptions(QWidget* parent = nullptr);

    QRadioButton* rbAddUp;
    QRadioButton* rbReplace;

    RecountChoice choice() const;
};

// "盘点单检查信息框": the goods a whole-store check's counts possibly missed or
// counted beyond its list. Auditing, it asks to confirm them.
class TfrmAllCheckMsg : public TfrmRootDialog
{
    Q_OBJECT
public:
    TfrmAllCheckMsg(const QString& storeName, const CountCollection& counts, bool auditing,
                    QWidget* parent = nullptr);

    QPlainTextEdit* memMissed;
    QPlainTextEdit* memOverCounted;

    // One entry a goods: five blanks, the code padded to six, the name.
    static QString listText(const QList<CountedGoods>& goods);
};
