#pragma once
#include <QString>

#include <functional>

class QWidget;

// Dialogs the manager's panel commands ask through, replaceable by tests.
struct InventoryEditorServicesT
{
    // The text input dialog (caption, width in twips or 0, prompt, initial text, maximum
    // length, characters refused, a value required; Cancel shown): false when cancelled.
    std::function<bool(const QString &caption, long width, const QString &prompt, const QString &initial,
                       long maxLength, const QString &invalidChars, bool required, QString &text)>
        AskText;
    // The number dialog for a group item's quantity (caption, prompt, initial value): false
    // when cancelled.
    std::function<bool(const QString &caption, const QString &prompt, long initial, long &value)> AskQuantity;

    InventoryEditorServicesT();
};
extern InventoryEditorServicesT InventoryEditorServices;
void ResetInventoryEditorServices();

// A quantity typed for the items of a group or of the project: one below zero is refused with
// the reason (false), as a report would take its price off the total.
bool QuantityAccepted(double value);

// Characters a category name may not hold: those no file name can hold, and "_", which
// joins the names of a category key.
QString GETCATEGORYNAMEINVALIDCHARACTERS();

// Puts the item record editor and the manager's quick-link, group and sub-category commands
// behind the hooks of InventoryManagerServices.
void InstallInventoryEditorCommands();

// The record editor over CurrentInventoryItem (see frmDatabaseRecord): true when cancelled.
bool RunItemRecordEditor(QWidget *parent, long itemClass, const QString &baseCategory, const QString &caption,
                         long databaseMode, long projectItemIndex);
