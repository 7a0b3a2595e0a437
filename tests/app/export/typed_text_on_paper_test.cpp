// Text typed by the user in the started program, on screen and on paper: a line break typed
// into a text box on a Documents page stays a line break, and the starter invoice and
// estimate headers take the customer, a number, a date and the contractor's business in the
// smart block editor, also at the head of a report with its tax. The amounts of a smart block
// are typed as every number of the program is.
#include "app/export/program_export.h"

#include "canvas/model/tool_record.h"
#include "document/browser/frm_load.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/starter_library.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/frm_smart_block_text.h"
#include "libraries/ui/smart_block_editor.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/project_tree.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "inventory/project/project_inventory.h"
#include "reports/ui/frm_reports.h"
#include "platform/view/drawing_view.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_library.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/menu_table.h"
#include "support/circuit_pick.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/screenshot.h"
#include "support/plan_drawing.h"
#include "support/project_items.h"
#include "support/strip_choice.h"
#include "support/value_box_input.h"
#include "support/view_mouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// A key pressed and let go where the focus is, each event with a time of its own as the
// window system stamps them.
void PressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    static quint64 stamp = 1000;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QKeyEvent e(type, key, mods, text);
        e.setTimestamp(++stamp);
        QApplication::sendEvent(focus, &e);
    }
}

// Typed key by key; "\n" is the Return key.
void TypeWhereTheFocusIs(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else
            PressKey(int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    }
}

// A double-click as the desktop gives it: to the window, which hands it to the widget under the pointer.
void DoubleClickAt(QWidget *w, QPoint at)
{
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(w->window(), at));
}


// A double-click on a smart block's box in its editor, as the user opens its text.
void DoubleClickBox(frmBuildingBlockItemEditor *editor, long id)
{
    const vd::EntityPtr box = editor->EditorDrawing().findByHandle(FindSmartBlockTextBoxHandle(editor->EditorDrawing(), id));
    ASSERT_TRUE(box) << "no box " << id;
    const vd::EntityPtr boundary = GetTextBoxBoundary(editor->EditorDrawing(), box);
    vd::DrawingView *view = editor->vdPro1();
    const QPointF p = view->control().toPixel(boundary->bbox().center());
    QTimer::singleShot(0, view, [view, p] {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, p, view->mapToGlobal(p), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        }
    });
}

QTreeWidgetItem *TopNode(const QString &caption)
{
    QTreeWidget *tree = ProjectTree();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == caption)
            return tree->topLevelItem(i);
    return nullptr;
}

// The words of a PDF page with their boxes, in reading order.
std::vector<std::pair<QString, QRectF>> Words(const QString &pdf)
{
    std::vector<std::pair<QString, QRectF>> out;
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    if (!doc || doc->numPages() < 1)
        return out;
    for (const auto &w : doc->page(0)->textList())
        out.emplace_back(w->text(), w->boundingBox());
    return out;
}

QRectF WordBox(const std::vector<std::pair<QString, QRectF>> &words, const QString &word)
{
    for (const auto &[text, box] : words)
        if (text == word)
            return box;
    return QRectF();
}

// The file browser opens a file of a folder, once it lists it.
void OpenListedFile(frmLoad *browser, const QString &folder, const QString &name)
{
    browser->SelectFolder(folder);
    ProcessUntil([&] { return !browser->FindListedFile(name).isEmpty(); });
    browser->Command1_Click(0);
}

class TypedTextOnPaper : public ExportFromTheProgram
{
protected:
    // The symbols give the strip its drawing tools.
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        SeedStarterSmartBlocks();
    }

    // Page 1 of a category exported alone as <base>_<category>1.PDF; its path.
    QString ExportPageOne(long category, const QString &base)
    {
        ExportAsPdf([&](frmExportPageSelection &dlg) {
            if (!dlg.PageCheck(category, 1)->isChecked())
                dlg.PageCheck(category, 1)->click();
            dlg.SetFolderInUse(out());
            dlg.txtBaseFileName(1)->setText(base);
        });
        return out() + QLatin1Char('/') + base + QLatin1Char('_') + GETDESCRIPTIONFORCATEGORYTYPE(category, 0).chopped(1)
               + QStringLiteral("1.PDF");
    }

    static PageRect PageOne(long category)
    {
        std::vector<PageRect> pages;
        LoadPageBoundaries(category, pages);
        return pages.size() > 1 ? pages[1] : PageRect{};
    }

    // The plan: a panel upgrade at `cost`, the main item of a symbol on the power layer (the
    // first plan of the test; a later one prices the same symbol anew).
    static void PriceThePanelUpgrade(float cost)
    {
        const auto item = PricedProjectItem(QStringLiteral("Panel Upgrade"), cost);
        ASSERT_TRUE(item);
        vd::Document &plan = MainDrawing();
        if (plan.blocks().find(QStringLiteral("TEST_PANEL"))) {
            SymbolDBInfo[ItemArrayUpperBound(SymbolDBInfo)] = *item;
            return;
        }
        if (SymbolDBInfo.isEmpty())
            SymbolDBInfo.append(BlankProjectItem());
        SymbolDBInfo.append(*item);
        UnitSquareBlock(plan, QStringLiteral("TEST_PANEL"));
        PlacePowerSymbol(plan, QStringLiteral("TEST_PANEL"), MainItemLabel(ItemArrayUpperBound(SymbolDBInfo)));
    }

    // What the customer is shown of a report: page 1 in the reports window, the CSV file saved
    // from it and page 1 of the Invoices it is sent to, on paper; the windows and messages met.
    struct ReportSeen
    {
        QStringList window;
        QString csv, invoice;
        QStringList titles, messages;
        bool sent = false;
    };

    // Opens the reports window from the menu; `setUp` works it as the user does. Then File > Save
    // As CSV into `csvFolder` as `csvName` and, when `send`, Send To > Invoices; the window is
    // closed and Invoices page 1 exported as `base`.
    ReportSeen ReportSavedAndSent(const std::function<void(frmReports *)> &setUp, const QString &csvFolder,
                                  const QString &csvName, bool send, const QString &base)
    {
        ReportSeen seen;
        // 0 the window not yet seen, 1 saving the CSV file, 2 saved, 3 sending, 4 sent, 5 closing.
        int step = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = ModalTakingKeys();
            if (!modal)
                return;
            if (auto *reports = qobject_cast<frmReports *>(modal)) {
                if (step == 0) {
                    step = 1;
                    setUp(reports);
                    for (const vd::EntityPtr &e : reports->VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_1")))
                        if (auto t = vd::entityCast<vd::TextEnt>(e))
                            seen.window << t->textString();
                    QTimer::singleShot(0, reports, [reports] { reports->RunMenuCommand(105); }); // Save As CSV
                } else if (step == 2 && send) {
                    step = 3;
                    QTimer::singleShot(0, reports, [reports] { reports->RunMenuCommand(102); }); // Send To Invoices
                } else if (step == 4 || (step == 2 && !send)) {
                    step = 5;
                    QTimer::singleShot(0, reports, [reports] { reports->close(); });
                }
            } else if (auto *browser = qobject_cast<frmLoad *>(modal)) {
                seen.titles << browser->windowTitle();
                browser->SelectFolder(csvFolder);
                QTest::mouseClick(browser->txtFileName(), Qt::LeftButton);
                PressKey(Qt::Key_A, Qt::ControlModifier);
                TypeWhereTheFocusIs(csvName);
                step = 2;
                browser->Command1_Click(0);
            } else if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                seen.titles << box->windowTitle();
                seen.messages << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
                if (box->windowTitle() == QLatin1String("Report Sent"))
                    step = 4;
                PressButton(box->windowTitle() == QLatin1String("Delete Current Items") ? QStringLiteral("Yes")
                                                                                        : QStringLiteral("OK"))(box);
            } else {
                seen.titles << modal->windowTitle();
                CloseModal(modal);
            }
        });
        user.start(0);
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        user.stop();
        EXPECT_EQ(step, 5) << seen.titles.join(QLatin1Char('|')).toStdString();
        QFile file(csvFolder + QLatin1Char('/') + csvName);
        if (file.open(QIODevice::ReadOnly))
            seen.csv = QString::fromLocal8Bit(file.readAll());
        seen.sent = seen.titles.contains(QStringLiteral("Report Sent"));
        if (seen.sent) {
            QStringList all;
            for (const auto &w : Words(ExportPageOne(3, base)))
                all << w.first;
            seen.invoice = all.join(QLatin1Char(' '));
        }
        return seen;
    }

    // A smart block of the user's own, built from its readable form as the starter blocks are,
    // in the "Bills" folder of the user's smart blocks; that folder ("" when it failed).
    QString InstallUserSmartBlock(const QString &name, const QByteArray &json)
    {
        QTemporaryDir source;
        const QString readable = source.filePath(QStringLiteral("Smart Blocks/Bills/") + name + QStringLiteral(".json"));
        QFile file(readable);
        if (!source.isValid() || !QDir().mkpath(QFileInfo(readable).path()) || !file.open(QIODevice::WriteOnly)
            || file.write(json) != json.size())
            return QString();
        file.close();
        QStringList problems;
        if (!BuildStarterLibrary(source.path(), QString(), source.filePath(QStringLiteral("out")), problems)) {
            ADD_FAILURE() << problems.join(QLatin1Char('|')).toStdString();
            return QString();
        }
        const QString folder = home.file("Documents/Tellmar Software/Quorvel 4.0/Smart Blocks/Bills");
        if (!QDir().mkpath(folder)
            || !QFile::copy(source.filePath(QStringLiteral("out/Smart Blocks/Bills/") + name + QStringLiteral(".vdf")),
                            folder + QLatin1Char('/') + name + QStringLiteral(".vdf")))
            return QString();
        return folder;
    }

    // What the user met while editing a smart block: the titles of the windows other than the
    // browser, the editor and its text dialog; the messages; whether the value was taken.
    struct SmartBlockEdit
    {
        QStringList titles, messages;
        bool typed = false;
        bool cancelled = false; // the editor stayed open after its OK gave a message
    };

    // Insert A Smart Block... of the block `name` in `folder` on the page the tree shows, moved by
    // `place` (a click picks it where it lands when none is given), then Edit Smart Block...: a
    // double click on box `id` opens its text and `type` works the dialog, true once the value
    // is taken (id 0: nothing is typed); then `read` reads the editor, whose OK is pressed. An
    // editor still open after its OK gave a message is left with Cancel.
    SmartBlockEdit EditInsertedSmartBlock(const QString &folder, const QString &name, long id,
                                          const std::function<bool(frmBuildingBlockTextInput *)> &type,
                                          const std::function<void(frmBuildingBlockItemEditor *)> &read,
                                          const std::function<void(const vd::EntityPtr &)> &place = {})
    {
        SmartBlockEdit edit;
        edit.typed = id == 0;
        bool waiting = false, closing = false, refusedOk = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = ModalTakingKeys();
            if (!modal)
                return;
            if (auto *browser = qobject_cast<frmLoad *>(modal)) {
                edit.titles << browser->windowTitle();
                OpenListedFile(browser, folder, name);
            } else if (auto *dialog = qobject_cast<frmBuildingBlockTextInput *>(modal)) {
                if (type(dialog)) {
                    edit.typed = true;
                    waiting = false;
                }
            } else if (auto *message = qobject_cast<frmMsgBox *>(modal)) {
                edit.messages << message->windowTitle() + QStringLiteral(": ") + message->Text1()->toPlainText().trimmed();
                refusedOk = closing;
                message->Command1().first()->click();
            } else if (auto *editor = qobject_cast<frmBuildingBlockItemEditor *>(modal)) {
                if (closing && refusedOk) {
                    refusedOk = false;
                    edit.cancelled = true;
                    QTimer::singleShot(0, editor, [editor] { QTest::mouseClick(editor->Command1(1), Qt::LeftButton); });
                }
                if (waiting || closing)
                    return;
                if (edit.typed) {
                    if (read)
                        read(editor);
                    closing = true;
                    QTimer::singleShot(0, editor, [editor] { QTest::mouseClick(editor->Command1(0), Qt::LeftButton); });
                    return;
                }
                waiting = true;
                DoubleClickBox(editor, id);
            } else {
                edit.titles << modal->windowTitle();
                CloseModal(modal);
            }
        });
        user.start(0);
        MainForm->MainMenuExecute(144); // Insert A Smart Block...
        const vd::EntityPtr block = MainDrawing().entityAt(MainDrawing().count() - 1);
        EXPECT_EQ(block->kind(), vd::EntityKind::Insert);
        if (place)
            place(block);
        else
            DragOnView(block->bbox().center(), {}); // a click picks it
        EXPECT_TRUE(ProcessUntil([] { return PropertiesSmartBlockInfo() && PropertiesSmartBlockInfo()->isVisible(); }));
        if (PropertiesSmartBlockInfo()) // "Edit Smart Block..."
            QTest::mouseClick(PropertiesSmartBlockInfo()->ctcmdPropertiesBuildingBlockInfo, Qt::LeftButton);
        return edit;
    }

    // The Invoices chosen in the project tree, as the page a block goes on.
    static bool ShowTheInvoices()
    {
        QTreeWidgetItem *node = TopNode(QStringLiteral("Invoices"));
        if (node)
            SelectTreeNode(node, false);
        return node;
    }

    // A box's text in the smart block editor.
    static QString BoxText(frmBuildingBlockItemEditor *editor, long id)
    {
        const vd::EntityPtr e = editor->EditorDrawing().findByHandle(FindSmartBlockTextBoxHandle(editor->EditorDrawing(), id));
        return e ? TextBoxUrlField(*e, TextBoxTextField) : QString();
    }

    // Tax % typed into the Costs tab's box after the town, Enter taking it, and the tax included.
    static void TypeTheTax(frmReports *reports, const QString &town, const QString &rate)
    {
        QTabBar *tabs = reports->PropertiesTabToolBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        QTest::mouseClick(reports->txtTaxLocation(), Qt::LeftButton);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeWhereTheFocusIs(town);
        PressKey(Qt::Key_Tab); // into Tax %, its text selected
        TypeWhereTheFocusIs(rate);
        PressKey(Qt::Key_Return);
        if (!reports->ctchkIncludeTax()->isChecked())
            QTest::mouseClick(reports->ctchkIncludeTax(), Qt::LeftButton);
    }

    // The Costs tab's option captioned so, clicked.
    static void ClickOption(frmReports *reports, const QString &caption)
    {
        QTabBar *tabs = reports->PropertiesTabToolBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        for (QRadioButton *option : reports->findChildren<QRadioButton *>())
            if (option->text() == caption) // on its caption: the rest of its row takes no click
                QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(option->height() + 4, option->height() / 2));
    }
};

// The lines a text box shows, first to last.
std::vector<std::shared_ptr<vd::TextEnt>> BoxLines(const vd::EntityPtr &primary)
{
    std::vector<std::shared_ptr<vd::TextEnt>> out{vd::entityCast<vd::TextEnt>(primary)};
    for (const QString &h : TextBoxUrlField(*primary, TextBoxLinesField).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.push_back(vd::entityCast<vd::TextEnt>(MainDrawing().findByHandle(h)));
    return out;
}

// Dark pixels of the view's picture inside an entity's box.
int DarkPixelsOnScreen(const vd::Entity &e)
{
    vd::DrawingView *view = MainDrawingView();
    const QImage screen = view->surface().screenImage();
    const vd::Box b = e.bbox();
    const QRectF r = QRectF(view->control().toPixel({b.xmin, b.ymax}), view->control().toPixel({b.xmax, b.ymin}))
                         .normalized()
                         .intersected(QRectF(screen.rect()));
    int dark = 0;
    for (int y = int(r.top()); y < int(r.bottom()); ++y)
        for (int x = int(r.left()); x < int(r.right()); ++x)
            dark += qGray(screen.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}


} // namespace

TEST_F(TypedTextOnPaper, ALineBreakTypedInATextBoxStaysALineBreak)
{
    // The window as large as the 1280 x 1024 desktop.
    MainForm->resize(1280, 1024);
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    QTreeWidgetItem *documents = TopNode(QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    SelectTreeNode(documents, false);
    const PageRect page = PageOne(2);
    ASSERT_LT(page.MinX, page.MaxX);
    PropertiesPane *pane = PropertiesWindow();
    ASSERT_TRUE(pane);
    DimensionTextControls *text = PropertiesDimensionTextSection();
    ASSERT_TRUE(text);
    const auto typeIntoThePane = [&](const QString &typed) {
        QTest::mouseClick(text->TextBox->viewport(), Qt::LeftButton);
        ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == text->TextBox; }));
        PressKey(Qt::Key_A, Qt::ControlModifier); // the old text goes
        TypeWhereTheFocusIs(typed);
    };
    const auto textBoxTool = [] {
        ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Text"), QStringLiteral("Text Box")));
        ASSERT_EQ(ActiveDrawingTool.ToolType, ToolTextBox);
    };
    const auto drawBox = [&](vd::Pt from, vd::Pt to) {
        ClickView(from);
        ClickView(to);
        // Out of the tool, nothing selected.
        PressKey(Qt::Key_Escape);
        PressKey(Qt::Key_Escape);
    };
    const QString first = QStringLiteral("Payment within 30 days.\nBank: First National"),
                  second = QStringLiteral("Due on receipt.\nThank you!");
    const vd::Pt a{page.MinX + 1, page.MaxY - 1}, b{page.MinX + 1, page.MaxY - 3};

    // Typed before the box is drawn: the tool takes the text.
    textBoxTool();
    typeIntoThePane(first);
    drawBox(a, {a.x + 4, a.y - 1});

    // Typed into the selected box and applied.
    textBoxTool();
    drawBox(b, {b.x + 4, b.y - 1});
    std::vector<vd::EntityPtr> boxes;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            boxes.push_back(e);
    ASSERT_EQ(boxes.size(), 2u);
    DragOnView(boxes[1]->bbox().center(), {}); // a click on its text picks the second box
    ASSERT_TRUE(text->TextBox->isVisibleTo(pane));

    typeIntoThePane(second);
    // The pending text says so where the user types.
    ASSERT_TRUE(text->Apply->isVisibleTo(pane));
    const QRect apply(text->Apply->mapTo(pane, QPoint(0, 0)), text->Apply->size());
    const QRect shown(0, pane->picPropertiesToolBar()->height(), pane->width(), pane->height() - pane->picPropertiesToolBar()->height());
    EXPECT_TRUE(shown.contains(apply)) << "the apply button at " << apply.x() << "," << apply.y() << " " << apply.width() << "x" << apply.height() << ", the pane shows " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    QTest::mouseClick(text->Apply, Qt::LeftButton);
    EXPECT_FALSE(text->Apply->isVisibleTo(pane));

    const struct
    {
        vd::EntityPtr box;
        QString kept, line1, line2;
    } cases[] = {
        {boxes[0], "Payment within 30 days.\r\nBank: First National", "Payment within 30 days.", "Bank: First National"},
        {boxes[1], "Due on receipt.\r\nThank you!", "Due on receipt.", "Thank you!"},
    };
    MainDrawingView()->control().redraw();
    QApplication::processEvents();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line1.toStdString());
        EXPECT_EQ(TextBoxUrlField(*c.box, TextBoxTextField), c.kept) << "stored as the files keep it";
        const auto lines = BoxLines(c.box);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->textString(), c.line1);
        EXPECT_EQ(lines[1]->textString(), c.line2);
        EXPECT_LT(lines[1]->insertionPoint().y, lines[0]->insertionPoint().y);
        for (const auto &line : lines)
            EXPECT_GT(DarkPixelsOnScreen(*line), 10) << line->textString().toStdString() << ": drawn on screen";
    }

    // On paper the second line stands under the first, where it begins.
    const auto words = Words(ExportPageOne(2, QStringLiteral("Lines")));
    ASSERT_FALSE(words.empty()) << messages.join(QLatin1Char('|')).toStdString();
    for (const auto &[above, below] : {std::pair{"Payment", "Bank:"}, std::pair{"Due", "Thank"}}) {
        const QRectF top = WordBox(words, QString::fromLatin1(above)), under = WordBox(words, QString::fromLatin1(below));
        ASSERT_FALSE(top.isNull()) << above;
        ASSERT_FALSE(under.isNull()) << below;
        EXPECT_GE(under.top(), top.bottom() - 0.5) << below << " under " << above;
        EXPECT_NEAR(under.left(), top.left(), 2) << below << " under " << above;
    }
    for (const auto &[word, box] : words)
        EXPECT_FALSE(word.contains(QLatin1String("days.Bank")) || word.contains(QLatin1String("receipt.Thank"))) << word.toStdString();
}

// A circuit's ID label turned bold and larger in the properties pane shows its whole ID on
// paper. A one-line box the user drew wider than its text keeps its frame when the text is
// shortened, and grows where a longer text needs more, none of it cut.
TEST_F(TypedTextOnPaper, ALabelInANewFontShowsItsWholeTextAndADrawnBoxKeepsItsFrame)
{
    MainForm->resize(1280, 1024);
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    PropertiesPane *pane = PropertiesWindow();
    ASSERT_TRUE(pane);
    const auto pageText = [this](long category, const QString &base) {
        QString file = ExportPageOne(category, base);
        if (category == 1) // the floor plans' files are named "Floorplan"
            file = out() + QLatin1Char('/') + base + QStringLiteral("_Floorplan1.PDF");
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
        return doc && doc->numPages() > 0 ? doc->page(0)->text(QRectF()) : QStringLiteral("(no page)");
    };
    const auto frameOf = [](const vd::EntityPtr &primary) {
        return vd::entityCast<vd::RectEnt>(MainDrawing().findByHandle(TextBoxUrlField(*primary, TextBoxBoundaryField)));
    };

    // The circuit's ID, an outlet put down with the circuit's node clicked, and its label picked.
    const QString id = QStringLiteral("K\u00fcche \u03a9 2");
    ASSERT_NO_FATAL_FAILURE(PickCircuitWithId(QStringLiteral("Circuit 1"), id));
    const PageRect plan = PageOne(1);
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {plan.MinX + 4, plan.MinY + 3}));
    vd::EntityPtr label;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary && TextBoxUrlField(*e, TextBoxTextField) == id)
            label = e;
    ASSERT_TRUE(label);
    const struct
    {
        const char *what;
        std::function<void()> step;
    } changes[] = {
        {"bold", [] {
             auto *bold = MainForm->findChild<QCheckBox *>(QStringLiteral("ctchkPropertiesFontOptions_0"));
             ASSERT_TRUE(bold && bold->isVisibleTo(MainForm));
             QTest::mouseClick(bold, Qt::LeftButton, {}, QPoint(8, bold->height() / 2));
         }},
        {"14 points", [] {
             auto *sizes = MainForm->findChild<QComboBox *>(QStringLiteral("ctcomboPropertiesFontSizes"));
             ASSERT_TRUE(sizes && sizes->isVisibleTo(MainForm));
             sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
         }},
    };
    int exports = 0;
    for (const auto &change : changes) {
        SCOPED_TRACE(change.what);
        DragOnView(frameOf(label)->bbox().center(), {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
        change.step();
        EXPECT_TRUE(pageText(1, QStringLiteral("Label%1").arg(++exports)).contains(id)) << "the whole ID on paper";
    }

    // A box drawn 3" wide on a Documents page, one line high, with its title.
    QTreeWidgetItem *documents = TopNode(QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    SelectTreeNode(documents, false);
    const PageRect page = PageOne(2);
    DimensionTextControls *text = PropertiesDimensionTextSection();
    ASSERT_TRUE(text);
    const auto typeIntoThePane = [&](const QString &typed) {
        QTest::mouseClick(text->TextBox->viewport(), Qt::LeftButton);
        ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == text->TextBox; }));
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeWhereTheFocusIs(typed);
    };
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Text"), QStringLiteral("Text Box")));
    typeIntoThePane(QStringLiteral("KITCHEN REMODEL"));
    const vd::Pt a = OnPixel({page.MinX + 1, page.MaxY - 1});
    ClickView(a);
    ClickView(OnPixel({a.x + 3, a.y - 0.2}));
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Escape);
    vd::EntityPtr title;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary && TextBoxUrlField(*e, TextBoxTextField) == QLatin1String("KITCHEN REMODEL"))
            title = e;
    ASSERT_TRUE(title);
    const double drawn = std::fabs(frameOf(title)->width());
    ASSERT_NEAR(drawn, 3, 0.05);
    const auto retitle = [&](const QString &typed) {
        DragOnView(title->bbox().center(), {});
        ASSERT_TRUE(text->TextBox->isVisibleTo(pane));
        typeIntoThePane(typed);
        QTest::mouseClick(text->Apply, Qt::LeftButton);
        ASSERT_EQ(TextBoxUrlField(*title, TextBoxTextField), typed);
    };
    retitle(QStringLiteral("KITCHEN"));
    EXPECT_DOUBLE_EQ(std::fabs(frameOf(title)->width()), drawn) << "the frame the user drew";
    const QString longer = QStringLiteral("KITCHEN REMODEL, 12 OAK STREET, SPRINGFIELD");
    retitle(longer);
    EXPECT_GT(std::fabs(frameOf(title)->width()), drawn);
    EXPECT_TRUE(pageText(2, QStringLiteral("Title")).simplified().contains(longer)) << "the whole title on paper";
}

// A plan of one priced item, reported with a tax typed into the reports window: the tax is
// reckoned on the sub total as printed, in exact decimals, and half a cent goes up; the window,
// the CSV file the user saves and the Invoices page the report is sent to print lines that add
// up. 6.35 % of $1,290.00 is $81.915 exactly: $81.92 (in doubles it comes out $81.91). At
// 1/1000's a sub total of $112.005 is printed $112.01, and the tax is 6.35 % of that.
TEST_F(TypedTextOnPaper, AReportsTaxIsReckonedFromTheExactAmounts)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const struct
    {
        float cost;
        const char *accuracy, *csvRow, *subTotal, *tax, *total;
    } cases[] = {
        {1290, "1/100's", "\"1\",\"\",\"\",\"Panel Upgrade\",\"\",\"1290\",\"1290\"", "$1,290.00", "$81.92", "$1,371.92"},
        {112.005f, "1/1000's", "\"1\",\"\",\"\",\"Panel Upgrade\",\"\",\"112.005\",\"112.005\"", "$112.01", "$7.11", "$119.12"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.subTotal) + " at " + c.accuracy);
        PriceThePanelUpgrade(c.cost);
        const QString name = QStringLiteral("taxed%1").arg(++n);
        const ReportSeen seen = ReportSavedAndSent(
            [&](frmReports *reports) {
                ClickOption(reports, QString::fromLatin1(c.accuracy));
                TypeTheTax(reports, QStringLiteral("Ohio"), QStringLiteral("6.35"));
                SaveScreenshot(reports, QStringLiteral("report_tax_exact_%1.png").arg(n));
            },
            out(), name + QStringLiteral(".csv"), true, name);
        EXPECT_TRUE(seen.sent) << seen.titles.join(QLatin1Char('|')).toStdString();
        const QString subTotal = QStringLiteral("Sub Total: ") + c.subTotal,
                      tax = QStringLiteral("Ohio Tax @ 6.35%: ") + c.tax, total = QStringLiteral("Total: ") + c.total;
        for (const QString &line : {subTotal, tax, total}) {
            EXPECT_TRUE(seen.window.contains(line)) << line.toStdString() << " in " << seen.window.join('|').toStdString();
            EXPECT_TRUE(seen.invoice.contains(line)) << line.toStdString() << " in " << seen.invoice.toStdString();
        }
        for (const QString &line : {QString::fromLatin1(c.csvRow), QStringLiteral("\"Sub Total: \",\"%1\"").arg(c.subTotal),
                                    QStringLiteral("\"Ohio Tax @ 6.35%:\",\"%1\"").arg(c.tax),
                                    QStringLiteral("\"Total Cost:\",\"%1\"").arg(c.total)})
            EXPECT_TRUE(seen.csv.contains(line + QStringLiteral("\r\n"))) << line.toStdString() << " in " << seen.csv.toStdString();
    }
}

// A settings file as the builds up to 903c3fe wrote it after a tax of 6.35 % was typed into the
// reports window: the rate kept in a Single and written widened, 6.349999904632568. It reads as
// the 6.35 typed, so $450.00 is taxed $28.58, not $28.57, and the line says 6.35 %.
class TaxFromAnEarlierSettingsFile : public TypedTextOnPaper
{
protected:
    void PrepareHome() override
    {
        TypedTextOnPaper::PrepareHome();
        const QString folder = home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Library.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Reports]\r\n"
                   "Form Maximized=0\r\n"
                   "Form Width=14400\r\n"
                   "Form Height=11520\r\n"
                   "Form Left=2400\r\n"
                   "Form Top=1920\r\n"
                   "Vertical Divider 1=880\r\n"
                   "Report Type=1\r\n"
                   "Header Block Path=\r\n"
                   "Include Page Numbers=1\r\n"
                   "Text Color=0\r\n"
                   "Totals Color=0\r\n"
                   "Show Border=1\r\n"
                   "Header First Page=1\r\n"
                   "Cost Type=2\r\n"
                   "Quantity Column=1\r\n"
                   "Manufacturer Column=0\r\n"
                   "Model Number Column=0\r\n"
                   "Description Column=1\r\n"
                   "Type Column=0\r\n"
                   "Unit Price Column=1\r\n"
                   "Total Price Column=1\r\n"
                   "Cost Accuracy Type=0\r\n"
                   "Include Tax=1\r\n"
                   "Tax Location=PA\r\n"
                   "Tax Value=6.349999904632568\r\n"
                   "Font Name=Arial\r\n"
                   "Font Size=8\r\n"
                   "Font Bold=0\r\n"
                   "Font Italic=0\r\n"
                   "Header Text Color=0\r\n"
                   "Header Font Name=Arial\r\n"
                   "Header Font Size=8\r\n"
                   "Header Font Bold=0\r\n"
                   "Header Font Italic=0\r\n"
                   "\r\n"
                   "[Reports Page Settings]\r\n"
                   "Paper Name=Letter\r\n"
                   "Paper Width=8.5\r\n"
                   "Paper Height=11\r\n"
                   "Orientation=1\r\n"
                   "Paper Index=1\r\n"
                   "Printer Name=\r\n"
                   "Port=\r\n"
                   "Bin Index=0\r\n"
                   "Bin Name=\r\n"
                   "Margin Left=0.30000001192092896\r\n"
                   "Margin Right=0.30000001192092896\r\n"
                   "Margin Top=0.30000001192092896\r\n"
                   "Margin Bottom=0.30000001192092896\r\n"
                   "Margin Minimum X=0\r\n"
                   "Margin Minimum Y=0\r\n"
                   "\r\n");
    }
};

TEST_F(TaxFromAnEarlierSettingsFile, ReadsAsTheRateTyped)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    PriceThePanelUpgrade(450);
    QString rate;
    const ReportSeen seen = ReportSavedAndSent([&](frmReports *reports) { rate = reports->Settings().TaxValue.toPlainText(); },
                                               out(), QStringLiteral("earlier.csv"), true, QStringLiteral("Earlier"));
    EXPECT_EQ(rate, QStringLiteral("6.35"));
    for (const char *line : {"Sub Total: $450.00", "PA Tax @ 6.35%: $28.58", "Total: $478.58"}) {
        EXPECT_TRUE(seen.window.contains(QLatin1String(line))) << line << " in " << seen.window.join('|').toStdString();
        EXPECT_TRUE(seen.invoice.contains(QLatin1String(line))) << line << " in " << seen.invoice.toStdString();
    }
    EXPECT_TRUE(seen.csv.contains(QStringLiteral("\"PA Tax @ 6.35%:\",\"$28.58\"\r\n"))) << seen.csv.toStdString();
    EXPECT_TRUE(seen.csv.contains(QStringLiteral("\"Total Cost:\",\"$478.58\"\r\n"))) << seen.csv.toStdString();
}

// A CSV file saved into a folder no one may write (the system's own, root included) names the
// file, the folder and the system's reason.
TEST_F(TypedTextOnPaper, ACsvFileThatCannotBeSavedSaysWhereAndWhy)
{
    const QString folder = QStringLiteral("/sys");
    {
        QSaveFile probe(folder + QStringLiteral("/probe.csv"));
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder must refuse every writer";
    }
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    PriceThePanelUpgrade(450);
    const ReportSeen seen = ReportSavedAndSent([](frmReports *) {}, folder, QStringLiteral("report.csv"), false, QString());
    EXPECT_EQ(seen.messages, QStringList{QStringLiteral("Save CSV File Error: The CSV file could not be saved.\n\n"
                                                        "File: report.csv\nFolder: /sys\nReason: Permission denied.")});
}

// The starter headers, put on page 1 of their category either from the menu and dragged or
// as the head of a report sent there, take the customer, a number, a date and the contractor's
// own business in the smart block editor; on paper the page has one tax rate and one total,
// the report's, as the header carries no amounts of its own.
TEST_F(TypedTextOnPaper, StarterHeadersTakeTheCustomerANumberAndADate)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    // What the user types into the boxes, by box id.
    const std::map<long, QString> typed = {
        {11, "NO-1042"},
        {12, "March 3, 2027"},
        {13, "Jane Homeowner"},
        {14, "12 Elm Street\nSpringfield, IL 62704"},
        {21, "Sparks Electric LLC"},
        {22, "400 Main Street\nChatham, IL 62629"},
        {23, "(217) 555-0142"},
        {24, "EC-104277"},
    };
    const struct
    {
        long category;
        const char *node, *header;
        bool sent;        // as the head of a report sent from the reports window
        long sendCommand; // its Send To menu item
    } cases[] = {
        {3, "Invoices", "Invoice Header", false, 0},
        {4, "Estimates", "Estimate Header", false, 0},
        {3, "Invoices", "Invoice Header", true, 102},
        {4, "Estimates", "Estimate Header", true, 101},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.header) + (c.sent ? ", sent with a report" : ", inserted"));
        QTreeWidgetItem *node = TopNode(QString::fromLatin1(c.node));
        ASSERT_TRUE(node);
        SelectTreeNode(node, false);
        QStringList titles;
        std::vector<std::pair<long, QString>> pending(typed.begin(), typed.end());
        // Tab order: number, date, customer name and address, then the contractor's boxes.
        std::vector<long> tabbed;
        bool waiting = false, closing = false;
        // The reports window: 0 not yet seen, 1 set up and choosing its header, 2 sending,
        // 3 sent, 4 closing.
        int report = 0;
        QElapsedTimer choosing; // a header that never comes ends the window, not the test run
        QString headerBefore;   // the header the window opened with (the last one chosen)
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = ModalTakingKeys();
            if (!modal)
                return;
            if (auto *browser = qobject_cast<frmLoad *>(modal)) {
                titles << browser->windowTitle();
                OpenListedFile(browser, home.file("Documents/Tellmar Software/Quorvel 4.0/Smart Blocks/Headers"),
                               QString::fromLatin1(c.header));
            } else if (auto *reports = qobject_cast<frmReports *>(modal)) {
                if (report == 0) {
                    report = 1;
                    // Itemized, with the tax of the job's town, and the header at its top.
                    QTest::mouseClick(reports->ctoptReportType(1), Qt::LeftButton);
                    QTabBar *tabs = reports->PropertiesTabToolBar();
                    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
                    QTest::mouseClick(reports->txtTaxLocation(), Qt::LeftButton);
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    TypeWhereTheFocusIs(QStringLiteral("Springfield"));
                    PressKey(Qt::Key_Tab); // into Tax %, its text selected
                    TypeWhereTheFocusIs(QStringLiteral("8.25"));
                    PressKey(Qt::Key_Return);
                    if (!reports->ctchkIncludeTax()->isChecked())
                        QTest::mouseClick(reports->ctchkIncludeTax(), Qt::LeftButton);
                    EXPECT_EQ(reports->Settings().TaxValue.toPlainText(), QStringLiteral("8.25"));
                    EXPECT_TRUE(reports->Settings().HasTax());
                    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                    choosing.start();
                    headerBefore = reports->HeaderBlock();
                    QTimer::singleShot(0, reports, [reports] {
                        QTest::mouseClick(reports->ctcmdSelectHeader(), Qt::LeftButton);
                    });
                } else if (report == 1 && reports->HeaderBlock() == headerBefore && choosing.elapsed() > WaitLimitMs) {
                    ADD_FAILURE() << "no header chosen";
                    report = 4;
                    QTimer::singleShot(0, reports, [reports] { reports->close(); });
                } else if (report == 1 && !reports->HeaderBlock().isEmpty() && reports->HeaderBlock() != headerBefore) {
                    report = 2;
                    QTimer::singleShot(0, reports, [reports, &c] { reports->RunMenuCommand(c.sendCommand); });
                } else if (report == 3) {
                    report = 4;
                    QTimer::singleShot(0, reports, [reports] { reports->close(); });
                }
            } else if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                titles << box->windowTitle();
                if (box->windowTitle() == QLatin1String("Report Sent"))
                    report = 3;
                // The category's earlier header goes.
                PressButton(box->windowTitle() == QLatin1String("Delete Current Items") ? QStringLiteral("Yes")
                                                                                        : QStringLiteral("OK"))(box);
            } else if (auto *dialog = qobject_cast<frmBuildingBlockTextInput *>(modal)) {
                EXPECT_TRUE(ProcessUntil([dialog] { return QApplication::focusWidget() == dialog->Text1(); }));
                if (pending.empty()) { // a box opened twice
                    ADD_FAILURE() << "a text dialog too many";
                    CloseModal(dialog);
                    return;
                }
                TypeWhereTheFocusIs(pending.front().second);
                pending.erase(pending.begin());
                QTest::mouseClick(dialog->Command1(0), Qt::LeftButton);
                waiting = false;
            } else if (auto *editor = qobject_cast<frmBuildingBlockItemEditor *>(modal)) {
                if (waiting || closing)
                    return;
                if (tabbed.empty()) {
                    for (int i = 0; i < 5; ++i) {
                        PressKey(Qt::Key_Tab);
                        const auto box = editor->CurrentPlace().TextBox;
                        tabbed.push_back(box ? std::lround(LeadingNumber(TextBoxUrlField(*box, SmartBlockIdField))) : 0);
                    }
                }
                if (pending.empty()) {
                    closing = true;
                    QTimer::singleShot(0, editor, [editor] { QTest::mouseClick(editor->Command1(0), Qt::LeftButton); });
                    return;
                }
                // A double click on the box opens its text.
                const vd::EntityPtr box = editor->EditorDrawing().findByHandle(
                    FindSmartBlockTextBoxHandle(editor->EditorDrawing(), pending.front().first));
                if (!box) {
                    ADD_FAILURE() << "no box " << pending.front().first;
                    pending.erase(pending.begin());
                    return;
                }
                const vd::EntityPtr boundary = GetTextBoxBoundary(editor->EditorDrawing(), box);
                vd::DrawingView *view = editor->vdPro1();
                const QPointF p = view->control().toPixel(boundary->bbox().center());
                waiting = true;
                QTimer::singleShot(0, view, [view, p] {
                    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                           QEvent::MouseButtonRelease}) {
                        QMouseEvent e(t, p, view->mapToGlobal(p), Qt::LeftButton,
                                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                        QApplication::sendEvent(view, &e);
                    }
                });
            } else {
                titles << modal->windowTitle();
                CloseModal(modal);
            }
        });
        user.start(0);
        if (c.sent) {
            MainForm->MainMenuExecute(MenuId::ProjectReport);
            EXPECT_EQ(report, 4) << "the report was sent and the window closed";
            // The header stands at the top of page 1, where the report put it; a click on its
            // "From:" picks it.
            SelectTreeNode(node, false);
            vd::EntityPtr header;
            for (const vd::EntityPtr &e : MainDrawing().entities())
                if (e->kind() == vd::EntityKind::Insert && e->layerName() == GetCategoryLayerName(c.category, 0))
                    header = e;
            ASSERT_TRUE(header);
            const PageRect page = PageOne(c.category);
            const vd::Box b = header->bbox();
            EXPECT_LE(b.ymax, page.MaxY);
            EXPECT_GT(b.ymax, page.MaxY - 1.5) << "at the top of page 1";
            // "From:" stands 0.3 in from the left of the 7.5 x 3 in block, 0.3 in from its top.
            DragOnView({b.xmin + (b.xmax - b.xmin) * 0.3 / 7.5, b.ymin + (b.ymax - b.ymin) * 2.7 / 3.0}, {});
        } else {
            const PageRect page = PageOne(c.category);
            MainForm->MainMenuExecute(144); // Insert A Smart Block...
            // Dragged to the top of the page.
            const vd::EntityPtr header = MainDrawing().entityAt(MainDrawing().count() - 1);
            ASSERT_EQ(header->kind(), vd::EntityKind::Insert);
            const vd::Pt from = header->bbox().center(), to{(page.MinX + page.MaxX) / 2, page.MaxY - 2.5};
            DragOnView(from, {{(from.x + to.x) / 2, (from.y + to.y) / 2}, to},
                       [&] { return std::abs(MainDrawing().findByHandle(header->handle())->bbox().center().x - to.x) < 0.1; });
            ASSERT_NEAR(header->bbox().center().y, to.y, 0.1);
        }
        ASSERT_TRUE(ProcessUntil([] { return PropertiesSmartBlockInfo() && PropertiesSmartBlockInfo()->isVisible(); }));
        QTest::mouseClick(PropertiesSmartBlockInfo()->ctcmdPropertiesBuildingBlockInfo, Qt::LeftButton); // "Edit Smart Block..."
        user.stop();
        const QStringList expected = c.sent ? titles.filter(QStringLiteral("Delete Current Items")).isEmpty()
                                                  ? QStringList{"Insert A Smart Block Header", "Report Sent"}
                                                  : QStringList{"Insert A Smart Block Header", "Delete Current Items",
                                                                "Report Sent"}
                                            : QStringList{"Insert A Smart Block"};
        EXPECT_EQ(titles, expected);
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(tabbed, (std::vector<long>{11, 12, 13, 14, 21}));

        const auto words = Words(ExportPageOne(c.category, QString::fromLatin1(c.node) + (c.sent ? "Sent" : "")));
        ASSERT_FALSE(words.empty()) << messages.join(QLatin1Char('|')).toStdString();
        QStringList all;
        for (const auto &w : words)
            all << w.first;
        const QString text = all.join(QLatin1Char(' '));
        for (const auto &[id, value] : typed)
            for (const QString &line : value.split(QLatin1Char('\n')))
                EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();
        // One tax rate and one total on the page, both the report's; none from the header.
        QStringList rates;
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("(\\d+(?:\\.\\d+)?) ?%")).globalMatch(text))
            rates << m.captured(1);
        EXPECT_EQ(rates, c.sent ? QStringList{"8.25"} : QStringList()) << text.toStdString();
        EXPECT_EQ(text.count(QLatin1String("Total:")) - text.count(QLatin1String("Sub Total:")), c.sent ? 1 : 0)
            << text.toStdString();
        if (c.sent) {
            EXPECT_TRUE(text.contains(QLatin1String("Springfield Tax @ 8.25%: $0.00"))) << text.toStdString();
        }
        // The address keeps its two lines, the name above them.
        const QRectF name = WordBox(words, QStringLiteral("Jane")), street = WordBox(words, QStringLiteral("12")),
                     town = WordBox(words, QStringLiteral("Springfield,"));
        ASSERT_FALSE(name.isNull() || street.isNull() || town.isNull()) << text.toStdString();
        EXPECT_GT(street.top(), name.bottom() - 0.5);
        EXPECT_GE(town.top(), street.bottom() - 0.5);
        EXPECT_NEAR(town.left(), street.left(), 2);
        // The typed number and date stand above the customer; the contractor's business on the
        // left, level with them.
        const QRectF number = WordBox(words, typed.at(11)), business = WordBox(words, QStringLiteral("Sparks")),
                     licence = WordBox(words, typed.at(24));
        ASSERT_FALSE(number.isNull() || business.isNull() || licence.isNull()) << text.toStdString();
        EXPECT_LT(number.bottom(), name.top());
        EXPECT_LT(business.right(), name.left());
        EXPECT_LT(std::abs(business.center().y() - number.center().y()), 20);
        EXPECT_GT(licence.top(), business.bottom());
    }
}

// A smart block of the user's own with two amounts and their total: an amount is typed into a
// value box, as every number of the program is. A double-click on the decimals of 2321.75
// chooses the whole value, so the digits typed replace it. 100000 keeps its sixth digit and
// Enter refuses it with the range message, taking nothing; the dialog stays with the amount in
// force selected, where 2400.5 is taken and shows as the total adds it up.
TEST_F(TypedTextOnPaper, ASmartBlocksAmountIsTypedAsEveryNumberIs)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const QString folder = InstallUserSmartBlock(QStringLiteral("Amounts"), R"({"Description": "Amounts", "Items": [
            {"Rect": [0, 0, 4, 1.6], "Width": 0.02, "Fill": 255},
            {"Text": "Labor:", "At": [0.15, 1.2], "Height": 0.11},
            {"TextBox": [1.5, 1.1, 2.3, 0.26], "Text": "$2,321.75", "Height": 0.12, "Id": 1, "Tab": 1, "Entry": 2,
             "Decimals": 2, "Currency": true},
            {"Text": "Parts:", "At": [0.15, 0.8], "Height": 0.11},
            {"TextBox": [1.5, 0.7, 2.3, 0.26], "Text": "$150.00", "Height": 0.12, "Id": 2, "Tab": 2, "Entry": 2,
             "Decimals": 2, "Currency": true},
            {"Text": "Total:", "At": [0.15, 0.3], "Height": 0.11},
            {"TextBox": [1.5, 0.2, 2.3, 0.26], "Text": "", "Height": 0.12, "Id": 3, "Calc": 1, "Sources": "1,2",
             "Decimals": 2, "Currency": true}]})");
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(ShowTheInvoices());

    bool textHidden = false;
    QString offered, selected, firstTyped, afterRefusal, secondTyped, amount, total;
    bool afterRefusalSelected = false;
    int turns = 0;
    bool refused = false;
    const SmartBlockEdit edit = EditInsertedSmartBlock(
        folder, QStringLiteral("Amounts"), 1,
        [&](frmBuildingBlockTextInput *dialog) {
            QLineEdit *box = dialog->NumberBox();
            if (turns == 1 && !refused)
                return false; // the refusal's message is still to be answered
            EXPECT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
            if (++turns == 1) {
                textHidden = !dialog->Text1()->isVisible();
                offered = box->text();
                DoubleClickAt(box, CharacterPoint(box, 5));
                selected = box->selectedText();
                TypeWhereTheFocusIs(QStringLiteral("100000"));
                firstTyped = box->text();
                SaveScreenshot(dialog, QStringLiteral("smart-block-amount-typed.png"));
                // Enter refuses it with a message, answered by the user's hands outside this turn;
                // the dialog stays.
                QTimer::singleShot(0, box, [box, &refused] {
                    QTest::keyClick(box, Qt::Key_Return);
                    refused = true;
                });
                return false;
            }
            afterRefusal = box->text();
            afterRefusalSelected = box->selectedText() == box->text();
            TypeWhereTheFocusIs(QStringLiteral("2400.5"));
            secondTyped = box->text();
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        },
        [&](frmBuildingBlockItemEditor *editor) {
            amount = BoxText(editor, 1);
            total = BoxText(editor, 3);
        });
    const QStringList &titles = edit.titles, &messages = edit.messages;
    const bool typed = edit.typed;

    EXPECT_EQ(titles, QStringList{"Insert A Smart Block"});
    ASSERT_TRUE(typed) << "the amount's text never opened";
    EXPECT_TRUE(textHidden) << "one box to type the amount into";
    EXPECT_EQ(offered, QStringLiteral("2321.75"));
    EXPECT_EQ(selected, QStringLiteral("2321.75"));
    EXPECT_EQ(firstTyped, QStringLiteral("100000")) << "the sixth digit goes in";
    EXPECT_EQ(messages, QStringList{QStringLiteral("Valid Numbers: Number and currency values must be within the range "
                                                   "of 99999 to -99999.")});
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(afterRefusal, QStringLiteral("2321.75")) << "the amount in force comes back";
    EXPECT_TRUE(afterRefusalSelected) << "selected, so the next number replaces it";
    EXPECT_EQ(secondTyped, QStringLiteral("2400.5"));
    EXPECT_EQ(amount, QStringLiteral("$2,400.50"));
    EXPECT_EQ(total, QStringLiteral("$2,550.50"));
}

// A report sent to the Invoices with a tax of 7.25 % on $450.00, and the user's own tax block
// on the same page reckoning 7.25 % of the $450.00 typed into it: both say $32.63, half a cent
// up, as sales tax is reckoned.
TEST_F(TypedTextOnPaper, ASmartBlockAndTheReportOnOnePageAgree)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    PriceThePanelUpgrade(450);
    const ReportSeen seen = ReportSavedAndSent(
        [](frmReports *reports) { TypeTheTax(reports, QStringLiteral("Ohio"), QStringLiteral("7.25")); }, out(),
        QStringLiteral("agree.csv"), true, QStringLiteral("Report"));
    ASSERT_TRUE(seen.sent) << seen.titles.join(QLatin1Char('|')).toStdString();

    const QString folder = InstallUserSmartBlock(QStringLiteral("Sales Tax"), R"({"Description": "Sales Tax", "Items": [
        {"Rect": [0, 0, 4, 1.2], "Width": 0.02, "Fill": 255},
        {"Text": "Taxable:", "At": [0.15, 0.8], "Height": 0.11},
        {"TextBox": [1.5, 0.7, 2.3, 0.26], "Text": "$0.00", "Height": 0.12, "Id": 1, "Tab": 1, "Entry": 2,
         "Decimals": 2, "Currency": true},
        {"Text": "Sales tax:", "At": [0.15, 0.3], "Height": 0.11},
        {"TextBox": [1.5, 0.2, 2.3, 0.26], "Text": "", "Height": 0.12, "Id": 2, "Calc": 3, "Sources": "1,7.25",
         "Decimals": 2, "Currency": true}]})");
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(ShowTheInvoices());

    // Inserted, moved to the middle of page 1 clear of the report, and 450 typed into it.
    const PageRect page = PageOne(3);
    QString blockTax;
    const SmartBlockEdit edit = EditInsertedSmartBlock(
        folder, QStringLiteral("Sales Tax"), 1,
        [](frmBuildingBlockTextInput *dialog) {
            QLineEdit *box = dialog->NumberBox();
            EXPECT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
            TypeWhereTheFocusIs(QStringLiteral("450"));
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        },
        [&](frmBuildingBlockItemEditor *editor) { blockTax = BoxText(editor, 2); },
        [&](const vd::EntityPtr &block) {
            const vd::Pt from = block->bbox().center(), to{(page.MinX + page.MaxX) / 2, (page.MinY + page.MaxY) / 2};
            DragOnView(from, {{(from.x + to.x) / 2, (from.y + to.y) / 2}, to}, [&] {
                return std::abs(MainDrawing().findByHandle(block->handle())->bbox().center().x - to.x) < 0.1;
            });
        });
    ASSERT_TRUE(edit.typed) << "the amount's text never opened";
    EXPECT_EQ(blockTax, QStringLiteral("$32.63"));

    const auto words = Words(ExportPageOne(3, QStringLiteral("Agree")));
    QStringList all;
    for (const auto &w : words)
        all << w.first;
    const QString paper = all.join(QLatin1Char(' '));
    EXPECT_TRUE(paper.contains(QLatin1String("Ohio Tax @ 7.25%: $32.63"))) << paper.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("$32.63")), 2) << "the report's tax and the block's: " << paper.toStdString();
    EXPECT_FALSE(paper.contains(QLatin1String("$32.62"))) << paper.toStdString();
}

// A smart block of the user's own whose amount boxes were drawn narrower than their amounts:
// the amount typed and the total reckoned show whole on paper, their boxes grown to the left,
// not "$2,471." for $2,471.75.
TEST_F(TypedTextOnPaper, ASmartBlocksAmountsShowWholeInNarrowBoxes)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const QString folder = InstallUserSmartBlock(QStringLiteral("Narrow"), R"({"Description": "Narrow", "Items": [
            {"Rect": [0, 0, 4, 1.2], "Width": 0.02, "Fill": 255},
            {"Text": "Labor:", "At": [0.15, 0.8], "Height": 0.11},
            {"TextBox": [2.6, 0.7, 0.4, 0.26], "Text": "$9.00", "Height": 0.12, "Align": "right", "Id": 1, "Tab": 1,
             "Entry": 2, "Decimals": 2, "Currency": true},
            {"Text": "Total:", "At": [0.15, 0.3], "Height": 0.11},
            {"TextBox": [2.6, 0.2, 0.4, 0.26], "Text": "", "Height": 0.12, "Align": "right", "Id": 2, "Calc": 1,
             "Sources": "1", "Decimals": 2, "Currency": true}]})");
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(ShowTheInvoices());
    const PageRect page = PageOne(3);
    QString amount, total;
    const SmartBlockEdit edit = EditInsertedSmartBlock(
        folder, QStringLiteral("Narrow"), 1,
        [](frmBuildingBlockTextInput *dialog) {
            QLineEdit *box = dialog->NumberBox();
            EXPECT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
            TypeWhereTheFocusIs(QStringLiteral("2471.75"));
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        },
        [&](frmBuildingBlockItemEditor *editor) {
            amount = BoxText(editor, 1);
            total = BoxText(editor, 2);
        },
        [&](const vd::EntityPtr &block) { // moved onto the middle of the page
            const vd::Pt from = block->bbox().center(), to{(page.MinX + page.MaxX) / 2, (page.MinY + page.MaxY) / 2};
            DragOnView(from, {{(from.x + to.x) / 2, (from.y + to.y) / 2}, to}, [&] {
                return std::abs(MainDrawing().findByHandle(block->handle())->bbox().center().x - to.x) < 0.1;
            });
        });
    ASSERT_TRUE(edit.typed) << "the amount's text never opened";
    ASSERT_EQ(amount, QStringLiteral("$2,471.75"));
    ASSERT_EQ(total, QStringLiteral("$2,471.75"));
    const auto words = Words(ExportPageOne(3, QStringLiteral("Narrow")));
    QStringList all;
    for (const auto &w : words)
        all << w.first;
    EXPECT_EQ(all.count(QStringLiteral("$2,471.75")), 2) << "the amount and the total: " << all.join(QLatin1Char(' ')).toStdString();
}

// The smart block editor hands the edited block back through a temporary file: when the
// program's temporary folder cannot be written (the system's own here, which root cannot
// write either), its OK names the folder and the system's reason, and the editor stays open.
TEST_F(TypedTextOnPaper, ASmartBlockThatCannotPassThroughItsTemporaryFileSaysWhereAndWhy)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const QString folder = InstallUserSmartBlock(QStringLiteral("Note"), R"({"Description": "Note", "Items": [
        {"Rect": [0, 0, 3, 0.6], "Width": 0.02, "Fill": 255},
        {"TextBox": [0.2, 0.2, 2.6, 0.26], "Text": "Paid", "Height": 0.12, "Id": 1, "Tab": 1}]})");
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(ShowTheInvoices());
    struct Restore
    {
        QString temp = TempPath;
        ~Restore() { TempPath = temp; }
    } restore;

    // OK at once: after its message the editor is still open, and is left with Cancel.
    int oks = 0;
    const SmartBlockEdit edit = EditInsertedSmartBlock(
        folder, QStringLiteral("Note"), 0, [](frmBuildingBlockTextInput *) { return true; },
        [&](frmBuildingBlockItemEditor *) { ++oks; },
        [](const vd::EntityPtr &block) {
            DragOnView(block->bbox().center(), {}); // a click picks it
            TempPath = QStringLiteral("/sys");
        });
    const QStringList &messages = edit.messages;
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(edit.cancelled) << "the editor stayed open after the message";
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Smart Block Editor: The edited smart block could not be written to a "
                                                      "temporary file:")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\nFolder: /sys\nReason: ")) && messages[0].endsWith(QStringLiteral("Permission denied")))
        << messages[0].toStdString();
}
