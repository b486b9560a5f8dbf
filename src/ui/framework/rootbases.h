#pragma once

#include "ui/framework/rootform.h"

// A child window of the main window's MDI area. It frees itself (and its MDI
// frame) when closed, however the closing was started.
class TfrmRootMDI : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootMDI(const QString& componentName, QWidget* parent = nullptr);
    void done(int result) override;
};

// The base of the program's plain dialogs (the skinned kind in the original
// look); it behaves as the root form.
class TfrmRootSui : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootSui(const QString& componentName, QWidget* parent = nullptr);
};

// The base of modal dialogs.
class TfrmRootDialog : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootDialog(const QString& componentName, QWidget* parent = nullptr);
};
