#pragma once

// Makes the menu open the partner, staff and store windows, the company
// information and default selection dialogs, and lookups by code open their
// selection dialogs.
void registerPartnerWindows();
