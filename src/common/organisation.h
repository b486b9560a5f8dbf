#pragma once

class Connection;
struct Session;

// Makes sure the session has an organisation code: when its strOrgDptNo is empty
// it takes JBOrgan's code from the account book (creating the default
// organisation "1111" when there is none) and records it for the book in the
// catalogue. Database errors propagate; the session is only set when both
// writes succeeded.
void EnsureOrganCode(Session& s, Connection& catalog);
