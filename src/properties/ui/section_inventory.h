#pragma once
#include <QString>

#include <functional>
#include <optional>

#include "inventory/project_item_array.h"
#include "properties/ui/properties_pane.h"

class QLabel;
class QPushButton;
class QToolButton;
class QAction;

// The inventory section of the properties pane (picPropertiesGeneral 8): the main item and
// the additional items with quantities of the selected symbols or wires (mode 1, item numbers
// index the project inventory) or of the symbol riding on the cursor (mode 2, item numbers
// are entries of the symbol default inventory file), with the commands that change them.

class InventorySection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit InventorySection(QWidget *stack);
    QLabel *lblPropertiesdbInfoMainLabel = nullptr;
    // The toolbar: its buttons wrap to the section's width.
    QWidget *cttbPropertiesAdditionalInventory = nullptr;
    // Toolbar buttons by their index (1, 3, 5, 6, 8, 9; the rest are separators).
    QAction *Button(int index) const;
    // The rows of the last build (made again at every build).
    QWidget *Rows = nullptr;
    QPushButton *ctcmdPropertiesdbInfo = nullptr;
    QLabel *lblMixedItemMessage = nullptr;
    long Mode = 1;
    QString CategoryKey;
    // As wide as the section stack (at least 300 pixels).
    void KeepSectionWidth();

private:
    QAction *m_buttons[10] = {};
    QToolButton *m_tools[10] = {};
};

InventorySection *PropertiesInventorySection();

// The section protocol: 0 hides, -1 shows; 1 (selection) and 2 (cursor symbol) build the rows
// and place the section (a mainItem of -2 hides it and returns top); other modes do nothing.
long SetupPropertiesDbInfo(long mode, const QString &categoryKey, long mainItem, const QString &commonList,
                           const QString &commonQuantities, const QString &otherList, bool visible,
                           std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);

// The note under the rows about additional items that not every object holds; empty when
// every item is shared.
QString MixedInventoryMessage(long hiddenCount, bool hasCommonItems);

// The commands of the section (the buttons call these; tests too).
void InventoryMainButtonPress();
void InventoryEditButtonPress(long itemNumber);
void InventoryDeleteAdditionalPress(long itemNumber);
// Stores a quantity left in a quantity box; returns the quantity stored, 0 (nothing stored)
// when the text holds no whole number from 1 to 99999.
long InventoryQuantityLeft(long itemNumber, const QString &text);
void InventoryToolbarPress(int button);

// What the section needs of the inventory windows; the defaults open them.
struct InventorySectionHooks
{
    // The manager in selection mode (restricted to the category key when not empty):
    // true with CurrentInventoryItem filled, false when cancelled.
    std::function<bool(const QString &categoryKey)> ChooseItem;
    // The record editor over CurrentInventoryItem: true when saved.
    std::function<bool(long itemClass, const QString &baseCategory, long index)> EditItem;
    // The group browser: the chosen group file, empty when cancelled.
    std::function<QString(const QString &categoryKey)> ChooseGroup;
    // Yes/No question (true on Yes) and a notice.
    std::function<bool(const QString &prompt, const QString &title)> Ask;
    std::function<void(const QString &prompt, const QString &title)> Notify;
    InventorySectionHooks();
};
extern InventorySectionHooks InventorySectionServices;
void ResetInventorySectionServices();

// Registers the section for the hide-all list.
void InstallInventorySection();
