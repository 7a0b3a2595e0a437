/*
 * Edits the object-to-wall snap and rotation settings for floor-plan symbol kinds. Shortly after
 * construction a timer fills a tree (sub-category, item type, symbol) from the library data files.
 * Picking a symbol opens its library's icon file, draws the symbol beside a sample wall and shows
 * its snap record. The check boxes, option buttons, typed fields and rotate buttons set m_modified
 * and redraw the sample. The record is written with PutSnapInfoRecord when the selection moves
 * away or KeepChoices runs on close. m_programSets marks changes the code makes itself so handlers
 * ignore them. Entry 0 of m_symbols is an empty placeholder, so a symbol index of 0 means none.
 */
#include "libraries/ui/frm_wall_snap_settings.h"

#include "editing/model/corner_geometry.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "platform/qvl/geometry.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "shell/core/app_paths.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {
// Setting keys under which the sample wall width is stored between sessions.
const QString SettingsSection = QStringLiteral("Settings");
const QString WallWidthKey = QStringLiteral("Wall Object Snap Form Wall Width");
const QString SnapFileName = QStringLiteral("owsi.dat");
constexpr double Pi = 3.14159265358979;
constexpr double MinWallWidth = 4;
// Item data roles: role 13 is set to 0 on every node, and role 14 holds a symbol node's index into
// m_symbols and is absent on group nodes.
constexpr int DataRole13 = Qt::UserRole + 13;
constexpr int DataRole14 = Qt::UserRole + 14;
// Sub-categories 1 to 5 of main category 1 are the tree's possible roots.
constexpr long FloorPlanSubCategories = 5;

// Blank-line separator for messages, two LFs while NewLine2 is empty.
QString Blank2() { return NewLine2.isEmpty() ? QStringLiteral("\n\n") : NewLine2; }

// The display text of a length, "0" where the formatter gives nothing.
QString InchesText(double inches)
{
    const QString t = FormatInchesAsText(inches, false);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// The caption of an item type: the type name its first library symbol carries.
QString ItemTypeCaption(const std::vector<WallSnapSymbolEntry> &symbols, long sub, long itemType)
{
    // Starts at 1 to skip the placeholder, and the first match in library order wins.
    for (size_t i = 1; i < symbols.size(); ++i) {
        const SymbolInfo &r = symbols[i].Record;
        if (r.SubCategory == sub && r.ItemType == itemType && !r.TypeName.trimmed().isEmpty())
            return r.TypeName.trimmed();
    }
    // Fallback caption when no matching symbol carries a type name, e.g. "Item Type 7".
    return QStringLiteral("Item Type %1").arg(itemType);
}

void SetBold(QTreeWidgetItem *node)
{
    QFont f = node->font(0);
    f.setBold(true);
    node->setFont(0, f);
}

void SetPanelColor(QWidget *w, long colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(TranslateColor(colour)));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

// ---- the symbol list and records

std::vector<WallSnapSymbolEntry> CollectWallSnapSymbols(const QString &librariesFolder)
{
    // Entry 0 is the placeholder, so real indexes start at 1; a blank folder path returns only the
    // placeholder.
    std::vector<WallSnapSymbolEntry> list(1);
    if (librariesFolder.trimmed().isEmpty())
        return list;
    // Files come in name order. Each file name gives its category triple, and only main category 1
    // with a positive sub-category and item type is read.
    const QFileInfoList files = QDir(librariesFolder).entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        long main = 0, sub = 0, itemType = 0;
        if (GETCATEGORIESFROMLIBRARYNAME(file.fileName(), main, sub, itemType) != 0 || main != 1 || sub <= 0
            || itemType <= 0)
            continue;
        LibraryDataHeader header;
        // A header that cannot be read or lacks the expected marker drops the file, and the drop
        // is logged.
        if (ReadLibraryDataHeader(file.filePath(), header).Number != 0 || header.Marker != LibraryDataMarker) {
            LogLine(QStringLiteral("    - library skipped: ") + file.fileName());
            continue;
        }
        const QString library = file.completeBaseName();
        std::vector<WallSnapSymbolEntry> entries;
        bool readable = true;
        // Records are numbered from 1. They are gathered apart and appended only when all are
        // read, so one bad record drops the whole library.
        for (long n = 1; n <= header.RecordCount; ++n) {
            WallSnapSymbolEntry e;
            e.Library = library;
            e.RecordNumber = n;
            if (ReadLibrarySymbolRecord(file.filePath(), n, e.Record).Number != 0) {
                readable = false;
                break;
            }
            entries.push_back(std::move(e));
        }
        if (!readable) {
            LogLine(QStringLiteral("    - library skipped: ") + file.fileName());
            continue;
        }
        list.insert(list.end(), entries.begin(), entries.end());
    }
    return list;
}

// Linear search from 1 for the first symbol with that sub-category, item type and mode; returns
// its index, or 0 when none matches.
long SymbolExists(const std::vector<WallSnapSymbolEntry> &symbols, long subCategory, long itemType, long subItemType)
{
    for (size_t i = 1; i < symbols.size(); ++i) {
        const SymbolInfo &r = symbols[i].Record;
        if (r.SubCategory == subCategory && r.ItemType == itemType && r.Mode == subItemType)
            return long(i);
    }
    return 0;
}

double WallSnapFieldInches(const QString &text)
{
    long terms = 0, system = 0;
    // Passed through float to match the single precision the file keeps. The term count is not
    // checked here, so text that is no length gives whatever TypedLengthToInches returns.
    const float inches = float(TypedLengthToInches(text, terms, system));
    return double(inches);
}

ObjectWallSnapRecord BuildWallSnapRecord(long itemType, bool rotateEnabled, bool snapEnabled, const QString &detection,
                                         bool setDistance, const QString &placement, const QString &rotationDegrees)
{
    ObjectWallSnapRecord r;
    r.ValidityMark = WallSnapValidityMark;
    // Item types 2 and 3 get placement kind 2, and every other type gets kind 1.
    r.PlacementKind = itemType == 2 || itemType == 3 ? 2 : 1;
    r.RotateEnabled = rotateEnabled ? 1 : 0;
    r.SnapEnabled = snapEnabled ? 1 : 0;
    // Distances are clamped to 0..WallSnapMostInches, so an out-of-range value is stored at the
    // nearer end instead of being refused.
    r.DetectionDistance = std::clamp(WallSnapFieldInches(detection), 0.0, WallSnapMostInches);
    // Without Set Distance, the placement holds the centred-in-wall marker instead of a length;
    // ShowRecord reads that marker to check the Center option.
    r.PlacementDistance = setDistance ? std::clamp(WallSnapFieldInches(placement), 0.0, WallSnapMostInches) : WallSnapCentredInWall;
    // The typed degrees go to side 1, and side 0 is derived from side 1 through ROTATERADIANSVALUE
    // with a Pi offset.
    r.WallSideRotation[1] = DegreesToRadians(rotationDegrees.trimmed().toDouble());
    r.WallSideRotation[0] = ROTATERADIANSVALUE(r.WallSideRotation[1], Pi);
    return r;
}

// ---- the window

frmObjectSnapInfoSetup::frmObjectSnapInfoSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmObjectSnapInfoSetup"));
    setWindowTitle(QStringLiteral("Object To Wall Snap/Rotation Settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Messages go through the ShowMessage member, which starts as the program's message box.
    ShowMessage = [](const QString &prompt, long flags, const QString &title) { return ShowMessageBox(prompt, flags, title); };
    // KeepChoices is registered here to run as the window closes.
    SaveWhenClosed(this, [this] { KeepChoices(); });

    // Fifteen labels exist at fixed indexes. Only those given text through the label lambda are
    // shown; the rest stay hidden.
    for (int i = 0; i < 15; ++i) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        m_labels[i]->hide();
    }
    auto label = [this](int i, const QString &text) {
        m_labels[i]->setText(text);
        m_labels[i]->show();
        return m_labels[i];
    };
    QFont title = font();
    title.setBold(true);

    // Left: the symbol tree.
    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(QStringLiteral("picTreeView_0"));
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // The tree stays hidden behind the populating label until FillSymbolTree ends.
    m_tree->hide();
    m_tree->installEventFilter(this);
    auto *treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *populating = label(0, QStringLiteral("Populating the list, this may take a moment..."));
    populating->setWordWrap(true);
    populating->setAlignment(Qt::AlignCenter);
    treeLayout->addWidget(populating);
    treeLayout->addWidget(m_tree, 1);
    m_treePanel->setMinimumSize(260, 420);

    auto *left = new QVBoxLayout;
    label(5, QStringLiteral("Available Symbols"))->setFont(title);
    left->addWidget(m_labels[5]);
    left->addWidget(m_treePanel, 1);

    // Right: the settings and the sample.
    m_settingsPanel = new QWidget(this);
    m_settingsPanel->setObjectName(QStringLiteral("picSettings_0"));
    auto *grid = new QGridLayout(m_settingsPanel);
    int row = 0;
    for (int i = 0; i < 2; ++i) {
        m_checks[i] = new QCheckBox(i == 0 ? QStringLiteral("Enable Rotating") : QStringLiteral("Enable Snapping"), m_settingsPanel);
        m_checks[i]->setObjectName(QStringLiteral("ctCheck1_%1").arg(i));
        grid->addWidget(m_checks[i], row++, 0, 1, 3);
        // Changes made while m_programSets is set are ignored; a user's click redraws the sample
        // and marks the record modified.
        connect(m_checks[i], &QCheckBox::clicked, this, [this] {
            if (m_programSets)
                return;
            UpdateSample();
            m_modified = true;
        });
    }
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = new QLineEdit(m_settingsPanel);
        m_texts[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // The rotation has no length limit: a fourth digit refused would leave another angle.
        if (i != 2)
            m_texts[i]->setMaxLength(20);
        m_texts[i]->installEventFilter(this);
        MakeValueBox(m_texts[i]);
        connect(m_texts[i], &QLineEdit::textEdited, this, [this, i] { Text1_Change(i); });
    }
    // Distance From Wall starts disabled; FollowPlacementOption enables it only while Set Distance
    // is chosen.
    m_texts[1]->setEnabled(false);
    m_texts[2]->setMaximumWidth(50);
    // It takes every key; what is no whole number from 0 to 359 is refused (TakeTypedRotation).
    m_texts[2]->setProperty("RefusedKeyHint", QStringLiteral("Type a whole number from 0 to 359."));
    SetValueBoxRule(m_texts[2], {QStringLiteral("Symbol Rotation"), [this] { return TakeTypedRotation(); },
                                 [this](const QString &message, const QString &title) {
                                     ShowMessage(message, MsgInformation, title);
                                 },
                                 {},
                                 true});
    // The lengths are taken as typed when the box is left, or refused with their range.
    const std::pair<int, QString> lengths[] = {{0, QStringLiteral("Detection Distance")},
                                               {1, QStringLiteral("Distance From Wall")},
                                               {3, QStringLiteral("Sample Wall Width")}};
    for (const auto &[i, title] : lengths)
        SetValueBoxRule(m_texts[i], {title, [this, i] { return TakeTypedLength(i); },
                                     [this](const QString &message, const QString &title) {
                                         ShowMessage(message, MsgInformation, title);
                                     },
                                     {},
                                     true});

    // Adds a caption row, then the field with its range note beside it, advancing row twice.
    auto fieldRow = [&](int caption, const QString &captionText, int text, int note, const QString &noteText) {
        grid->addWidget(label(caption, captionText), row++, 0, 1, 3);
        grid->addWidget(m_texts[text], row, 0, 1, 2);
        grid->addWidget(label(note, noteText), row++, 2);
    };
    fieldRow(2, QStringLiteral("Symbol Detection Distance From Wall:"), 0, 6, QStringLiteral("(24 inches max)"));

    grid->addWidget(label(3, QStringLiteral("Symbol Placement In Relation To Wall:")), row++, 0, 1, 3);
    m_optionGroup = new QButtonGroup(this);
    auto *options = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(i == 0 ? QStringLiteral("Set Distance From Wall") : QStringLiteral("Center In Wall"),
                                        m_settingsPanel);
        m_options[i]->setObjectName(QStringLiteral("ctOption1_%1").arg(i));
        // Button ids match m_options indexes: 0 is set distance, 1 is centre in wall.
        m_optionGroup->addButton(m_options[i], i);
        options->addWidget(m_options[i]);
        connect(m_options[i], &QRadioButton::clicked, this, [this] {
            if (m_programSets)
                return;
            UpdateSample();
            m_modified = true;
            FollowPlacementOption();
        });
    }
    options->addStretch(1);
    grid->addLayout(options, row++, 0, 1, 3);
    grid->addWidget(m_texts[1], row, 0, 1, 2);
    grid->addWidget(label(7, QStringLiteral("(24 inches max)")), row++, 2);

    grid->addWidget(label(4, QStringLiteral("Symbol Rotation In Relation To Wall:")), row++, 0, 1, 3);
    m_rotateBar = new QToolBar(m_settingsPanel);
    m_rotateBar->setObjectName(QStringLiteral("cttbRotate"));
    m_rotateBar->setIconSize(QSize(16, 16));
    const QString captions[2] = {QStringLiteral("Rotate Clockwise"), QStringLiteral("Rotate Counter Clockwise")};
    const QString glyphs[2] = {QString(QChar(0x21BB)), QString(QChar(0x21BA))};
    for (int i = 0; i < 2; ++i) {
        m_rotate[i] = new QToolButton(m_rotateBar);
        m_rotate[i]->setObjectName(QStringLiteral("cttbRotate_%1").arg(i + 1));
        m_rotate[i]->setText(glyphs[i]);
        m_rotate[i]->setToolTip(captions[i]);
        // One step at the press, again after 0.35 s, then every 0.01 s while held.
        m_rotate[i]->setAutoRepeat(true);
        m_rotate[i]->setAutoRepeatDelay(350);
        m_rotate[i]->setAutoRepeatInterval(10);
        m_rotateBar->addWidget(m_rotate[i]);
        // Button 0 calls RotateStep(1) and button 1 calls RotateStep(2); with auto-repeat, pressed
        // fires again on each repeat.
        connect(m_rotate[i], &QToolButton::pressed, this, [this, i] { RotateStep(i + 1); });
    }
    auto *rotation = new QHBoxLayout;
    rotation->addWidget(m_texts[2]);
    rotation->addWidget(label(8, QStringLiteral("(0 - 359 degrees)")));
    rotation->addWidget(m_rotateBar);
    rotation->addStretch(1);
    grid->addLayout(rotation, row++, 0, 1, 3);

    m_samplePanel = new QWidget(m_settingsPanel);
    m_samplePanel->setObjectName(QStringLiteral("picSettings_1"));
    m_samplePanel->setFixedSize(300, 200);
    SetPanelColor(m_samplePanel, RGBValue(255, 255, 255));
    m_sample = new vd::DrawingView(m_samplePanel);
    m_sample->setObjectName(QStringLiteral("VDPro1_1"));
    m_sample->setGeometry(0, 0, 300, 200);
    m_sample->setDisplayOnly(true);
    m_sample->setCursorMode(1);
    // Wheel zoom and panning are cancelled, so the sample keeps the extent DrawSample zoomed to.
    connect(m_sample, &vd::DrawingView::wheel, this, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    connect(m_sample, &vd::DrawingView::pan, this, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });
    SetVDdrawColorPalette(*m_sample);
    SetDrawingBackColor(*m_sample, RGBValue(255, 255, 255));
    // The sample only shows: it takes no mouse input.
    m_samplePanel->setEnabled(false);
    grid->addWidget(m_samplePanel, row++, 0, 1, 3, Qt::AlignHCenter);

    grid->addWidget(label(14, QStringLiteral("Sample Wall Width:")), row++, 0, 1, 3);
    grid->addWidget(m_texts[3], row, 0, 1, 2);
    grid->addWidget(label(13, QStringLiteral("(24 inches max)")), row++, 2);
    grid->setRowStretch(row, 1);

    auto *right = new QVBoxLayout;
    label(1, QStringLiteral("Settings"))->setFont(title);
    right->addWidget(m_labels[1]);
    right->addWidget(m_settingsPanel, 1);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto *panes = new QHBoxLayout;
    panes->addLayout(left, 1);
    panes->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    // Colours of the panels and the tree from the colour table once it is loaded.
    if (ColorTable[0] != 0 || ColorTable[21] != 0) {
        SetPanelColor(m_treePanel, ColorTable[0]);
        SetPanelColor(m_settingsPanel, ColorTable[0]);
        QPalette p = m_tree->palette();
        p.setColor(QPalette::Base, ToQColor(TranslateColor(ColorTable[21])));
        p.setColor(QPalette::Text, ToQColor(TranslateColor(ColorTable[22])));
        p.setColor(QPalette::Highlight, ToQColor(TranslateColor(ColorTable[23])));
        p.setColor(QPalette::HighlightedText, ToQColor(TranslateColor(ColorTable[24])));
        m_tree->setPalette(p);
    }

    // Saves the symbol being left before showing the new one, so an edit is written under the
    // symbol it was made for.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        if (m_programSets)
            return; // the tree is being emptied
        TreeView1_SelectionChanging(previous);
        TreeView1_NodeClick(current);
    });

    // Fills the tree 150 ms after construction, so the window appears with the populating label
    // before the slower fill.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    m_timer->start();
}

frmObjectSnapInfoSetup::~frmObjectSnapInfoSetup() = default;

void frmObjectSnapInfoSetup::Setup()
{
    LogLine(QStringLiteral("frmObjectSnapInfoSetup Setup"));
    // Until the timer fills it, the list holds only the placeholder.
    m_symbols.assign(1, WallSnapSymbolEntry());

    // Saved wall width, 6 inches by default, read within MinWallWidth..WallSnapMostInches.
    m_wallWidth = ReadSettingNumber(SettingsSection, WallWidthKey, 6, MinWallWidth, WallSnapMostInches, PastEnd::Lowest,
                                    PastEnd::Highest);

    EnableSettings(false);

    // The range notes and the hints use the project's unit system, which is metric when
    // MeasurementScale is non-zero.
    const bool metric = ProjectMeasurement.MeasurementScale != 0;
    const QString most = GETFORMATEDTEXTFROMINCHES(metric ? 1 : 0, metric ? 1 : 9, 0, WallSnapMostInches, 0);
    for (int i : {6, 7, 13})
        m_labels[i]->setText(QStringLiteral("(") + most + QStringLiteral(" Maximum)"));
    const QString least = GETFORMATEDTEXTFROMINCHES(metric ? 1 : 0, metric ? 1 : 9, 0, MinWallWidth, 0);
    for (int i : {0, 1})
        m_texts[i]->setProperty("RefusedKeyHint", QStringLiteral("Type a length from 0 to %1.").arg(most));
    m_texts[3]->setProperty("RefusedKeyHint", QStringLiteral("Type a length from %1 to %2.").arg(least, most));

    m_programSets = true;
    m_texts[3]->setText(InchesText(m_wallWidth));
    m_programSets = false;
}

void frmObjectSnapInfoSetup::Timer1_Timer()
{
    FillSymbolTree();
    // Selects the first root. A root has no symbol index, so NodeClick leaves the settings
    // disabled until a symbol is picked.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
}

void frmObjectSnapInfoSetup::FillSymbolTree()
{
    // Stopped so that a direct call does not lead to a second fill when the timer fires.
    m_timer->stop();
    m_symbols = CollectWallSnapSymbols(LibrariesPath);
    // clear() emits currentItemChanged, and the flag keeps that handler from saving or showing
    // nodes that are being deleted.
    m_programSets = true;
    m_tree->clear();
    m_programSets = false;
    for (long sub = 1; sub <= FloorPlanSubCategories; ++sub) {
        auto *root = new QTreeWidgetItem(QStringList(GETDESCRIPTIONFORCATEGORYTYPE(1, sub)));
        root->setData(0, DataRole13, 0);
        SetBold(root);
        // std::set lists item types, and below them modes, in ascending order without duplicates.
        std::set<long> itemTypes;
        for (size_t i = 1; i < m_symbols.size(); ++i)
            if (m_symbols[i].Record.SubCategory == sub && m_symbols[i].Record.ItemType > 0)
                itemTypes.insert(m_symbols[i].Record.ItemType);
        for (long itemType : itemTypes) {
            auto *kind = new QTreeWidgetItem(QStringList(ItemTypeCaption(m_symbols, sub, itemType)));
            kind->setData(0, DataRole13, 0);
            SetBold(kind);
            std::set<long> modes;
            for (size_t i = 1; i < m_symbols.size(); ++i)
                if (m_symbols[i].Record.SubCategory == sub && m_symbols[i].Record.ItemType == itemType)
                    modes.insert(m_symbols[i].Record.Mode);
            for (long mode : modes) {
                // Each mode shows one node, the first symbol in library order that SymbolExists
                // finds.
                const long c = SymbolExists(m_symbols, sub, itemType, mode);
                // Kinds without a snap record (wires) have nothing to set.
                if (c <= 0 || GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, sub, itemType, mode) <= 0)
                    continue;
                auto *symbol = new QTreeWidgetItem(QStringList(m_symbols[size_t(c)].Record.BlockName.trimmed()));
                symbol->setData(0, DataRole13, 0);
                symbol->setData(0, DataRole14, qlonglong(c));
                kind->addChild(symbol);
            }
            // Item types and sub-categories left without children are deleted, so each leaf in the
            // tree carries a symbol index.
            if (kind->childCount() > 0)
                root->addChild(kind);
            else
                delete kind;
        }
        if (root->childCount() > 0)
            m_tree->addTopLevelItem(root);
        else
            delete root;
    }
    m_labels[0]->hide();
    m_tree->show();
    // The logged count excludes the placeholder.
    LogLine(QStringLiteral("    - symbols listed: %1").arg(m_symbols.size() - 1));
}

long frmObjectSnapInfoSetup::SymbolIndexOf(const QTreeWidgetItem *node)
{
    if (!node)
        return 0;
    // Group nodes have no role 14 data and give 0.
    const QVariant v = node->data(0, DataRole14);
    return v.isValid() ? long(v.toLongLong()) : 0;
}

QTreeWidgetItem *frmObjectSnapInfoSetup::SymbolNode(long index) const
{
    // Depth-first walk that returns the first node holding that index, or null.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (SymbolIndexOf(*it) == index)
            return *it;
    return nullptr;
}

void frmObjectSnapInfoSetup::TreeView1_SelectionChanging(QTreeWidgetItem *leaving)
{
    // Settings that were not changed are not rewritten, and groups or out-of-range indexes are
    // skipped.
    if (!m_modified)
        return;
    const long c = SymbolIndexOf(leaving);
    if (c <= 0 || size_t(c) >= m_symbols.size())
        return;
    SaveSettings(c);
}

void frmObjectSnapInfoSetup::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    const long c = SymbolIndexOf(node);
    // A group node or no node clears the sample, disables the settings and drops the modified
    // mark.
    if (c <= 0 || size_t(c) >= m_symbols.size()) {
        ReleaseSample();
        EnableSettings(false);
        m_modified = false;
        return;
    }
    const WallSnapSymbolEntry &entry = m_symbols[size_t(c)];
    // The open library is reused while picks stay in the same library; a different library is
    // opened in its place.
    bool ok = m_libraryTag == entry.Library || LoadLibrary(entry.Library);
    ok = ok && DrawSample(c);
    if (!ok) {
        EnableSettings(false);
    } else {
        const SymbolInfo &r = entry.Record;
        // The record shown is WallSnapTableEntry for the index that the symbol's four categories
        // give.
        ShowRecord(WallSnapTableEntry(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(r.MainCategory, r.SubCategory, r.ItemType, r.Mode)));
        UpdateSample();
        EnableSettings(true);
        FollowPlacementOption();
    }
    // Showing a record is not an edit, so the modified mark is cleared.
    m_modified = false;
}

bool frmObjectSnapInfoSetup::LoadLibrary(const QString &library)
{
    // Both are cleared first, so a failed load leaves no library marked open and the next pick
    // tries again.
    m_library.clear();
    m_libraryTag.clear();
    const QString dat = LibraryDataFilePath(LibrariesPath, library);
    const QString icons = LibraryIconFilePath(LibrariesPath, library);
    const QString cache = LibraryCacheFilePath(LibrariesPath, library);
    LibraryDataHeader header;
    // The header needs the marker plus a positive record count and positive icon and cache file
    // sizes.
    if (ReadLibraryDataHeader(dat, header).Number != 0 || header.Marker != LibraryDataMarker || header.RecordCount <= 0
        || header.IconFileSize <= 0 || header.CacheFileSize <= 0) {
        LogLine(QStringLiteral("    - library not valid: ") + library);
        return false;
    }
    // The icon and cache files must have exactly the sizes the header records, or the library is
    // refused.
    if (QFileInfo(icons).size() != header.IconFileSize || QFileInfo(cache).size() != header.CacheFileSize) {
        LogLine(QStringLiteral("    - library files do not match their data file: ") + library);
        return false;
    }
    if (!m_library.open(icons)) {
        LogLine(QStringLiteral("    - library not opened: ") + icons);
        m_library.clear();
        return false;
    }
    m_libraryTag = library;
    return true;
}

bool frmObjectSnapInfoSetup::DrawSample(long index)
{
    m_sample->hide();
    ReleaseSample();
    const WallSnapSymbolEntry &entry = m_symbols[size_t(index)];
    // Record n's block sits at table position n + 1 (record 1 at 2); positions below the built-in
    // count or past the table are refused.
    const int blockIndex = int(entry.RecordNumber) + 1;
    if (blockIndex < vd::BlockTable::kBuiltInCount || blockIndex >= m_library.blocks().count())
        return false;
    try {
        const vd::Block *block = m_library.blocks().at(blockIndex);
        vd::Document &doc = m_sample->doc();
        SetVDdrawColorPalette(*m_sample);
        SetDrawingBackColor(*m_sample, RGBValue(255, 255, 255));
        const QSize pixels = m_sample->control().viewportSize();
        // Viewport width over height, or 1.5 while the height is 0; a 300 x 200 view gives 1.5.
        const double r = pixels.height() > 0 ? double(pixels.width()) / double(pixels.height()) : 1.5;
        doc.clear();
        // Layers PROPERTIES and 1 are created frozen, so the block's entities on them stay hidden,
        // while layer 0 is kept thawed.
        for (const char *name : {"PROPERTIES", "1"})
            doc.layers().add(QString::fromLatin1(name))->setFrozen(true);
        doc.layers().find(QStringLiteral("0"))->setFrozen(false);
        if (!vd::copyBlockTo(doc, m_library, block->name()))
            return false;

        auto insert = std::make_shared<vd::InsertEnt>();
        insert->setBlockName(block->name());
        insert->setLayerName(QStringLiteral("0"));
        doc.add(insert);
        const vd::Box box = insert->bbox();
        // The sample's height is three times the symbol's larger side, but at least 48: a 20 x 30
        // symbol gives 90.
        const double s = std::max(48.0, 3 * std::max(box.width(), box.height()));

        auto frame = std::make_shared<vd::RectEnt>();
        frame->setLayerName(QStringLiteral("0"));
        frame->setFillMode(0);
        frame->setPenColor(vd::Color::index(9));
        // The frame is centred on the origin and s * r wide, matching the viewport's shape: 135 x
        // 90 when r is 1.5 and s is 90.
        frame->setInsertionPoint({-s * r / 2, -s / 2});
        frame->setWidth(s * r);
        frame->setHeight(s);
        doc.add(frame);

        auto wall = std::make_shared<vd::RectEnt>();
        wall->setLayerName(QStringLiteral("0"));
        wall->setFillMode(0);
        // Entry 0 is the white background of this drawing: the wall is outlined in black.
        wall->setPenColor(vd::Color::index(7));
        wall->setFillColor(vd::Color::index(7));
        // The wall is a full-height strip of the sample wall width, centred on the y axis.
        wall->setInsertionPoint({-m_wallWidth / 2, -s / 2});
        wall->setWidth(m_wallWidth);
        wall->setHeight(s);
        doc.add(wall);

        // UpdateSample moves and turns these two entities, and ReleaseSample drops them.
        m_sampleSymbol = insert;
        m_sampleWall = wall;
        // Zooms to extents, which the frame sets.
        m_sample->control().zoom(QStringLiteral("e"));
        m_sample->show();
        return true;
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("    - sample not drawn: ") + QString::fromLocal8Bit(e.what()));
        ReleaseSample();
        m_sample->hide();
        return false;
    }
}

void frmObjectSnapInfoSetup::ReleaseSample()
{
    m_sampleSymbol.reset();
    m_sampleWall.reset();
}

void frmObjectSnapInfoSetup::ShowRecord(const ObjectWallSnapRecord &record)
{
    m_programSets = true;
    m_checks[0]->setChecked(record.RotateEnabled != 0);
    m_checks[1]->setChecked(record.SnapEnabled != 0);
    // The centred marker chooses the Center option and shows a distance of 0.
    const bool centred = record.PlacementDistance == WallSnapCentredInWall;
    m_texts[0]->setText(InchesText(record.DetectionDistance));
    // A centred symbol has no distance to show.
    m_texts[1]->setText(centred ? QStringLiteral("0") : InchesText(record.PlacementDistance));
    // A turn kept beyond a whole one shows within it, as the box takes it.
    m_texts[2]->setText(QString::number(qRound(RadiansToDegrees(ROTATERADIANSVALUE(record.WallSideRotation[1], 0))) % 360));
    m_options[centred ? 1 : 0]->setChecked(true);
    m_programSets = false;
}

void frmObjectSnapInfoSetup::EnableSettings(bool enable)
{
    // Enabled states change only when they differ. Disabling always clears the first three fields,
    // the checks, the options and the sample, but not the wall width.
    if (enable != m_enabled) {
        for (int i : {2, 3, 4, 6, 7, 8, 13, 14})
            m_labels[i]->setEnabled(enable);
        for (QWidget *w : std::initializer_list<QWidget *>{m_texts[0], m_texts[1], m_texts[2], m_texts[3], m_checks[0],
                                                          m_checks[1], m_options[0], m_options[1], m_rotateBar})
            w->setEnabled(enable);
        m_enabled = enable;
    }
    if (enable)
        return;
    m_programSets = true;
    for (int i = 0; i < 3; ++i)
        m_texts[i]->clear();
    for (QCheckBox *c : m_checks)
        c->setChecked(false);
    // An exclusive group cannot uncheck its last checked button, so exclusivity is dropped while
    // clearing.
    m_optionGroup->setExclusive(false);
    for (QRadioButton *o : m_options)
        o->setChecked(false);
    m_optionGroup->setExclusive(true);
    m_programSets = false;
    ReleaseSample();
    m_sample->doc().clear();
    m_sample->control().redraw();
}

void frmObjectSnapInfoSetup::FollowPlacementOption()
{
    const bool distance = m_options[0]->isChecked();
    // The distance field follows both the Set Distance option and whether the settings are enabled
    // at all.
    m_texts[1]->setEnabled(distance && m_enabled);
    m_labels[7]->setEnabled(distance && m_enabled);
}

void frmObjectSnapInfoSetup::UpdateSample()
{
    if (!m_sampleSymbol || !m_sampleWall)
        return;
    const double cy = m_sample->view().center().y;
    // With rotating off the sample is turned 90 degrees; otherwise ROTATEDEGREESVALUE combines the
    // typed degrees with 90.
    const double degrees =
        m_checks[0]->isChecked() ? ROTATEDEGREESVALUE(m_texts[2]->text().trimmed().toDouble(), 90) : 90.0;
    m_sampleSymbol->setRotation(DegreesToRadians(degrees));
    const vd::Box box = m_sampleSymbol->bbox();
    const double w = m_wallWidth;
    double e = 0;
    if (m_checks[1]->isChecked())
        e = m_options[0]->isChecked() ? WallSnapFieldInches(m_texts[1]->text()) : -box.width() / 2 - w / 2;
    m_sampleWall->setWidth(w);
    // Re-centres the wall after a width change.
    m_sampleWall->setInsertionPoint({-w / 2, m_sampleWall->insertionPoint().y});
    m_sampleSymbol->move({box.xmin, box.center().y}, {w / 2 + e, cy});
    m_sample->control().redraw();
    m_sample->update();
}

std::optional<QString> frmObjectSnapInfoSetup::TakeTypedRotation()
{
    QLineEdit *box = m_texts[2];
    QString problem;
    const std::optional<double> typed = TypedNumber(box->text(), QStringLiteral("rotation"), &problem, 0);
    // Only values from 0 to 359 are taken, so 360 is refused; TypedNumber's own problem text goes
    // into the refusal.
    if (!typed || *typed < 0 || *typed > 359)
        return RefusalMessage(problem, RefusedKeyHint(box));
    // No redraw once closing has set m_unloaded.
    if (m_sampleSymbol && !m_unloaded)
        UpdateSample();
    return std::nullopt;
}

std::optional<QString> frmObjectSnapInfoSetup::TakeTypedLength(int index)
{
    QLineEdit *box = m_texts[index];
    const QString text = box->text().trimmed();
    long terms = 0, system = 0;
    // The file keeps single precision: the length is taken as the file will hold it.
    const double inches = double(float(TypedLengthToInches(text, terms, system)));
    // Text with no recognised term is refused, with a message saying nothing was typed or quoting
    // the text.
    if (terms <= 0)
        return RefusalMessage(text.isEmpty() ? QStringLiteral("No length is typed.")
                                             : QStringLiteral("\"%1\" is not a length.").arg(text),
                              RefusedKeyHint(box));
    // The wall width must be at least MinWallWidth, while the two distances may be 0.
    if (inches < (index == 3 ? MinWallWidth : 0.0) || inches > WallSnapMostInches)
        return RefusalMessage(QString(), RefusedKeyHint(box));
    // Only the wall width is kept here; the distances are read from their boxes when the record is
    // saved.
    if (index == 3)
        m_wallWidth = inches;
    if (m_sampleSymbol && !m_unloaded)
        UpdateSample();
    return std::nullopt;
}

void frmObjectSnapInfoSetup::Text1_Change(int index)
{
    if (m_programSets)
        return;
    Q_UNUSED(index)
    m_modified = true;
}

void frmObjectSnapInfoSetup::RotateStep(int button)
{
    const double value = m_texts[2]->text().trimmed().toDouble();
    // Button 1 steps by -1 degree and button 2 by +1, both through ROTATEDEGREESVALUE on the
    // current value.
    const double next = ROTATEDEGREESVALUE(value, button == 1 ? -1.0 : 1.0);
    m_programSets = true;
    m_texts[2]->setText(QString::number(next));
    m_programSets = false;
    m_modified = true;
    UpdateSample();
}

void frmObjectSnapInfoSetup::SaveSettings(long index)
{
    if (index <= 0 || size_t(index) >= m_symbols.size())
        return;
    const SymbolInfo &s = m_symbols[size_t(index)].Record;
    const QString head = QStringLiteral("The following error occurred while trying to update the file '") + SnapFileName
                         + QStringLiteral("':") + Blank2();
    // The record number comes from the symbol's categories; a number of 0 or less cannot be saved
    // and is reported.
    const long n = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(s.MainCategory, s.SubCategory, s.ItemType, s.Mode);
    if (n <= 0) {
        ShowMessage(head + QStringLiteral("A valid index number could not be calculated based on the categories of the symbol.")
                        + Blank2()
                        + QStringLiteral("It's possible that one or more of the program files need to be updated. If "
                                         "updating the files does not correct this problem then you should contact "
                                         "technical support."),
                    MsgExclamation, QStringLiteral("Invalid Index Number"));
        return;
    }
    ObjectWallSnapRecord record =
        BuildWallSnapRecord(s.ItemType, m_checks[0]->isChecked(), m_checks[1]->isChecked(), m_texts[0]->text(),
                            m_options[0]->isChecked(), m_texts[1]->text(), m_texts[2]->text());
    // The file is written first, and the table in memory is updated only when that succeeds.
    const ErrorInfo error = PutSnapInfoRecord(n, record);
    if (error.Number != 0) {
        ShowMessage(head + error.Description + Blank2()
                        + QStringLiteral("If you are running on a network the file may be in use and locked by another "
                                         "program. If this is the case, you can try updating the information again once "
                                         "the file is not in use any more. If this doesn't correct the problem then you "
                                         "should contact technical support."),
                    MsgExclamation, QStringLiteral("Data File Error"));
        return;
    }
    // A table too short for n is reset once, and the record is stored only if the table then
    // reaches n.
    if (WallSnapTable.size() <= size_t(n))
        ResetWallSnapTable();
    if (WallSnapTable.size() > size_t(n))
        WallSnapTable[size_t(n)] = record;
    LogLine(QStringLiteral("    - wall snap settings saved for record %1").arg(n));
}

// Close only accepts; the saving is done by KeepChoices as the window closes.
void frmObjectSnapInfoSetup::Command1_Click() { accept(); }

void frmObjectSnapInfoSetup::KeepChoices()
{
    // Close, Escape and the close box all keep what is shown, as typed (the rotation box has
    // taken its value or refused it by then).
    if (m_modified)
        SaveSettings(SymbolIndexOf(m_tree->currentItem()));
    m_modified = false;
    // The wall width is written on each close, whether or not a record changed.
    WriteIniSetting(SettingsSection, WallWidthKey, QString::number(m_wallWidth));
    ReleaseSample();
}

void frmObjectSnapInfoSetup::done(int result)
{
    // Closing: leaving a field no longer redraws the sample.
    m_unloaded = true;
    // Stops the fill timer, so a window closed within 150 ms does not fill the tree afterwards.
    m_timer->stop();
    QDialog::done(result);
}

bool frmObjectSnapInfoSetup::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a node with children toggles it, and Enter is always consumed, so it never reaches
    // the dialog's buttons.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QTreeWidgetItem *node = m_tree->currentItem(); node && node->childCount() > 0)
                node->setExpanded(!node->isExpanded());
            return true;
        }
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (watched != m_texts[i])
            continue;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter in a field takes or refuses its value at once, as leaving it would, and is
                // consumed.
                TakeValueBox(m_texts[i]);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstallWallSnapSettings()
{
    // Each command shows a new modal dialog, set up and run on the stack.
    CommandServices.ShowObjectSnapInfoSetup = [] {
        frmObjectSnapInfoSetup dialog(QApplication::activeWindow());
        dialog.Setup();
        dialog.exec();
    };
}
