#pragma once

#include <QString>

// The host name of this computer; "Unknow computer" when it has none.
QString GetLocalComputerName();
// A readable name of the operating system and its version.
QString GetOsVersionName();
