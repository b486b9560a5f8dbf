#pragma once

class Connection;

// The base data of the demonstration company, written into a new book made
// from the demonstration template (inside the creating transaction).
void insertDemoData(Connection& book);
