/*
 * Runs the queued events once, leaving the user's input waiting.
 */
#include "platform/messages.h"

#include <QCoreApplication>
#include <QEventLoop>

void LetMessagesRunWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
