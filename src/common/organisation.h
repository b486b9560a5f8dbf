#pragma once

class Connection;

// Makes sure the current context has an organisation code: when
// ctx().strOrgDptNo is empty it takes JBOrgan's code from the account book
// (creating the default organisation "1111" when there is none) and records it
// for ctx().intAccountNo in the catalogue. Database errors propagate; the
// context is only set when both writes succeeded.
void EnsureOrganCode(Connection& book, Connection& catalog);
