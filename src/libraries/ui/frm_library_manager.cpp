/*
 * Runs the Library Organizer dialog, where named organizers are lists of symbol libraries kept in
 * a library organizer file for one main and sub-category pair. Setup fills the organizer names
 * list and builds m_available, a snapshot of the libraries found in the libraries folder. Each
 * list row carries a "main,sub,code" key in KeyRole. Selecting an organizer moves its rows from
 * the available list to the selected list in the record's order; Save writes the selected list's
 * codes back. m_modified gates Save, Clear and every prompt to save, and m_settingName is raised
 * around programmatic changes so that row and text signals don't count them as user choices.
 */
#include "libraries/ui/frm_library_manager.h"
#include "shell/window/list_lookups.h"

#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/library_organizer_file.h"
#include "libraries/ui/library_organizer_lists.h"
#include "platform/qvl/qvl_text.h"
#include "platform/view/view.h"
#include "plan/ui/frm_new_circuit.h"
#include "shell/core/app_paths.h"
#include "shell/core/log.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int KeyRole = Qt::UserRole + 1; // "main,sub,code" of a library row

// Builds the row key from the entry's three numbers, in the order KeyField reads them back:
// position 1 main, 2 sub, 3 code.
QString LibraryKey(const AvailableLibraryEntry &e)
{
    return CREATEDELIMITEDSTRING(QStringLiteral(","), {QString::number(e.MainCategory), QString::number(e.SubCategory),
                                                       QString::number(e.Code)});
}

// The caller owns the new item until it is added to a list.
QListWidgetItem *LibraryItem(const AvailableLibraryEntry &e)
{
    auto *item = new QListWidgetItem(e.DisplayName);
    item->setData(KeyRole, LibraryKey(e));
    return item;
}

// Positions are 1-based here: for the key "3,0,245", KeyField(key, 3) gives 245 and KeyField(key,
// 1) gives 3.
long KeyField(const QString &key, int n) { return long(GETVALUEFROMSTRINGBYPOSITION(key, n, QStringLiteral(","))); }

// Lays out the lead, a blank line, the error description with a full stop, then the tail after
// another blank line if one is given.
QString ErrorText(const QString &lead, const ErrorInfo &e, const QString &tail = QString())
{
    QString text = lead + QStringLiteral("\n\n") + e.Description + QStringLiteral(".");
    if (!tail.isEmpty())
        text += QStringLiteral("\n\n") + tail;
    return text;
}
} // namespace

// Names a library by the trimmed TypeName in record 1 of its data file; if there is no library
// name, the read fails or the type is blank, it falls back to the code, so code 7 gives "Library
// 7".
QString LibraryDisplayName(const QString &librariesFolder, long mainCategory, long subCategory, long code)
{
    const QString name = GETLIBRARYNAMEFROMCATEGORIES(mainCategory, subCategory, code);
    SymbolInfo info;
    if (!name.isEmpty() && ReadLibrarySymbolRecord(LibraryDataFilePath(librariesFolder, name), 1, info).Number == 0) {
        const QString type = info.TypeName.trimmed();
        if (!type.isEmpty())
            return type;
    }
    return QStringLiteral("Library %1").arg(code);
}

// Returns an empty list for a blank folder; otherwise the fixed codes come first, then the files
// matched by pattern, in directory name order.
QVector<AvailableLibraryEntry> CollectAvailableLibraries(const QString &librariesFolder, long mainCategory,
                                                         long subCategory)
{
    QVector<AvailableLibraryEntry> list;
    if (librariesFolder.trimmed().isEmpty())
        return list;
    // The ten codes 249 down to 240 are looked up under sub-category 0, and each is listed only if
    // its icon file exists and its file name passes ISVALIDLIBRARYNAME.
    for (long code = 249; code >= 240; --code) {
        const QString name = GETLIBRARYNAMEFROMCATEGORIES(mainCategory, 0, code);
        if (name.isEmpty())
            continue;
        const QString file = LibraryIconFilePath(librariesFolder, name);
        if (QFileInfo::exists(file) && ISVALIDLIBRARYNAME(QFileInfo(file).fileName()) != 0)
            list.append({mainCategory, 0, code, LibraryDisplayName(librariesFolder, mainCategory, 0, code)});
    }
    // Without a name for the pair itself there is no file pattern to search, so only the fixed
    // codes are returned.
    const QString mainName = GETLIBRARYNAMEFROMCATEGORIES(mainCategory, subCategory, 0);
    if (mainName.isEmpty())
        return list;
    const QStringList files = QDir(librariesFolder)
                                  .entryList({mainName + QStringLiteral("_*_lib.vdf")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        if (ISVALIDLIBRARYNAME(file) == 0)
            continue;
        long m = 0, s = 0, code = 0;
        // Files whose categories can't be parsed, or whose code is 0 or less, are skipped, because
        // a non-positive code is what ends a saved organizer's code list.
        if (GETCATEGORIESFROMLIBRARYNAME(file, m, s, code) != 0 || code <= 0)
            continue;
        // The pattern also matches other categories' names that merely begin alike.
        if (m != mainCategory || s != subCategory)
            continue;
        list.append({m, s, code, LibraryDisplayName(librariesFolder, m, s, code)});
    }
    return list;
}

// Builds the controls and wires the signals; nothing is read from disk until Setup.
frmLibraryManager::frmLibraryManager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLibraryManager"));
    setWindowTitle(QStringLiteral("Library Organizer"));
    setModal(true);
    // The default asks through the shell's message box; callers may replace ShowMessage, and Ask
    // reads an unset one as Cancel.
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };

    auto *left = new QGroupBox(QStringLiteral("Library Organizers"), this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Name:"), left));
    m_name = new QLineEdit(left);
    m_name->setObjectName(QStringLiteral("txtOrganizerName"));
    // The maximum length matches the name field of the organizer record, which SaveRecord also
    // truncates to.
    m_name->setMaxLength(LibraryOrganizerNameLength);
    m_name->installEventFilter(this);
    leftLayout->addWidget(m_name);
    leftLayout->addWidget(new QLabel(QStringLiteral("Existing Organizers:"), left));
    m_names = new QListWidget(left);
    m_names->setObjectName(QStringLiteral("ctListNames_0"));
    m_names->setSelectionMode(QAbstractItemView::SingleSelection);
    leftLayout->addWidget(m_names, 1);
    m_delete = new QPushButton(QStringLiteral("Delete Library..."), left);
    m_delete->setObjectName(QStringLiteral("ctcmdDelete"));
    leftLayout->addWidget(m_delete);

    auto *right = new QGroupBox(QStringLiteral("Symbol Libraries"), this);
    auto *grid = new QGridLayout(right);
    for (int i = 0; i < 2; ++i) {
        m_header[i] = new QLabel(right);
        m_lists[i] = new QListWidget(right);
        m_lists[i]->setObjectName(QStringLiteral("ctList1_%1").arg(i));
        m_lists[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_lists[i]->setMinimumWidth(190);
        // The filter turns Return, Enter, Up and Down in both lists into adding, removing and
        // updating the viewer (see eventFilter).
        m_lists[i]->installEventFilter(this);
    }
    m_move[0] = new QPushButton(QStringLiteral("Move Up"), right);
    m_move[0]->setToolTip(QStringLiteral("Move the selected item in the list up"));
    m_move[1] = new QPushButton(QStringLiteral("Move Down"), right);
    m_move[1]->setToolTip(QStringLiteral("Move the selected item in the list down"));
    m_add[0] = new QPushButton(QStringLiteral("Add Library"), right);
    m_add[0]->setToolTip(QStringLiteral("Add The Selected Libraries To The List"));
    m_add[1] = new QPushButton(QStringLiteral("Remove"), right);
    m_add[1]->setToolTip(QStringLiteral("Remove The Selected Libraries From The List"));
    for (int i = 0; i < 2; ++i) {
        m_move[i]->setObjectName(QStringLiteral("ctcmdMove_%1").arg(i));
        m_add[i]->setObjectName(QStringLiteral("ctcmdAdd_%1").arg(i));
    }

    // The viewer between the lists.
    auto *viewerBox = new QWidget(right);
    auto *viewerLayout = new QVBoxLayout(viewerBox);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    auto *viewerTitle = new QLabel(QStringLiteral("Library Viewer"), viewerBox);
    viewerTitle->setAlignment(Qt::AlignHCenter);
    viewerLayout->addWidget(viewerTitle);
    m_picture = new QWidget(viewerBox);
    m_picture->setObjectName(QStringLiteral("picSubLibrary"));
    m_picture->setAutoFillBackground(true);
    // Width is one cell plus a frame; height is the visible cells plus a frame, room for the two
    // 18-pixel scroll buttons and a margin.
    m_picture->setFixedSize(ViewerCellPixels + 6, ViewerVisibleCells * ViewerCellPixels + 2 + 2 * 18 + 4);
    m_view = new vd::DrawingView(m_picture);
    m_view->setObjectName(QStringLiteral("VDSubLibrary"));
    // The viewer only shows the icon column; ScrollViewer moves it one cell at a time, so the
    // view's own zoom and pan are turned off below.
    m_view->setDisplayOnly(true);
    m_view->setCursorMode(1);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setAcceptDrops(false);
    // Wheel zoom and panning are refused.
    connect(m_view, &vd::DrawingView::wheel, this, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    connect(m_view, &vd::DrawingView::pan, this, [](vd::ViewPanEvent *e) {
        e->dx = 0;
        e->dy = 0;
    });
    for (int i = 0; i < 2; ++i) {
        m_scroll[i] = new QToolButton(m_picture);
        m_scroll[i]->setObjectName(QStringLiteral("cmdSubLibScroll_%1").arg(i));
        m_scroll[i]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        m_scroll[i]->setFocusPolicy(Qt::NoFocus);
        m_scroll[i]->setAutoRepeat(true);
        m_scroll[i]->hide();
        // Auto-repeat lets a held arrow keep stepping through the icons.
        connect(m_scroll[i], &QToolButton::clicked, this, [this, i] { ScrollViewer(i == 1); });
    }
    viewerLayout->addWidget(m_picture, 0, Qt::AlignHCenter);
    m_viewerLabel = new QLabel(viewerBox);
    m_viewerLabel->setObjectName(QStringLiteral("Label1_4"));
    m_viewerLabel->setAlignment(Qt::AlignHCenter);
    m_viewerLabel->setWordWrap(true);
    m_viewerLabel->setFixedWidth(120);
    viewerLayout->addWidget(m_viewerLabel);
    viewerLayout->addStretch(1);

    grid->addWidget(m_header[0], 0, 0);
    grid->addWidget(m_header[1], 0, 2);
    grid->addWidget(m_lists[0], 1, 0);
    grid->addWidget(viewerBox, 1, 1);
    grid->addWidget(m_lists[1], 1, 2);
    auto *selectedButtons = new QHBoxLayout;
    selectedButtons->addWidget(m_move[0]);
    selectedButtons->addWidget(m_move[1]);
    selectedButtons->addWidget(m_add[1]);
    grid->addLayout(selectedButtons, 2, 0);
    grid->addWidget(m_add[0], 2, 2);

    const char *captions[3] = {"Save", "Close", "Clear"};
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    // Laid out as Clear, Save, Close, while indexes stay 0 Save, 1 Close, 2 Clear for the
    // handlers.
    for (int i : {2, 0, 1}) {
        m_command[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_command[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_command[i]->setAutoDefault(false);
        bottom->addWidget(m_command[i]);
    }
    // Save and Clear wait for SetModified.
    m_command[0]->setEnabled(false);
    m_command[2]->setEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(left);
    top->addWidget(right, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(bottom);

    // No button may become the default, since Return in the name box and the lists is handled by
    // eventFilter.
    for (QPushButton *b : {m_delete, m_move[0], m_move[1], m_add[0], m_add[1]})
        b->setAutoDefault(false);

    // A click always opens the organizer; ShowOrganizer itself ignores the row already shown.
    connect(m_names, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { ShowOrganizer(m_names->row(item)); });
    connect(m_names, &QListWidget::currentRowChanged, this, [this](int row) {
        // Up and Down keys: the chosen row is shown once the key moved the current row.
        if (m_names->hasFocus() && row >= 0 && m_names->selectedItems().size() == 1 && !m_settingName)
            ShowOrganizer(row);
        UpdateButtons();
    });
    for (int i = 0; i < 2; ++i) {
        connect(m_lists[i], &QListWidget::itemClicked, this,
                [this, i](QListWidgetItem *item) { ShowRowInViewer(i, m_lists[i]->row(item)); });
        // Double-clicking a selected row removes it; double-clicking an available row adds it.
        connect(m_lists[i], &QListWidget::itemDoubleClicked, this, [this, i] {
            if (i == 0)
                RemoveLibraries();
            else
                AddLibraries();
        });
        connect(m_lists[i], &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    }
    connect(m_add[0], &QPushButton::clicked, this, [this] { AddLibraries(); });
    connect(m_add[1], &QPushButton::clicked, this, [this] { RemoveLibraries(); });
    connect(m_move[0], &QPushButton::clicked, this, [this] { MoveSelectedRows(false); });
    connect(m_move[1], &QPushButton::clicked, this, [this] { MoveSelectedRows(true); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(m_command[0], &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(m_command[1], &QPushButton::clicked, this, [this] {
        if (CloseRequested())
            done(QDialog::Accepted);
    });
    connect(m_command[2], &QPushButton::clicked, this, [this] { ClearClicked(); });
    connect(m_name, &QLineEdit::textEdited, this, [this] { NameEdited(); });
    // Trimming with setText does not emit textEdited, so it leaves the modified state alone.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (!m_settingName && m_name->text() != m_name->text().trimmed()) {
            m_settingName = true;
            m_name->setText(m_name->text().trimmed());
            m_settingName = false;
        }
    });
    HideViewer();
}

// With no ShowMessage set every question reads as Cancel, so nothing is saved or deleted without
// an answer.
long frmLibraryManager::Ask(const QString &prompt, long flags, const QString &title)
{
    return ShowMessage ? ShowMessage(prompt, flags, title) : MsgResultCancel;
}

// Returns -1 when the organizer list can't be read, after telling the user, and 0 otherwise.
long frmLibraryManager::Setup(long mainCategory, long subCategory)
{
    m_main = mainCategory;
    m_sub = subCategory;
    // LibrariesFolder falls back to the application's libraries path only if the caller left it
    // empty.
    if (LibrariesFolder.isEmpty())
        LibrariesFolder = LibrariesPath;
    // Colour 12 of the table colours the text on the list buttons.
    const QColor buttonText = ToQColor(ColorTable[12]);
    for (QPushButton *b : {m_delete, m_add[0], m_add[1], m_move[0], m_move[1]})
        SetButtonTextColour(b, buttonText);
    for (QListWidget *list : {m_names, m_lists[0], m_lists[1]}) {
        QPalette pal = list->palette();
        // 31 back, 32 frame, 33 alternate rows, 34 text, 35 and 36 the selected row.
        pal.setColor(QPalette::Base, ToQColor(ColorTable[31]));
        pal.setColor(QPalette::Window, ToQColor(ColorTable[32]));
        pal.setColor(QPalette::AlternateBase, ToQColor(ColorTable[33]));
        pal.setColor(QPalette::Text, ToQColor(ColorTable[34]));
        pal.setColor(QPalette::Highlight, ToQColor(ColorTable[35]));
        pal.setColor(QPalette::HighlightedText, ToQColor(ColorTable[36]));
        list->setPalette(pal);
    }
    m_viewerLabel->clear();
    // No organizer is shown yet, so the first click on any name row opens it.
    m_shownRow = -1;
    const ErrorInfo e = FillLibraryOrganizerList(m_main, m_sub, m_names);
    if (e.Number != 0) {
        Ask(ErrorText(QStringLiteral("The following error has occurred while trying to open the library organizer file:"), e),
            MsgInformation, QStringLiteral("Error Opening File"));
        return -1;
    }
    // Taken once; every refill of the available list starts again from this snapshot.
    m_available = CollectAvailableLibraries(LibrariesFolder, m_main, m_sub);
    FillAvailable();
    UpdateButtons();
    UpdateHeaders();
    return 0;
}

// Rebuilds the names list from the file with m_settingName raised, so that currentRowChanged
// doesn't open an organizer while rows are replaced.
void frmLibraryManager::FillNames()
{
    m_settingName = true;
    FillLibraryOrganizerList(m_main, m_sub, m_names);
    m_settingName = false;
}

// Rebuilds the available list from the snapshot and sorts it; callers that show an organizer then
// take its rows back out.
void frmLibraryManager::FillAvailable()
{
    m_lists[1]->clear();
    for (const AvailableLibraryEntry &e : m_available)
        m_lists[1]->addItem(LibraryItem(e));
    SortAvailable();
}

// Sorts by the rows' display text, so the available list is alphabetical whatever order the
// snapshot had.
void frmLibraryManager::SortAvailable() { m_lists[1]->sortItems(Qt::AscendingOrder); }

void frmLibraryManager::UpdateHeaders()
{
    m_header[0]->setText(QStringLiteral("Selected Libraries (%1)").arg(m_lists[0]->count()));
    m_header[1]->setText(QStringLiteral("Available Libraries (%1)").arg(m_lists[1]->count()));
}

// Move Up needs a selected row below the top and Move Down one above the bottom: with 4 rows and
// rows 1 and 3 selected, first is 1 and last is 3, so only Move Up is enabled.
void frmLibraryManager::UpdateButtons()
{
    QListWidget *sel = m_lists[0];
    int first = -1, last = -1;
    for (int r = 0; r < sel->count(); ++r) {
        if (sel->item(r)->isSelected()) {
            if (first < 0)
                first = r;
            last = r;
        }
    }
    // A current row is also required, because the move and remove handlers fall back to it.
    const bool current = sel->currentRow() >= 0;
    m_move[0]->setEnabled(current && first > 0);
    m_move[1]->setEnabled(current && last >= 0 && last < sel->count() - 1);
    m_add[1]->setEnabled(current);
    m_add[0]->setEnabled(m_lists[1]->currentRow() >= 0);
    m_delete->setEnabled(m_names->currentRow() >= 0 && m_names->count() > 0);
}

// Marks unsaved changes and enables Save and Clear; Save is disabled again after a successful
// save, and Clear after ClearClicked.
void frmLibraryManager::SetModified()
{
    m_modified = true;
    m_command[0]->setEnabled(true);
    m_command[2]->setEnabled(true);
}

// Row -1 clears the current row and the selection; the guard keeps the change from opening an
// organizer.
void frmLibraryManager::PutNamesRow(int row)
{
    m_settingName = true;
    if (row < 0)
        m_names->setCurrentRow(-1, QItemSelectionModel::Clear);
    else
        m_names->setCurrentRow(row);
    m_settingName = false;
}

// Returns true when the caller may go on: nothing changed, the user chose No, or chose Yes and the
// save succeeded. On false, saveResult is 0 for Cancel or SaveRecord's negative code for a failed
// save.
bool frmLibraryManager::AskToSave(long &saveResult)
{
    saveResult = 0;
    if (!m_modified)
        return true;
    const long answer = Ask(QStringLiteral("The record has been modified. Would you like to save the changes?"),
                            MsgYesNoCancel | MsgQuestion, QStringLiteral("Save Changes"));
    if (answer == MsgResultYes) {
        saveResult = SaveRecord();
        return saveResult == 0;
    }
    return answer == MsgResultNo;
}

// Loads the organizer in the names list's row into the name box and the selected list, after
// offering to save changes; the row already shown is skipped.
void frmLibraryManager::ShowOrganizer(int row)
{
    if (row < 0 || row >= m_names->count() || row == m_shownRow)
        return;
    if (m_modified) {
        const QString chosen = m_names->item(row)->text().trimmed();
        long result = 0;
        if (!AskToSave(result)) {
            // A missing name (-1) or a refused overwrite (-2) sends the user back to the name box;
            // other failures and Cancel put the names list back on the organizer still shown.
            if (result == -1 || result == -2) {
                m_settingName = true;
                m_name->setText(QStringLiteral("Enter Library Organizer Name"));
                m_settingName = false;
                m_name->setFocus();
                m_name->selectAll();
            } else {
                PutNamesRow(m_shownRow);
            }
            return;
        }
        // A save fills the names list again, so the chosen organizer may stand in another row.
        row = FindListItem(m_names, chosen);
        if (row < 0)
            return;
        // Cleared so that the row chosen after the refill is not mistaken for the one already
        // shown.
        m_shownRow = -1;
        PutNamesRow(row);
    }
    const QString text = m_names->item(row) ? m_names->item(row)->text() : QString();
    m_shownRow = row;
    m_settingName = true;
    // The box is disabled while it is refilled, so NameEdited ignores the change even without the
    // guard.
    m_name->setEnabled(false);
    m_name->clear();
    ErrorInfo error;
    // A negative result is a file error; 0 is taken as no such record, and either way the lists
    // are shown empty below.
    const long n = FindLibraryOrganizerRecord(m_main, m_sub, text, error);
    if (n < 0)
        Ask(ErrorText(QStringLiteral("The following error has occurred while trying to open the the library organizer file:"),
                      error),
            MsgInformation, QStringLiteral("Error Opening File"));
    HideViewer();
    m_lists[0]->clear();
    FillAvailable();
    LibraryOrganizerRecord record;
    if (n <= 0 || GetLibraryOrganizerRecord(n, record).Number != 0)
        record = LibraryOrganizerRecord();
    m_name->setText(record.Name.trimmed());
    // Codes are moved in record order, so the selected list keeps the saved order; the first
    // non-positive code ends the list, and codes not found among the available rows are skipped.
    for (qint16 code : record.LibraryCodes) {
        if (code <= 0)
            break;
        for (int r = 0; r < m_lists[1]->count(); ++r) {
            if (KeyField(m_lists[1]->item(r)->data(KeyRole).toString(), 3) == code) {
                m_lists[0]->addItem(m_lists[1]->takeItem(r));
                break;
            }
        }
    }
    UpdateHeaders();
    // The load itself is not a change, so Save is disabled; Clear keeps its state.
    m_modified = false;
    m_name->setEnabled(true);
    m_settingName = false;
    m_command[0]->setEnabled(false);
    UpdateButtons();
}

// Moves the selected rows of list from into list to, or the current row alone if none is selected,
// then keeps a current row in the source near where it was.
void frmLibraryManager::MoveRows(int from, int to)
{
    QListWidget *source = m_lists[from];
    QListWidget *target = m_lists[to];
    const int current = source->currentRow();
    QList<int> rows;
    for (int r = 0; r < source->count(); ++r)
        if (source->item(r)->isSelected())
            rows << r;
    if (rows.isEmpty() && current >= 0)
        rows << current;
    if (rows.isEmpty())
        return;
    // Copies are added in ascending row order, so an add keeps the source order at the end of the
    // selected list.
    for (int r : rows) {
        auto *copy = source->item(r)->clone();
        copy->setSelected(false);
        target->addItem(copy);
    }
    // Originals are removed from the highest row down, so the lower row numbers stay valid: for
    // rows 1 and 3, row 3 goes first, then row 1.
    for (int i = rows.size() - 1; i >= 0; --i)
        delete source->takeItem(rows[i]);
    source->clearSelection();
    if (source->count() > 0) {
        // The current row is kept at its index if it still exists, or moved to the new last row:
        // removing rows 4 and 5 of 6 with row 5 current leaves row 3 current.
        source->setCurrentRow(std::min(current, source->count() - 1));
    } else {
        source->setCurrentRow(-1);
    }
    // Only the available list is kept sorted; the selected list keeps the order the user builds.
    if (to == 1)
        SortAvailable();
    SetModified();
    if (source->currentRow() >= 0)
        ShowRowInViewer(from, source->currentRow());
    UpdateButtons();
    UpdateHeaders();
}

void frmLibraryManager::AddLibraries() { MoveRows(1, 0); }

void frmLibraryManager::RemoveLibraries() { MoveRows(0, 1); }

// Shifts every selected row of the selected list one place up or down, refusing when any selected
// row is already at that end.
void frmLibraryManager::MoveSelectedRows(bool down)
{
    QListWidget *list = m_lists[0];
    QList<int> rows;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected())
            rows << r;
    if (rows.isEmpty() || list->currentRow() < 0)
        return;
    if (down && rows.last() >= list->count() - 1)
        return;
    if (!down && rows.first() <= 0)
        return;
    const int current = list->currentRow();
    m_settingName = true;
    if (down) {
        // Down works from the lowest selected row up, so each row moves into a slot already
        // cleared: rows 2 and 3 go to 4 and 3 by taking 3 first, then 2.
        for (int i = rows.size() - 1; i >= 0; --i) {
            QListWidgetItem *item = list->takeItem(rows[i]);
            list->insertItem(rows[i] + 1, item);
        }
    } else {
        // Up works from the top down, for the same reason: rows 2 and 3 become 1 and 2.
        for (int r : rows) {
            QListWidgetItem *item = list->takeItem(r);
            list->insertItem(r - 1, item);
        }
    }
    // NoUpdate moves the current row without touching the selection, which is rebuilt on the moved
    // rows next.
    list->setCurrentRow(current + (down ? 1 : -1), QItemSelectionModel::NoUpdate);
    list->clearSelection();
    for (int r : rows)
        list->item(r + (down ? 1 : -1))->setSelected(true);
    m_settingName = false;
    m_modified = true;
    m_command[0]->setEnabled(true);
    UpdateButtons();
}

// A typed name starts a new organizer: the names list loses its current row and nothing counts as
// shown, so the next click on any name reopens it.
void frmLibraryManager::NameEdited()
{
    if (m_settingName || !m_name->isEnabled())
        return;
    PutNamesRow(-1);
    m_shownRow = -1;
    SetModified();
    UpdateButtons();
}

// Refuses to save an organizer with no libraries; a missing name sends the user back to the name
// box, and other failures leave the changes pending.
void frmLibraryManager::SaveClicked()
{
    if (m_lists[0]->count() == 0) {
        Ask(QStringLiteral("You do not have any libraries selected."), MsgInformation, QStringLiteral("Empty Organizer"));
        return;
    }
    const long result = SaveRecord();
    if (result == 0) {
        m_modified = false;
        m_command[0]->setEnabled(false);
    } else if (result == -1) {
        m_settingName = true;
        m_name->setText(QStringLiteral("Enter New Organizer Name"));
        m_settingName = false;
        m_name->setFocus();
        m_name->selectAll();
    }
}

// Returns 0 once saved, -1 for a blank name, -2 if an overwrite is refused, -3 if the lookup fails
// and -4 if the write fails; each failure is reported to the user except the refused overwrite.
long frmLibraryManager::SaveRecord()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Ask(QStringLiteral("Please enter a name for the library organizer."), MsgInformation,
            QStringLiteral("Enter Library Organizer Name"));
        return -1;
    }
    const QString failLead =
        QStringLiteral("The following error has occurred while trying to save the library organizer record:");
    const QString failTail = QStringLiteral("The record was not saved.");
    ErrorInfo error;
    const long n = FindLibraryOrganizerRecord(m_main, m_sub, name, error);
    if (n < 0) {
        Ask(ErrorText(failLead, error, failTail), MsgInformation, QStringLiteral("Error Saving Record"));
        return -3;
    }
    // A positive result is an existing record with the same name; saving then replaces it at that
    // number, while 0 is passed through for a new record.
    if (n > 0) {
        const long answer = Ask(QStringLiteral("The library organizer '") + name
                                    + QStringLiteral("' already exists. Would you like to overwrite it?"),
                                MsgYesNo | MsgQuestion, QStringLiteral("Overwrite Library Organizer Record"));
        if (answer != MsgResultYes)
            return -2;
    }
    LibraryOrganizerRecord record;
    record.MainCategory = qint32(m_main);
    record.SubCategory = qint32(m_sub);
    record.Name = name.left(LibraryOrganizerNameLength);
    record.Reserved = 0;
    // The record holds at most 100 codes; the rest are dropped.
    for (int r = 0, i = 0; r < m_lists[0]->count() && i < LibraryOrganizerCodeCount; ++r) {
        const long code = KeyField(m_lists[0]->item(r)->data(KeyRole).toString(), 3);
        // Rows with no positive code are skipped, since a 0 in the record ends the code list when
        // it is read back.
        if (code > 0)
            record.LibraryCodes[size_t(i++)] = qint16(code);
    }
    record.EndMarker = LibraryOrganizerEndMarker;
    error = PutLibraryOrganizerRecord(n, record);
    if (error.Number != 0) {
        Ask(ErrorText(failLead, error, failTail), MsgInformation, QStringLiteral("Error Saving Record"));
        return -4;
    }
    m_modified = false;
    // Refill in every case: an overwrite may change the row the organizer stands in.
    FillNames();
    // The names row is looked up by the truncated name that was written.
    if (const int r = FindListItem(m_names, record.Name); r >= 0) {
        PutNamesRow(r);
        m_shownRow = r;
    }
    UpdateButtons();
    Ask(QStringLiteral("The record was saved successfully."), MsgInformation, QStringLiteral("Record Saved"));
    return 0;
}

// Empties the name box and the selected list to start a new organizer, after offering to save; a
// failed save by name (-1, -2) sends the user to the name box, and any other refusal keeps
// everything.
void frmLibraryManager::ClearClicked()
{
    if (m_modified) {
        long result = 0;
        if (!AskToSave(result)) {
            if (result == -1 || result == -2) {
                m_settingName = true;
                m_name->setText(QStringLiteral("Enter New Organizer Name"));
                m_settingName = false;
                m_name->setFocus();
                m_name->selectAll();
            }
            return;
        }
    }
    PutNamesRow(-1);
    m_shownRow = -1;
    m_lists[0]->clear();
    FillAvailable();
    m_settingName = true;
    m_name->clear();
    m_settingName = false;
    HideViewer();
    UpdateHeaders();
    m_modified = false;
    m_command[0]->setEnabled(false);
    m_command[2]->setEnabled(false);
    UpdateButtons();
}

// Deletes the organizer in the names list's current row, after confirming; with no current row the
// answer has no effect.
void frmLibraryManager::DeleteClicked()
{
    const long answer = Ask(QStringLiteral("Are you sure you want to delete this library organizer record?"),
                            MsgYesNo | MsgQuestion, QStringLiteral("Delete Record?"));
    const int d = m_names->currentRow();
    if (answer == MsgResultYes && d >= 0) {
        ErrorInfo error;
        // The record is found by the row's text, untrimmed.
        const long n = FindLibraryOrganizerRecord(m_main, m_sub, m_names->item(d)->text(), error);
        if (n > 0) {
            error = DeleteLibraryOrganizerFileRecord(n);
            if (error.Number != 0) {
                Ask(ErrorText(QStringLiteral("The following error occurred while trying to delete the record:"), error,
                              QStringLiteral("The record was not deleted.")),
                    MsgInformation, QStringLiteral("Unable To Delete Record"));
            } else {
                FillNames();
                m_shownRow = -1;
                m_modified = false;
                if (m_names->count() > 0) {
                    // The row that took the deleted one's place is shown, or the new last row when
                    // the deleted one was last; m_shownRow was cleared above so ShowOrganizer
                    // doesn't skip it.
                    const int row = std::min(d, m_names->count() - 1);
                    PutNamesRow(row);
                    ShowOrganizer(row);
                } else {
                    // With no organizers left the dialog falls back to an empty organizer, as
                    // after Clear.
                    m_delete->setEnabled(false);
                    m_lists[0]->clear();
                    m_settingName = true;
                    m_name->clear();
                    m_settingName = false;
                    FillAvailable();
                    HideViewer();
                    UpdateHeaders();
                }
            }
        } else if (n < 0) {
            Ask(ErrorText(QStringLiteral("The following error has occurred while trying to open the the library organizer file:"),
                          error),
                MsgInformation, QStringLiteral("Error Opening File"));
        }
    }
    // After every path through here the dialog counts as unmodified and Save is disabled.
    m_modified = false;
    m_command[0]->setEnabled(false);
    UpdateButtons();
}

// Decides whether the dialog may close: unmodified, or saved, or discarded. When the save failed
// for want of a name, focus goes to the name box.
bool frmLibraryManager::CloseRequested()
{
    if (!m_modified)
        return true;
    long result = 0;
    if (AskToSave(result))
        return true;
    if (result == -1) {
        m_settingName = true;
        m_name->setText(QStringLiteral("Enter New Organizer Name"));
        m_settingName = false;
        m_name->setFocus();
        m_name->selectAll();
    }
    return false;
}

// The close box, Esc (reject) and the Close button all pass through CloseRequested, so unsaved
// changes are always offered for saving first.
void frmLibraryManager::closeEvent(QCloseEvent *event)
{
    if (CloseRequested())
        event->accept();
    else
        event->ignore();
}

void frmLibraryManager::reject()
{
    if (CloseRequested())
        QDialog::reject();
}

bool frmLibraryManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name) {
        if (event->type() == QEvent::FocusIn) {
            // Queued so the select-all runs after the focus change is fully handled rather than
            // being undone by it.
            QMetaObject::invokeMethod(m_name, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Return in the name box saves, and the event is consumed so it does nothing else in
            // the dialog.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                SaveClicked();
                m_name->selectAll();
                return true;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != m_lists[i] || event->type() != QEvent::KeyPress)
            continue;
        auto *key = static_cast<QKeyEvent *>(event);
        // Return on a list with a current row moves rows across, just like a double-click.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_lists[i]->currentRow() >= 0) {
            if (i == 0)
                RemoveLibraries();
            else
                AddLibraries();
            return true;
        }
        // The filter sees the key before the list moves its current row, so the viewer update is
        // queued to read the new row; it shows only while one row is selected.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            QListWidget *list = m_lists[i];
            QMetaObject::invokeMethod(
                this,
                [this, list, i] {
                    if (list->selectedItems().size() == 1)
                        ShowRowInViewer(i, list->currentRow());
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An empty m_viewerLibrary marks the viewer as closed; ScrollViewer does nothing then, and the
// next row opens its library again.
void frmLibraryManager::HideViewer()
{
    m_picture->hide();
    m_view->doc().clear();
    m_viewerLibrary.clear();
    m_viewerCount = 0;
}

// A row whose key has fewer than three fields, or no row at all, hides the viewer; the library
// already open is not read again.
void frmLibraryManager::ShowRowInViewer(int list, int row)
{
    QListWidgetItem *item = m_lists[list]->item(row);
    const QString key = item ? item->data(KeyRole).toString() : QString();
    if (key.split(QLatin1Char(',')).size() < 3) {
        HideViewer();
    } else {
        // The row's own categories: a drawing-tool library belongs to sub-category 0.
        const QString name = GETLIBRARYNAMEFROMCATEGORIES(KeyField(key, 1), KeyField(key, 2), KeyField(key, 3));
        if (name != m_viewerLibrary)
            OpenViewerLibrary(name, item->text());
    }
    UpdateButtons();
    m_lists[list]->setFocus();
}

// Shows a library's icon drawing in the viewer; if its data header can't be read or doesn't agree
// with the icon file, the viewer stays hidden with only the caption shown.
void frmLibraryManager::OpenViewerLibrary(const QString &name, const QString &caption)
{
    HideViewer();
    m_viewerLabel->setText(caption);
    if (name.trimmed().isEmpty())
        return;
    LibraryDataHeader header;
    const QString iconFile = LibraryIconFilePath(LibrariesFolder, name);
    if (ReadLibraryDataHeader(LibraryDataFilePath(LibrariesFolder, name), header).Number != 0)
        return;
    // The icon file must be exactly the size the data header records, and the header must list
    // records and both files.
    if (header.Marker != LibraryDataMarker || header.RecordCount <= 0 || header.IconFileSize <= 0
        || header.CacheFileSize <= 0 || QFileInfo(iconFile).size() != header.IconFileSize)
        return;
    vd::Document &doc = m_view->doc();
    try {
        if (!doc.open(iconFile))
            return;
        // Palette entry 255 is read after the shared palette is applied; its three low bytes give
        // the background text, red first: 0x00332211 gives "(17,34,51)".
        SetVDdrawColorPalette(*m_view);
        const quint32 c = doc.palette().rgb(255);
        doc.palette().setBackgroundText(QStringLiteral("(%1,%2,%3)").arg(c & 255).arg((c >> 8) & 255).arg((c >> 16) & 255));
        doc.setActiveLayer(QStringLiteral("0"));
        m_viewerLibrary = name;
        m_viewerCount = header.RecordCount;

        QPalette pal = m_picture->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(QRgb(c)));
        m_picture->setPalette(pal);
        // Shows as many cells as there are icons, up to ViewerVisibleCells; only a longer library
        // gets the scroll buttons, and the view then starts below the up button.
        const int shown = int(std::min<long>(m_viewerCount, ViewerVisibleCells));
        const int buttonHeight = 18;
        const bool scrolls = m_viewerCount > ViewerVisibleCells;
        const int top = scrolls ? 1 + buttonHeight : 1;
        m_view->setGeometry(1, top, ViewerCellPixels, shown * ViewerCellPixels);
        for (int i = 0; i < 2; ++i) {
            m_scroll[i]->setVisible(scrolls);
            m_scroll[i]->setGeometry(0, i == 0 ? 0 : m_picture->height() - buttonHeight - 2, m_picture->width(),
                                     buttonHeight);
        }
        // The down button sits right under the last visible cell rather than at the bottom of the
        // panel.
        if (scrolls)
            m_scroll[1]->move(0, top + shown * ViewerCellPixels + 1);
        // The top cells of the column of icons.
        vd::DrawingControl &ctl = m_view->control();
        const vd::Box extents = doc.extents();
        // An empty drawing is taken as a column standing on y = 0, one cell per record.
        const double topY = extents.isEmpty() ? ViewerCellSize * m_viewerCount : extents.ymax;
        // Zooms to a window one cell wide and shown cells high, under the top of the column, so
        // the first icons are visible.
        ctl.zoom(QStringLiteral("w"), vd::Pt{0, topY - ViewerCellSize * shown}, vd::Pt{ViewerCellSize, topY});
        // The last entity is the hover frame; the dialog keeps it hidden.
        if (doc.count() > 0) {
            const vd::EntityPtr frame = doc.entityAt(doc.count() - 1);
            if (frame->kind() == vd::EntityKind::Rect) {
                auto rect = std::static_pointer_cast<vd::RectEnt>(frame);
                rect->setInsertionPoint(vd::Pt{0, 0});
                rect->setWidth(ViewerCellSize);
                rect->setHeight(ViewerCellSize);
                rect->setPenColor(vd::Color::index(254));
                rect->setFillColor(vd::Color::index(254));
                rect->setFillMode(1);
                rect->setPenWidth(0);
                rect->setHighLight(2);
            }
        }
        m_picture->show();
        ctl.redraw();
        m_view->update();
    } catch (const vd::DrawError &) {
        HideViewer();
    }
}

// Moves the view one cell along the icon column, only while the visible window stays inside the
// column. For 10 cells of size 1 and a view 4 high, the top is 10 and the bottom 0; down is
// allowed while the centre is 3 or more, so the last window shows 0 to 4.
void frmLibraryManager::ScrollViewer(bool down)
{
    if (m_viewerLibrary.isEmpty())
        return;
    vd::ViewState &view = m_view->view();
    vd::Pt centre = view.center();
    const vd::Box extents = m_view->doc().extents();
    const double topY = extents.isEmpty() ? ViewerCellSize * m_viewerCount : extents.ymax;
    const double bottomY = topY - ViewerCellSize * m_viewerCount;
    const double half = view.viewSize() / 2;
    bool moved = false;
    // The 0.001 tolerance lets the last step land exactly on the column's end despite rounding.
    if (down && centre.y - half - ViewerCellSize >= bottomY - 0.001) {
        centre.y -= ViewerCellSize;
        moved = true;
    } else if (!down && centre.y + half + ViewerCellSize <= topY + 0.001) {
        centre.y += ViewerCellSize;
        moved = true;
    }
    if (moved) {
        view.setCenter(centre);
        m_view->control().redraw();
        m_view->update();
    }
}

// The dialog is modal and lives only for this call; it is set up for the pair and run until
// closed.
void ShowLibraryManager(long mainCategory, long subCategory, QWidget *parent)
{
    LogLine(QStringLiteral("Show Library Organizer (%1, %2)").arg(mainCategory).arg(subCategory));
    frmLibraryManager dialog(parent);
    dialog.Setup(mainCategory, subCategory);
    dialog.exec();
}

void InstallLibraryManager()
{
    // The command hook's third argument is not used; this hook parents the dialog on the active
    // window.
    CommandServices.ShowLibraryManager = [](long mainCategory, long subCategory, bool) {
        ShowLibraryManager(mainCategory, subCategory, QApplication::activeWindow());
    };
    NewCircuitServices.ShowLibraryManager = [](long mainCategory, long subCategory, QWidget *parent) {
        ShowLibraryManager(mainCategory, subCategory, parent);
    };
}
