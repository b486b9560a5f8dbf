#pragma once

struct LaidOutReport;

// Where the PDA print service sends a laid-out document. The service calls it on
// its print thread, one document at a time. A document that did not reach the
// printer throws std::runtime_error with the reason (no printer, a printer that
// refused the job); returning means it was printed.
class PdaPrinter
{
public:
    virtual ~PdaPrinter() = default;
    virtual void print(const LaidOutReport& report) = 0;
};
