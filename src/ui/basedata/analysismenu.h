#pragma once

#include <QStringList>

class TfrmRootBaseInfo;

// Fills a list window's "Analysis" drop-down with the query windows named by
// their menu captions ("-" is a separator) and shows the button. An item stays
// disabled until its window class is registered; its data is the class name.
void SetUpAnalysisMenu(TfrmRootBaseInfo& list, const QStringList& menuCaptions);
