#pragma once

#include "printing/reportlayout.h"
#include "printing/templatestore.h"
#include "ui/printing/designmodel.h"

#include <QDialog>
#include <functional>

class DesignProperties;
class DesignScene;
class QGraphicsView;
class QMenu;

// The report designer: the template of one stored row on a page as it prints,
// a toolbar that adds bands and objects (a Field from the window's columns),
// the properties of what is chosen, page set-up, undo and redo of every change,
// a preview over the window's rows, and "Save" into the template's own row.
// Closing with unsaved changes asks whether to save them.
class TfrmReportDesigner : public QDialog
{
    Q_OBJECT
public:
    // Where "Save" puts the template; throws what the store throws.
    using TemplateSaver = std::function<void(const ReportTemplate&)>;
    TfrmReportDesigner(const QString& name, const ReportTemplate& tpl, ReportData data,
                       TemplateSaver save, QWidget* parent = nullptr);
    // A template of the book, saved into its row.
    TfrmReportDesigner(const StoredTemplate& row, const ReportTemplate& tpl, ReportData data,
                       QWidget* parent = nullptr);
    ~TfrmReportDesigner() override;

    ReportDesignModel& model() const { return *m_model; }
    DesignScene& scene() const { return *m_scene; }
    DesignProperties& properties() const { return *m_properties; }
    QGraphicsView* view() const { return m_view; }

    QAction* actSave;
    QAction* actPreview;
    QAction* actPageSetup;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actDelete;
    QAction* actText;
    QAction* actExpression;
    QAction* actLine;
    QAction* actRectangle;
    QAction* actImage;
    QAction* actBarcode;
    QAction* actZoomIn;
    QAction* actZoomOut;
    QAction* actExit;
    QMenu* mnuBand;  // one entry per band kind
    QMenu* mnuField; // one entry per column of the window's data

    // Adds the object to the chosen band (or that of the chosen object, else the
    // first detail band), beside what the band holds, and chooses it.
    ObjectRef AddObject(ReportObject object);
    // An Image object of the picture in the file; false when it is no picture (shown).
    bool AddImage(const QString& path);
    // Writes the template into its row; false when it could not (shown).
    bool Save();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildActions();
    void addExpression();
    void pageSetup();
    int targetBand();

    TemplateSaver m_save;
    ReportData m_data;
    ReportDesignModel* m_model;
    DesignScene* m_scene;
    QGraphicsView* m_view;
    DesignProperties* m_properties;
};
