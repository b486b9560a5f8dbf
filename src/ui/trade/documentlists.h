#pragma once

#include "ui/documents/rootselectorder.h"

// The document lists of purchasing and sales, by window class.
const QList<DocumentListKind>& TradeDocumentLists();

// The list of the class; throws std::invalid_argument for an unknown one.
const DocumentListKind& TradeDocumentList(const QString& className);
