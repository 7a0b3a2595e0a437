/*
 * Asks for a new circuit's name and lets the user pick or type a library organizer from an
 * editable combo that lists the category's organizers. The organizer list, the organizer lookup
 * and the Library Organizer window all come through the NewCircuitServices hook table, so the
 * dialog works with whatever the libraries install there. The caller runs Setup, which stores the
 * category, colours the combo and fills it, then shows the dialog modally and reads the PRV_
 * results. OK is enabled only while both the name and the combo text are non-empty after trimming,
 * and characters a name may not hold are stripped as they are typed.
 */
#include "plan/ui/frm_new_circuit.h"

#include "document/model/category_layers.h"
#include "document/model/project_services.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

QString GETCIRCUITNAMEINVALIDCHARACTERS()
{
    return QStringLiteral(",") + QChar(1) + QChar(127) + QChar(255);
}

namespace {
// The organizers of a category into the combo, sorted by name (letter case ignored), each row
// with its record number and code string, as the libraries' own organizer lists fill them.
ErrorInfo FillOrganizerCombo(long mainCategory, long subCategory, QComboBox *combo)
{
    // The combo is emptied first, so when no ReadOrganizers hook is installed the dialog shows an
    // empty list rather than stale rows.
    combo->clear();
    ErrorInfo error;
    if (!NewCircuitServices.ReadOrganizers)
        return error;
    for (const auto &[name, codes] : NewCircuitServices.ReadOrganizers(mainCategory, subCategory, error)) {
        int row = 0;
        // This is an insertion sort: the new name goes after every row that compares less or
        // equal, ignoring case, so equal names keep file order. For example, reading "beta",
        // "Alpha", "alpha" gives the rows Alpha, alpha, beta.
        while (row < combo->count() && QString::compare(combo->itemText(row), name, Qt::CaseInsensitive) <= 0)
            ++row;
        combo->insertItem(row, name);
        // Only the code string is stored on the row, under UserRole+2.
        combo->setItemData(row, codes, Qt::UserRole + 2);
    }
    return error;
}
} // namespace

NewCircuitServiceTable NewCircuitServices;

// Only ShowLibraryManager gets a default. ReadOrganizers and FindOrganizerCodes stay empty, and
// the dialog's null checks then treat the result as "no organizers".
NewCircuitServiceTable::NewCircuitServiceTable()
{
    ShowLibraryManager = UnwiredDefault([](long mainCategory, long subCategory, QWidget *) {
        UnwiredHook(QStringLiteral("frmLibraryManager.Setup (%1, %2)").arg(mainCategory).arg(subCategory));
    });
}

// This replaces the whole table, dropping every hook installed since start-up.
void ResetNewCircuitServices() { NewCircuitServices = NewCircuitServiceTable(); }

frmNewCircuit::frmNewCircuit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewCircuit"));
    setWindowTitle(QStringLiteral("Add A New Circuit"));
    setModal(true);
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ToQColor(ColorTable[0]));
    panel->setPalette(pal);
    auto *form = new QVBoxLayout(panel);
    auto *label0 = new QLabel(QStringLiteral("Enter A Name For This Circuit"), panel);
    label0->setObjectName(QStringLiteral("Label1_0"));
    form->addWidget(label0);
    m_name = new QLineEdit(panel);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setMinimumWidth(300);
    // The length cap applies to typing and pasting; the invalid-character filter below runs
    // separately.
    m_name->setMaxLength(CircuitNameLength);
    m_name->installEventFilter(this);
    form->addWidget(m_name);
    form->addSpacing(8);
    auto *label1 = new QLabel(QStringLiteral("Select The Libraries For This Circuit"), panel);
    label1->setObjectName(QStringLiteral("Label1_1"));
    form->addWidget(label1);
    auto *row = new QHBoxLayout;
    m_combo = new QComboBox(panel);
    m_combo->setObjectName(QStringLiteral("ctCombo1_0"));
    // With NoInsert, typed text never becomes a new row, so the combo's text can name an organizer
    // that is not listed.
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->installEventFilter(this);
    QFont comboFont(QStringLiteral("Microsoft Sans Serif"), 10);
    m_combo->setFont(comboFont);
    row->addWidget(m_combo, 1);
    m_organizer = new QPushButton(QStringLiteral("Library Organizer..."), panel);
    m_organizer->setObjectName(QStringLiteral("ctCommand1"));
    // Auto-default is off on every button, so Enter is not taken by a default button; the event
    // filter decides what Enter does.
    m_organizer->setAutoDefault(false);
    SetButtonTextColour(m_organizer, ToQColor(ColorTable[12]));
    row->addWidget(m_organizer);
    form->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char *captions[2] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        m_command[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_command[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_command[i]->setAutoDefault(false);
        buttons->addWidget(m_command[i]);
    }
    // OK starts disabled; CheckOk turns it on once both fields have text.
    m_command[0]->setEnabled(false);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(panel);
    outer->addLayout(buttons);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString clean = text;
        const QString invalid = GETCIRCUITNAMEINVALIDCHARACTERS();
        clean.removeIf([&invalid](QChar c) { return invalid.contains(c); });
        if (clean != text) {
            // This moves the cursor back by the number of removed characters. For example, typing
            // a comma in "ab" gives "ab,", cursor 3; the clean text is "ab", so the cursor goes to
            // 3 - 1 = 2.
            const int pos = m_name->cursorPosition() - int(text.size() - clean.size());
            m_name->setText(clean);
            m_name->setCursorPosition(std::max(0, pos));
        }
        CheckOk();
    });
    connect(m_combo, &QComboBox::editTextChanged, this, [this] { CheckOk(); });
    connect(m_combo, &QComboBox::activated, this, [this] { CheckOk(); });
    connect(m_organizer, &QPushButton::clicked, this, [this] { LibraryOrganizerClicked(); });
    connect(m_command[0], &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(m_command[1], &QPushButton::clicked, this, [this] { reject(); });
}

void frmNewCircuit::Setup(long mainCategory, long subCategory)
{
    PRV_MainCat = mainCategory;
    PRV_SubCat = subCategory;
    QPalette pal = m_combo->palette();
    // 31 back, 32 frame, 33 alternate rows, 34 text; the selected row keeps the system's look.
    pal.setColor(QPalette::Base, ToQColor(ColorTable[31]));
    pal.setColor(QPalette::Window, ToQColor(ColorTable[32]));
    pal.setColor(QPalette::AlternateBase, ToQColor(ColorTable[33]));
    pal.setColor(QPalette::Text, ToQColor(ColorTable[34]));
    m_combo->setPalette(pal);
    // Filling happens after the categories are stored, because FillOrganizers reads PRV_MainCat
    // and PRV_SubCat.
    FillOrganizers();
}

void frmNewCircuit::FillOrganizers()
{
    // The typed text is saved before refilling, because clearing the combo would lose it.
    const QString typed = m_combo->currentText();
    FillOrganizerCombo(PRV_MainCat, PRV_SubCat, m_combo);
    // Index -1 stops the refill from selecting the first row and replacing what the user typed.
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(typed);
    CheckOk();
}

void frmNewCircuit::CheckOk()
{
    m_command[0]->setEnabled(!m_name->text().trimmed().isEmpty() && !m_combo->currentText().trimmed().isEmpty());
}

void frmNewCircuit::ClearName()
{
    m_name->clear();
    PRV_Canceled = false;
    CheckOk();
}

void frmNewCircuit::LibraryOrganizerClicked()
{
    if (NewCircuitServices.ShowLibraryManager)
        NewCircuitServices.ShowLibraryManager(PRV_MainCat, PRV_SubCat, this);
    CheckOk();
    // After the modal Library Organizer closes, the list is reread, since organizers may have been
    // added or renamed. The project's own organizer lists are refreshed after that.
    FillOrganizers();
    if (ProjectServices.FillLibraryOrganizerLists)
        ProjectServices.FillLibraryOrganizerLists();
}

void frmNewCircuit::OkClicked()
{
    // This guard covers direct calls; the Enter path already clicks only an enabled button.
    if (!m_command[0]->isEnabled())
        return;
    PRV_ReturnCircuitName = m_name->text();
    PRV_ReturnLibraryOrganizerCodeString.clear();
    const QString organizer = m_combo->currentText().trimmed();
    if (!organizer.isEmpty()) {
        ErrorInfo error;
        // The return value decides the outcome. With 0 (not found, or no hook), the code string
        // stays empty and the dialog still accepts. A negative result or an error number shows the
        // message and keeps the dialog open.
        const long n = NewCircuitServices.FindOrganizerCodes
                           ? NewCircuitServices.FindOrganizerCodes(PRV_MainCat, PRV_SubCat, organizer,
                                                                   PRV_ReturnLibraryOrganizerCodeString, error)
                           : 0;
        if (n < 0 || error.Number != 0) {
            ShowMessage(QStringLiteral("The following error has occurred while trying to read the library organizer file:")
                            + QStringLiteral("\n\n") + error.Description + QStringLiteral("."),
                        MsgInformation, QStringLiteral("Library Organizer Error"));
            return;
        }
    }
    PRV_Canceled = false;
    accept();
}

void frmNewCircuit::reject()
{
    // Cancel and Escape both arrive here, so PRV_Canceled is set on either.
    PRV_Canceled = true;
    QDialog::reject();
}

void frmNewCircuit::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar is a cancel as well.
    PRV_Canceled = true;
    QDialog::closeEvent(event);
}

void frmNewCircuit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show, including one after ClearName, puts the cursor in the name field.
    m_name->setFocus();
}

bool frmNewCircuit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_name, &QLineEdit::selectAll);
    if (event->type() == QEvent::KeyPress && (watched == m_name || watched == m_combo)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter clicks OK when it is enabled. Otherwise it moves to the other field, which is
        // presumably the empty one, and the key is consumed either way.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_command[0]->isEnabled())
                m_command[0]->click();
            else if (watched == m_name)
                m_combo->setFocus();
            else
                m_name->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
