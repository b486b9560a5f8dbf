/*
 * Builds the page set-up dialog from a template, keeps its paper list and its size boxes in step,
 * and turns the edited fields back into a page and a template. The constructor fills every widget
 * from the template. The paper combo and the width and height boxes then drive each other:
 * choosing a paper sets the boxes, and a change in the boxes runs `showPaperOfSize`. The variables
 * grid keeps a free last row through `keepFreeVariableRow`. `accept` checks the room left on the
 * page and the variable names before it closes, and `applyTo` reads the same widgets back into a
 * template.
 */
#include "ui/printing/pagesetupdialog.h"

#include "ui/framework/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// A named paper size; the table is read by index, so its order is the order of the combo's first
// entries.
struct Paper {
    const char* name;
    double width, height; // upright, in millimetres
};

// Entry i here is combo index i, and index std::size(Papers) is the own-size entry added after
// them.
const Paper Papers[] = {
    {"A4", 210, 297}, {"A5", 148, 210},         {"A3", 297, 420},
    {"B5", 176, 250}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};

// The value is set after the range, so it is clamped to it: 2500 with a `most` of 2000 shows
// 2000.0 mm.
QDoubleSpinBox* millimetres(double value, double most)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0, most);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

TfrmReportPageSetup::TfrmReportPageSetup(const ReportTemplate& tpl, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Page Setup"));
    auto* form = new QFormLayout;
    edtTitle = new QLineEdit(tpl.title);
    form->addRow(tr("Title"), edtTitle);
    cbxFont = new QComboBox;
    cbxFont->setEditable(true);
    cbxFont->addItems(QFontDatabase::families());
    cbxFont->setCurrentText(tpl.fontFamily);
    form->addRow(tr("Font"), cbxFont);

    cbxPaper = new QComboBox;
    for (const Paper& paper : Papers)
        cbxPaper->addItem(QLatin1String(paper.name));
    // Added after the named papers, so its index is std::size(Papers), which showPaperOfSize falls
    // back to when no size matches.
    cbxPaper->addItem(tr("Own size"));
    form->addRow(tr("Paper"), cbxPaper);
    spnWidth = millimetres(tpl.page.size.width(), 2000);
    spnHeight = millimetres(tpl.page.size.height(), 5000);
    // Raised after the value is set, so a template size below 10 mm is lifted to 10 here.
    spnWidth->setMinimum(10);
    spnHeight->setMinimum(10);
    form->addRow(tr("Width"), spnWidth);
    form->addRow(tr("Height"), spnHeight);
    chkLandscape = new QCheckBox(tr("Landscape"));
    chkLandscape->setChecked(tpl.page.landscape);
    form->addRow(QString(), chkLandscape);
    spnLeft = millimetres(tpl.page.marginLeft, 500);
    spnTop = millimetres(tpl.page.marginTop, 500);
    spnRight = millimetres(tpl.page.marginRight, 500);
    spnBottom = millimetres(tpl.page.marginBottom, 500);
    form->addRow(tr("Left margin"), spnLeft);
    form->addRow(tr("Top margin"), spnTop);
    form->addRow(tr("Right margin"), spnRight);
    form->addRow(tr("Bottom margin"), spnBottom);
    // Run once the boxes hold the template's size, so the combo opens on the matching paper: 210 ×
    // 297 selects A4.
    showPaperOfSize();

    grdVariables = new QTableWidget(0, 2);
    grdVariables->setHorizontalHeaderLabels({tr("Variable"), tr("Value")});
    grdVariables->horizontalHeader()->setStretchLastSection(true);
    grdVariables->verticalHeader()->hide();
    // One row per template variable, with the name in column 0 and the value in column 1.
    for (auto it = tpl.variables.begin(); it != tpl.variables.end(); ++it) {
        grdVariables->insertRow(grdVariables->rowCount());
        grdVariables->setItem(grdVariables->rowCount() - 1, 0, new QTableWidgetItem(it.key()));
        grdVariables->setItem(grdVariables->rowCount() - 1, 1, new QTableWidgetItem(it.value()));
    }
    // The free row is added after the filled rows, and the handler is connected only afterwards;
    // from then on each edit checks whether another free row is needed.
    keepFreeVariableRow();
    connect(grdVariables, &QTableWidget::itemChanged, this,
            &TfrmReportPageSetup::keepFreeVariableRow);
    form->addRow(tr("Variables"), grdVariables);

    // A named paper sets both boxes, and their valueChanged then runs showPaperOfSize. The
    // own-size entry leaves the boxes as they are.
    connect(cbxPaper, &QComboBox::activated, this, [this](int index) {
        if (index < int(std::size(Papers))) {
            spnWidth->setValue(Papers[index].width);
            spnHeight->setValue(Papers[index].height);
        }
    });
    for (QDoubleSpinBox* box : {spnWidth, spnHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TfrmReportPageSetup::showPaperOfSize);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Compares against the upright sizes only, so the landscape box does not change which paper is
// shown. qFuzzyCompare matches by relative difference, not exact equality. With no match, the
// own-size index is used.
void TfrmReportPageSetup::showPaperOfSize()
{
    int index = int(std::size(Papers)); // its own size
    for (int i = 0; i < int(std::size(Papers)); ++i)
        if (qFuzzyCompare(Papers[i].width, spnWidth->value()) &&
            qFuzzyCompare(Papers[i].height, spnHeight->value()))
            index = i;
    // Holds the combo's signals while its index is set from the boxes.
    const QSignalBlocker quiet(cbxPaper);
    cbxPaper->setCurrentIndex(index);
}

// Adds a row when the grid is empty or when its last row has a non-blank name. A last row that
// holds only a value, or has never been touched, gets no new row.
void TfrmReportPageSetup::keepFreeVariableRow()
{
    const int rows = grdVariables->rowCount();
    const QTableWidgetItem* lastName = rows > 0 ? grdVariables->item(rows - 1, 0) : nullptr;
    if (rows == 0 || (lastName && !lastName->text().trimmed().isEmpty()))
        grdVariables->insertRow(rows);
}

namespace
{

// Returns empty text for a cell that never had an item, as in the free row.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

void TfrmReportPageSetup::accept()
{
    // The room is worked out on the oriented size, so the margins are checked against the page as
    // it will print: A4 landscape with 20 mm left and right margins leaves 297 − 40 = 257 mm
    // across.
    const ReportPage p = page();
    const QSizeF room(p.orientedSize().width() - p.marginLeft - p.marginRight,
                      p.orientedSize().height() - p.marginTop - p.marginBottom);
    if (room.width() < 10 || room.height() < 10) {
        ShowHintBox(tr("The margins leave no room on the page."));
        return;
    }
    // Rows with neither a name nor a value are skipped. A value without a name, or a trimmed name
    // seen before, shows a hint and keeps the dialog open.
    QStringList names;
    for (int row = 0; row < grdVariables->rowCount(); ++row) {
        const QString name = cellText(grdVariables, row, 0).trimmed();
        if (name.isEmpty() && cellText(grdVariables, row, 1).isEmpty())
            continue;
        if (name.isEmpty() || names.contains(name)) {
            ShowHintBox(name.isEmpty() ? tr("A variable with a value needs a name.")
                                       : tr("There are two variables named \"%1\".").arg(name));
            return;
        }
        names << name;
    }
    QDialog::accept();
}

// Reads the boxes as they stand: the size stays upright, and the landscape flag is kept beside it.
ReportPage TfrmReportPageSetup::page() const
{
    ReportPage page;
    page.size = QSizeF(spnWidth->value(), spnHeight->value());
    page.landscape = chkLandscape->isChecked();
    page.marginLeft = spnLeft->value();
    page.marginTop = spnTop->value();
    page.marginRight = spnRight->value();
    page.marginBottom = spnBottom->value();
    return page;
}

// A blank font text keeps the template's family. The variables are replaced as a whole from the
// rows with a non-blank trimmed name, and values are kept untrimmed. Once accept has passed, the
// names are unique, so each such row becomes one variable.
ReportTemplate TfrmReportPageSetup::applyTo(ReportTemplate tpl) const
{
    tpl.page = page();
    tpl.title = edtTitle->text();
    const QString family = cbxFont->currentText().trimmed();
    if (!family.isEmpty())
        tpl.fontFamily = family;
    tpl.variables.clear();
    for (int row = 0; row < grdVariables->rowCount(); ++row) {
        const QString name = cellText(grdVariables, row, 0).trimmed();
        if (!name.isEmpty())
            tpl.variables.insert(name, cellText(grdVariables, row, 1));
    }
    return tpl;
}
