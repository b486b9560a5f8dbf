#pragma once

// Makes the menu open the company information and default selection dialogs.
void registerPartnerWindows();
