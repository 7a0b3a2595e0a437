/*
 * Builds the two circuit sections of the properties pane and fills them through
 * RunSectionProtocol: the circuit totals, with an add button, and one circuit's information, with
 * seven command buttons and a filter box. Each section is made on first use in the pane's stack by
 * PropertiesCircuitGeneral or PropertiesCircuitInfo and held in a QPointer, so a destroyed
 * section, or a new stack, leads to a fresh one. Button clicks go to the plan's circuit commands
 * and then hand the focus back to the drawing. InstallCircuitSections registers the hide routines
 * and routes the commands' read-outs of total, name and ID into the labels. A StackWidthFollower
 * keeps each section as wide as its stack, and CircuitInfoSection lays out its buttons on every
 * resize.
 */
#include "properties/ui/section_circuit.h"
#include "properties/ui/section_widgets.h"

#include "document/model/version_info.h"
#include "plan/ui/circuit_commands.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_library.h"
#include "properties/ui/section_ruler.h"
#include "shell/core/log.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/main_setup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// QPointer turns null when the section widget is deleted, which is how the getters below know to
// make the section again.
QPointer<CircuitGeneralSection> GeneralSection;
QPointer<CircuitInfoSection> InfoSection;

// Each fill picks one of these heights, depending on whether the section's buttons are shown.
constexpr int GeneralHeightWithAdd = 95;
constexpr int GeneralHeight = 70;
constexpr int InfoHeightWithCommands = 310;
constexpr int InfoHeight = 157;

// Rows of the circuit information: caption left, value beside it.
constexpr int CaptionLeft = 20;
// Values stand in a column at x 172, and their captions at x 20.
constexpr int ValueLeft = 172;
// Buttons start at y 126, one row every 21 pixels and 20 pixels high, leaving a 1-pixel gap
// between rows.
constexpr int ButtonTop = 126;
// Row r shows button ButtonRows[r], so button 6, "Change The Circuit ID...", stands second, at y
// 147.
constexpr int ButtonStep = 21;
// The order the buttons stand in, top to bottom (by their index).
constexpr std::array<int, 7> ButtonRows = {0, 6, 2, 3, 1, 4, 5};


// Strong focus lets the buttons take the focus by both tab and click.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Keeps a section as wide as its stack.
class StackWidthFollower : public QObject
{
public:
    // The follower is a QObject child of the section, so it is deleted along with it. It filters
    // the stack's events and matches the stack's width at once.
    StackWidthFollower(PropertiesSection &section, QWidget &stack) : QObject(&section), m_section(section)
    {
        stack.installEventFilter(this);
        m_section.resize(stack.width(), m_section.height());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only resizes matter. Returning false lets the stack handle the event as usual.
        if (event->type() == QEvent::Resize)
            m_section.resize(static_cast<QWidget *>(watched)->width(), m_section.height());
        return false;
    }

private:
    PropertiesSection &m_section;
};

// Empty while the info section does not exist, so the commands then get no filter.
QString FilterText() { return InfoSection ? InfoSection->txtPropertiesCircuitInfoFilterText->text() : QString(); }
} // namespace

// A section with no parent widget gets no follower and keeps the width it has.
void KeepSectionAtStackWidth(PropertiesSection &section)
{
    if (QWidget *stack = section.parentWidget())
        new StackWidthFollower(section, *stack);
}

// ---------------------------------------------------------------------------------------

CircuitGeneralSection::CircuitGeneralSection(QWidget *stack)
    : PropertiesSection(QStringLiteral("picPropertiesGeneral_11"), stack)
{
    // Index 2 is the bold heading. Labels 0 and 1 both start at (20, 34), and PlaceCount moves the
    // count beside the caption once their texts are set.
    lblPropertiesCircuitTotal[2] =
        MakeLabel(this, QStringLiteral("lblPropertiesCircuitTotal_2"), QStringLiteral("Circuit Information:"), 8, 8, true);
    lblPropertiesCircuitTotal[0] = MakeLabel(this, QStringLiteral("lblPropertiesCircuitTotal_0"), QString(), CaptionLeft, 34);
    lblPropertiesCircuitTotal[1] = MakeLabel(this, QStringLiteral("lblPropertiesCircuitTotal_1"), QStringLiteral("0"), CaptionLeft, 34);
    ctcmdPropertiesAddCircuit =
        MakeButton(this, QStringLiteral("ctcmdPropertiesAddCircuit"), QStringLiteral("Add A New Circuit..."));
    ctcmdPropertiesAddCircuit->setGeometry(CaptionLeft, 62, 190, 24);
    // With the section as the context object, the connection ends when the section is destroyed.
    connect(ctcmdPropertiesAddCircuit, &QPushButton::clicked, this, [] {
        ctcmdPropertiesAddCircuit_Click();
        RestoreDrawingFocus();
    });
    // Starts at the height with the add button; SetupPropertiesCircuitGeneral sets the height
    // again on each fill.
    resize(width(), GeneralHeightWithAdd);
    KeepSectionAtStackWidth(*this);
}

// Must run after either label's text changes. adjustSize fits both labels to their texts; for
// example, a caption at x 20 and 110 pixels wide puts the count at x 140.
void CircuitGeneralSection::PlaceCount()
{
    QLabel *caption = lblPropertiesCircuitTotal[0];
    caption->adjustSize();
    lblPropertiesCircuitTotal[1]->adjustSize();
    lblPropertiesCircuitTotal[1]->move(caption->x() + caption->width() + 10, caption->y());
}

CircuitInfoSection::CircuitInfoSection(QWidget *stack) : PropertiesSection(QStringLiteral("picPropertiesGeneral_10"), stack)
{
    // Stores the label at index i and names it with the same index, so the object names match the
    // array slots.
    auto label = [this](int i, const QString &text, int x, int y, bool bold = false) {
        lblPropertiesCircuitInfo[size_t(i)] =
            MakeLabel(this, QStringLiteral("lblPropertiesCircuitInfo_%1").arg(i), text, x, y, bold);
    };
    // Captions pair with values as 1/2 name, 8/7 number, 3/4 wires and 5/6 symbols; 9 is the
    // heading and 0 the filter hint.
    label(9, QStringLiteral("Circuit Information:"), 8, 8, true);
    label(1, QStringLiteral("Circuit Name:"), CaptionLeft, 34);
    label(2, QString(), ValueLeft, 34);
    label(8, QStringLiteral("Circuit Number:"), CaptionLeft, 58);
    label(7, QString(), ValueLeft, 58);
    label(3, QStringLiteral("Total Wires In Circuit:"), CaptionLeft, 82);
    label(4, QStringLiteral("0"), ValueLeft, 82);
    label(5, QStringLiteral("Total Symbols In Circuit:"), CaptionLeft, 106);
    label(6, QStringLiteral("0"), ValueLeft, 106);

    // Caption i belongs to command index i passed to ctcmdPropertiesCircuitInfo_Click; where each
    // button stands on screen comes from ButtonRows.
    static const char *const captions[7] = {"Change The Circuit Name...",
                                            "Highlight The Entire Circuit",
                                            "Duplicate This Circuit...",
                                            "Delete This Circuit...",
                                            "Highlight The Symbols On This Circuit",
                                            "Highlight The Textboxes On This Circuit",
                                            "Change The Circuit ID..."};
    for (int i = 0; i < 7; ++i) {
        QPushButton *b = MakeButton(this, QStringLiteral("ctcmdPropertiesCircuitInfo_%1").arg(i), QString::fromLatin1(captions[i]));
        ctcmdPropertiesCircuitInfo[size_t(i)] = b;
        // i is captured by value, and the filter text is read at click time, not at build time.
        connect(b, &QPushButton::clicked, this, [i] {
            ctcmdPropertiesCircuitInfo_Click(i, FilterText());
            RestoreDrawingFocus();
        });
    }
    txtPropertiesCircuitInfoFilterText = new QLineEdit(this);
    txtPropertiesCircuitInfoFilterText->setObjectName(QStringLiteral("txtPropertiesCircuitInfoFilterText"));
    txtPropertiesCircuitInfoFilterText->setMaxLength(10);
    // The section filters the box's keys so that Enter runs the text-box highlight.
    txtPropertiesCircuitInfoFilterText->installEventFilter(this);
    // Its text is selected with the focus, at once: a later selection would swallow the
    // first key typed.
    MakeValueBox(txtPropertiesCircuitInfoFilterText);
    // Placed at the origin here; resizeEvent moves it beside the filter box.
    label(0, QStringLiteral("(Optional Filtering Text)"), 0, 0);
    resize(width(), InfoHeightWithCommands);
    KeepSectionAtStackWidth(*this);
}

void CircuitInfoSection::resizeEvent(QResizeEvent *event)
{
    PropertiesSection::resizeEvent(event);
    // Buttons span the section less 20 pixels on each side, but are at least 120 wide; a width of
    // 300 gives 260.
    const int buttonWidth = std::max(width() - 2 * CaptionLeft, 120);
    for (size_t row = 0; row < ButtonRows.size(); ++row)
        ctcmdPropertiesCircuitInfo[size_t(ButtonRows[row])]->setGeometry(CaptionLeft, ButtonTop + int(row) * ButtonStep,
                                                                         buttonWidth, ButtonStep - 1);
    // 126 + 7 × 21 + 2 = 275, so the 20-pixel box ends at 295, inside the 310-pixel height.
    const int filterTop = ButtonTop + int(ButtonRows.size()) * ButtonStep + 2;
    txtPropertiesCircuitInfoFilterText->setGeometry(CaptionLeft, filterTop, 90, 20);
    // The hint starts 6 pixels past the 90-pixel box and 2 lower, to line up with its text.
    lblPropertiesCircuitInfo[0]->move(CaptionLeft + 96, filterTop + 2);
    // The values reach to the section's edge: counts of two or more digits show whole, long
    // names and ID texts are cut there rather than widening it.
    for (int i : {2, 4, 6, 7})
        lblPropertiesCircuitInfo[size_t(i)]->setFixedWidth(std::max(width() - ValueLeft - 6, 20));
}

bool CircuitInfoSection::eventFilter(QObject *watched, QEvent *event)
{
    // Return and Enter are consumed, so the line edit never sees them; all other events go to the
    // base filter.
    if (watched == txtPropertiesCircuitInfoFilterText) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                txtPropertiesCircuitInfoFilterText_Enter();
                return true;
            }
        }
    }
    return PropertiesSection::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------

CircuitGeneralSection *PropertiesCircuitGeneral()
{
    // Without a pane there is nothing to parent to, so callers must check for nullptr.
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return nullptr;
    // A section whose parent is not the current stack is replaced by a new one in the current
    // stack.
    if (!GeneralSection || GeneralSection->parentWidget() != pane->Stack())
        GeneralSection = new CircuitGeneralSection(pane->Stack());
    return GeneralSection;
}

CircuitInfoSection *PropertiesCircuitInfo()
{
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return nullptr;
    if (!InfoSection || InfoSection->parentWidget() != pane->Stack())
        InfoSection = new CircuitInfoSection(pane->Stack());
    return InfoSection;
}

long SetupPropertiesCircuitGeneral(long mode, const QString &caption, long circuitCount, bool visible,
                                   std::optional<int> left, std::optional<int> top, bool addVisible)
{
    // Any mode other than hide or 1 returns 0 before the section is even made.
    if (mode != SectionHide && mode != 1)
        return 0;
    CircuitGeneralSection *s = PropertiesCircuitGeneral();
    if (!s)
        return 0;
    // The tag text is always "1", whatever mode reached here.
    SectionCall call{mode, visible, left, top};
    call.TagText = QStringLiteral("1");
    // The caption is captured by reference, so this fill holds only for the length of this call.
    call.Fill = [s, &caption, circuitCount, addVisible](long) {
        s->lblPropertiesCircuitTotal[0]->setText(caption);
        s->lblPropertiesCircuitTotal[1]->setText(QString::number(circuitCount));
        s->PlaceCount();
        // 95 pixels with the add button, 70 without it.
        s->resize(s->width(), addVisible ? GeneralHeightWithAdd : GeneralHeight);
        s->ctcmdPropertiesAddCircuit->setVisible(addVisible);
    };
    return RunSectionProtocol(*s, call);
}

long SetupPropertiesCircuitInfo(long mode, const QString &circuitName, const QString &idText, long wireCount,
                                long symbolCount, bool visible, std::optional<int> left, std::optional<int> top,
                                bool shown, long locked)
{
    // Unlike the totals, the section is made for every mode, including modes that only hide or
    // show it.
    CircuitInfoSection *s = PropertiesCircuitInfo();
    if (!s)
        return 0;
    // Hide and show pass only the mode, so the labels keep their last texts.
    if (mode == SectionHide || mode == SectionShow)
        return RunSectionProtocol(*s, {mode});
    // -2 and -3 fill and place like any other mode here.
    const bool commands = ProjectEditingAllowed() && shown && locked != 1;
    // The command decision is made once per call: a locked value of 2 still shows the commands,
    // and only 1 hides them.
    const auto fill = [&](long) {
        s->lblPropertiesCircuitInfo[2]->setText(circuitName.trimmed());
        const QString id = idText.trimmed();
        // An empty or all-space ID shows the placeholder, the same rule the ShowCircuitId read-out
        // uses.
        s->lblPropertiesCircuitInfo[7]->setText(id.isEmpty() ? QStringLiteral("<No ID Specified>") : id);
        s->lblPropertiesCircuitInfo[4]->setText(QString::number(wireCount));
        s->lblPropertiesCircuitInfo[6]->setText(QString::number(symbolCount));
        for (QPushButton *b : s->ctcmdPropertiesCircuitInfo)
            b->setVisible(commands);
        s->txtPropertiesCircuitInfoFilterText->setVisible(commands);
        s->lblPropertiesCircuitInfo[0]->setVisible(commands);
        s->resize(s->width(), commands ? InfoHeightWithCommands : InfoHeight);
    };
    // The protocol always gets mode 1, so modes such as -2 or -3 fill and place the section; the
    // caller's mode survives only in the tag, for example "-2".
    SectionCall call{1, visible, left, top};
    call.TagText = QString::number(mode);
    call.Fill = fill;
    return RunSectionProtocol(*s, call);
}

void txtPropertiesCircuitInfoFilterText_Enter()
{
    // Blank or whitespace-only text does nothing at all, leaving the focus where it is.
    const QString text = FilterText();
    if (text.trimmed().isEmpty())
        return;
    // Command 5 is "Highlight The Textboxes On This Circuit".
    ctcmdPropertiesCircuitInfo_Click(5, text);
    // Text boxes found are selected (the pane shows them) and the keys go to the drawing;
    // none found leaves the filter, selected, to be typed again.
    QLineEdit *box = InfoSection ? InfoSection->txtPropertiesCircuitInfoFilterText : nullptr;
    // Whether the box is still visible after the command decides where the focus goes.
    if (box && box->isVisible()) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    } else {
        RestoreDrawingFocus();
    }
}

void InstallCircuitSections()
{
    // The hide routines pass SectionHide with empty values; under mode 0 the fills never read
    // them.
    RegisterPropertiesSection(QStringLiteral("Circuit General"),
                              [] { SetupPropertiesCircuitGeneral(SectionHide, QString(), 0, false); });
    RegisterPropertiesSection(QStringLiteral("Circuit Info"),
                              [] { SetupPropertiesCircuitInfo(SectionHide, QString(), QString(), 0, 0, false); });

    // The getters may return nullptr without a pane. PlaceCount runs after the new text so the
    // count stays 10 pixels beside the caption.
    CircuitCommandServices.ShowCircuitTotal = [](long count) {
        if (CircuitGeneralSection *s = PropertiesCircuitGeneral()) {
            s->lblPropertiesCircuitTotal[1]->setText(QString::number(count));
            s->PlaceCount();
        }
    };
    CircuitCommandServices.ShowCircuitName = [](const QString &name) {
        if (CircuitInfoSection *s = PropertiesCircuitInfo())
            s->lblPropertiesCircuitInfo[2]->setText(name.trimmed());
    };
    CircuitCommandServices.ShowCircuitId = [](const QString &id) {
        if (CircuitInfoSection *s = PropertiesCircuitInfo())
            s->lblPropertiesCircuitInfo[7]->setText(id.trimmed().isEmpty() ? QStringLiteral("<No ID Specified>") : id.trimmed());
    };
}

void InstallPlanSections()
{
    // Circuit sections first, then the library and ruler sections.
    InstallCircuitSections();
    InstallLibrarySections();
    InstallRulerSections();
}
