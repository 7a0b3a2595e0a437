/*
 * Adds one input-router handler that turns a Return or keypad Enter with no other modifier on an
 * enabled, visible push button into a click. Every other event passes to later handlers.
 */
#include "platform/gui/button_keys.h"

#include "platform/gui/input_router.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

InputVerdict ButtonSees(RoutedInput &input)
{
    if (input.Event->type() != QEvent::KeyPress)
        return InputVerdict::Pass;
    const auto *key = static_cast<const QKeyEvent *>(input.Event);
    // The keypad modifier is masked off so the keypad's Enter counts, while Shift or Ctrl with
    // Enter passes on.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return InputVerdict::Pass;
    auto *button = qobject_cast<QPushButton *>(input.Target);
    if (!button || !button->isEnabled() || !button->isVisible())
        return InputVerdict::Pass;
    // One press, one click: a held Enter does not press the buttons of the windows it opens.
    if (!input.KeyRepeat)
        button->click();
    // A repeat is still taken, so neither the button nor a later handler acts on it.
    return InputVerdict::Take;
}

} // namespace

void InstallButtonEnterKey()
{
    // Keeps a second call from adding the handler twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddInputHandler(InputSlot::Button, ButtonSees);
}
