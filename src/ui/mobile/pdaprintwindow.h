#pragma once

#include "ui/framework/rootform.h"

class PdaPrintService;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "PDA Print": the print server of the handheld terminals. It listens where
// ConfigServer.ini says (or, after "Save", where the operator says), prints the
// documents the terminals ask for with the kinds' templates and shows what it
// did in the log.
class TfrmPDAPrint2 : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmPDAPrint2(QWidget* parent = nullptr);
    ~TfrmPDAPrint2() override;

    QLineEdit* edtIP;
    QLineEdit* edtPort;
    QLineEdit* edtAllowedPeers;
    QPushButton* btSave;
    QComboBox* cmbPrintModel;
    QPushButton* btModify;
    QPlainTextEdit* memLog;

    void IniForm() override;
    void SaveClick();
    void ModifyClick();
    bool isListening() const;

private:
    void appendLog(const QString& line);

    PdaPrintService* m_service = nullptr; // made at the first opening, on the logged-in book
};

void registerMobileWindows();
