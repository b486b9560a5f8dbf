#pragma once

#include "ui/framework/rootform.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the backup and restore dialogs share: the open book's name, the file
// edit with its "......." button, the progress bar and the checks of a typed
// file name. The work runs on the open book of the shared connection.
class BackupFileDialog : public TfrmRoot
{
    Q_OBJECT
public:
    BackupFileDialog(const QString& componentName, const QString& actionText,
                     QWidget* parent = nullptr);

protected:
    // The file to work on, or empty after telling the operator what is wrong.
    QString checkedFile() const;
    void setProgress(int percent);
    void finishProgress();
    virtual void browse() = 0;
    virtual void run() = 0;

    QLabel* lblAccountNAme;
    QLineEdit* edtFile;
    QPushButton* btnBrowse;
    QProgressBar* ProgressBar1;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

class TfrmBackUp : public BackupFileDialog
{
    Q_OBJECT
public:
    explicit TfrmBackUp(QWidget* parent = nullptr);

protected:
    void browse() override;
    void run() override;
};

class TfrmDataBaseRestore : public BackupFileDialog
{
    Q_OBJECT
public:
    explicit TfrmDataBaseRestore(QWidget* parent = nullptr);

protected:
    void browse() override;
    void run() override;
};

// Makes both dialogs available to the main menu.
void registerBackupWindows();
