/*
 * Tests ShowErrorBox and AskYesNo by letting them open real modal QMessageBox dialogs and
 * answering each one from a queued callback. answerNextBox must be called before the helper,
 * because the helper blocks in the box's event loop until a button is clicked. The callback
 * records the caption, text, icon and default button into a BoxSeen that the test then checks.
 * initTestCase installs the widget message handler once, before any box is shown.
 */
#include "ui/framework/messages.h"
#include "ui/framework/messageboxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Answers the next message box with `button` after recording what it showed.
struct BoxSeen {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The callback re-schedules itself until a QMessageBox is the active modal widget, so it waits out
// the gap before the helper's dialog opens. seen is captured by pointer and must outlive the
// answer.
static void answerNextBox(BoxSeen* seen, QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return answerNextBox(seen, button);
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // defaultButton gives a push button; standardButton maps it back to the enum the test
        // compares.
        seen->defaultButton = box->standardButton(box->defaultButton());
        // The box must offer the requested button for the click to answer it.
        box->button(button)->click();
    });
}

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallWidgetMessageHandler(); }

    void errorsShowAnInformationBox()
    {
        BoxSeen seen;
        answerNextBox(&seen, QMessageBox::Ok);
        ShowErrorBox(QStringLiteral("It broke"));
        QCOMPARE(seen.caption, QStringLiteral("Error!"));
        QCOMPARE(seen.text, QStringLiteral("It broke"));
        QCOMPARE(seen.icon, QMessageBox::Information);
    }

    void questionsAnswerYesOrNo()
    {
        BoxSeen seen;
        answerNextBox(&seen, QMessageBox::Yes);
        QVERIFY(AskYesNo(QStringLiteral("Go?")));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.defaultButton, QMessageBox::Yes);

        // The same BoxSeen is reused; each answer overwrites all four fields.
        answerNextBox(&seen, QMessageBox::No);
        // With a caption and true as its third argument, the test expects No to be the default
        // button and the answer No to yield false.
        QVERIFY(!AskYesNo(QStringLiteral("Really?"), QStringLiteral("Hint"), true));
        QCOMPARE(seen.caption, QStringLiteral("Hint"));
        QCOMPARE(seen.defaultButton, QMessageBox::No);
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
