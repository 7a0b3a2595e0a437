/*
 * A modal editor for one inventory item record, laid out in twips, with one labelled row per field
 * of the item's class: a line edit, a number box, or an editable list with a button that manages
 * the list. Setup builds the rows in the order GetRecordEditorRows gives them and fills them from
 * CurrentInventoryItem. m_rows stays index for index with those rows, which is how
 * FillFormFromRecord and GetRecordFromForm match controls to fields. Value rows are checked when
 * they are left and again before a save; Cancel skips the checks. Save writes the form back into
 * CurrentInventoryItem, and the database-mode buttons also write that record into, or reload it
 * from, its ".zqi" database file. The control arrays keep a hidden template at element 0, so row
 * controls start at 1.
 */
#include "inventory_ui/frm_item_record_editor.h"

#include "inventory/database_files.h"
#include "inventory/project_item_array.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/item_links.h"
#include "platform/decimal.h"
#include "platform/messages.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/bounded_text_edit.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/colors.h"
#include "shell/core/numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

// A global set of replaceable hooks for the project and the list manager;
// ResetRecordEditorServices restores the defaults.
RecordEditorServicesT RecordEditorServices;

RecordEditorServicesT::RecordEditorServicesT()
{
    // By default no project item is ever found, so UpdateFromDatabase reports a file error until
    // this hook is replaced.
    GetProjectItem = [](long, ProjectInventoryItem &) { return false; };
    RefreshPropertiesWindow = [] {};
    RunListManager = UnwiredDefault([](const QString &fileName, int width) {
        UnwiredHook(QStringLiteral("frmDatabaseListManager.Setup (\"%1\", %2)").arg(fileName).arg(width));
    });
}

void ResetRecordEditorServices() { RecordEditorServices = RecordEditorServicesT(); }

namespace {

// ---- layout, in twips

constexpr long LabelLeft = 255;
constexpr long ControlLeft = 2415;
constexpr long LabelWidth = 2115;
constexpr long LabelHeight = 300;
constexpr long RowGap = 120;
constexpr long ControlWidth = 3750;
constexpr long ControlHeight = 315;
constexpr long ComboWidth = 3435;
constexpr long EditorButtonSize = 315;
// The first row's label stands this far below the window's top edge, as the rows stand apart
// (the controls reach 30 above their labels).
constexpr long FirstLabelTop = 240;
constexpr long DescriptionLeft = 540;
constexpr long DescriptionHeight = 660;
constexpr long DescriptionLabelWidth = 1500;
constexpr long DescriptionLabelHeight = 255;
constexpr long DatabaseModeWidth = 7380;
constexpr long PlainWidth = 6900;
constexpr long ButtonHeight = 375;
constexpr long SaveWidth = 1215;
constexpr long CancelWidth = 1215;
constexpr long UpdateDatabaseWidth = 2535;
constexpr long UpdateInfoWidth = 4095;
constexpr long UpdateInfoHeight = 375;

// Every placement passes through here, so all the layout constants are in twips.
int Px(long twips) { return TwipsToPixels(twips); }

void Place(QWidget *w, long left, long top, long width, long height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// The first comma-separated field of a row's tag as a number.
int TagKind(const QWidget *w)
{
    // For example, a tag of "3,..." gives 3 (a measurement row). List boxes are tagged
    // "0,width,list", so they come out as kind 0 and get no text rule.
    return int(GETVALUEFROMSTRINGBYPOSITION(w->property("Tag").toString(), 1, QStringLiteral(",")));
}

// A Single as the decimal text the number rows receive: the shortest that reads back as it,
// so what the file keeps is what the box shows.
QString SingleText(float value)
{
    // A NaN or infinite value shows as "0" and is never formatted.
    return std::isfinite(value) ? ShortestSingleText(value) : QStringLiteral("0");
}

qint32 RoundToLong(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Under the default rounding mode, ties go to even: 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(v); // the rounding of the numeric edit's whole mode
    // Out-of-range values stick at the ends, so 3e9 becomes 2147483647; NaN and infinity become 0.
    return qint32(std::clamp(r, double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max())));
}

QString MeasurementMessage()
{
    return QStringLiteral("The value you entered is not in a valid measurement format.") + MessageBreak()
           + QStringLiteral("Any common measurement format can be used such as 2 Feet 3 Inches, 2' 3\", 27.25 "
                            "Inches, 450 mm, 450 millimeters, etc..");
}

// The title of a text row's refusal; none for a row of free text.
QString TextRowTitle(int tagKind)
{
    switch (tagKind) {
    case 2: return QStringLiteral("Valid Volts");
    case 3: return QStringLiteral("Measurement Error");
    case 4: return QStringLiteral("Wire Size Error");
    default: return QString();
    }
}

// A number box whose number the item's file holds set aside shows it empty, naming that number;
// it is kept until the box is typed into.
void ShowSetAside(NumericEdit *edit, const RecordRowSpec &spec, const SetAsideNumber *aside)
{
    // The hint and tooltip are cleared when nothing is set aside, so refilling from another record
    // leaves no stale note.
    if (!aside) {
        edit->setPlaceholderText(QString());
        edit->setToolTip(QString());
        return;
    }
    const QString stored = SetAsideText(*aside);
    edit->setPlaceholderText(QStringLiteral("Set aside: ") + stored);
    edit->setToolTip(QStringLiteral("The item's file holds %1 here, a number this box does not take (%2 to %3).\nIt "
                                    "counts as not entered and stays in the file as it is until you type a value here.")
                         .arg(stored, RowNumberLeast(spec).toPlainText(), RowNumberEnd(spec).toPlainText()));
}

QString WireSizeMessage()
{
    return QStringLiteral("The size you entered is not in a valid wire size format.") + MessageBreak()
           + QStringLiteral("Any common wire size format can be used such as 10 Awg, 4/0 awg, 4 mm") + QChar(0xB2)
           + QStringLiteral(", 6 mm2, 16 Square Millimeters, 250 MCM, etc..");
}

} // namespace

// ---- the window

frmDatabaseRecord::frmDatabaseRecord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatabaseRecord"));
    setFont(DialogFont(8.25));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The invisible templates, element 0 of each array.
    Label1.push_back(new QLabel(this));
    Text1.push_back(new QLineEdit(this));
    ctNEdit1.push_back(new NumericEdit(this));
    ctCombo1.push_back(new QComboBox(this));
    cmdOpenEditor.push_back(new QPushButton(QStringLiteral("..."), this));
    // Only the label template is given a position; all templates stay hidden.
    Label1[0]->setGeometry(Px(LabelLeft), Px(FirstLabelTop), Px(LabelWidth), Px(LabelHeight));
    for (QWidget *w : std::initializer_list<QWidget *>{Label1[0], Text1[0], ctNEdit1[0], ctCombo1[0], cmdOpenEditor[0]})
        w->hide();

    lblDescription = new QLabel(QStringLiteral("Description"), this);
    lblDescription->setAlignment(Qt::AlignCenter);
    // Holds what the inventory keeps: a key past it is refused, never cut at the save.
    txtDescription = new BoundedTextEdit(ItemDescriptionLength, this);
    txtDescription->setTabChangesFocus(true);
    // The filter selects the whole description when it gains focus.
    txtDescription->installEventFilter(this);

    Command1.push_back(new QPushButton(QStringLiteral("Save"), this));
    Command1.push_back(new QPushButton(QStringLiteral("Cancel"), this));
    Command1.push_back(new QPushButton(QStringLiteral("Save And Update Database"), this));
    ctcmdUpdateInfo = new QPushButton(QStringLiteral("Update This Record From The Database..."), this);
    // Index 0 is Save, 1 is Cancel and 2 is Save And Update; with auto-default off, Enter moves
    // between rows through eventFilter instead of clicking a button.
    for (int i = 0; i < 3; ++i) {
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    ctcmdUpdateInfo->setAutoDefault(false);
    connect(ctcmdUpdateInfo, &QPushButton::clicked, this, [this] { ctcmdUpdateInfo_Click(); });
}

frmDatabaseRecord::~frmDatabaseRecord() = default;

// The window's pixel width expressed in twips.
int frmDatabaseRecord::ScaleWidthTwips() const { return width() * DialogTwipsPerPixel; }

// The index is kept both as a property and in m_tabOrder; Setup sorts m_tabOrder to build Qt's tab
// chain, and FocusNextControl walks it.
void frmDatabaseRecord::SetTabIndex(QWidget *control, int tabIndex)
{
    control->setProperty("TabIndex", tabIndex);
    m_tabOrder.emplace_back(control, tabIndex);
}

// A control that was never registered gives -1, so FocusNextControl would move to tab index 0.
int frmDatabaseRecord::TabIndexOf(const QWidget *control) const
{
    for (const auto &[w, t] : m_tabOrder)
        if (w == control)
            return t;
    return -1;
}

void frmDatabaseRecord::Setup(long setup_type, const QString &base_categoryname, const QString &caption,
                              long databaseMode, long db_recordindex)
{
    LogLine(QStringLiteral("frmDatabaseRecord.Setup"));
    ItemClass = setup_type;
    BaseCategory = base_categoryname;
    ProjectItemIndex = db_recordindex;
    DatabaseMode = databaseMode;
    PRV_Canceled = false;
    SetButtonTextColour(ctcmdUpdateInfo, ToQColor(TranslateColor(ColorTable[12])));

    // Window width and buttons; the client width stands for the form's scale width.
    const bool dbMode = DatabaseMode != 0;
    const long formWidth = dbMode ? DatabaseModeWidth : PlainWidth;
    // The frame is taken off so the client area matches the form's width in twips.
    const int clientWidth = Px(formWidth) - DialogFrameWidth;
    resize(clientWidth, height());
    const long scaleWidth = long(clientWidth) * DialogTwipsPerPixel;
    Command1[0]->resize(Px(SaveWidth), Px(ButtonHeight));
    Command1[1]->resize(Px(CancelWidth), Px(ButtonHeight));
    Command1[2]->resize(Px(UpdateDatabaseWidth), Px(ButtonHeight));
    ctcmdUpdateInfo->resize(Px(UpdateInfoWidth), Px(UpdateInfoHeight));
    Command1[2]->setVisible(dbMode);
    ctcmdUpdateInfo->setVisible(dbMode);
    long saveLeft = 0, cancelLeft = 0, updateLeft = 0;
    if (dbMode) {
        // In database mode the buttons are placed Save, Save And Update, Cancel, each 180 twips
        // apart, and the group is centred using this total.
        const long total = SaveWidth + 240 + CancelWidth + 180 + UpdateDatabaseWidth;
        saveLeft = (scaleWidth - total) / 2;
        updateLeft = saveLeft + SaveWidth + 180;
        cancelLeft = updateLeft + UpdateDatabaseWidth + 180;
    } else {
        // Example: a scale width of 6800 gives a total of 2805, so Save starts at 1997 and Cancel
        // at 3587.
        const long total = SaveWidth + 375 + CancelWidth;
        saveLeft = (scaleWidth - total) / 2;
        cancelLeft = saveLeft + SaveWidth + 375;
    }

    // Each row moves the running top down before it is placed.
    long runningTop = FirstLabelTop - (LabelHeight + RowGap);
    setWindowTitle(caption);
    int nextTab = 0;
    int labels = 0, texts = 0, numbers = 0, lists = 0;
    m_rows.clear();
    m_tabOrder.clear();
    // The counters give each control its 1-based place in its own array, which ctCombo1 and
    // cmdOpenEditor indexes depend on.
    for (const RecordRow &row : GetRecordEditorRows(int(ItemClass)))
        AddRow(row, labels, texts, numbers, lists, runningTop, nextTab);

    // Description.
    const long descLabelTop = runningTop + 450;
    Place(lblDescription, (scaleWidth - DescriptionLabelWidth) / 2, descLabelTop, DescriptionLabelWidth,
          DescriptionLabelHeight);
    const long descTop = descLabelTop + DescriptionLabelHeight + 75;
    // 1080 leaves a 540-twip margin on each side, matching DescriptionLeft.
    Place(txtDescription, DescriptionLeft, descTop, scaleWidth - 1080, DescriptionHeight);
    // The description follows the last row in tab order, then come Save, Save And Update, Cancel
    // and, in database mode only, the update-from-database button.
    SetTabIndex(txtDescription, nextTab);

    long buttonsTop = 0;
    if (dbMode) {
        const long infoTop = descTop + DescriptionHeight + 180;
        Place(ctcmdUpdateInfo, (scaleWidth - UpdateInfoWidth) / 2, infoTop, UpdateInfoWidth, UpdateInfoHeight);
        buttonsTop = infoTop + UpdateInfoHeight + 300;
        SetTabIndex(ctcmdUpdateInfo, nextTab + 4);
    } else {
        buttonsTop = descTop + DescriptionHeight + 300;
    }
    Place(Command1[0], saveLeft, buttonsTop, SaveWidth, ButtonHeight);
    Place(Command1[2], updateLeft, buttonsTop, UpdateDatabaseWidth, ButtonHeight);
    Place(Command1[1], cancelLeft, buttonsTop, CancelWidth, ButtonHeight);
    SetTabIndex(Command1[0], nextTab + 1);
    SetTabIndex(Command1[2], nextTab + 2);
    SetTabIndex(Command1[1], nextTab + 3);

    // Qt's tab chain follows the tab indexes.
    std::vector<std::pair<QWidget *, int>> order = m_tabOrder;
    // The stable sort keeps entries with equal indexes in the order they were registered.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].first, order[i].first);

    // 1200 twips below the button row's top make the window's bottom edge.
    const long formHeight = buttonsTop + 1200;
    MakeFixedDialog(this, clientWidth, Px(formHeight) - DialogFrameHeight);
    CentreOnScreen(this);

    // Filling comes last, because it needs every row control in m_rows.
    FillFormFromRecord(ItemClass, CurrentInventoryItem);
}

void frmDatabaseRecord::AddRow(const RecordRow &row, int &labelCount, int &textCount, int &numberCount,
                               int &listCount, long &runningTop, int &nextTab)
{
    ++labelCount;
    // Each row steps down by the label height plus the gap, 420 twips.
    runningTop += LabelHeight + RowGap;
    auto *label = new QLabel(row.spec.caption, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    Place(label, LabelLeft, runningTop, LabelWidth, LabelHeight);
    label->show();
    Label1.push_back(label);

    RowControl rc;
    rc.row = row;
    switch (row.spec.control) {
    case RecordRowControl::Text: {
        ++textCount;
        auto *edit = new QLineEdit(this);
        // The control sits 30 twips above its label's top.
        Place(edit, ControlLeft, runningTop - 30, ControlWidth, ControlHeight);
        QFont f = edit->font();
        f.setPointSizeF(10);
        edit->setFont(f);
        edit->setProperty("Tag", row.spec.tag);
        // A volts text takes every key, as a number box does: a key refused in the middle
        // would leave other volts behind; leaving or saving refuses what it cannot hold.
        if (TagKind(edit) != 2)
            edit->setMaxLength(row.spec.maxLength);
        else
            edit->setProperty("MostCharacters", int(row.spec.maxLength));
        edit->installEventFilter(this);
        // Volts, measurement and wire-size rows also get a rule below; a free-text row keeps only
        // its length limit.
        MakeValueBox(edit, ValueBoxKind::Text);
        if (TagKind(edit) == 2)
            edit->setProperty("RefusedKeyHint", QStringLiteral("Type digits, with one \"/\" between two values (120/240), "
                                                               "at most %1 characters.").arg(row.spec.maxLength));
        // A row holding a value (volts, a measurement, a wire size) keeps its text as typed or
        // refuses it when left, as the number rows do; Cancel skips the check.
        if (const QString title = TextRowTitle(TagKind(edit)); !title.isEmpty())
            SetValueBoxRule(edit, {title, [this, edit, rowIndex = m_rows.size()]() { return TextRowRefusal(rowIndex, edit); },
                                   [this](const QString &message, const QString &title) { Message(message, MsgInformation, title); },
                                   {Command1[1]}});
        edit->show();
        SetTabIndex(edit, nextTab++);
        Text1.push_back(edit);
        rc.control = edit;
        // This matches the control's position in Text1, because element 0 is the template.
        rc.index = textCount;
        break;
    }
    case RecordRowControl::Number: {
        ++numberCount;
        auto *edit = new NumericEdit(this);
        Place(edit, ControlLeft, runningTop - 30, ControlWidth, ControlHeight);
        edit->setNumberMode(row.spec.whole ? NumberMode::Whole : NumberMode::Decimal);
        edit->setWholeDigits(row.spec.digits);
        if (!row.spec.whole)
            edit->setDecimalPlaces(RowPlaces(row.spec));
        // A decimal row's box carries its ends, which its hint and refusal name.
        if (!row.spec.whole)
            edit->setRange(RowNumberLeast(row.spec).toDouble(), RowNumberEnd(row.spec).toDouble());
        edit->setText(QString());
        edit->setValue(0);
        edit->installEventFilter(this);
        // The box took every key; what it shows is kept as typed or refused. A blank box
        // stores 0, as it always has.
        SetValueBoxRule(edit, {QStringLiteral("Valid Numbers"),
                               [this, edit, rowIndex = m_rows.size()]() { return NumberRowRefusal(rowIndex, edit); },
                               [this](const QString &message, const QString &title) { Message(message, MsgInformation, title); },
                               {Command1[1]}});
        edit->show();
        SetTabIndex(edit, nextTab++);
        ctNEdit1.push_back(edit);
        rc.control = edit;
        rc.index = numberCount;
        break;
    }
    case RecordRowControl::List: {
        ++listCount;
        // n is both this combo's index in ctCombo1 and its button's index in cmdOpenEditor, since
        // both arrays start with a template.
        const int n = listCount;
        auto *combo = new QComboBox(this);
        combo->setEditable(true);
        // Pressing Enter never adds typed text to the list; a new entry is written to the list
        // file by ListRowLostFocus instead.
        combo->setInsertPolicy(QComboBox::NoInsert);
        Place(combo, ControlLeft, runningTop - 30, ComboWidth, ControlHeight);
        combo->setEditText(QString());
        combo->lineEdit()->setMaxLength(row.spec.listWidth);
        const int width = row.spec.listWidth;
        // Text set on the combo in code is also cut to the list width; for example, 25 characters
        // become 20 when the width is 20.
        connect(combo, &QComboBox::editTextChanged, combo, [combo, width](const QString &text) {
            if (text.size() > width)
                combo->setEditText(text.left(width));
        });
        // LoadComboList, cmdOpenEditor_Click and ListRowLostFocus read the width from field 2 of
        // this tag and the list name from field 3.
        combo->setProperty("Tag", QStringLiteral("0,%1,%2").arg(width).arg(row.spec.listName));
        combo->installEventFilter(this);
        auto *button = new QPushButton(QStringLiteral("..."), this);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setToolTip(QStringLiteral("Manage The Selection List"));
        button->setAutoDefault(false);
        button->setEnabled(false);
        button->setGeometry(combo->x() + combo->width() + 1, combo->y(), Px(EditorButtonSize), Px(EditorButtonSize));
        connect(button, &QPushButton::clicked, this, [this, n] { cmdOpenEditor_Click(n); });
        combo->show();
        button->show();
        // The combo and its button take two tab indexes in a row, so FocusNextControl can step
        // from one to the other.
        SetTabIndex(combo, nextTab);
        SetTabIndex(button, nextTab + 1);
        nextTab += 2;
        ctCombo1.push_back(combo);
        cmdOpenEditor.push_back(button);
        // Needs the tag set just above, because the list file is found from it.
        LoadComboList(combo);
        button->setEnabled(combo->count() > 0);
        rc.control = combo;
        rc.index = n;
        break;
    }
    }
    m_rows.push_back(rc);
}

void frmDatabaseRecord::FillFormFromRecord(long itemClass, const ProjectInventoryItem &item)
{
    // The filled item is kept so that GetRecordFromForm can copy back, unchanged, every number box
    // the user did not touch.
    m_filledFrom = item;
    const QList<RecordRow> rows = GetRecordEditorRows(int(itemClass));
    // Rows are paired by position, up to the shorter of the two lists.
    for (size_t i = 0; i < m_rows.size() && i < size_t(rows.size()); ++i) {
        const RecordRow &row = rows[qsizetype(i)];
        QWidget *control = m_rows[i].control;
        const RecordFieldKind kind = GetRecordFieldInfo(row.field).kind;
        switch (row.spec.control) {
        case RecordRowControl::Text:
            static_cast<QLineEdit *>(control)->setText(RecordText(item, row.field).trimmed());
            // The text as shown is recorded, so that a row left unchanged can be recognised by its
            // refusal check.
            m_rows[i].filledText = static_cast<QLineEdit *>(control)->text();
            break;
        case RecordRowControl::List:
            static_cast<QComboBox *>(control)->setEditText(RecordText(item, row.field).trimmed());
            break;
        case RecordRowControl::Number: {
            // A number set aside shows empty, named in the box.
            const SetAsideNumber *aside = FindSetAside(item, row.field);
            // The text stays empty when the number is set aside, or when the field is neither Long
            // nor Single.
            QString text;
            if (!aside && kind == RecordFieldKind::Long)
                text = QString::number(*RecordLong(item, row.field));
            else if (!aside && kind == RecordFieldKind::Single)
                text = SingleText(*RecordSingle(item, row.field));
            auto *edit = static_cast<NumericEdit *>(control);
            edit->setNumberText(text);
            ShowSetAside(edit, row.spec, aside);
            // This is taken from the box after it formats the text, so the comparison in
            // GetRecordFromForm is against exactly what the box shows.
            m_rows[i].filledText = edit->text();
            break;
        }
        }
    }
    txtDescription->setPlainText(item.Description.trimmed());
}

ProjectInventoryItem frmDatabaseRecord::GetRecordFromForm(long itemClass, long recordId,
                                                          const QString &itemFileName) const
{
    // The item starts blank, so any field without a row is saved blank; the record id and file
    // name come from the caller.
    ProjectInventoryItem item = BlankProjectItem();
    item.ItemClass = qint32(itemClass);
    item.RecordVersion = 1.0f;
    item.RecordId = qint32(recordId);
    item.ItemFileName.set(itemFileName.trimmed());
    const QList<RecordRow> rows = GetRecordEditorRows(int(itemClass));
    for (size_t i = 0; i < m_rows.size() && i < size_t(rows.size()); ++i) {
        const RecordRow &row = rows[qsizetype(i)];
        const QWidget *control = m_rows[i].control;
        switch (row.spec.control) {
        case RecordRowControl::Text:
            RecordText(item, row.field).set(static_cast<const QLineEdit *>(control)->text().trimmed());
            break;
        case RecordRowControl::List:
            RecordText(item, row.field).set(static_cast<const QComboBox *>(control)->currentText().trimmed());
            break;
        case RecordRowControl::Number: {
            const auto *edit = static_cast<const NumericEdit *>(control);
            // An untouched box copies the exact filled value, so a Single never goes through text,
            // and any set-aside number is carried over as it was.
            if (edit->text() == m_rows[i].filledText) {
                if (qint32 *l = RecordLong(item, row.field))
                    *l = *RecordLong(m_filledFrom, row.field);
                else if (float *s = RecordSingle(item, row.field))
                    *s = *RecordSingle(m_filledFrom, row.field);
                if (const SetAsideNumber *aside = FindSetAside(m_filledFrom, row.field))
                    item.NumbersSetAside.append(*aside);
                break;
            }
            // An edited whole row is rounded by RoundToLong, while a Single row is narrowed from
            // double.
            const double v = edit->value();
            if (qint32 *l = RecordLong(item, row.field))
                *l = RoundToLong(v);
            else if (float *s = RecordSingle(item, row.field))
                *s = float(v);
            break;
        }
        }
    }
    // The text is cut to ItemDescriptionLength, although the edit box itself already refuses
    // longer text.
    item.Description.set(txtDescription->toPlainText().trimmed().left(ItemDescriptionLength));
    return item;
}

long frmDatabaseRecord::SaveAndUpdateDatabase()
{
    LogLine(QStringLiteral("frmDatabaseRecord.SaveAndUpdateDatabase"));
    long bits = 0;
    try {
        // Any exception becomes the Unexpected bit, so the caller always gets a bit set and never
        // an exception.
        bits = SaveAndUpdateDatabaseBits();
    } catch (...) {
        SETBIT(bits, RecordEditorBit::Unexpected);
    }
    return bits;
}

long frmDatabaseRecord::SaveAndUpdateDatabaseBits()
{
    long bits = 0;
    // The file name comes from stored data: only a plain item file name of the database
    // folder is opened.
    const QString path = GetDatabaseFilePath(DatabasePath, CurrentInventoryItem.ItemFileName.trimmed(),
                                             QStringLiteral("zqi"));
    ErrorInfo error;
    // OpenExisting makes a missing file a FileError instead of creating an empty database.
    DatabaseFile file = OpenDatabaseFile4(path, FileAccess::ReadWrite, FileShare::Read, FileCreation::OpenExisting,
                                          error);
    if (!file) {
        LogLine(QStringLiteral("    - ") + error.Description);
        SETBIT(bits, RecordEditorBit::FileError);
        return bits;
    }
    long n = FindDbItemRecordById(file, CurrentInventoryItem.RecordId);
    // Record numbers start at 1; a result below 1 means the record id is not in the file.
    if (n < 1) {
        SETBIT(bits, RecordEditorBit::NotFound);
    } else {
        // This writes CurrentInventoryItem, which Command1_Click has already rebuilt from the
        // form.
        error = WriteProjectItemOverDbItemRecord(file, n, ProjectItemToDbRecord(CurrentInventoryItem));
        if (error.Number != 0)
            SETBIT(bits, RecordEditorBit::FileError);
    }
    file.close();
    return bits;
}

long frmDatabaseRecord::UpdateFromDatabase(long index)
{
    LogLine(QStringLiteral("frmDatabaseRecord.UpdateFromDatabase"));
    long bits = 0;
    try {
        bits = UpdateFromDatabaseBits(index);
    } catch (...) {
        SETBIT(bits, RecordEditorBit::Unexpected);
    }
    return bits;
}

long frmDatabaseRecord::UpdateFromDatabaseBits(long index)
{
    long bits = 0;
    ProjectInventoryItem projectItem;
    // Index 0 or below, or a failed lookup, counts as a file error, as does any lookup while the
    // hook keeps its default.
    if (index < 1 || !RecordEditorServices.GetProjectItem(index, projectItem)) {
        SETBIT(bits, RecordEditorBit::FileError);
        return bits;
    }
    const QString path
        = GetDatabaseFilePath(DatabasePath, projectItem.ItemFileName.trimmed(), QStringLiteral("zqi"));
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile4(path, FileAccess::Read, FileShare::Read, FileCreation::OpenAlways, error);
    if (!file) {
        SETBIT(bits, RecordEditorBit::FileError);
        return bits;
    }
    const long n = FindDbItemRecordById(file, projectItem.RecordId);
    if (n < 1) {
        SETBIT(bits, RecordEditorBit::NotFound);
    } else {
        DbItemRecord record;
        error = ReadDbItemRecord(file, n, record);
        if (error.Number != 0)
            SETBIT(bits, RecordEditorBit::FileError);
        else
            FillFormFromRecord(ItemClass, DbRecordToProjectItem(record, QString()));
    }
    file.close();
    return bits;
}

// Example: "4/0 awg", "6 mm2", "250 MCM" and "16 Square Millimeters" pass; "10" fails for lack of
// a unit, and "1.5.2 awg" fails because it has two dots.
bool frmDatabaseRecord::IsValidWireSize(const QString &text)
{
    QString t = text;
    t.remove(u',');
    if (t.trimmed().isEmpty())
        return false;
    // One pass halves each run of blanks; any empty words left over are dropped below.
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList words = t.split(u' ');
    // Blanks at the ends make empty words; the words are what lies between blanks.
    QStringList w;
    for (const QString &s : words)
        if (!s.isEmpty())
            w << s;
    if (w.size() < 2)
        return false;
    const QString unit = w[1].toUpper();
    static const QStringList units = {QStringLiteral("AWG"), QStringLiteral("MM") + QChar(0xB2), QStringLiteral("MM2"),
                                      QStringLiteral("SQUARE"), QStringLiteral("MCM")};
    if (!units.contains(unit))
        return false;
    // "SQUARE" only counts when "MILLIMETERS" follows it; words after the unit are not checked.
    if (unit == QLatin1String("SQUARE") && (w.size() < 3 || w[2].toUpper() != QLatin1String("MILLIMETERS")))
        return false;
    for (const QChar c : w[0])
        if (!c.isDigit() && c != u'.' && c != u'/')
            return false;
    // The dot and slash counts cover the whole text, not only the number.
    return t.count(u'.') <= 1 && t.count(u'/') <= 1;
}

void frmDatabaseRecord::FocusNextControl(int tabIndex)
{
    int t = tabIndex;
    std::vector<std::pair<QWidget *, int>> order = m_tabOrder;
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    // It walks the indexes in order and moves past any control that cannot take focus. Example:
    // from 5, a disabled button at 6 is passed and the row at 7 is focused. After the last index
    // nothing is focused.
    for (const auto &[w, index] : order) {
        if (index != t + 1)
            continue;
        if (w->isVisibleTo(this) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        t = index;
    }
}

QString frmDatabaseRecord::GetSelectionListFileName(const QString &listName) const
{
    // Example: base category "Cable" and list "Colour " give "Cable_Colour.zql".
    return BaseCategory + QStringLiteral("_") + listName.trimmed() + QStringLiteral(".zql");
}

ErrorInfo frmDatabaseRecord::LoadComboList(QComboBox *combo)
{
    ErrorInfo result;
    // clear() would wipe the edit text, so the typed text is saved and put back.
    const QString kept = combo->currentText();
    combo->clear();
    combo->setEditText(kept);
    const QString tag = combo->property("Tag").toString();
    const int width = int(GETVALUEFROMSTRINGBYPOSITION(tag, 2, QStringLiteral(",")));
    const QString listName = GetDelimitedField(tag, 3, QStringLiteral(","));
    const QString path = GetDatabaseFilePath(DatabasePath, GetSelectionListFileName(listName), QStringLiteral("zql"));
    // A missing list file leaves the list empty and returns no error.
    if (path.isEmpty() || !DoesFileExist(path))
        return result;
    DatabaseFile file = OpenDatabaseFile3(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, result);
    if (!file)
        return result;
    QStringList records;
    result = ReadAllTextRecords(file, width, records);
    if (result.Number == 0) {
        // Element 0 of the read records is not added to the list.
        for (int n = 1; n < records.size(); ++n)
            combo->addItem(records[n]);
        // Adding the first item to an empty editable combo makes it the current text, so the typed
        // text is put back.
        combo->setEditText(kept);
    }
    file.close();
    return result;
}

// ---- buttons

long frmDatabaseRecord::Ask(const QString &prompt, long flags, const QString &title) const
{
    // Ask passes back the button result, while Message discards it.
    return InventoryManagerServices.ShowMessage(prompt, flags, title);
}

void frmDatabaseRecord::Message(const QString &prompt, long flags, const QString &title) const
{
    InventoryManagerServices.ShowMessage(prompt, flags, title);
}

void frmDatabaseRecord::UnloadWindow()
{
    // Set first, so that hiding does not trigger the FocusOut list additions and reject or
    // closeEvent do not mark the edit as canceled.
    m_closedByButton = true;
    hide();
    LetMessagesRunWithoutInput();
    // A canceled edit ends the dialog as Rejected; Save and Save And Update end it as Accepted.
    done(PRV_Canceled ? QDialog::Rejected : QDialog::Accepted);
}

std::optional<QString> frmDatabaseRecord::NumberRowRefusal(size_t rowIndex, NumericEdit *edit) const
{
    const RowControl &rc = m_rows.at(rowIndex);
    // A blank number box stores 0, as it always has; one left as the form was filled keeps
    // its value, even one an earlier version saved that the box would not take.
    if (edit->text().trimmed().isEmpty() || edit->text() == rc.filledText)
        return std::nullopt;
    QString problem;
    // Text that cannot be read as a number is refused with the reader's own reason.
    const std::optional<double> typed = TypedBoxNumber(edit, QString(), &problem);
    if (!typed)
        return rc.row.spec.caption + QLatin1Char(' ') + problem + QLatin1Char(' ') + RefusedKeyHint(edit);
    const Decimal asTyped = Decimal::FromText(edit->text()).value_or(Decimal());
    if (!RowTakesNumber(rc.row.spec, asTyped))
        return rc.row.spec.caption + QStringLiteral(" \"%1\" is not a number it takes. ").arg(edit->text().trimmed())
               + RefusedKeyHint(edit);
    // A Long row has been range-checked already, so nothing more is needed.
    if (GetRecordFieldInfo(rc.row.field).kind != RecordFieldKind::Single)
        return std::nullopt;
    // The file keeps a Single: a number it cannot give back as typed is refused, not changed
    // into another.
    const Decimal kept = Decimal::FromSingle(float(*typed));
    // Example: 123456789 on a Single row is stored as 123456792, so it differs from what was typed
    // and is refused.
    if (kept == asTyped)
        return std::nullopt;
    return rc.row.spec.caption + QStringLiteral(" the item file keeps a number to 7 significant digits, so ")
           + edit->text().trimmed() + QStringLiteral(" would be kept as ") + kept.toPlainText()
           + QStringLiteral(". Type a number of at most 7 digits.");
}

bool frmDatabaseRecord::NumberRefused()
{
    // Rows are checked top to bottom, and the first refused row stops the save.
    for (const RowControl &rc : m_rows) {
        auto *text = rc.row.spec.control == RecordRowControl::Text ? static_cast<QLineEdit *>(rc.control) : nullptr;
        if (text && !TextRowTitle(TagKind(text)).isEmpty() && !TakeValueBox(text))
            return true;
        auto *edit = rc.row.spec.control == RecordRowControl::Number ? static_cast<NumericEdit *>(rc.control) : nullptr;
        if (edit && !TakeValueBox(edit))
            return true;
    }
    return false;
}

void frmDatabaseRecord::Command1_Click(int index)
{
    // Only the two save buttons check the rows; Cancel closes whatever the boxes hold.
    if ((index == 0 || index == 2) && NumberRefused())
        return;
    switch (index) {
    case 0:
        // The project's current item is replaced by the form, keeping its record id and file name.
        CurrentInventoryItem = GetRecordFromForm(ItemClass, CurrentInventoryItem.RecordId,
                                                 CurrentInventoryItem.ItemFileName.trimmed());
        PRV_Canceled = false;
        UnloadWindow();
        break;
    case 1:
        PRV_Canceled = true;
        UnloadWindow();
        break;
    case 2: {
        const long answer = Ask(QStringLiteral("Do you wish to save this information in the project and also update "
                                               "the database record? If you do, the current information in the "
                                               "database record will be overwritten with this new information."),
                                MsgYesNo | MsgQuestion, QStringLiteral("Update The Database"));
        // Answering No leaves the window open with nothing saved.
        if (answer != MsgResultYes)
            return;
        CurrentInventoryItem = GetRecordFromForm(ItemClass, CurrentInventoryItem.RecordId,
                                                 CurrentInventoryItem.ItemFileName.trimmed());
        PRV_Canceled = false;
        const long bits = SaveAndUpdateDatabase();
        // Runs after every attempt, because the project item has already been saved whatever the
        // database result.
        RecordEditorServices.RefreshPropertiesWindow();
        // Only one message appears, checked in order: not found, then file error, then unexpected.
        if (EXAMINEBIT(bits, RecordEditorBit::NotFound))
            Message(QStringLiteral("The record could not be updated because it could not be found in the database. "
                                   "The item may have been deleted from the datatbase after it was used to the "
                                   "project."),
                    MsgInformation, QStringLiteral("Database Item Not Found"));
        else if (EXAMINEBIT(bits, RecordEditorBit::FileError))
            Message(QStringLiteral("An error occurred while accessing the database. The database may not have been "
                                   "updated"),
                    MsgInformation, QStringLiteral("Update Error"));
        else if (EXAMINEBIT(bits, RecordEditorBit::Unexpected))
            Message(QStringLiteral("An error occurred while trying to update the database. The database may not "
                                   "have been updated"),
                    MsgExclamation, QStringLiteral("Update Error"));
        // The window closes even after a database error; the project keeps the saved values.
        UnloadWindow();
        break;
    }
    default:
        break;
    }
}

void frmDatabaseRecord::ctcmdUpdateInfo_Click()
{
    if (Ask(QStringLiteral("Do you wish to update this information from the record in the database?"),
            MsgYesNo | MsgQuestion, QStringLiteral("Update Information"))
        != MsgResultYes)
        return;
    // The window stays open, and on success it shows the database values.
    const long bits = UpdateFromDatabase(ProjectItemIndex);
    if (EXAMINEBIT(bits, RecordEditorBit::NotFound))
        Message(QStringLiteral("The information could not be updated because the record could not be found in the "
                               "database. The record may have been deleted from the datatbase after it was used in "
                               "the project."),
                MsgInformation, QStringLiteral("Database Record Not Found"));
    else if (EXAMINEBIT(bits, RecordEditorBit::FileError) || EXAMINEBIT(bits, RecordEditorBit::Unexpected))
        Message(QStringLiteral("An error occurred while trying to update this information from the record in the "
                               "database."),
                MsgExclamation, QStringLiteral("Update Error"));
}

void frmDatabaseRecord::cmdOpenEditor_Click(int n)
{
    // Index 0 is the template, so only real list rows are accepted.
    if (n < 1 || n >= int(ctCombo1.size()))
        return;
    QComboBox *combo = ctCombo1[n];
    const QString tag = combo->property("Tag").toString();
    const int width = int(GETVALUEFROMSTRINGBYPOSITION(tag, 2, QStringLiteral(",")));
    const QString listName = GetDelimitedField(tag, 3, QStringLiteral(","));
    // The text is kept before the manager runs, because reloading the list can change what the
    // combo shows.
    const QString kept = combo->currentText().trimmed();
    RecordEditorServices.RunListManager(GetSelectionListFileName(listName), width);
    LoadComboList(combo);
    if (combo->count() == 0)
        cmdOpenEditor[n]->setEnabled(false);
    LetMessagesRunWithoutInput();
    // The user's text is restored after pending events run, so nothing they trigger overwrites it.
    combo->setEditText(kept);
    combo->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> frmDatabaseRecord::TextRowRefusal(size_t rowIndex, const QLineEdit *edit) const
{
    // A blank text is always taken; one left as the form was filled keeps its value, even one
    // an earlier version saved that the row would not take.
    const QString text = edit->text().trimmed();
    // Volts rows take digits with at most one "/" that is neither first nor last: "120/240" and
    // "120" pass, while "/240", "120/" and "120/240/480" do not. A MostCharacters of 0 or less
    // sets no length limit.
    if (text.isEmpty() || edit->text() == m_rows.at(rowIndex).filledText)
        return std::nullopt;
    switch (TagKind(edit)) {
    case 2: {
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        bool ok = slash != 0 && slash != text.size() - 1 && text.count(QLatin1Char('/')) <= 1;
        for (const QChar c : text)
            ok = ok && (c == QLatin1Char('/') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')));
        const int most = edit->property("MostCharacters").toInt();
        if (ok && (most <= 0 || text.size() <= most))
            return std::nullopt;
        return QStringLiteral("\"%1\" is not a volts value. ").arg(text) + RefusedKeyHint(edit);
    }
    case 3:
        // A measurement passes when it converts to a nonzero number of inches.
        if (TypedLengthToInches(edit->text()) != 0)
            return std::nullopt;
        return MeasurementMessage();
    case 4:
        if (IsValidWireSize(edit->text()))
            return std::nullopt;
        return WireSizeMessage();
    default:
        return std::nullopt;
    }
}

void frmDatabaseRecord::ListRowLostFocus(int n, QWidget *next)
{
    if (n < 1 || n >= int(ctCombo1.size()))
        return;
    QComboBox *combo = ctCombo1[n];
    const QString text = combo->currentText().trimmed();
    // Blank text, or focus moving to Cancel, adds nothing to the list file.
    if (text.isEmpty() || next == Command1[1])
        return;
    const QString tag = combo->property("Tag").toString();
    const int width = int(GETVALUEFROMSTRINGBYPOSITION(tag, 2, QStringLiteral(",")));
    const QString listName = GetDelimitedField(tag, 3, QStringLiteral(","));
    const QString path = GetDatabaseFilePath(DatabasePath, GetSelectionListFileName(listName), QStringLiteral("zql"));
    ErrorInfo error;
    // OpenAlways creates the list file if it is missing, and no sharing keeps others out while the
    // search and write run.
    DatabaseFile file = OpenDatabaseFile3(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
    if (!file)
        return;
    long found = 0;
    error = FindSelectionListRecord(file, width, text, false, found);
    // The text is written only after a search that found no match and reported no error, and the
    // button is enabled because the list now has an entry.
    if (error.Number == 0 && found < 1) {
        WriteSelectionListRecord(file, width, 0, text);
        combo->addItem(text);
        combo->setEditText(text);
        cmdOpenEditor[n]->setEnabled(true);
    }
    file.close();
}

// ---- events

void frmDatabaseRecord::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only on the first show; the deferred call lets layout and activation finish, then focuses
    // the control at tab index 0.
    if (!m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, [this] { FocusNextControl(-1); });
    }
}

void frmDatabaseRecord::closeEvent(QCloseEvent *event)
{
    // The close box cancels; a button keeps what it set.
    if (!m_closedByButton)
        PRV_Canceled = true;
    QDialog::closeEvent(event);
}

// Setting m_closedByButton before hide keeps the FocusOut branch of eventFilter from adding list
// text; after UnloadWindow, PRV_Canceled keeps the value that set it.
void frmDatabaseRecord::reject()
{
    // Escape is the Cancel button.
    if (!m_closedByButton) {
        PRV_Canceled = true;
        m_closedByButton = true;
        hide();
    }
    QDialog::reject();
}

bool frmDatabaseRecord::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QDialog::eventFilter(watched, event);
    QWidget *control = w;

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Backspace is always passed on, untouched by the Enter handling.
        if (key->key() == Qt::Key_Backspace)
            return false;
        // The searches start at element 1, so the hidden templates are never matched.
        const bool isText = std::find(Text1.begin() + 1, Text1.end(), control) != Text1.end();
        const bool isNumber = std::find(ctNEdit1.begin() + 1, ctNEdit1.end(), control) != ctNEdit1.end();
        const bool isList = std::find(ctCombo1.begin() + 1, ctCombo1.end(), control) != ctCombo1.end();
        // Enter in a row control moves to the next tab index and is consumed, so it never reaches
        // the dialog's default-button handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (isText || isNumber || isList)) {
            FocusNextControl(TabIndexOf(control));
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (control == txtDescription) {
            // Deferred so the select-all runs after the focus change finishes, and only if the
            // description still has focus by then.
            QTimer::singleShot(0, this, [this] {
                if (txtDescription->hasFocus())
                    txtDescription->selectAll();
            });
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut && !m_closedByButton) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // Losing focus to another window, or to a popup such as the combo's drop-down, is not
        // treated as leaving the row.
        if (focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason)
            return false;
        // The widget taking focus is passed on, so ListRowLostFocus can skip a move to Cancel;
        // QPointer becomes null if that widget is destroyed.
        QPointer<QWidget> next = QApplication::focusWidget();
        const auto c = std::find(ctCombo1.begin() + 1, ctCombo1.end(), control);
        if (c != ctCombo1.end()) {
            ListRowLostFocus(int(c - ctCombo1.begin()), next);
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
