#pragma once

// The start-up sequence: connect to the server's catalogue, make sure a default
// account book exists, let the user pick a book and log in (the login brings the
// book up to this program's version). True means the main window may run.
bool IniMain();
