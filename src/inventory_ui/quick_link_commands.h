#pragma once

class frmDatabaseManager;

// The quick-link panel's commands on the current row of the manager's list and on
// "QuickLink.dat": 2 move up, 3 move down, 4 add a divider, 5 edit the text, 6 delete.
// The manager runs going to a link (1) itself and keeps the toolbar state around the call.
void RunQuickLinkCommand(frmDatabaseManager &window, int button);
