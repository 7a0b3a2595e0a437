/*
 * Runs a modal browser for picking a file or a folder: a folder tree over a file list, a file-type
 * box, a name box that completes typed names, and Open and Cancel. Setup must follow
 * CustomSettings, because it reads the stored options. It then loads saved sizes and styles, fills
 * the file types, selects the start folder, lays out the controls and runs exec. Command1_Click
 * turns the chosen name and folder into the PRV_ results and closes the dialog, and done saves the
 * settings once through Unload. Two flags are shared across handlers: m_linked lets tree changes
 * refill the list, and m_inNameChange stops the name box and list selection from re-entering each
 * other.
 */
#include "document/browser/frm_load.h"

#include "document/browser/file_list_model.h"
#include "document/browser/folder_tree_model.h"
#include "platform/messages.h"
#include "platform/path_case.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/colors.h"
#include "shell/window/divider_tracker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {
// Every setting this dialog reads or writes is kept under this one section.
const QString Section = QStringLiteral("Browser");
constexpr int TreeLeft = 10;
constexpr int TreeTop = 10;
constexpr int DividerHeight = 3;
constexpr int ToolbarTop = 2;
constexpr int ToolbarButtonSize = 24;
constexpr int ComboWidth = 220;
constexpr int NameBoxHeight = 21;
// Fallback widths for details columns 0 to 3, passed to each column's settings read.
constexpr int DefaultColumnWidths[4] = {300, 100, 200, 200};

// Wraps ReadSettingWhole with the Browser section, passing the range lo..hi and the two PastEnd
// choices through unchanged.
long ReadBrowserLong(const QString &key, long defaultValue, long lo, long hi, PastEnd below = PastEnd::Default,
                     PastEnd above = PastEnd::Default)
{
    return ReadSettingWhole(Section, key, defaultValue, lo, hi, below, above);
}

// Stores the number in its text form under the Browser section.
void WriteBrowserLong(const QString &key, long value) { WriteIniSetting(Section, key, SettingText(value)); }

// Removes only leading white space and keeps trailing blanks, so "  rep " gives "rep ", which the
// completion then compares as a prefix.
QString LeftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}

// The glyphs of the five view buttons, drawn here so the program carries no image files.
QIcon ViewIcon(int button)
{
    // The glyphs are drawn on a 16 by 16 transparent pixmap, so only the painted pixels show.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(40, 40, 40);
    const QColor fill(90, 130, 210);
    p.setPen(ink);
    switch (button) {
    case 1: // large icons: four big tiles
        for (int y : {1, 9})
            for (int x : {1, 9})
                p.fillRect(x, y, 6, 6, fill);
        break;
    case 2: // details: rows with columns
        for (int y = 2; y < 16; y += 4) {
            p.fillRect(1, y, 2, 2, fill);
            p.drawLine(5, y + 1, 9, y + 1);
            p.drawLine(11, y + 1, 14, y + 1);
        }
        break;
    case 3: // small icons: a grid of small tiles
        for (int y = 2; y < 16; y += 5)
            for (int x = 1; x < 16; x += 5)
                p.fillRect(x, y, 3, 3, fill);
        break;
    case 4: // list: columns of small tiles with names
        for (int y = 2; y < 16; y += 4)
            for (int x : {1, 9}) {
                p.fillRect(x, y, 2, 2, fill);
                p.drawLine(x + 3, y + 1, x + 5, y + 1);
            }
        break;
    default: // thumbnails: a framed picture
        p.drawRect(1, 2, 13, 11);
        p.fillRect(3, 8, 10, 4, QColor(90, 170, 90));
        p.fillRect(9, 4, 3, 3, QColor(230, 180, 40));
        break;
    }
    return QIcon(pm);
}

// True when a path part starts with a dot, except "." and "..". "/home/u/.cache/x" gives true and
// "/home/u/../x" gives false; Setup uses this to show hidden folders so the tree can reach the
// start folder.
bool HasHiddenPart(const QString &path)
{
    for (const QString &part : QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('.')) && part != QStringLiteral(".") && part != QStringLiteral(".."))
            return true;
    return false;
}

// A plain QWidget paints its palette's Window colour only with auto-fill on, so both calls are
// needed.
void SetBackground(QWidget *w, long colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

// Returns the text after the last dot, trimmed: "*.txt" gives "txt", "*.tar.gz" gives "gz", and a
// pattern with no dot such as "*" is returned whole.
QString GetPatternExtension(const QString &pattern)
{
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? pattern.trimmed() : pattern.mid(dot + 1).trimmed();
}

// A default extension that is empty or has a wildcard is never applied. Otherwise a trimmed name
// with no dot gets it, and so does any name that lacks the extension text when mustUseDefaultExt
// is set: "report" with "txt" gives "report.txt", and "a.b" with mustUse gives "a.b.txt". A name
// that is not changed comes back untrimmed.
QString ApplyDefaultExtension(const QString &name, const QString &defaultExt, bool mustUseDefaultExt)
{
    if (defaultExt.isEmpty() || defaultExt.contains(QLatin1Char('*')) || defaultExt.contains(QLatin1Char('?')))
        return name;
    const QString trimmed = name.trimmed();
    if ((!trimmed.isEmpty() && !trimmed.contains(QLatin1Char('.'))) || (mustUseDefaultExt && !trimmed.contains(defaultExt)))
        return trimmed + QLatin1Char('.') + defaultExt;
    return name;
}

// Any slash makes the name box text count as a path rather than a plain file name.
bool IsTypedPath(const QString &typed)
{
    return typed.contains(QLatin1Char('/'));
}

// Drops a fixed four-character prefix, turns separators into slashes and makes the path absolute.
// It then walks up to the nearest folder that exists: "/home/u/docs/gone/a.txt" gives
// "/home/u/docs" when that folder exists. An empty path, or one where no level exists, gives the
// home folder.
QString BrowserStartFolder(const QString &path)
{
    QString p = path;
    if (p.startsWith(QStringLiteral("\\ $ ")))
        p = p.mid(4);
    p = QDir::fromNativeSeparators(p.trimmed());
    if (!p.isEmpty()) {
        QFileInfo fi(QDir::cleanPath(QDir(p).absolutePath()));
        while (true) {
            if (fi.isDir())
                return fi.absoluteFilePath();
            const QString parent = fi.absolutePath();
            if (parent == fi.absoluteFilePath())
                break;
            fi = QFileInfo(parent);
        }
    }
    return QDir::homePath();
}

// ---- frmLoad

frmLoad::frmLoad(QWidget *parent) : QDialog(parent)
{
    // The dialog is built once here; CustomSettings and Setup configure it afterwards.
    setObjectName(QStringLiteral("frmLoad"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(DialogFont(9.75));
    setMinimumSize(MinimumWidth, MinimumHeight);
    // A double-click only starts this 10 ms single-shot timer. Open is then pressed from the
    // timer, after the click's own handling has returned.
    Timer1.setSingleShot(true);
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        Command1_Click(0);
    });
    BuildControls();
}

frmLoad::~frmLoad() = default;

void frmLoad::BuildControls()
{
    // The tree starts with the default places as its top entries.
    m_folders = new FolderTreeModel(this);
    m_folders->SetPlaces(FolderTreeModel::DefaultPlaces());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Dir1"));
    m_tree->setModel(m_folders);
    // Only the name column is kept; every other column the model reports is hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Moving the tree's current folder drives the list and the Open button through
    // TreeFolderChanged.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { TreeFolderChanged(current); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] {
        if (m_mode == ModeFolders)
            Command1_Click(0);
    });
    // In the tree, a right-click offers New Folder, which NewFolder ignores unless user actions
    // are allowed.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this] { NewFolder(); });

    m_files = new FileListModel(this);
    connect(m_files, &FileListModel::FillStarted, this, &frmLoad::FillStarted);
    connect(m_files, &FileListModel::FillFinished, this, &frmLoad::FillFinished);
    m_fileStack = new QStackedWidget(this);
    m_fileStack->setObjectName(QStringLiteral("File1"));
    m_list = new QListView(m_fileStack);
    m_list->setModel(m_files);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details = new QTreeView(m_fileStack);
    m_details->setModel(m_files);
    // The details view shares the list's selection model, so a selected file survives a style
    // switch and SelectedRow reads a single model. setSelectionModel does not delete the replaced
    // model, so it is deleted here.
    QItemSelectionModel *own = m_details->selectionModel();
    m_details->setSelectionModel(m_list->selectionModel());
    delete own;
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setItemsExpandable(false);
    m_details->setSelectionMode(QAbstractItemView::SingleSelection);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->header()->setStretchLastSection(false);
    m_fileStack->addWidget(m_list);
    m_fileStack->addWidget(m_details);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ListSelectionChanged(); });
    // Both file views react the same way: a double-click on a real item starts Timer1, and a
    // right-click offers New Folder.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                Timer1.start();
        });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this] { NewFolder(); });
    }

    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("picHDivider"));
    m_divider->setCursor(Qt::SizeVerCursor);
    // The divider's mouse presses reach eventFilter, which starts the drag.
    m_divider->installEventFilter(this);

    // Strip 0 holds the view buttons and the file-type box; strip 1 holds the name label and the
    // name box.
    for (int i = 0; i < 2; ++i) {
        m_strip[size_t(i)] = new QWidget(this);
        m_strip[size_t(i)]->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    }
    m_toolbar = new QWidget(m_strip[0]);
    m_toolbar->setObjectName(QStringLiteral("ctToolbar1"));
    static const char *const texts[] = {"Large Icons", "Details", "Small Icons", "List", "Thumbnails"};
    // Button b (1 to 5) is stored at m_viewButtons[b - 1] and passes b to ViewButtonClick.
    for (int b = 1; b <= 5; ++b) {
        auto *button = new QToolButton(m_toolbar);
        button->setIcon(ViewIcon(b));
        button->setToolTip(QString::fromLatin1(texts[b - 1]));
        button->setAccessibleName(QString::fromLatin1(texts[b - 1]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry((b - 1) * ToolbarButtonSize, 0, ToolbarButtonSize, ToolbarButtonSize);
        connect(button, &QToolButton::clicked, this, [this, b] { ViewButtonClick(b); });
        m_viewButtons[size_t(b - 1)] = button;
    }
    m_toolbar->setGeometry(0, ToolbarTop, 5 * ToolbarButtonSize, ToolbarButtonSize);

    m_label[0] = new QLabel(QStringLiteral("File Type:"), m_strip[0]);
    m_label[0]->adjustSize();
    m_types = new QComboBox(m_strip[0]);
    m_types->setObjectName(QStringLiteral("ctcomboFileType"));
    // activated fires only for a choice the user makes, not for setCurrentIndex, so SelectFileType
    // does not call itself again.
    connect(m_types, &QComboBox::activated, this, [this](int index) { SelectFileType(index); });

    m_label[1] = new QLabel(QStringLiteral("File Name:"), m_strip[1]);
    m_label[1]->adjustSize();
    m_name = new QLineEdit(m_strip[1]);
    m_name->setObjectName(QStringLiteral("txtFileName"));
    m_name->setMaxLength(250);
    m_name->setFont(DialogFont(10));
    // The event filter records Backspace for the completion and blocks a leading space.
    m_name->installEventFilter(this);
    // The focus selects the name, and the first click keeps it selected: a typed name or
    // path takes its place.
    MakeValueBox(m_name, ValueBoxKind::Text);
    // textEdited is not sent for setText, so only the user's typing starts the completion.
    connect(m_name, &QLineEdit::textEdited, this, &frmLoad::NameChanged);

    m_button[0] = new QPushButton(QStringLiteral("Open"), this);
    m_button[0]->setObjectName(QStringLiteral("Command1_0"));
    // Open is the default button, so Enter presses it; Cancel is kept from becoming default when
    // it has the focus.
    m_button[0]->setDefault(true);
    m_button[1] = new QPushButton(QStringLiteral("Cancel"), this);
    m_button[1]->setObjectName(QStringLiteral("Command1_1"));
    m_button[1]->setAutoDefault(false);
    connect(m_button[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(m_button[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });

    SetBackground(m_divider, ColorTable[1]);
    SetBackground(m_strip[0], ColorTable[0]);
    SetBackground(m_strip[1], ColorTable[0]);
}

// Only stores the options; Setup reads them, so this call must come before Setup.
void frmLoad::CustomSettings(const QString &caption, long dialog_type, long display_items, long flags,
                             const QString &filter_string, const QString &default_filter, long valid_filetype,
                             const QString &button1_caption, const QString &button2_caption, bool allow_useractions,
                             bool mustuse_defaultext)
{
    m_caption = caption;
    m_dialogType = dialog_type;
    m_mode = display_items;
    m_flags = flags;
    m_filterString = filter_string;
    m_defaultFilter = default_filter;
    m_validFileType = valid_filetype;
    m_okCaption = button1_caption;
    m_cancelCaption = button2_caption;
    m_userActions = allow_useractions;
    m_mustUseDefaultExt = mustuse_defaultext;
}

// 24 + 2 * 2 + 3 = 31 pixels for the view strip; the name strip is 21 + 4 = 25.
int frmLoad::ViewStripHeight() const { return ToolbarButtonSize + 2 * ToolbarTop + 3; }
int frmLoad::NameStripHeight() const { return NameBoxHeight + 4; }

// The tree keeps at least 75 pixels below its top of 10, so the divider never goes above 85.
int frmLoad::GetMinDividerTop() const { return TreeTop + 75; }

// Height left after the buttons, both strips, their gaps and 75 pixels kept for the file list.
// With height 600 this is 600 - ButtonHeight - 15 - 25 - 20 - 31 - 5 - 75, or 429 - ButtonHeight.
int frmLoad::GetMaxDividerTop() const
{
    return height() - ButtonHeight - 15 - NameStripHeight() - 20 - ViewStripHeight() - 5 - 75;
}

void frmLoad::Setup(QWidget *hwnd, long setupCode, QString &temp_path, QString &temp_name, long disable_windows,
                    bool canreturnempty_flag)
{
    Q_UNUSED(hwnd)
    Q_UNUSED(setupCode)
    Q_UNUSED(disable_windows)
    // 1. Size: not below the window's least, and saved as shown.
    const auto twips = [](const char *key, long defaultValue, long least) {
        return std::max(ReadBrowserLong(QLatin1String(key), defaultValue, 1, 2147483647L, PastEnd::Lowest, PastEnd::Highest),
                        least);
    };
    const long widthTwips = twips("FormWidth", 10785, 7500);
    const long heightTwips = twips("FormHeight", 10065, 6000);
    // The window may be at most 8 pixels wider than the primary screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setMaximumWidth(screen->geometry().width() + 8);
    // The stored sizes are in twips and become pixels by dividing by TwipsPerPixel.
    resize(int(widthTwips / TwipsPerPixel), int(heightTwips / TwipsPerPixel));

    // 4. Mode and the empty-name permission (the file types below need the mode).
    m_canReturnEmpty = canreturnempty_flag;

    // 2. The start folder.
    if (temp_path.trimmed().isEmpty())
        temp_path = AppDataProgramFolder;
    const QString start = BrowserStartFolder(temp_path);
    // The start folder sits under a dot folder, so hidden folders are shown so that the tree can
    // hold it.
    if (HasHiddenPart(start))
        m_folders->setShowHidden(true);

    // 5. File types, so the list shows the right files before a name is looked up.
    LoadFileTypes();
    SelectDefaultFileType();
    // m_linked must be on before SelectFolder, or the list would not follow the start folder.
    m_linked = true;
    SelectFolder(start);

    // 3. The name to offer: an open dialog offers it only when such a file is listed.
    if (m_mode != ModeFolders) {
        m_inNameChange = true;
        m_name->setText(FindListedFile(temp_name.trimmed()));
        m_inNameChange = false;
    }

    // 6. Caption and buttons.
    setWindowTitle(m_caption);
    // An empty caption gives "Save" in a save dialog and "Open" otherwise.
    m_button[0]->setText(!m_okCaption.trimmed().isEmpty() ? m_okCaption
                                                          : (m_dialogType == DialogSave ? QStringLiteral("Save")
                                                                                         : QStringLiteral("Open")));
    m_button[1]->setText(!m_cancelCaption.trimmed().isEmpty() ? m_cancelCaption : QStringLiteral("Cancel"));
    // A save dialog keeps the given name even when no listed file matches it.
    if (m_dialogType == DialogSave && m_name->text().isEmpty()) {
        m_inNameChange = true;
        m_name->setText(temp_name.trimmed());
        m_inNameChange = false;
    }

    // 7. User actions.
    ApplyUserActions();

    // 8. Which parts show.
    const bool tree = m_mode == ModeFolders || m_mode == ModeTreeAndFiles;
    const bool list = m_mode == ModeFiles || m_mode == ModeTreeAndFiles;
    m_tree->setVisible(tree);
    m_divider->setVisible(m_mode == ModeTreeAndFiles);
    m_fileStack->setVisible(list);
    m_strip[0]->setVisible(list);
    m_strip[1]->setVisible(list);
    if (m_mode == ModeTreeAndFiles) {
        const int minTop = GetMinDividerTop(), maxTop = GetMaxDividerTop();
        // The default is halfway between the lowest and highest divider tops, and any stored value
        // is raised to at least 85.
        m_dividerTop = int(std::max(ReadBrowserLong(QStringLiteral("DividerTop"), minTop + (maxTop - minTop) / 2, 0, 32767,
                                                    PastEnd::Lowest, PastEnd::Highest),
                                    85L));
    }

    // 9. View style, buttons, layout, then modal.
    // 0 is the plain list, chosen by no button; a style past the five is that list too.
    m_viewStyle = int(ReadBrowserLong(QStringLiteral("ViewStyle"), 1, 0, 5, PastEnd::Lowest, PastEnd::Lowest));
    UpdateButtons();
    // Layout does nothing before this flag is set, so resizes during setup cost nothing.
    m_layoutReady = true;
    Layout();
    CentreOnScreen(this);
    KeepOnScreen(this);
    LetMessagesRunWithoutInput();
    // Blocks until done; the results are left in the PRV_ fields.
    exec();
    LetMessagesRunWithoutInput();
}

// The filter string alternates caption and pattern: "Text|*.txt|All|*.*" gives the captions Text
// and All and the patterns *.txt and *.*. An unpaired last part is ignored.
void frmLoad::LoadFileTypes()
{
    FilterPatterns.clear();
    m_types->clear();
    const QStringList parts = m_filterString.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        m_types->addItem(parts[i]);
        FilterPatterns << parts[i + 1];
    }
}

// Selects the first pattern that contains the default filter, ignoring case. PRV_DefaultExt then
// comes from the default filter itself, replacing what SelectFileType set: "*.txt" gives "txt",
// and "*" gives an empty extension.
void frmLoad::SelectDefaultFileType()
{
    if (!m_defaultFilter.trimmed().isEmpty()) {
        const QString wanted = m_defaultFilter.toUpper();
        for (int i = 0; i < FilterPatterns.size(); ++i) {
            if (FilterPatterns[i].toUpper().contains(wanted)) {
                SelectFileType(i);
                break;
            }
        }
    }
    PRV_DefaultExt = m_defaultFilter == QStringLiteral("*") ? QString() : GetPatternExtension(m_defaultFilter);
}

// An out-of-range index, such as -1 from an empty box, changes nothing.
void frmLoad::SelectFileType(int index)
{
    if (index < 0 || index >= FilterPatterns.size())
        return;
    if (m_types->currentIndex() != index)
        m_types->setCurrentIndex(index);
    // The new mask filters the list, and the pattern's extension becomes the one added to typed
    // names.
    m_files->SetMask(FilterPatterns[index]);
    PRV_DefaultExt = GetPatternExtension(FilterPatterns[index]);
    UpdateButtons();
}

// With user actions allowed, renaming starts only from the platform's edit key, never from a
// click.
void frmLoad::ApplyUserActions()
{
    m_folders->setReadOnly(!m_userActions);
    m_files->SetEditable(m_userActions);
    const QAbstractItemView::EditTriggers triggers =
        m_userActions ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers;
    m_tree->setEditTriggers(triggers);
    m_list->setEditTriggers(triggers);
    m_details->setEditTriggers(triggers);
}

// A new folder in the selected folder, named "New Folder" (numbered when taken), left
// selected with its name open for editing.
void frmLoad::NewFolder()
{
    if (!m_userActions)
        return;
    const QString parent = SelectedFolder();
    if (parent.isEmpty())
        return;
    QMenu menu(this);
    QAction *make = menu.addAction(QStringLiteral("New Folder"));
    if (menu.exec(QCursor::pos()) != make)
        return;
    QString name = QStringLiteral("New Folder");
    // Tries "New Folder", then "New Folder (2)", "(3)" and so on, up to the first name not in use.
    for (int n = 2; QFileInfo::exists(AppendToPath(parent, name)); ++n)
        name = QStringLiteral("New Folder (%1)").arg(n);
    const QModelIndex made = m_folders->mkdir(m_folders->index(parent), name);
    if (!made.isValid()) {
        ShowMessageBox(QStringLiteral("The folder could not be created."), MsgOkOnly | MsgExclamation,
                       QStringLiteral("New Folder"));
        return;
    }
    m_tree->setCurrentIndex(made);
    m_tree->scrollTo(made);
    m_tree->edit(made);
}

// Centres the current folder only when it lies outside the visible area; a visible folder is left
// where it is.
void frmLoad::ScrollTreeToFolder()
{
    const QModelIndex current = m_tree->currentIndex();
    if (current.isValid() && !m_tree->viewport()->rect().contains(m_tree->visualRect(current)))
        m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

QAbstractItemView *frmLoad::FileView() const
{
    return m_fileStack->currentWidget() == m_details ? static_cast<QAbstractItemView *>(m_details)
                                                      : static_cast<QAbstractItemView *>(m_list);
}

// The tree's current folder, or the list's folder when the tree has no current node.
QString frmLoad::SelectedFolder() const
{
    const QModelIndex current = m_tree->currentIndex();
    if (current.isValid())
        return m_folders->filePath(current);
    return m_files->Folder();
}

// The tree node is read in on the way to the folder; an invalid index means no top entry holds the
// path.
void frmLoad::SelectFolder(const QString &path)
{
    const QModelIndex index = m_folders->index(path);
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
    // The list follows the tree; without a tree node (a folder the tree does not show)
    // it opens the folder itself.
    if (m_linked && m_mode != ModeFolders && (!index.isValid() || m_files->Folder() != m_folders->filePath(index)))
        m_files->SetFolder(index.isValid() ? m_folders->filePath(index) : path);
    UpdateButtons();
}

// Ignored while m_linked is off or in folder mode, where no list is shown.
void frmLoad::TreeFolderChanged(const QModelIndex &current)
{
    if (m_linked && m_mode != ModeFolders && current.isValid())
        m_files->SetFolder(m_folders->filePath(current));
    UpdateButtons();
}

// While the list fills, the type strip, the file views and Cancel are disabled. closeEvent and
// reject refuse to close until FillFinished.
void frmLoad::FillStarted()
{
    m_busy = true;
    m_strip[0]->setEnabled(false);
    m_fileStack->setEnabled(false);
    m_button[1]->setEnabled(false);
}

void frmLoad::FillFinished()
{
    m_busy = false;
    m_strip[0]->setEnabled(true);
    m_fileStack->setEnabled(true);
    m_button[1]->setEnabled(true);
    UpdateButtons();
}

// Both views share one selection model, so the first selected index gives the row in any style; -1
// means none.
int frmLoad::SelectedRow() const
{
    // The icon and list styles select only the name column, details the whole row.
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Selects the whole row in column 0 and scrolls the view being shown to it.
void frmLoad::SelectRow(int row)
{
    const QModelIndex index = m_files->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FileView()->scrollTo(index);
}

// Compares in upper case and in model order, so the first listed file with the prefix wins. It
// selects that row as a side effect. An empty or all-blank text matches nothing and selects
// nothing.
QString frmLoad::FindListedFile(const QString &text)
{
    const QString wanted = LeftTrimmed(text).toUpper();
    if (wanted.isEmpty())
        return QString();
    for (int row = 0; row < m_files->rowCount(); ++row) {
        const QString name = m_files->FileName(row);
        if (name.toUpper().startsWith(wanted)) {
            SelectRow(row);
            return cFileIO().GetFileName(m_files->FullPath(row));
        }
    }
    return QString();
}

// Folder mode needs a current folder. A typed path is always accepted here. With FlagMustExist, a
// name must match a selected file, and a blank name is accepted only when empty is allowed. For
// example, a blank name with m_canReturnEmpty set enables Open.
void frmLoad::UpdateButtons()
{
    bool ok = false;
    if (m_mode == ModeFolders) {
        ok = m_tree->currentIndex().isValid();
    } else {
        const bool blank = m_name->text().trimmed().isEmpty();
        if (IsTypedPath(m_name->text()))
            ok = true; // checked when OK is pressed
        else if (m_flags & FlagMustExist)
            ok = (SelectedRow() >= 0 && !blank) || (blank && m_canReturnEmpty);
        else
            ok = !blank || m_canReturnEmpty;
    }
    m_button[0]->setEnabled(ok);
}

// Typing "rep" with "Report.txt" listed sets the text to "Report.txt". The caret is placed at the
// end, 10, and moved back 7 while selecting, so it rests after "Rep" with "ort.txt" selected; the
// next key replaces the completion. After Backspace, no completion is made and the row found is
// unselected, so deleting is not undone.
void frmLoad::NameChanged(const QString &text)
{
    if (m_inNameChange)
        return;
    m_inNameChange = true;
    m_list->selectionModel()->clearSelection();
    const QString match = FindListedFile(text);
    if (!m_backspace) {
        if (!match.isEmpty()) {
            const int typed = int(std::min(LeftTrimmed(text).size(), match.size()));
            m_name->setText(match);
            // The caret after the typed characters, the completed part selected.
            m_name->setCursorPosition(int(match.size()));
            m_name->cursorBackward(true, int(match.size()) - typed);
        }
    } else {
        m_list->selectionModel()->clearSelection();
        m_backspace = false;
    }
    m_inNameChange = false;
    UpdateButtons();
}

// A row chosen in the list puts its name in the box; m_inNameChange keeps NameChanged from
// completing that text again.
void frmLoad::ListSelectionChanged()
{
    if (m_inNameChange)
        return;
    // Only the name box's own typing is guarded: a file chosen in the list is taken
    // whatever has the focus.
    const int row = SelectedRow();
    if (row >= 0) {
        m_inNameChange = true;
        m_name->setText(m_files->FileName(row));
        m_inNameChange = false;
    }
    UpdateButtons();
}

// Index 1 is Cancel and 0 is Open. Each is ignored while its button is disabled, which covers the
// timer and Escape as well.
void frmLoad::Command1_Click(int index)
{
    if (index == 1) {
        if (!m_button[1]->isEnabled())
            return;
        // Cancel still reports the file type being shown.
        if (m_types->currentIndex() >= 0)
            PRV_RetFileFormatIndex = m_types->currentIndex();
        PRV_Cancel = true;
        done(QDialog::Rejected);
        return;
    }
    if (!m_button[0]->isEnabled())
        return;
    if (m_mode == ModeFolders) {
        PRV_RetPath = SelectedFolder();
        done(QDialog::Accepted);
        return;
    }
    QString typed = m_name->text();
    QString folder = SelectedFolder();
    const bool typedPath = IsTypedPath(typed);
    if (typedPath) {
        // A path typed in the name box is taken as that path, relative to the folder shown.
        const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(typed.trimmed()));
        const QFileInfo target(full);
        // A typed folder opens that folder and clears the name; the dialog stays open.
        if (target.isDir()) {
            SelectFolder(target.absoluteFilePath());
            m_inNameChange = true;
            m_name->clear();
            m_inNameChange = false;
            UpdateButtons();
            return;
        }
        // A trailing slash means the whole text names a folder; since that folder does not exist
        // here, the message follows.
        const QString parent = typed.trimmed().endsWith(QLatin1Char('/')) ? full : target.absolutePath();
        if (!QFileInfo(parent).isDir()) {
            ShowMessageBox(QStringLiteral("The folder '") + parent + QStringLiteral("' does not exist."),
                           MsgOkOnly | MsgExclamation, QStringLiteral("Invalid Path"));
            return;
        }
        folder = parent;
        typed = target.fileName();
    } else if (m_flags & FlagMustExist) {
        // The name is replaced by the first listed match, or by nothing when none matches.
        m_inNameChange = true;
        m_name->setText(FindListedFile(m_name->text()));
        m_inNameChange = false;
        typed = m_name->text();
    }
    QString name = ApplyDefaultExtension(typed, PRV_DefaultExt, m_mustUseDefaultExt).trimmed();
    // A typed name differing only in case from a file of the folder is that file.
    if (!name.isEmpty())
        name = QFileInfo(ResolveChosenPathNoCase(AppendToPath(folder, name))).fileName();
    // A typed path gets no completion, so with FlagMustExist its file is checked on disk.
    if (typedPath && (m_flags & FlagMustExist) && !QFileInfo(AppendToPath(folder, name)).isFile()) {
        ShowMessageBox(QStringLiteral("The file '") + AppendToPath(folder, name) + QStringLiteral("' does not exist."),
                       MsgOkOnly | MsgExclamation, QStringLiteral("Invalid Path"));
        return;
    }
    // The question is asked only for a non-empty name whose file already exists; any answer but
    // Yes keeps the dialog open.
    if ((m_flags & FlagOverwritePrompt) && !name.isEmpty() && DoesFileExist(AppendToPath(folder, name))) {
        const long answer = ShowMessageBox(QStringLiteral("The file '") + AppendToPath(folder, name)
                                               + QStringLiteral("' already exists.") + NewLine2
                                               + QStringLiteral("Do you wish to overwrite this file?"),
                                           MsgYesNo | MsgQuestion);
        if (answer != MsgResultYes)
            return;
    }
    PRV_RetName = name;
    PRV_RetPath = folder;
    // When no file type is selected, index 0 is reported.
    PRV_RetFileFormatIndex = m_types->currentIndex() < 0 ? 0 : m_types->currentIndex();
    done(QDialog::Accepted);
}

void frmLoad::reject()
{
    // Escape is Cancel, and is refused with Cancel while the list fills.
    Command1_Click(1);
}

// Settings are saved before the base class closes, for both Open and Cancel.
void frmLoad::done(int result)
{
    Unload();
    QDialog::done(result);
}

// The title-bar close is refused while the list fills, and otherwise counts as Cancel.
void frmLoad::closeEvent(QCloseEvent *event)
{
    if (m_busy || !m_button[1]->isEnabled()) {
        event->ignore();
        return;
    }
    PRV_Cancel = true;
    QDialog::closeEvent(event);
}

// Runs once: done can be reached from several paths, and m_unloaded stops a second save. All
// writes go in one batch.
void frmLoad::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    SettingsWriteBatch batch;
    WriteBrowserLong(QStringLiteral("FormWidth"), long(width()) * TwipsPerPixel);
    WriteBrowserLong(QStringLiteral("FormHeight"), long(height()) * TwipsPerPixel);
    WriteBrowserLong(QStringLiteral("ViewStyle"), m_viewStyle);
    if (m_mode == ModeTreeAndFiles)
        WriteBrowserLong(QStringLiteral("DividerTop"), m_dividerTop);
    // Column widths are saved only when the details view is the one shown.
    if (m_fileStyle == 1)
        SaveColumnWidths();
}

// Runs only on the first show, after the window has its size.
void frmLoad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_styleApplied)
        return;
    m_styleApplied = true;
    if (m_viewStyle >= 1 && m_viewStyle <= 5) {
        ViewButtonClick(m_viewStyle);
    } else {
        for (QToolButton *b : m_viewButtons)
            b->setChecked(false);
        SetFileViewStyle(3); // no button: the plain list
    }
    // The scroll is queued so it runs after the tree has its final geometry.
    QTimer::singleShot(0, this, [this] { ScrollTreeToFolder(); });
    if (m_mode == ModeFolders)
        m_tree->setFocus();
    else
        m_name->setFocus();
}

// Button b shows style b - 1: 1 large icons, 2 details, 3 small icons, 4 list, 5 thumbnails.
// Widths are saved when leaving details and read when entering it. m_linked is off during the
// switch, so tree changes do not refill the list.
void frmLoad::ViewButtonClick(int button)
{
    if (button < 1 || button > 5)
        return;
    for (int b = 1; b <= 5; ++b)
        m_viewButtons[size_t(b - 1)]->setChecked(b == button);
    m_linked = false;
    if (m_fileStyle == 1)
        SaveColumnWidths();
    SetFileViewStyle(button - 1);
    m_linked = true;
    m_viewStyle = button;
    if (button == 2)
        LoadColumnWidths();
}

// The selected row is read first, so it stays scrolled into view after the switch.
void frmLoad::SetFileViewStyle(int style)
{
    m_fileStyle = style;
    const int row = SelectedRow();
    if (style == 1) {
        m_files->SetIconKind(0);
        m_fileStack->setCurrentWidget(m_details);
    } else {
        m_list->setWordWrap(false);
        switch (style) {
        case 0: // large icons
            m_files->SetIconKind(1);
            m_list->setViewMode(QListView::IconMode);
            m_list->setIconSize(QSize(32, 32));
            m_list->setGridSize(QSize(110, 72));
            m_list->setWordWrap(true);
            break;
        case 2: // small icons: rows from left to right
            m_files->SetIconKind(0);
            m_list->setViewMode(QListView::ListMode);
            m_list->setFlow(QListView::LeftToRight);
            m_list->setWrapping(true);
            m_list->setIconSize(QSize(16, 16));
            m_list->setGridSize(QSize(180, 22));
            break;
        case 4: // thumbnails
            m_files->SetIconKind(2);
            m_list->setViewMode(QListView::IconMode);
            m_list->setIconSize(QSize(FileListModel::ThumbnailSize, FileListModel::ThumbnailSize));
            m_list->setGridSize(QSize(FileListModel::ThumbnailSize + 30, FileListModel::ThumbnailSize + 40));
            m_list->setWordWrap(true);
            break;
        default: // list: columns from top to bottom
            m_files->SetIconKind(0);
            m_list->setViewMode(QListView::ListMode);
            m_list->setFlow(QListView::TopToBottom);
            m_list->setWrapping(true);
            m_list->setIconSize(QSize(16, 16));
            m_list->setGridSize(QSize(220, 20));
            break;
        }
        m_list->setMovement(QListView::Static);
        m_list->setResizeMode(QListView::Adjust);
        // Icon styles wrap long names onto a second line, so their items differ in height.
        m_list->setUniformItemSizes(style == 2 || style == 3);
        m_fileStack->setCurrentWidget(m_list);
    }
    if (row >= 0)
        FileView()->scrollTo(m_files->index(row, 0));
}

// Writes the four details column widths in one batch.
void frmLoad::SaveColumnWidths()
{
    SettingsWriteBatch batch;
    for (int c = 0; c < 4; ++c)
        WriteBrowserLong(QStringLiteral("Column %1 Width").arg(c), m_details->columnWidth(c));
}

// Each width is read in the range 0..5000, with the defaults from DefaultColumnWidths.
void frmLoad::LoadColumnWidths()
{
    for (int c = 0; c < 4; ++c) {
        m_details->setColumnWidth(c, int(ReadBrowserLong(QStringLiteral("Column %1 Width").arg(c), DefaultColumnWidths[c], 0, 5000)));
    }
}

// The last key is remembered for NameChanged. A space typed into a blank box is dropped.
bool frmLoad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            m_backspace = key->key() == Qt::Key_Backspace;
            if (key->key() == Qt::Key_Space && m_name->text().trimmed().isEmpty())
                return true; // no leading blank
        }
    } else if (watched == m_divider && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            DragDivider(m_divider->mapTo(this, mouse->position().toPoint()));
        // Every mouse press on the divider is consumed, and only the left button starts a drag.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A QPointer guards the callback, so a dialog destroyed during tracking is not touched. moved is
// the change from the grab height, and 0 leaves everything as it was. The clamp's upper bound is
// raised to minTop so that it still works when a short window makes maxTop smaller.
void frmLoad::DragDivider(const QPoint &grab)
{
    const int minTop = GetMinDividerTop(), maxTop = GetMaxDividerTop();
    // The outline follows the mouse's height within the range; the divider moves to it at the release.
    const QPointer<frmLoad> self(this);
    TrackHorizontalDivider(m_divider, this, QPoint(grab.x(), m_dividerTop), TreeLeft, m_dividerTop,
                           width() - 2 * TreeLeft, DividerHeight, minTop, maxTop, [self, minTop, maxTop](long moved) {
                               if (!self || moved == 0)
                                   return;
                               self->m_dividerTop = std::clamp(int(self->m_dividerTop + moved), minTop,
                                                               std::max(minTop, maxTop));
                               self->ArrangeViews();
                           });
}

// The divider is kept at least 250 pixels above the bottom edge, but never above the lowest top:
// at height 500 a divider at 300 moves to 250.
void frmLoad::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (width() > 0 && height() > 0 && m_dividerTop > height() - 250)
        m_dividerTop = std::max(height() - 250, GetMinDividerTop());
    Layout();
}

// Centres both buttons with a 15-pixel gap, 15 pixels from the bottom. The name strip sits 20
// pixels above them and the view strip 5 pixels above that.
void frmLoad::Layout()
{
    if (!m_layoutReady)
        return;
    const int w = width(), h = height();
    const int buttonTop = h - 15 - ButtonHeight;
    const int okLeft = (w - 2 * ButtonWidth - 15) / 2;
    m_button[0]->setGeometry(okLeft, buttonTop, ButtonWidth, ButtonHeight);
    m_button[1]->setGeometry(okLeft + ButtonWidth + 15, buttonTop, ButtonWidth, ButtonHeight);
    const int inner = std::max(w - 2 * TreeLeft, 0);
    if (m_mode != ModeFolders) {
        const int nameTop = buttonTop - 20 - NameStripHeight();
        const int viewTop = nameTop - 5 - ViewStripHeight();
        m_strip[1]->setGeometry(TreeLeft, nameTop, inner, NameStripHeight());
        m_strip[0]->setGeometry(TreeLeft, viewTop, inner, ViewStripHeight());
        const int comboHeight = std::min(m_types->sizeHint().height(), ViewStripHeight() - 2);
        // The file-type box is at most 220 pixels wide, shrinks to leave room for the buttons and
        // its label, and is never under 60.
        const int comboWidth = std::min(ComboWidth, std::max(inner - 5 * ToolbarButtonSize - m_label[0]->width() - 12, 60));
        const int comboLeft = inner - 2 - comboWidth;
        m_types->setGeometry(comboLeft, (ViewStripHeight() - comboHeight) / 2, comboWidth, comboHeight);
        m_label[0]->move(comboLeft - 4 - m_label[0]->width(), (ViewStripHeight() - m_label[0]->height()) / 2);
        m_label[1]->move(0, (NameStripHeight() - m_label[1]->height()) / 2);
        const int nameLeft = m_label[1]->width() + 6;
        m_name->setGeometry(nameLeft, (NameStripHeight() - NameBoxHeight) / 2, std::max(inner - nameLeft, 0),
                            NameBoxHeight);
    }
    // A shrunken window pulls the divider up to the new highest top, but not above the lowest top.
    if (GetMaxDividerTop() < m_dividerTop)
        m_dividerTop = std::max(GetMaxDividerTop(), GetMinDividerTop());
    ArrangeViews();
}

// Places the tree, divider and file views for the mode. Heights that would fall below zero are set
// to 0.
void frmLoad::ArrangeViews()
{
    const int w = std::max(width() - 2 * TreeLeft, 0);
    const int buttonTop = height() - 15 - ButtonHeight;
    const int viewTop = buttonTop - 20 - NameStripHeight() - 5 - ViewStripHeight();
    switch (m_mode) {
    case ModeTreeAndFiles:
        m_tree->setGeometry(TreeLeft, TreeTop, w, std::max(m_dividerTop - TreeTop, 0));
        m_divider->setGeometry(TreeLeft, m_dividerTop, w, DividerHeight);
        m_fileStack->setGeometry(TreeLeft, m_dividerTop + DividerHeight, w,
                                 std::max(viewTop - 5 - (m_dividerTop + DividerHeight), 0));
        break;
    case ModeFiles:
        m_fileStack->setGeometry(TreeLeft, TreeTop, w, std::max(viewTop - 5 - TreeTop, 0));
        break;
    case ModeFolders:
        m_tree->setGeometry(TreeLeft, TreeTop, w, std::max(buttonTop - 20 - TreeTop, 0));
        break;
    default:
        break;
    }
}
