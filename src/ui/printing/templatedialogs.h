#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;

// Asks for a template name; OK refuses an empty one with the hint "The name can
// not be empty!". The name given is trimmed.
class TemplateNameDialog : public QDialog
{
    Q_OBJECT
public:
    TemplateNameDialog(const QString& caption, const QString& label, QWidget* parent);
    QLineEdit* edtName;
    // The name given with OK; empty after Cancel.
    QString name() const { return m_name; }
    void accept() override;

private:
    QString m_name;
};

// The name of a new template ("Input").
class TfrmRepNameInPut : public TemplateNameDialog
{
    Q_OBJECT
public:
    explicit TfrmRepNameInPut(QWidget* parent = nullptr);
    QString strReptName() const { return name(); }
};

// The new name of a template.
class TfrmUpdateRptName : public TemplateNameDialog
{
    Q_OBJECT
public:
    explicit TfrmUpdateRptName(QWidget* parent = nullptr);
    QString strNewName() const { return name(); }
};

// Chooses the template a new one starts from among those of the module
// ("选择模板"); "确  定" or a double-click gives its number, "取  消" none.
class TfrmReptModel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReptModel(const QString& strModuleModel, QWidget* parent = nullptr);
    QTableWidget* grdModel;
    // The chosen template's number; empty when none was chosen.
    QString strReptNo;
    void accept() override;
};
