/*
 * Tests two form helpers on real widgets. ClearInputs is expected to empty line edits, editable
 * combo text and plain text edits, and to leave a plain combo with no selection while a spin box
 * keeps its value. IsFormOpen is expected to find a form by object name only while it is shown,
 * whether it is a top-level window or a widget inside an MDI sub-window.
 */
#include "ui/framework/forminputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

class TestFormInputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clearInputsEmptiesWhatTheUserTyped();
    void isFormOpenFindsWindowsAndChildWindows();
};

void TestFormInputs::clearInputsEmptiesWhatTheUserTyped()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(QStringLiteral("typed"));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setCurrentIndex(1);
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->setEditText(QStringLiteral("free text"));
    auto* memo = new QPlainTextEdit(QStringLiteral("notes"));
    auto* spin = new QSpinBox;
    spin->setValue(7);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo),
                       static_cast<QWidget*>(editable), static_cast<QWidget*>(memo),
                       static_cast<QWidget*>(spin)})
        layout->addWidget(w);
    ClearInputs(&form);
    QVERIFY(edit->text().isEmpty());
    // A non-editable combo is expected to end with no current item (-1), not to fall back to its
    // first entry.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(editable->currentText().isEmpty());
    QVERIFY(memo->toPlainText().isEmpty());
    QCOMPARE(spin->value(), 7); // its own line edit is left to it
}

void TestFormInputs::isFormOpenFindsWindowsAndChildWindows()
{
    QWidget top;
    top.setObjectName(QStringLiteral("frmTop"));
    // The widget already has the name but has not been shown, so a name alone must not count as
    // open.
    QVERIFY(!IsFormOpen(QStringLiteral("frmTop")));
    top.show();
    QVERIFY(IsFormOpen(QStringLiteral("frmTop")));

    QMdiArea area;
    auto* child = new QWidget;
    child->setObjectName(QStringLiteral("frmChild"));
    QMdiSubWindow* sub = area.addSubWindow(child);
    area.show();
    sub->show();
    QVERIFY(IsFormOpen(QStringLiteral("frmChild")));
    // Closing the sub-window that holds the child, not the child itself, is enough for the child's
    // name to stop counting as open.
    sub->close();
    QVERIFY(!IsFormOpen(QStringLiteral("frmChild")));
    QVERIFY(!IsFormOpen(QStringLiteral("frmNone")));
}

QTEST_MAIN(TestFormInputs)
#include "tst_forminputs.moc"
