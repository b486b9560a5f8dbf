#pragma once

class Connection;

// What every account book starts with, empty ones too: the monetary-funds part
// of the chart of accounts, a cash and a bank settlement account, and the income
// and payout expense categories — without them no payment account or expense
// item could be entered. A clearing that drops the base data writes them again.
void insertStartingData(Connection& book);
