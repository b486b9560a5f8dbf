#pragma once

#include <QDialog>

class Connection;
class QComboBox;
class QLineEdit;

// The administrator login that guards deleting an account book and the hiding
// keys of the account list. It checks the administrators of the book it is given,
// which need not be the book the program has open.
class TfrmOpertorLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOpertorLogin(Connection& book, QWidget* parent = nullptr);

    int Loginflag = 0;
    QString loggedInName() const;

private:
    void okClick();

    Connection& m_book;
    QComboBox* m_names;
    QLineEdit* m_password;
};
