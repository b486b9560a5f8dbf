/*
 * Edits one JBGoods record across four tab pages, plus its photo and its component lines. Each
 * editor is made through addLine or bind, which record it in m_editors under its column.
 * collectValues walks that list to build the values to save, and editorOf and focusColumn use it
 * to find an editor by column. IniForm fills the combos, runs the base setup, then loads
 * components, picture and barcodes. SaveData collects values, then components, hands both to
 * SaveGoods, and either keeps the dialog open for the next goods or switches it to editing the
 * stored one.
 */
#include "ui/basedata/goodsedit.h"
#include "book/session.h"
#include "ui/framework/failures.h"

#include "basedata/goodsqueries.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "ui/basedata/brandwindows.h"
#include "ui/basedata/goodsbarcodes.h"
#include "ui/basedata/goodswindows.h"
#include "ui/framework/context.h"
#include "ui/framework/editorbinding.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// These columns hold numbers: collectValues checks and normalises them, and turns a blank into
// null. Matching is on the exact column name.
const QStringList DecimalColumns{
    QStringLiteral("SmallUnitQty"), QStringLiteral("BigUnitQty"),   QStringLiteral("BRefPrice"),
    QStringLiteral("SRefPrice"),    QStringLiteral("MemberPrice"),  QStringLiteral("MaxBPrice"),
    QStringLiteral("MinSPrice"),    QStringLiteral("BPriceLevel1"), QStringLiteral("BPriceLevel2"),
    QStringLiteral("BPriceLevel3"), QStringLiteral("BPriceLevel4"), QStringLiteral("SPriceLevel1"),
    QStringLiteral("SPriceLevel2"), QStringLiteral("SPriceLevel3"), QStringLiteral("SPriceLevel4"),
    QStringLiteral("SUBRefPrice"),  QStringLiteral("SUSRefPrice"),  QStringLiteral("SUMemberPrice"),
    QStringLiteral("BUBRefPrice"),  QStringLiteral("BUSRefPrice"),  QStringLiteral("BMemberPrice"),
    QStringLiteral("MaxStorage"),   QStringLiteral("MinStorage")};

// Column order of dbgCombine. The Quantity and LoseRate columns are the editable ones.
enum ComponentColumn { CCode, CName, CModel, CUnit, CQuantity, CLoseRate };

// Makes the descriptive cells of a component line read-only, so only quantity and rate can be
// typed.
QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void fillCombo(QComboBox* combo, const QString& sql)
{
    combo->clear();
    // A leading blank item lets the combo show "none". Each later item shows query column 1 and
    // carries column 0 (the key) as its data. Query errors reach the caller, which catches them.
    combo->addItem(QString());
    SqlRows q = mainConnection().exec(sql);
    while (q.next())
        combo->addItem(q.value(1).toString(), q.value(0));
}

} // namespace

TfrmGoodsEdit::TfrmGoodsEdit(QWidget* parent)
    : TfrmRootSet(QStringLiteral("frmGoodsEdit"), parent), pgcGoods(new QTabWidget(pnlBody)),
      cmbGoodsType(new QComboBox), cmbBrand(new QComboBox), btAddBrand(new QPushButton(tr("Add"))),
      dbgCombine(new QTableWidget(0, 6)), pnlBarCodes(new GoodsBarCodesPanel),
      imgPicture(new QLabel), btAddPhoto(new QPushButton(tr("Add photo"))),
      btDelPhoto(new QPushButton(tr("Del photo")))
{
    setWindowTitle(tr("Goods Info edit"));
    auto* layout = new QVBoxLayout(pnlBody);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcGoods);

    auto* basic = new QWidget;
    pgcGoods->addTab(basic, tr("Basic Info"));
    // The layout installs itself on the page. addLine and the casts below rely on every page given
    // to them having a QFormLayout.
    new QFormLayout(basic);
    addLine(basic, tr("Code"), QStringLiteral("GoodsCode"));
    addLine(basic, tr("Name"), QStringLiteral("GoodsName"));
    addLine(basic, tr("Bar Code"), QStringLiteral("BarCode"));
    auto* basicForm = static_cast<QFormLayout*>(basic->layout());
    basicForm->addRow(tr("Goods Type"), cmbGoodsType);
    // bind both records the combo in m_editors and binds it to the column.
    bind(cmbGoodsType, QStringLiteral("GoodsTypeNo"));
    auto* brandRow = new QHBoxLayout;
    brandRow->addWidget(cmbBrand, 1);
    brandRow->addWidget(btAddBrand);
    basicForm->addRow(tr("Brand"), brandRow);
    bind(cmbBrand, QStringLiteral("BrandNo"));
    const QList<std::pair<QString, const char*>> basicLines{
        {tr("Model"), "Model"},
        {tr("Color"), "Clolor"},
        {tr("Weight"), "Weight"},
        {tr("Producing area"), "ProduceArea"},
        {tr("Manufacturer"), "ProduceName"},
        {tr("Basic Unit"), "BaseUnit"},
        {tr("Small Unit"), "SmallUnit"},
        {tr("Quantity per Basic Unit"), "SmallUnitQty"},
        {tr("Packing Unit"), "BigUnit"},
        {tr("Quantity per Packing Unit"), "BigUnitQty"},
        {tr("Standard purchase price"), "BRefPrice"},
        {tr("Standard selling price"), "SRefPrice"},
        {tr("Member Price"), "MemberPrice"},
        {tr("Memo"), "Memo"}};
    for (const auto& [caption, column] : basicLines)
        addLine(basic, caption, QLatin1String(column));
    const QList<std::pair<QString, const char*>> flags{
        {tr("Not used"), "StopFlag"},
        {tr("New Goos"), "NewFlag"},
        {tr("Non-Stock"), "StoreFlag"},
        {tr("Non-Discount"), "DiscountFlag"},
        {tr("Can be Assembling/Teardown"), "CombineFlag"}};
    auto* flagRow = new QHBoxLayout;
    for (const auto& [caption, column] : flags) {
        auto* box = new QCheckBox(caption);
        // Names come out as "chk" plus the column; the lookup of "chkCombineFlag" further down
        // depends on this.
        box->setObjectName(QStringLiteral("chk") + QLatin1String(column));
        flagRow->addWidget(box);
        bind(box, QLatin1String(column));
    }
    basicForm->addRow(flagRow);

    auto* prices = new QWidget;
    pgcGoods->addTab(prices, tr("Other Price"));
    new QFormLayout(prices);
    addLine(prices, tr("Maximum purchase price"), QStringLiteral("MaxBPrice"));
    addLine(prices, tr("Minmum selling price"), QStringLiteral("MinSPrice"));
    // Level 1 yields "BPriceLevel1" then "SPriceLevel1", and so on to level 4. These names match
    // entries of DecimalColumns, so they are checked as numbers.
    for (int level = 1; level <= 4; ++level) {
        addLine(prices, tr("Purchase price %1").arg(level),
                QStringLiteral("BPriceLevel%1").arg(level));
        addLine(prices, tr("Selling price %1").arg(level),
                QStringLiteral("SPriceLevel%1").arg(level));
    }

    auto* other = new QWidget;
    pgcGoods->addTab(other, tr("Other Info"));
    new QFormLayout(other);
    const QList<std::pair<QString, const char*>> otherLines{
        {tr("Maximum Stock"), "MaxStorage"},
        {tr("Minimum  Stock"), "MinStorage"},
        {tr("Small unit purchase price"), "SUBRefPrice"},
        {tr("Small unit selling price"), "SUSRefPrice"},
        {tr("Small unit member price"), "SUMemberPrice"},
        {tr("Packing unit purchase price"), "BUBRefPrice"},
        {tr("Packing unit selling price"), "BUSRefPrice"},
        {tr("Packing unit member price"), "BMemberPrice"}};
    for (const auto& [caption, column] : otherLines)
        addLine(other, caption, QLatin1String(column));
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFixedSize(160, 120);
    imgPicture->setFrameShape(QFrame::Box);
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(imgPicture);
    photoRow->addWidget(btAddPhoto);
    photoRow->addWidget(btDelPhoto);
    static_cast<QFormLayout*>(other->layout())->addRow(photoRow);
    static_cast<QFormLayout*>(other->layout())->addRow(tr("Other bar codes"), pnlBarCodes);

    auto* combine = new QWidget;
    auto* combineLayout = new QVBoxLayout(combine);
    auto* btAddComponent = new QPushButton(tr("Choose Goods"));
    btAddComponent->setObjectName(QStringLiteral("btAddComponent"));
    combineLayout->addWidget(dbgCombine);
    combineLayout->addWidget(btAddComponent, 0, Qt::AlignLeft);
    pgcGoods->addTab(combine, tr("Goods Combine"));
    dbgCombine->setObjectName(QStringLiteral("dbgCombine"));
    dbgCombine->setHorizontalHeaderLabels({tr("Goods Code"), tr("Goods Name"), tr("Mdel"),
                                           tr("Basic unit"), tr("Quantity"),
                                           tr("Wastage rate(%)")});
    dbgCombine->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popCombine = new QMenu(dbgCombine);
    // The context menu's only action removes the current component line.
    popCombine->addAction(tr("删除行"), this, &TfrmGoodsEdit::DeleteComponentLine);
    connect(dbgCombine, &QWidget::customContextMenuRequested, popCombine,
            [popCombine] { popCombine->popup(QCursor::pos()); });
    connect(btAddComponent, &QPushButton::clicked, this, &TfrmGoodsEdit::chooseComponents);

    auto* combineFlag = findChild<QCheckBox*>(QStringLiteral("chkCombineFlag"));
    // Index 3 is "Goods Combine", the fourth page added. It stays hidden until CombineFlag is
    // checked. collectComponents also switches to index 3, so the page order must not change.
    pgcGoods->setTabVisible(3, false);
    connect(combineFlag, &QCheckBox::toggled, this,
            [this](bool on) { pgcGoods->setTabVisible(3, on); });
    connect(btAddPhoto, &QPushButton::clicked, this, [this] {
        const QString file = pictureFileName();
        if (!file.isEmpty())
            LoadPicture(file);
    });
    connect(btDelPhoto, &QPushButton::clicked, this, &TfrmGoodsEdit::ClearPicture);
    // Adds a brand through the brand dialog in Add mode, then refills both combos. It selects the
    // last brand in BrandCode order.
    connect(btAddBrand, &QPushButton::clicked, this, [this] {
        TfrmBrandEdit brandEdit(this);
        RunEditDialog(&brandEdit, {QStringLiteral("SQLBrand"), QStringLiteral("JBBrand"),
                                   QStringLiteral("BrandNo"), QString(), TfrmRootSet::Add});
        fillChoices();
        cmbBrand->setCurrentIndex(cmbBrand->count() - 1);
    });
}

// Each line edit is named "edt" plus its column, placed on the page's form and bound.
QLineEdit* TfrmGoodsEdit::addLine(QWidget* page, const QString& caption, const QString& column)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edt") + column);
    static_cast<QFormLayout*>(page->layout())->addRow(caption, edit);
    bind(edit, column);
    return edit;
}

void TfrmGoodsEdit::bind(QWidget* editor, const QString& column)
{
    m_editors.append({editor, column});
    bindEditor(editor, column);
}

// Matching ignores case, and the first editor bound to the column wins. IniForm and SaveData call
// setFocus on the result for "GoodsCode" without a check, so that column must stay bound.
QWidget* TfrmGoodsEdit::editorOf(const QString& column) const
{
    for (const auto& [editor, name] : m_editors)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return editor;
    return nullptr;
}

void TfrmGoodsEdit::fillChoices()
{
    try {
        fillCombo(cmbGoodsType, QStringLiteral("SELECT GoodsTypeNo, GoodsTypeName FROM JBGoodsType"
                                               " ORDER BY AutoCode"));
        fillCombo(cmbBrand, QStringLiteral("SELECT BrandNo, BrandName FROM JBBrand"
                                           " WHERE COALESCE(StopFlag, 0) <> 1 ORDER BY BrandCode"));
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

void TfrmGoodsEdit::IniForm()
{
    // The combos get their items before the base setup runs on the bound editors.
    fillChoices();
    TfrmRootSet::IniForm();
    // A new goods starts in the category preset through strTypeNOValue. This is set after the base
    // setup.
    if (intEdit == Add)
        setEditorValue(cmbGoodsType, strTypeNOValue);
    loadExtras();
    const bool editable = intEdit != View;
    btAddPhoto->setEnabled(editable);
    btDelPhoto->setEnabled(editable);
    btAddBrand->setEnabled(editable);
    dbgCombine->setEnabled(editable);
    // A new goods has no key yet, so the barcode panel is given none: it shows no rows and adding
    // stays disabled until the first save.
    pnlBarCodes->Load(intEdit == Add ? QString() : strKeyValue, editable);
    pgcGoods->setCurrentIndex(0);
    editorOf(QStringLiteral("GoodsCode"))->setFocus();
}

void TfrmGoodsEdit::loadExtras()
{
    // The dialog is reused, so lines and picture from the last record are dropped first. The
    // changed flag is reset so that opening a record never rewrites its picture.
    dbgCombine->setRowCount(0);
    m_picture.clear();
    m_pictureChanged = false;
    if (intEdit != Add) {
        try {
            // Each stored component goes through AddComponent, which reads the goods again and
            // builds its line with quantity 1 and rate 0. The stored quantity and rate are then
            // written over those.
            for (const ComponentLine& line : GoodsComponents(mainConnection(), strKeyValue)) {
                AddComponent(line.goods.goodsNo);
                const int row = dbgCombine->rowCount() - 1;
                dbgCombine->item(row, CQuantity)->setText(line.quantity.toString());
                dbgCombine->item(row, CLoseRate)->setText(line.loseRate.toString());
            }
            // A null Picture comes back as an empty array, which showPicture shows as a blank
            // frame.
            m_picture = mainConnection()
                            .scalar(QStringLiteral("SELECT Picture FROM JBGoods WHERE GoodsNo = ?"),
                                    {strKeyValue})
                            .toByteArray();
        } catch (const std::exception& e) {
            ShowErrorBox(QString::fromUtf8(e.what()));
        }
    }
    showPicture();
}

bool TfrmGoodsEdit::AddComponent(const QString& goodsNo)
{
    // A failed read shows its error and gives false. A goods that is not found gives false with no
    // message.
    std::optional<GoodsBrief> goods;
    try {
        goods = FindGoods(mainConnection(), goodsNo);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    if (!goods)
        return false;
    // Duplicates are found by the GoodsNo kept in the code cell's UserRole, not by the code shown.
    for (int row = 0; row < dbgCombine->rowCount(); ++row) {
        if (dbgCombine->item(row, CCode)->data(Qt::UserRole).toString() == goodsNo) {
            ShowHintBox(tr("Goods : ") + goods->name + tr(" exist!"));
            return false;
        }
    }
    const int row = dbgCombine->rowCount();
    dbgCombine->insertRow(row);
    auto* code = readOnlyItem(goods->code);
    // The key travels hidden in the code cell. collectComponents reads it back from there.
    code->setData(Qt::UserRole, goodsNo);
    dbgCombine->setItem(row, CCode, code);
    dbgCombine->setItem(row, CName, readOnlyItem(goods->name));
    dbgCombine->setItem(row, CModel, readOnlyItem(goods->model));
    dbgCombine->setItem(row, CUnit, readOnlyItem(goods->baseUnit));
    // A new line starts at quantity 1 and wastage 0, with the cursor on the quantity so it can be
    // typed over.
    dbgCombine->setItem(row, CQuantity, new QTableWidgetItem(QStringLiteral("1")));
    dbgCombine->setItem(row, CLoseRate, new QTableWidgetItem(QStringLiteral("0")));
    dbgCombine->setCurrentCell(row, CQuantity);
    return true;
}

void TfrmGoodsEdit::DeleteComponentLine()
{
    // Nothing happens in View mode or when no row is current, which is when currentRow is -1.
    if (intEdit != View && dbgCombine->currentRow() >= 0)
        dbgCombine->removeRow(dbgCombine->currentRow());
}

void TfrmGoodsEdit::chooseComponents()
{
    TfrmSelectGoods picker(this);
    // TfrmSelectGoods picks several goods, so recordChosen may fire once per goods. A duplicate is
    // refused on its own with a hint while the others are still added.
    connect(&picker, &TfrmSelect::recordChosen, this,
            [this](const QString& key) { AddComponent(key); });
    picker.exec();
}

QString TfrmGoodsEdit::pictureFileName()
{
    return QFileDialog::getOpenFileName(this, tr("Add photo"), QString(),
                                        tr("Pictures (*.jpg *.jpeg *.bmp)"));
}

void TfrmGoodsEdit::LoadPicture(const QString& fileName)
{
    QImage image;
    // An unreadable file leaves the current picture and the changed flag as they were.
    if (!image.load(fileName)) {
        ShowHintBox(tr("The picture can not be read: %1").arg(fileName));
        return;
    }
    QBuffer buffer(&m_picture);
    // The buffer writes into m_picture. Clearing it first drops the old bytes, so the array ends
    // up holding only the new image.
    m_picture.clear();
    buffer.open(QIODevice::WriteOnly);
    // Whatever format was loaded is stored as JPG, which is what showPicture decodes.
    image.save(&buffer, "JPG");
    // The flag makes collectValues send the Picture column on the next save.
    m_pictureChanged = true;
    showPicture();
}

void TfrmGoodsEdit::ClearPicture()
{
    m_picture.clear();
    // An empty picture with the flag set saves Picture as null.
    m_pictureChanged = true;
    showPicture();
}

void TfrmGoodsEdit::showPicture()
{
    QPixmap pixmap;
    // The bytes are decoded as JPG and scaled into the 160×120 frame, keeping the aspect ratio.
    // Empty or undecodable bytes clear the frame.
    if (!m_picture.isEmpty() && pixmap.loadFromData(m_picture, "JPG"))
        imgPicture->setPixmap(pixmap.scaled(imgPicture->size(), Qt::KeepAspectRatio));
    else
        imgPicture->clear();
}

void TfrmGoodsEdit::focusColumn(const QString& column)
{
    if (QWidget* editor = editorOf(column)) {
        // The code walks up from the editor to the widget that is a page of pgcGoods, since
        // indexOf gives -1 for anything else. It opens that page before focusing. An unbound
        // column does nothing.
        for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
            if (pgcGoods->indexOf(w) >= 0)
                pgcGoods->setCurrentWidget(w);
        editor->setFocus();
    }
}

std::optional<ColumnValues> TfrmGoodsEdit::collectValues()
{
    ColumnValues values;
    // Values follow the order of binding.
    for (const auto& [editor, column] : m_editors) {
        QVariant value = editorValue(editor);
        // Example: " 12.5 " is trimmed and parsed through Decimal. Its text form is what gets
        // saved. "abc" fails the parse: the hint is shown, its editor is focused and nothing is
        // saved.
        if (DecimalColumns.contains(column) && !value.toString().trimmed().isEmpty()) {
            bool ok = false;
            // As text: the same digits the database gets, and what the service's checks read.
            value = Decimal::fromString(value.toString().trimmed(), &ok).toString();
            if (!ok) {
                ShowHintBox(tr("Please input a number!"));
                focusColumn(column);
                return std::nullopt;
            }
        } else if (DecimalColumns.contains(column)) {
            value = QVariant();
        }
        values.append({column, value});
    }
    // Picture is sent only when it was loaded or cleared, so an untouched record keeps its stored
    // picture.
    if (m_pictureChanged)
        values.append(
            {QStringLiteral("Picture"), m_picture.isEmpty() ? QVariant() : QVariant(m_picture)});
    return values;
}

std::optional<QList<GoodsComponent>> TfrmGoodsEdit::collectComponents()
{
    QList<GoodsComponent> components;
    // When CombineFlag is not 1, an empty list is returned even if lines remain in the hidden
    // page, so no components are saved.
    if (editorValue(editorOf(QStringLiteral("CombineFlag"))).toInt() != 1)
        return components;
    for (int row = 0; row < dbgCombine->rowCount(); ++row) {
        bool quantityOk = false;
        bool rateOk = false;
        GoodsComponent c;
        c.goodsNo = dbgCombine->item(row, CCode)->data(Qt::UserRole).toString();
        c.quantity = Decimal::fromString(dbgCombine->item(row, CQuantity)->text(), &quantityOk);
        c.loseRate = Decimal::fromString(dbgCombine->item(row, CLoseRate)->text(), &rateOk);
        // Stops at the first bad line: it opens the combine page and selects the bad cell. When
        // both values are bad, the quantity is selected.
        if (!quantityOk || !rateOk) {
            ShowHintBox(tr("Please input a number!"));
            pgcGoods->setCurrentIndex(3);
            dbgCombine->setCurrentCell(row, quantityOk ? CLoseRate : CQuantity);
            return std::nullopt;
        }
        components << c;
    }
    return components;
}

bool TfrmGoodsEdit::SaveData()
{
    if (intEdit == View)
        return false;
    GoodsSave save;
    // An empty goodsNo tells SaveGoods to add a new record. Otherwise the stored record is
    // updated.
    save.goodsNo = intEdit == Add ? QString() : strKeyValue;
    const std::optional<ColumnValues> values = collectValues();
    const std::optional<QList<GoodsComponent>> components =
        values ? collectComponents() : std::nullopt;
    if (!components)
        return false;
    save.values = *values;
    save.components = *components;

    const bool adding = intEdit == Add;
    GoodsOutcome outcome;
    try {
        outcome = SaveGoods(mainSession(), save);
    } catch (const std::exception& e) {
        outcome.message = QString::fromUtf8(e.what());
    }
    if (!outcome.ok) {
        ShowHintBox(outcome.message);
        // The editor named by the refusal gets focus. When none is named, the code field gets it.
        focusColumn(outcome.field.isEmpty() ? QStringLiteral("GoodsCode") : outcome.field);
        return false;
    }
    // After an add, this holds the key SaveGoods gave the new goods.
    strKeyValue = outcome.goodsNo;
    LogOperatorAction((adding ? QStringLiteral("Add ") : QStringLiteral("Modify ")) +
                      support().moduleCaption());
    ShowHintBox(tr("Saving the data has succeeded!"));
    Q_EMIT dataSaved(strKeyValue);
    if (adding && suichkContinue->isChecked()) {
        // The next goods starts from this one's values, but never its code or barcode.
        setEditorValue(editorOf(QStringLiteral("GoodsCode")), QString());
        setEditorValue(editorOf(QStringLiteral("BarCode")), QString());
        dbgCombine->setRowCount(0);
        // The kept picture is marked changed so the next goods is saved with it too. An empty
        // picture is not sent.
        m_pictureChanged = !m_picture.isEmpty();
        focusColumn(QStringLiteral("GoodsCode"));
    } else {
        // Once stored, the record is edited from now on. The barcode panel gets the key, which
        // enables adding barcodes.
        intEdit = Edit;
        TfrmRootSet::IniForm(); // shows the record as stored, the generated code included
        pnlBarCodes->Load(strKeyValue, true);
    }
    return true;
}
