/*
 * Drives the Inventory section of the properties pane, which shows and edits inventory items in
 * one of two modes. Mode 1 works on the selected objects' links into the project inventory,
 * SymbolDBInfo. Mode 2 works on the symbol placement cursor's records in the symbol default
 * database. SetupPropertiesDbInfo sets the mode and rebuilds the rows, and the row and toolbar
 * buttons call the press functions. These ask through the replaceable InventorySectionServices
 * hooks and change either the open defaults file or the selection. A selection change is one
 * InventoryUndoStep, followed by Reanalyse and Finish, and Finish refreshes the pane so the rows
 * are rebuilt from the new state.
 */
#include "properties/ui/section_inventory.h"
#include "properties/ui/section_widgets.h"

#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "inventory/group_files.h"
#include "inventory/item_classes.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/stored_item_form.h"
#include "inventory/symbol_default_inventory.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/frm_group_browser.h"
#include "inventory_ui/inventory_manager_services.h"
#include "libraries/model/symbol_placement.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_getters.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_window.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/main_setup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// Every question, choice and message goes through these function members, so they can be swapped.
// ResetInventorySectionServices puts the dialog-based defaults back.
InventorySectionHooks InventorySectionServices;

namespace {
// Guarded pointer: if the widget is destroyed it reads null, and PropertiesInventorySection makes
// a new one.
QPointer<InventorySection> Section;

// The cap on additional items per object or symbol. Max40 gives the same number as text for the
// messages.
constexpr long MaxAdditional = 40;
constexpr long MostQuantity = MostItemQuantity;
const QString Set0 = QStringLiteral("0");

// Half the primary screen's free width, but never more than 600. A 1920-pixel screen gives 600,
// and a 1024-pixel one gives 512.
int ValueColumnWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int half = screen ? screen->availableGeometry().width() / 2 : 600;
    return std::min(half, 600);
}

// With no section yet, the selection mode 1 is assumed.
long SectionMode() { return Section ? Section->Mode : 1; }

QString Max40() { return QStringLiteral("40"); }

// The cursor symbol's key.
long K1() { return SymbolPlacementState.SubCategory; }
long K2() { return SymbolPlacementState.ItemType; }
long K3() { return SymbolPlacementState.Mode; }

// With a cursor insert, the category is the InventoryCategoryField of its comma-delimited label.
// Otherwise it is the placement state's text.
QString CursorCategoryKey()
{
    const SymbolPlacementStateRecord &s = SymbolPlacementState;
    return s.CursorInsert ? GetDelimitedField(s.CursorInsert->label(), InventoryCategoryField, QStringLiteral(",")).trimmed()
                          : s.Text.trimmed();
}

QString SelectionCategoryKey()
{
    QString key;
    GetSelectionLabelField16(key, Set0);
    return key.trimmed();
}

// An item already in the project inventory is reused by its index, so applying the same item twice
// does not add a second copy.
long FindOrAddProjectItem(const ProjectInventoryItem &item)
{
    const long found = FindProjectInventoryItem(item, SymbolDBInfo, 1);
    return found > 0 ? found : AddProjectInventoryItem(item);
}

// Run after each selection edit, so the refresh that follows works from the new links.
void Reanalyse() { AnalyzeSelectionSet(Set0); }

// An edit of the selected objects' inventory links is an undo step of its own (as every other
// edit of their labels), so an undo takes back this edit and no earlier step brings back the
// links as they were before it. Only an edit that changed a label is recorded: it is made
// first, then the step records the labels as they were and as they became.
void InventoryUndoStep(const std::function<void()> &edit)
{
    // A refused access level stops the edit itself, not only its recording.
    if (RefusedByAccessLevel())
        return;
    const vd::SelectionSet *set = MainDrawing().sets().find(Set0);
    const std::vector<vd::EntityPtr> objects = set ? set->items() : std::vector<vd::EntityPtr>();
    std::vector<QString> before;
    before.reserve(objects.size());
    for (const vd::EntityPtr &e : objects)
        before.push_back(e ? e->label() : QString());
    edit();
    std::vector<QString> after;
    after.reserve(objects.size());
    bool changed = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        after.push_back(objects[i] ? objects[i]->label() : QString());
        // The labels are compared one by one. Any single difference makes the edit worth an undo
        // step.
        changed = changed || after[i] != before[i];
    }
    if (!changed)
        return;
    const QString description = QStringLiteral("Inventory");
    // For a moment the old labels are put back, so the first step records the before state. The
    // new labels are then restored for the second step.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            objects[i]->setLabel(before[i]);
    AddUndoStepForSelectionSet(description, UndoActionChange, Set0);
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            objects[i]->setLabel(after[i]);
    AddUndoStepForSelectionSet(description, UndoActionChange, Set0);
}

void Finish()
{
    // Refreshing the pane rebuilds the rows from what the edit left behind.
    RefreshPropertiesWindow();
    RestoreDrawingFocus();
}

// A change of the selection's inventory is refused before its window or question opens (the
// cursor symbol's defaults are the program's).
bool SelectionChangeRefused()
{
    // Only mode 1 is checked against the access level. Cursor-symbol defaults in mode 2 are never
    // refused here.
    if (SectionMode() != 1 || !RefusedByAccessLevel())
        return false;
    RestoreDrawingFocus();
    return true;
}

// Writes an item as the cursor symbol's main entry, over its main entry when it has one.
void WriteSymbolMain(DatabaseFile *file, const ProjectInventoryItem &item)
{
    long n = FindSymbolDefaultInventoryRecord(file, K1(), K2(), K3(), 0, 1);
    // A negative find result, meaning no main entry, becomes 0 for the write.
    if (n < 0)
        n = 0;
    WriteSymbolDefaultInventoryRecord(file, n, K1(), K2(), K3(), 0, 1, item);
}

// Adds quantity q of an item to the cursor symbol's additional entries.
void AddSymbolAdditional(DatabaseFile *file, const ProjectInventoryItem &item, long q)
{
    long n = FindSymbolDefaultInventoryItem(file, K1(), K2(), K3(), 1, 1, item);
    long quantity = q;
    // When the item is already an additional entry, its stored quantity is added and written back
    // over the same record. For example, a stored 3 plus q of 1 writes 4.
    if (n > 0) {
        SymbolDefaultInventoryHeader header;
        ProjectInventoryItem old;
        if (ReadSymbolDefaultInventoryRecord(file, n, header, old) == 0)
            quantity += header.EntryQuantity;
    } else {
        n = 0;
    }
    WriteSymbolDefaultInventoryRecord(file, n, K1(), K2(), K3(), 1, quantity, item);
}

DatabaseFile OpenDefaults()
{
    // Opened for reading and writing with no sharing, and created if it does not exist.
    return OpenSymbolDefaultDBFile(FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways);
}

ProjectInventoryItem RowItem(long mode, long key, bool &ok)
{
    ProjectInventoryItem item;
    ClearProjectItem(item);
    ok = false;
    // A key of 0 or below is an empty row, such as a main item of none, and gives a cleared item
    // with ok false.
    if (key <= 0)
        return item;
    // In mode 2 the key is a record number in the default database. In mode 1 it is an index into
    // SymbolDBInfo, so it must be below its size.
    if (mode == 2) {
        SymbolDefaultInventoryHeader header;
        ok = ReadSymbolDefaultInventoryRecord(nullptr, key, header, item) == 0;
    } else if (key < SymbolDBInfo.size()) {
        item = SymbolDBInfo[key];
        ok = true;
    }
    return item;
}

// A quantity box: Escape puts the old text back, Enter and Escape give the focus back to the
// drawing; leaving it takes the quantity and shows what was stored. The boxes of items whose
// quantities differ show blank, and store nothing until a quantity is typed. It takes every
// key (a sixth digit refused would leave another quantity behind); what is no quantity from 1
// up is refused with the message saying why.
class QuantityBox : public QLineEdit
{
public:
    QuantityBox(long item, QWidget *parent) : QLineEdit(parent), m_item(item)
    {
        setValidator(NumberRangeValidator(1, MostQuantity, 0, this));
        // The rule's Take runs when the box is left or Enter is pressed. A returned message is
        // shown through the Notify hook under the "Valid Quantities" title.
        SetValueBoxRule(this, {QStringLiteral("Valid Quantities"), [this] { return Take(); },
                               [](const QString &message, const QString &title) {
                                   InventorySectionServices.Notify(message, title);
                               },
                               {}});
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape) {
            RestoreDrawingFocus();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Focus goes back to the drawing only when the value was taken. A refused quantity
            // keeps the caret in the box.
            if (TakeValueBox(this))
                RestoreDrawingFocus();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    std::optional<QString> Take()
    {
        QString problem;
        const std::optional<double> typed = TypedBoxNumber(this, QStringLiteral("quantity"), &problem);
        // The range is checked again here, because the validator still lets through partial text
        // such as an empty box.
        if (!typed || *typed < 1 || *typed > MostQuantity)
            return RefusalMessage(problem, QStringLiteral("Valid quantities are 1 to %1.").arg(MostQuantity));
        const long stored = InventoryQuantityLeft(m_item, text());
        // A stored quantity of 0 means nothing was written, and the typed text is left as it was.
        if (stored > 0)
            setText(QString::number(stored));
        return std::nullopt;
    }

    // The row's item key, which InventoryQuantityLeft uses to find what to update.
    long m_item;
};

QString Colour(QRgb rgb) { return QStringLiteral("background-color: %1;").arg(QColor(rgb).name()); }

QPushButton *RowButton(QWidget *parent, const QString &name, const QString &text, const QString &style)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setStyleSheet(style);
    b->adjustSize();
    // Strong focus lets a row button take focus by click or tab, so focus can leave a quantity box
    // and the box takes its value.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Builds the rows; returns the section's height.
long BuildAdditionalInventoryPanel(InventorySection &s, long mainItem, const QString &commonList,
                                   const QString &commonQuantities, const QString &otherList, long detailed)
{
    // The old rows may hold the button whose press is rebuilding them: let them go later.
    if (s.Rows) {
        // Hidden and unparented at once, so the new rows never overlap them. deleteLater frees
        // them only after the current event, which may be a click on one of their buttons.
        s.Rows->hide();
        s.Rows->setParent(nullptr);
        s.Rows->deleteLater();
    }
    s.Rows = new QWidget(&s);
    s.Rows->setObjectName(QStringLiteral("picInventoryRows"));
    const long mode = s.Mode;
    const QString semi = InventoryListDelimiter();
    // One hidden item for each delimited entry of otherList; two entries give 2. An empty or blank
    // list gives 0.
    const long hidden = otherList.trimmed().isEmpty() ? 0 : long(otherList.split(semi).size());
    const long m = mainItem < 0 ? 0 : mainItem;
    // Row 0 is always the main item, even when there is none (key 0). The rows after it are the
    // common items, in list order.
    QStringList keys{QString::number(m)};
    if (!commonList.trimmed().isEmpty())
        keys += commonList.split(semi);
    // Quantity k - 1 belongs to keys[k], because the main row has no quantity.
    const QStringList quantities = commonQuantities.split(semi);
    const int toolbarBottom = s.cttbPropertiesAdditionalInventory->geometry().bottom() + 1;
    const int x0 = s.cttbPropertiesAdditionalInventory->x() + 2;
    int y = toolbarBottom + 12;
    const int width = ValueColumnWidth();
    const int labelWidth = 110;
    const int xValue = x0 + labelWidth + 6;
    // The compact view moves labels and values 80 pixels left to narrow the rows.
    const int shift = detailed ? 0 : 80;
    int fieldRow = 0;
    // A row's buttons that do not fit beside its caption go on a line of their own under it.
    const int room = (s.parentWidget() ? s.parentWidget()->width() : s.width()) - 4;
    const auto wrapButtons = [&](QLabel *cap, QPushButton *first, QPushButton *second, int &yy) {
        const QPushButton *last = second ? second : first;
        // Nothing moves when the last button's right edge fits. Otherwise both buttons go on a
        // line under the caption, indented by 10, and yy is pushed below them.
        if (last->geometry().right() <= room)
            return;
        first->move(x0 + 10, cap->geometry().bottom() + 2);
        if (second)
            second->move(first->geometry().right() + 3, first->y());
        yy = std::max(yy, first->geometry().bottom() + 4);
    };
    for (int k = 0; k < keys.size(); ++k) {
        const long key = keys[k].trimmed().toLong();
        // The main row is pale yellow. Additional rows alternate between two greens by odd and
        // even k.
        const QRgb band = k == 0 ? qRgb(255, 255, 230) : (k % 2 ? qRgb(240, 255, 240) : qRgb(230, 255, 230));
        const QString style = Colour(band);
        auto *back = new QWidget(s.Rows);
        back->setObjectName(QStringLiteral("shapeRectangle_%1").arg(k + 1));
        back->setAutoFillBackground(true);
        back->setStyleSheet(style);
        bool ok = false;
        const ProjectInventoryItem item = RowItem(mode, key, ok);
        const QString caption = k == 0 ? QStringLiteral("Main Inventory Item:")
                                       : QStringLiteral("Additional Inventory Item #%1:").arg(k);
        QLabel *cap = MakeLabel(s.Rows, QStringLiteral("cttextPropertiesdbInfoCaption_%1").arg(k + 1), caption, x0, y, true);
        cap->setStyleSheet(style);
        int yy = y + cap->height() + 4;
        const int xLabel = x0 - shift;
        const int xVal = xValue - shift;
        if (k == 0) {
            QPushButton *b = RowButton(s.Rows, QStringLiteral("ctcmdPropertiesdbInfo"),
                                       m < 1 ? QStringLiteral("(Select...)") : QStringLiteral("(Delete...)"), style);
            b->move(cap->geometry().right() + 3, cap->y() - 1);
            b->setProperty("Tag", qlonglong(m));
            QObject::connect(b, &QPushButton::clicked, b, [] { InventoryMainButtonPress(); });
            s.ctcmdPropertiesdbInfo = b;
            // Editing exists only for project items, so mode 2 rows get no Edit button.
            if (m >= 1 && mode == 1) {
                QPushButton *e = RowButton(s.Rows, QStringLiteral("ctcmdPropertiesdbInfoEdit"), QStringLiteral("(Edit...)"), style);
                e->move(b->geometry().right() + 3, b->y());
                QObject::connect(e, &QPushButton::clicked, e, [m] { InventoryEditButtonPress(m); });
                wrapButtons(cap, b, e, yy);
            } else {
                wrapButtons(cap, b, nullptr, yy);
            }
        } else {
            QPushButton *d = RowButton(s.Rows, QStringLiteral("ctcmdPropertiesdbAdditionalDelete_%1").arg(k + 1),
                                       QStringLiteral("(Delete...)"), style);
            d->move(cap->geometry().right() + 3, cap->y() - 1);
            QObject::connect(d, &QPushButton::clicked, d, [key] { InventoryDeleteAdditionalPress(key); });
            if (mode == 1) {
                QPushButton *e = RowButton(s.Rows, QStringLiteral("ctcmdPropertiesdbAdditionalEdit_%1").arg(k + 1),
                                           QStringLiteral("(Edit...)"), style);
                e->move(d->geometry().right() + 3, d->y());
                QObject::connect(e, &QPushButton::clicked, e, [key] { InventoryEditButtonPress(key); });
                wrapButtons(cap, d, e, yy);
            } else {
                wrapButtons(cap, d, nullptr, yy);
            }
            QLabel *ql = MakeLabel(s.Rows, QStringLiteral("cttextPropertiesdbInfoQuantityLabel_%1").arg(k + 1),
                                   QStringLiteral("Quantity:"), xLabel, yy);
            ql->setStyleSheet(style);
            auto *box = new QuantityBox(key, s.Rows);
            box->setObjectName(QStringLiteral("ctneditPropertiesdbInfoQuantity_%1").arg(k + 1));
            // An item whose quantities differ across the selection has an empty entry and shows
            // blank.
            box->setText(k - 1 < quantities.size() ? quantities[k - 1].trimmed() : QString());
            box->setGeometry(xVal, yy - 2, 60, 20);
            box->setStyleSheet(QStringLiteral("background-color: white;"));
            yy += ql->height() + 6;
        }
        if (ok && key > 0) {
            QList<int> ids = GetItemClassFields(item.ItemClass);
            // The compact view keeps only the first field of the item class.
            if (!detailed && ids.size() > 1)
                ids = ids.mid(0, 1);
            for (int id : ids) {
                // The field counter runs across all rows, so object names stay unique for the
                // whole panel.
                ++fieldRow;
                QLabel *fl = MakeLabel(s.Rows, QStringLiteral("cttextPropertiesdbInfoLabel_%1").arg(fieldRow),
                                       GetInventoryFieldCaption(id) + QLatin1Char(':'), xLabel, yy, labelWidth, 18);
                fl->setStyleSheet(style);
                const QVariant v = GetInventoryFieldValue(item, item.ItemClass, id);
                QString text = v.toString();
                // Costs show cents; other numbers as they are.
                if (id == 14 || id == 15)
                    text = QString::number(v.toDouble(), 'f', 2);
                else if (v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Double)
                    text = QString::number(v.toDouble(), 'g', 7);
                QLabel *fv = MakeLabel(s.Rows, QStringLiteral("cttextPropertiesdbInfoText_%1").arg(fieldRow), text, xVal,
                                       yy, width, 18);
                fv->setStyleSheet(style);
                yy += 18;
            }
        }
        // The band reaches 6 pixels above the caption and 8 below the last line, and the next row
        // starts 13 pixels lower.
        back->setGeometry(-1, y - 6, width + 25, yy - y + 14);
        back->lower();
        y = yy + 13;
    }
    s.lblMixedItemMessage = nullptr;
    if (hidden > 0) {
        auto *msg = new QLabel(MixedInventoryMessage(hidden, keys.size() > 1), s.Rows);
        msg->setObjectName(QStringLiteral("lblMixedItemMessage"));
        msg->setWordWrap(true);
        // At least 250 wide. The fixed width lets adjustSize wrap the text and pick a height for
        // it.
        const int w = std::max(250, (s.parentWidget() ? s.parentWidget()->width() : 300) - (x0 + 5) - 20);
        msg->setGeometry(x0 + 5, y + 14, w, 10);
        msg->setFixedWidth(w);
        msg->adjustSize();
        const int q = y + 14 + msg->height() + 30;
        auto *back = new QWidget(s.Rows);
        back->setAutoFillBackground(true);
        back->setStyleSheet(Colour(qRgb(235, 235, 235)));
        back->setGeometry(-1, y - 6, width + 25, q - y + 4);
        msg->raise();
        s.lblMixedItemMessage = msg;
        y = q + 3;
    }
    // The rows' height is the section height BuildAdditionalInventoryPanel returns, less 1.
    s.Rows->setGeometry(0, 0, width + 40, y);
    // Under the caption and the toolbar, which stand in the same area.
    s.Rows->lower();
    s.Rows->show();
    return y - 1;
}

} // namespace

// ---------------------------------------------------------------------------------------

InventorySection::InventorySection(QWidget *stack) : PropertiesSection(QStringLiteral("picPropertiesGeneral_8"), stack)
{
    setFrameShape(QFrame::Box);
    lblPropertiesdbInfoMainLabel = MakeLabel(this, QStringLiteral("lblPropertiesdbInfoMainLabel"), QStringLiteral("Inventory:"), 5, 4, true);
    cttbPropertiesAdditionalInventory = new QWidget(this);
    cttbPropertiesAdditionalInventory->setObjectName(QStringLiteral("cttbPropertiesAdditionalInventory"));
    const struct { int index; const char *text; const char *tip; } buttons[] = {
        {1, "Add Item", "Add A New Additional Inventory Item"},
        {3, "Delete All", "Delete All Additional Inventory Items"},
        {5, "Set Group", "Set The Entire Inventory To A Specific Inventory Group"},
        {6, "Add Group", "Add An Inventory Group To The Existing Inventory Items "},
        {8, "Compact", "Hide Detailed Information"},
        {9, "Detailed", "Show Detailed Information"}};
    for (const auto &b : buttons) {
        auto *a = new QAction(QString::fromLatin1(b.text), this);
        a->setToolTip(QString::fromLatin1(b.tip));
        // Only the Compact and Detailed buttons are checkable; SetupPropertiesDbInfo checks the
        // one that matches InventoryDetailedView.
        if (b.index >= 8)
            a->setCheckable(true);
        const int index = b.index;
        connect(a, &QAction::triggered, this, [index] { InventoryToolbarPress(index); });
        // Stored by button index, so Button and InventoryToolbarPress use the same numbers.
        m_buttons[b.index] = a;
        auto *t = new QToolButton(cttbPropertiesAdditionalInventory);
        t->setObjectName(QStringLiteral("cttbPropertiesAdditionalInventory_%1").arg(b.index));
        t->setDefaultAction(a);
        t->setAutoRaise(true);
        t->adjustSize();
        m_tools[b.index] = t;
    }
    // The toolbar sits just under the section's main label, and row layout starts from its bottom.
    cttbPropertiesAdditionalInventory->move(2, lblPropertiesdbInfoMainLabel->geometry().bottom() + 4);
    KeepSectionWidth();
}

void InventorySection::KeepSectionWidth()
{
    // Never narrower than 300 pixels, even in a narrower pane.
    if (parentWidget())
        resize(std::max(parentWidget()->width(), 300), height());
    // The buttons run on in rows as wide as the section, so a narrow pane keeps them all.
    const int room = std::max(width() - cttbPropertiesAdditionalInventory->x() - 4, 60);
    int x = 0, y = 0, rowHeight = 0, right = 0;
    for (int index : {1, 3, 5, 6, 8, 9}) {
        QToolButton *t = m_tools[index];
        // An 8-pixel gap sets off buttons 3, 5 and 8 from the ones before them, but not at the
        // start of a row. With 60-pixel buttons and 200 pixels of room, 1, 3 and 5 fill the first
        // row to 196, and 6, 8 and 9 make a second row ending at 188.
        const int gap = (index == 3 || index == 5 || index == 8) ? 8 : 0;
        if (x > 0 && x + gap + t->width() > room) {
            x = 0;
            y += rowHeight + 2;
            rowHeight = 0;
        } else {
            x += x > 0 ? gap : 0;
        }
        t->move(x, y);
        x += t->width();
        right = std::max(right, x);
        rowHeight = std::max(rowHeight, t->height());
    }
    cttbPropertiesAdditionalInventory->resize(right, y + rowHeight);
}

// Indexes outside 0 to 9 give null.
QAction *InventorySection::Button(int index) const { return index >= 0 && index < 10 ? m_buttons[index] : nullptr; }

InventorySection *PropertiesInventorySection()
{
    if (!Section) {
        PropertiesPane *pane = PropertiesWindow();
        if (!pane)
            return nullptr;
        // Made hidden on the pane's stack; the section protocol shows it when asked.
        Section = new InventorySection(pane->Stack());
        Section->hide();
    }
    return Section;
}

QString MixedInventoryMessage(long hiddenCount, bool hasCommonItems)
{
    // No hidden items give an empty message.
    if (hiddenCount <= 0)
        return QString();
    const QString one = QStringLiteral("is (1) additional inventory item that is not shown because it is not being used by "
                                       "all of the hightlighted objects.");
    const QString many = QStringLiteral("are (%1) additional inventory items that are not shown because they are not being "
                                        "used by all of the hightlighted objects.")
                             .arg(hiddenCount);
    const QString tail = hiddenCount == 1 ? one : many;
    // Without common items the message is only the count sentence. With them, an explanation of
    // the green rows comes first.
    if (!hasCommonItems)
        return QStringLiteral("There ") + tail;
    return QStringLiteral("The additional inventory items show above in green are being used by all of the objects that "
                          "are currently highlighted.\n\nIn addition to those items there ")
           + tail;
}

long SetupPropertiesDbInfo(long mode, const QString &categoryKey, long mainItem, const QString &commonList,
                           const QString &commonQuantities, const QString &otherList, bool visible,
                           std::optional<int> left, std::optional<int> top)
{
    InventorySection *s = PropertiesInventorySection();
    if (!s)
        return 0;
    // Hide and show go straight to the protocol; they neither use nor change the mode or rows.
    if (mode == SectionHide || mode == SectionShow)
        return RunSectionProtocol(*s, SectionCall{mode, true, {}, {}, {}, {}, true});
    if (mode != 1 && mode != 2)
        return 0;
    const int t = top.value_or(s->y());
    // A main item of -2 hides the section and returns the top it would have had.
    if (mainItem == -2) {
        RunSectionProtocol(*s, SectionCall{SectionHide, true, {}, {}, {}, {}, true});
        return t;
    }
    s->Mode = mode;
    s->CategoryKey = categoryKey;
    s->KeepSectionWidth();
    // The checked toolbar button follows InventoryDetailedView, which the Compact and Detailed
    // buttons set.
    s->Button(8)->setChecked(InventoryDetailedView == 0);
    s->Button(9)->setChecked(InventoryDetailedView == 1);
    SectionCall call;
    call.Mode = 1;
    call.Visible = visible;
    // A left of -999999 counts as no position, and Left and Top are left unset.
    if (left && *left != -999999) {
        call.Left = left;
        call.Top = top;
    }
    // Captures the arguments by reference, so it must not outlive this call.
    call.Fill = [&](long) {
        const long height = BuildAdditionalInventoryPanel(*s, mainItem, commonList, commonQuantities, otherList,
                                                          InventoryDetailedView);
        s->resize(s->width(), int(height));
    };
    return RunSectionProtocol(*s, call);
}

// ---- commands

void InventoryMainButtonPress()
{
    if (SelectionChangeRefused())
        return;
    const long mode = SectionMode();
    // The mode-independent way to tell which action the main button offers is its current text.
    const bool remove = Section && Section->ctcmdPropertiesdbInfo
                        && Section->ctcmdPropertiesdbInfo->text().contains(QLatin1String("Delete"));
    if (remove) {
        const QString prompt = mode == 2 ? QStringLiteral("Do you want to delete the main inventory item?")
                                         : QStringLiteral("Do you want to delete the main inventory item from the selected objects?");
        if (!InventorySectionServices.Ask(prompt, QStringLiteral("Delete Inventory Item"))) {
            RestoreDrawingFocus();
            return;
        }
        // In mode 2 the cursor symbol's main record is read first, so the delete can name the
        // item.
        if (mode == 2) {
            DatabaseFile file = OpenDefaults();
            if (file) {
                const long n = FindSymbolDefaultInventoryRecord(&file, K1(), K2(), K3(), 0, 1);
                SymbolDefaultInventoryHeader header;
                ProjectInventoryItem item;
                if (n > 0 && ReadSymbolDefaultInventoryRecord(&file, n, header, item) == 0)
                    DeleteSymbolDefaultDBItemRecord(&file, K1(), K2(), K3(), 0, true, item);
            }
        } else {
            // The item stays in the project inventory until the project is saved: an undo
            // may link it again.
            InventoryUndoStep([] { ClearMainInventoryOfSelectionSet(Set0); });
            Reanalyse();
        }
        Finish();
        return;
    }
    // Cleared first so the chooser fills it. A cancelled choice leaves it cleared and changes
    // nothing.
    ClearProjectItem(CurrentInventoryItem);
    const QString key = mode == 2 ? CursorCategoryKey() : SelectionCategoryKey();
    if (InventorySectionServices.ChooseItem(key)) {
        if (mode == 2) {
            DatabaseFile file = OpenDefaults();
            if (file)
                WriteSymbolMain(&file, CurrentInventoryItem);
        } else {
            InventoryUndoStep([] { SetMainInventoryOfSelectionSet(FindOrAddProjectItem(CurrentInventoryItem), Set0); });
            Reanalyse();
        }
    }
    Finish();
}

void InventoryEditButtonPress(long n)
{
    // Only an index into SymbolDBInfo from 1 up can be edited.
    if (n < 1 || n >= SymbolDBInfo.size() || RefusedByAccessLevel()) {
        RestoreDrawingFocus();
        return;
    }
    CurrentInventoryItem = SymbolDBInfo[n];
    // Field 1 of the file name, split at underscores, is passed as the item's base name.
    const QString base = GetDelimitedField(CurrentInventoryItem.ItemFileName.trimmed(), 1, QStringLiteral("_"));
    if (InventorySectionServices.EditItem(CurrentInventoryItem.ItemClass, base, n)) {
        // The project's own copy of the item: an undo step, and the project is modified.
        ProjectDataUndoStep(QStringLiteral("Edit Inventory Item"), {ProjectInventoryItemData(n)},
                            [n] { SymbolDBInfo[n] = CurrentInventoryItem; });
        RefreshPropertiesWindow();
    }
    RestoreDrawingFocus();
}

void InventoryDeleteAdditionalPress(long n)
{
    if (SelectionChangeRefused())
        return;
    const long mode = SectionMode();
    const QString prompt = mode == 2 ? QStringLiteral("Do you want to delete the additional inventory item?")
                                     : QStringLiteral("Do you want to delete the additional inventory item from the selected objects?");
    if (!InventorySectionServices.Ask(prompt, QStringLiteral("Delete Inventory Item"))) {
        RestoreDrawingFocus();
        return;
    }
    // n is a project inventory index in mode 1 and a default-database record number in mode 2, as
    // RowItem reads it.
    if (mode == 1) {
        // Kept in the project inventory until the project is saved, as for the main item.
        InventoryUndoStep([n] { RemoveAdditionalInventoryOfSelectionSet(n, Set0); });
        Reanalyse();
    } else {
        DatabaseFile file = OpenDefaults();
        SymbolDefaultInventoryHeader header;
        ProjectInventoryItem item;
        if (file && ReadSymbolDefaultInventoryRecord(&file, n, header, item) == 0)
            DeleteSymbolDefaultDBItemRecord(&file, K1(), K2(), K3(), 1, true, item);
    }
    Finish();
}

long InventoryQuantityLeft(long n, const QString &text)
{
    const std::optional<double> typed = TypedNumber(text, QStringLiteral("quantity"), nullptr, 0);
    // A quantity outside 1 to MostQuantity stores nothing and returns 0, so the box keeps its
    // text.
    if (!typed || *typed < 1 || *typed > MostQuantity)
        return 0;
    // Rounded to the nearest whole number: "2.5" stores 3.
    const long q = std::lround(*typed);
    if (SectionMode() == 2) {
        DatabaseFile file = OpenDefaults();
        SymbolDefaultInventoryHeader header;
        ProjectInventoryItem item;
        if (!file || ReadSymbolDefaultInventoryRecord(&file, n, header, item) != 0)
            return 0;
        long at = n;
        // The record is rewritten in place with its own header keys, so the quantity is replaced,
        // not added.
        WriteSymbolDefaultInventoryRecord(&file, at, header.SymbolSubCategory, header.SymbolItemType, header.SymbolMode, 1,
                                          q, item);
        return q;
    }
    // Every selected object gets this quantity for item n, in one undo step.
    InventoryUndoStep([n, q] { SetAdditionalInventoryQuantityOfSelectionSet(n, q, Set0); });
    Reanalyse();
    return q;
}

namespace {

void AddOneItem()
{
    ClearProjectItem(CurrentInventoryItem);
    // A cancelled choice adds nothing. The toolbar press still refreshes the pane.
    if (!InventorySectionServices.ChooseItem(QString()))
        return;
    // The list has the blank placeholder first, like a group, and the chosen item as the only
    // additional one.
    ProjectItemArray a{BlankProjectItem(), CurrentInventoryItem};
    if (SectionMode() == 2) {
        DatabaseFile file = OpenDefaults();
        if (!file)
            return;
        if (CountSymbolDefaultAdditionalItems(&file, K1(), K2(), K3(), a) < MaxAdditional)
            AddSymbolAdditional(&file, CurrentInventoryItem, 1);
        else
            InventorySectionServices.Notify(
                QStringLiteral("The symbol has already reached the maximum number of individual additional inventory items "
                               "that it can have, which is ")
                    + Max40() + QStringLiteral(". You cannot add any more additional inventory items to it."),
                QStringLiteral("Maximum Inventory Items"));
    } else if (GetMaxAdditionalItemsAfterAdd(a, Set0) < MaxAdditional) {
        InventoryUndoStep(
            [] { AddAdditionalInventoryToSelectionSet(FindOrAddProjectItem(CurrentInventoryItem), 1, Set0); });
        Reanalyse();
    } else {
        // The single-object wording is used only for a known item class and a selection of one
        // object.
        const bool one = CurrentInventoryItem.ItemClass >= 0 && CurrentSelectionInfo.SelectionSet
                         && CurrentSelectionInfo.SelectionSet->count() == 1;
        InventorySectionServices.Notify(
            one ? QStringLiteral("The selected item has already reached the maximum number of individual additional "
                                 "inventory items that it can have, which is ")
                      + Max40() + QStringLiteral(". You cannot add any more additional inventory items.")
                : QStringLiteral("One or more of the selected items have already reached the maximum number of individual "
                                 "additional inventory items that they can have, which is ")
                      + Max40() + QStringLiteral(". You cannot add any more additional inventory items to these objects."),
            QStringLiteral("Maximum Inventory Items"));
    }
}

void DeleteAllAdditional()
{
    if (!InventorySectionServices.Ask(QStringLiteral("Do you want to delete all of the additional inventory items from the "
                                                     "selected objects?"),
                                      QStringLiteral("Delete All Inventory Items")))
        return;
    // In mode 2 every additional record of the cursor symbol goes; the main record stays.
    if (SectionMode() == 2) {
        DatabaseFile file = OpenDefaults();
        if (file)
            DeleteSymbolDefaultDBItemRecord(&file, K1(), K2(), K3(), 1, false, BlankProjectItem());
    } else {
        InventoryUndoStep([] { RemoveAdditionalInventoryOfSelectionSet(-2, Set0); });
        Reanalyse();
    }
}

QString CategoryMessage(const QString &groupKey, const QString &objectsKey)
{
    // With the objects' key, the message names both classes. Without it, only the group's class is
    // named.
    if (!objectsKey.isEmpty())
        return QStringLiteral("The inventory group that you are trying to load uses a main inventory of '")
               + FormatItemNameFromKey(groupKey, true) + QStringLiteral("' and cannot be used on a symbol class of '")
               + FormatItemNameFromKey(objectsKey, true) + QStringLiteral("'. ");
    return QStringLiteral("One or more of the selected symbols cannot use an inventory group that uses a main inventory "
                          "item class of '")
           + FormatItemNameFromKey(groupKey, true);
}

// Buttons 5 (replace) and 6 (add): true when the group was applied.
bool ApplyGroup(bool replace)
{
    const long mode = SectionMode();
    const QString objectsKey = mode == 2 ? CursorCategoryKey() : SelectionCategoryKey();
    const QString path = InventorySectionServices.ChooseGroup(objectsKey);
    if (path.isEmpty())
        return false;
    ProjectItemArray g;
    if (ReadInventoryGroupFile(path, g) != 0 || g.isEmpty()) {
        InventorySectionServices.Notify(QStringLiteral("An error occurred while trying to open the inventory group."),
                                        QStringLiteral("Inventory Group"));
        return false;
    }
    // Element 0 is the placeholder; 1 the main item; 2.. the additional items.
    if (g.size() < 2)
        g.append(BlankProjectItem());
    // The group has a main item only when its main entry names a file.
    const bool hasMain = !g[1].ItemFileName.trimmed().isEmpty();
    const long n = long(g.size()) - 2;
    long count = n;
    // A replace counts only the group's additional items. An add counts what the objects or symbol
    // would hold with the group added.
    if (!replace) {
        if (mode == 2) {
            DatabaseFile file = OpenDefaults();
            count = file ? CountSymbolDefaultAdditionalItems(&file, K1(), K2(), K3(), g) : 0;
        } else {
            count = GetMaxAdditionalItemsAfterAdd(g, Set0);
        }
    }
    // Unlike a single add, a group that brings the count exactly to 40 is accepted.
    if (std::max(count, 0L) > MaxAdditional) {
        InventorySectionServices.Notify(
            QStringLiteral("One or more of the selected items have already reached the maximum number of individual "
                           "additional inventory items that they can have, which is ")
                + Max40() + QStringLiteral(". You cannot add any more inventory items to these objects."),
            QStringLiteral("Maximum Inventory Items"));
        return false;
    }
    // The main file's name without its last suffix is the group's category, as in "Lamp" from a
    // path ending in "Lamp.dat".
    const QString groupKey = hasMain ? QFileInfo(g[1].ItemFileName.trimmed()).completeBaseName() : QString();
    if (mode == 2) {
        // A symbol's category must start with the group's category, or the group is refused.
        if (hasMain && !StartsWithText(objectsKey, groupKey)) {
            InventorySectionServices.Notify(CategoryMessage(groupKey, objectsKey), QStringLiteral("Inventory Group"));
            return false;
        }
        DatabaseFile file = OpenDefaults();
        // An unopened defaults file returns true: the group counts as applied, though nothing was
        // written.
        if (!file)
            return true;
        if (replace) {
            if (hasMain)
                DeleteSymbolDefaultDBItemRecord(&file, K1(), K2(), K3(), 0, false, BlankProjectItem());
            DeleteSymbolDefaultDBItemRecord(&file, K1(), K2(), K3(), 1, false, BlankProjectItem());
        }
        if (hasMain)
            WriteSymbolMain(&file, g[1]);
        // A group quantity below 1 is written as 1.
        for (long i = 2; i < g.size(); ++i)
            AddSymbolAdditional(&file, g[i], std::max<long>(g[i].Long9, 1));
        return true;
    }
    // A main index of -2 from the selection refuses the group before anything is changed.
    if (GetSelectionMainInventoryIndex(Set0) == -2) {
        InventorySectionServices.Notify(QStringLiteral("One or more selected items do not support having an inventory item "
                                                       "assigned to it."),
                                        QStringLiteral("Inventory Group"));
        return false;
    }
    if (hasMain && CompareSelectionSetInventoryCategory(groupKey, Set0) != 1) {
        InventorySectionServices.Notify(CategoryMessage(groupKey, objectsKey), QStringLiteral("Inventory Group"));
        return false;
    }
    // Every change the group makes is one undo step; InventoryUndoStep runs it at once, so
    // capturing by reference is fine.
    InventoryUndoStep([&] {
        if (replace) {
            ClearMainInventoryOfSelectionSet(Set0);
            RemoveAdditionalInventoryOfSelectionSet(-2, Set0);
        }
        if (hasMain)
            SetMainInventoryOfSelectionSet(FindOrAddProjectItem(g[1]), Set0);
        for (long i = 2; i < g.size(); ++i)
            AddAdditionalInventoryToSelectionSet(FindOrAddProjectItem(g[i]), std::max<long>(g[i].Long9, 1), Set0);
    });
    Reanalyse();
    return true;
}

} // namespace

void InventoryToolbarPress(int button)
{
    // A disabled button is ignored, because the function can also be called without a click.
    if (Section && Section->Button(button) && !Section->Button(button)->isEnabled())
        return;
    // The view buttons change no inventory, so the access check is skipped for them.
    if (button != 8 && button != 9 && SelectionChangeRefused())
        return;
    switch (button) {
    case 1:
        AddOneItem();
        break;
    case 3:
        DeleteAllAdditional();
        break;
    case 5:
    case 6:
        ApplyGroup(button == 5);
        break;
    case 8:
    case 9:
        // Only the view changes. The refresh rebuilds the rows, and Finish is skipped so the pane
        // is not refreshed twice.
        InventoryDetailedView = button == 9 ? 1 : 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RefreshPropertiesWindow();
        QApplication::restoreOverrideCursor();
        RestoreDrawingFocus();
        return;
    default:
        return;
    }
    Finish();
}

// ---------------------------------------------------------------------------------------

InventorySectionHooks::InventorySectionHooks()
{
    // Runs the database manager as a modal dialog and reports a choice unless it was cancelled.
    ChooseItem = [](const QString &categoryKey) {
        frmDatabaseManager manager(QApplication::activeWindow());
        manager.Setup(1, categoryKey);
        manager.exec();
        return !manager.PRV_Canceled;
    };
    EditItem = [](long itemClass, const QString &base, long index) {
        // A zero result from EditItemRecord means the edit was saved. The base is passed in upper
        // case.
        return !InventoryManagerServices.EditItemRecord(itemClass, base.toUpper(), QStringLiteral("Edit Inventory Item"), 1,
                                                        index);
    };
    // The group chooser is limited to groups within the additional-item cap.
    ChooseGroup = [](const QString &categoryKey) { return ChooseInventoryGroupFile(categoryKey, true, MaxAdditional); };
    Ask = [](const QString &prompt, const QString &title) {
        return ShowMessageBox(prompt, MsgYesNo | MsgQuestion, title) == MsgResultYes;
    };
    Notify = [](const QString &prompt, const QString &title) { ShowMessageBox(prompt, MsgOkOnly | MsgInformation, title); };
}

// Puts back the default hooks, undoing any replacements.
void ResetInventorySectionServices() { InventorySectionServices = InventorySectionHooks(); }

void InstallInventorySection()
{
    // Registered under "db Info" with a call that hides the section with empty values.
    RegisterPropertiesSection(QStringLiteral("db Info"), [] { SetupPropertiesDbInfo(SectionHide, QString(), 0, QString(),
                                                                                    QString(), QString(), false); });
}
