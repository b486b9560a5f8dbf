#pragma once

#include "mobile/pdadocument.h"
#include "printing/reporttemplate.h"
#include "ui/framework/rootform.h"

#include <functional>

class PdaPrintService;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What "Modify" hands the report designer: the kind's template (its file's, or
// the delivered one while there is no file), the file the design is saved to,
// and the document with the smallest number to show it over.
struct PdaTemplateDesign {
    QString file;
    ReportTemplate tpl;
    PdaDocument sample;
    QString operatorName;
};
using PdaTemplateDesigner = std::function<void(QWidget* parent, const PdaTemplateDesign& design)>;
// Installed by the report designer's module; until then "Modify" writes the
// delivered template to the file and names the file to edit.
void SetPdaTemplateDesigner(PdaTemplateDesigner designer);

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
