#pragma once

#include <QString>

// What the windows of the running program share besides its session (TDMFM):
// the settings file and server chosen at start-up, and the values one window
// hands to the next one it opens. One instance, reached through ctx().
struct Context {
    QString strConfigFile;
    QString strServerName;

    int intAutoMode = 0;

    // Hand-over from one window to the next one it opens; applied once, then cleared.
    QString strOpenFilter;
    QString strOpenExplain;
    QString strOpenOrderNo;
    QString strPickedDeptNo;
    QString strPickedDeptName;
};

Context& ctx();
