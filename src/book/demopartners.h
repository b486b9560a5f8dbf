#pragma once

class Connection;

// The partners, staff, stores and accounts of the demonstration company; part
// of insertDemoData, before the goods and stock that refer to the stores.
void insertDemoPartners(Connection& book);
