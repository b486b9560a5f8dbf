#pragma once

#include <QString>
#include <optional>

class Connection;
struct Session;

// The company information: the one JBOrgan row and the organisation code that
// prefixes every key made in the account book.
struct OrganInfo {
    QString organNo;   // "Code"
    QString organCode; // the organisation code
    QString organName;
    QString telephone;
    QString fax;
    QString legMan;
    QString address;
    QString email;
    QString url;
    QString memo;
};

std::optional<OrganInfo> LoadOrgan(Connection& book);

// Whether base data or documents exist; the organisation code is fixed from then on.
bool BaseDataInUse(Connection& book);

struct OrganCheck {
    QString message; // empty when the entry is acceptable
    QString field;   // "OrganNo", "OrganCode" or "OrganName"
};

// The entry checks in their order: code, organisation code and name filled in,
// then the organisation code 4 digits, first not 0, at most 1999.
OrganCheck CheckOrgan(const OrganInfo& organ);

struct OrganSaveResult {
    bool ok = false;
    QString message;
    QString field;
};

// Checks and saves the company information; a changed organisation code is
// written to the catalogue for the session's account book and becomes the
// session's code. Refused when the code would change while base data are
// in use. Keys already made keep their prefix.
OrganSaveResult SaveOrgan(Session& s, Connection& catalog, const OrganInfo& organ);
