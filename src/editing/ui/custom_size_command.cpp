/*
 * Turns the properties window's value and preset button tags into calls of CustomeSizeProcedure,
 * and gives that procedure its screen services: redraw, message box and busy cursor. A tag whose
 * command does not parse as a number is logged and the press ignored.
 */
#include "editing/ui/custom_size_command.h"

#include "editing/model/custom_size.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QGuiApplication>

#include <optional>

namespace {
// "command,value" of a preset button; the value is missing when the tag has none.
void RunPreset(const QString &tag, long subCommand)
{
    bool okCommand = false;
    // The command is field 1 and the value field 2. The tag "12,3.5" gives command 12 and value
    // 3.5, while "12" alone passes no value.
    const long command = GetDelimitedField(tag, 1, QStringLiteral(",")).trimmed().toLong(&okCommand);
    if (!okCommand) {
        LogLine(QStringLiteral("Custom size button without a command: ") + tag);
        return;
    }
    bool okValue = false;
    const double value = GetDelimitedField(tag, 2, QStringLiteral(",")).trimmed().toDouble(&okValue);
    CustomeSizeProcedure(command, subCommand, okValue ? std::optional<double>(value) : std::nullopt);
}
} // namespace

void ctcmdPropertiesLabelButton(const QString &tag, int index)
{
    bool ok = false;
    const long command = tag.trimmed().toLong(&ok);
    if (!ok) {
        LogLine(QStringLiteral("Custom size button without a command: ") + tag);
        return;
    }
    CustomeSizeProcedure(command, index);
    RestoreDrawingFocus();
}

void ctcmdPropertiesLabelButtonExtra0(const QString &tag) { RunPreset(tag, 0); }
void ctcmdPropertiesLabelButtonExtra1(const QString &tag) { RunPreset(tag, 1); }

void InstallCustomSizeCommand()
{
    CustomSizeServices.Redraw = [] { RedrawMainDrawing(); };
    CustomSizeServices.ShowMessage = [](const QString &prompt, bool warning, const QString &title) {
        ShowMessageBox(prompt, MsgOkOnly | (warning ? MsgExclamation : MsgInformation), title);
    };
    CustomSizeServices.SetBusyCursor = [](bool busy) {
        // Override cursors stack, so each true must be matched by a false to bring the normal
        // cursor back.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
}
