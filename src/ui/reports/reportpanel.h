#pragma once

#include "reports/querywindow.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;

// A query window's parameter panel: one labelled control per PanelControl, in
// their order — a date edit for the date tags, a month for a month control, a
// check box, or an edit, with a "......." button (and double-click or Enter)
// running its picker. A category picker keeps the chosen category's path code
// as the control's value and shows its name.
class ReportPanel : public QWidget
{
    Q_OBJECT
public:
    ReportPanel(const QList<PanelControl>& controls, QWidget* parent = nullptr);

    // One entry per control: a date as yyyy-MM-dd (empty when the text is not a
    // date), a category's path code, "1"/"0" for a check box, else the text.
    QStringList values() const;
    void setValues(const QStringList& values);
    // The entry of the first control on `column` (with `tag`, when not 0).
    void setValue(const QString& column, const QString& value, int tag = 0);
    QString value(const QString& column, int tag = 0) const;
    void clear();
    // The period into the first- and last-day controls.
    void setPeriod(const QDate& first, const QDate& last);

    // The edit of a control, for tests and pickers; nullptr for other kinds.
    QLineEdit* edit(int control) const;

Q_SIGNALS:
    // Enter in an edit without a picker.
    void searchRequested();

private:
    int indexOf(const QString& column, int tag) const;
    void pick(int control);

    QList<PanelControl> m_controls;
    QList<QWidget*> m_inputs;
    QStringList m_categoryPaths; // per control: the picked category's path code
};
