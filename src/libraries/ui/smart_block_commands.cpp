#include "libraries/ui/smart_block_commands.h"
#include "shell/dialogs/value_box.h"

#include "document/model/main_drawing.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/frm_smart_block_text.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QCursor>

#include <algorithm>
#include <memory>
#include <cmath>

namespace {

const QString NumberCharacters = QStringLiteral("0123456789.-");
constexpr long NumberLimit = 99999;
// Decimals a shown value keeps at most (FormatSmartBlockValue).
constexpr long MostDecimals = 10;

bool IsNumberEntry(const vd::Entity &primary)
{
    const long kind = std::lround(LeadingNumber(TextBoxUrlField(primary, SmartBlockEntryKindField).trimmed()));
    return kind == 1 || kind == 2;
}

// The decimals of a number entry: those it shows its number with, which are all it takes.
int EntryDecimals(const vd::Entity &primary)
{
    const long decimals = std::lround(LeadingNumber(TextBoxUrlField(primary, SmartBlockDecimalsField).trimmed()));
    return int(std::clamp(decimals, 0L, MostDecimals));
}

// Why a number entry refuses the text, with the title of its message; none when the text is
// taken. A blank text empties the box.
std::optional<QString> NumberTextRefusal(const QString &text, int decimals, QString &title)
{
    title = QStringLiteral("Valid Numbers");
    const double value = LeadingNumber(text);
    if (value > NumberLimit || value < -NumberLimit)
        return QStringLiteral("Number and currency values must be within the range of ") + QString::number(NumberLimit)
               + QStringLiteral(" to ") + QString::number(-NumberLimit) + QStringLiteral(".");
    for (const QChar c : text) {
        if (!NumberCharacters.contains(c)) {
            title = QStringLiteral("Invalid Charaters");
            return QStringLiteral("The text being entered contains invalid characters. Valid characters are '")
                   + NumberCharacters + QStringLiteral("'.");
        }
    }
    // Only the right characters, yet no number ("-", "2321.2400.5" kept from an earlier version),
    // which the totals would read by its leading digits; or more decimals than the box shows,
    // which it would round away.
    QString problem;
    if (!text.trimmed().isEmpty() && !TypedNumber(text, QStringLiteral("number"), &problem, decimals)) {
        const QString kind = decimals == 0 ? QStringLiteral(" Type a whole number from ") : QStringLiteral(" Type a number from ");
        const QString places = decimals == 0 ? QString()
                               : decimals == 1 ? QStringLiteral(" with at most 1 decimal place")
                                               : QStringLiteral(" with at most %1 decimal places").arg(decimals);
        return problem + kind + QString::number(-NumberLimit) + QStringLiteral(" to ") + QString::number(NumberLimit) + places
               + QStringLiteral(", or leave the box blank.");
    }
    return std::nullopt;
}

// A number typed into a number or currency entry shows as a calculated box shows its value:
// thousands grouped, the box's decimals (no more were taken), "$" in front when the box has
// the currency flag.
QString ShownAsCalculated(const vd::Entity &primary, const QString &typed)
{
    const std::optional<Decimal> value = Decimal::FromText(typed.trimmed());
    if (!value)
        return typed; // blank
    const bool currency = LeadingNumber(TextBoxUrlField(primary, SmartBlockCurrencyField).trimmed()) != 0;
    return FormatSmartBlockValue(*value, EntryDecimals(primary), currency);
}

vd::Document &ScratchDrawing()
{
    static vd::Document scratch;
    return scratch;
}

} // namespace

SmartBlockEditServicesT SmartBlockEditServices;

SmartBlockEditServicesT::SmartBlockEditServicesT()
{
    SetKeyboardHooks = [](bool) {};
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    RunTextDialog = [](frmBuildingBlockTextInput &dialog) { dialog.exec(); };
    Redraw = [] {};
}

void ResetSmartBlockEditServices() { SmartBlockEditServices = SmartBlockEditServicesT(); }

long EditSmartBlockTextBox(vd::Document &drawing, const vd::EntityPtr &box)
{
    const auto primary = vd::entityCast<vd::TextEnt>(ResolveTextBoxPrimary(drawing, box));
    if (!primary || TextBoxRoleOf(*primary) != TextBoxPrimary)
        return 0;
    LogLine(QStringLiteral("Edit Smart Block Text Box"));
    SmartBlockEditServices.SetKeyboardHooks(false);
    struct HooksBack
    {
        ~HooksBack() { SmartBlockEditServices.SetKeyboardHooks(true); }
    } hooksBack;

    const long calcKind = std::lround(LeadingNumber(TextBoxUrlField(*primary, SmartBlockCalcKindField).trimmed()));
    if (calcKind != 0) {
        const QString sources = TextBoxUrlField(*primary, SmartBlockSourcesField);
        const qsizetype count = sources.isEmpty() ? 0 : sources.split(QLatin1Char(',')).size();
        const QString prompt =
            count <= 1 ? QStringLiteral("This textbox is locked. The value is calculated from 1 other text box. You "
                                        "cannot edit the text in this box.")
                       : QStringLiteral("This textbox is locked. The value is calculated from ") + QString::number(count)
                             + QStringLiteral(" other text boxes. You cannot edit the text in this box.");
        SmartBlockEditServices.ShowMessage(prompt, MsgInformation, QStringLiteral("Textbox Is Locked"));
        return 0;
    }

    const QString before = TextBoxUrlField(*primary, TextBoxTextField);
    const int justifyBefore = primary->horJustify();
    const bool numbersOnly = IsNumberEntry(*primary);
    // A number entry offers its number without the "$" and commas it shows, as it takes it.
    const QString offered = numbersOnly ? FilterCharacters(before, 1, QStringLiteral("$,")) : before;
    for (;;) {
        frmBuildingBlockTextInput dialog(QApplication::activeWindow());
        // A number takes one line of the value box every number of the program is typed into.
        dialog.Setup(QStringLiteral("Edit Text"), 9000, QString(), offered, 0, numbersOnly ? 1 : 5, 0, QString(), 0, 0,
                     false, 0, justifyBefore);
        if (numbersOnly) {
            dialog.TakeNumbers(-NumberLimit, NumberLimit, EntryDecimals(*primary));
            // The box takes the number typed or refuses it, however it is left.
            QLineEdit *box = dialog.NumberBox();
            auto title = std::make_shared<QString>();
            SetValueBoxRule(box, {QString(),
                                  [box, title, decimals = EntryDecimals(*primary)] {
                                      return NumberTextRefusal(box->text(), decimals, *title);
                                  },
                                  [title](const QString &message, const QString &) {
                                      SmartBlockEditServices.ShowMessage(message, MsgInformation, *title);
                                  },
                                  {dialog.Command1(1)}});
        }
        SmartBlockEditServices.RunTextDialog(dialog);
        // Only OK gives a text: its box took the number typed or refused it.
        if (dialog.PRV_Canceled != 0 || dialog.result() != QDialog::Accepted)
            return 0;
        QString text = dialog.PRV_ReturnValue;
        QString title;
        if (numbersOnly && NumberTextRefusal(text, EntryDecimals(*primary), title))
            continue; // the box took it, so this is never met
        if (numbersOnly)
            text = ShownAsCalculated(*primary, text);
        primary->setHorJustify(int(dialog.PRV_ReturnJustify));
        // An amount is never cut: a box of one line too narrow for it grows.
        if (numbersOnly)
            ChangeTextBoxText(drawing, primary, text);
        else
            SetTextBoxText(primary, text);
        primary->update();
        UpdateTextBox(drawing, primary, false);
        RecalculateSmartBlock(drawing);
        SmartBlockEditServices.Redraw();
        // A new justification is a change to keep as much as a new text.
        return text != before || primary->horJustify() != justifyBefore ? -1 : 0;
    }
}

void InstallSmartBlockServices()
{
    SmartBlockFileServices.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    SmartBlockFileServices.SetBusyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    CommandServices.LoadSmartBlockFile = [](long category, long subCategory, const QString &layer,
                                            const QString &nodeText) {
        QString fullPath;
        return LoadSmartBlockFile(MainDrawing(), ScratchDrawing(), QStringLiteral("Insert A Smart Block"),
                                  SmartBlockPath, SmartBlockFileName, layer, category, subCategory, nodeText, true,
                                  true, fullPath, true);
    };
}
