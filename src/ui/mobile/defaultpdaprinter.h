#pragma once

#include "mobile/pdaprinter.h"

// Prints on the system's default printer, one copy, without a dialog. Throws
// when there is no printer or it does not take the document.
class DefaultPdaPrinter : public PdaPrinter
{
public:
    void print(const LaidOutReport& report) override;
};
