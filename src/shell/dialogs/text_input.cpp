/*
 * Asks for a line of text in a fixed-size dialog built on InputDialogBase, around one QLineEdit.
 * Setup sizes the window by whether there is a prompt, limits the length and loads the initial
 * text. An event filter on the edit handles Enter, drops keys that would type a forbidden
 * character and selects everything when the edit gets focus. TextEdited strips forbidden
 * characters that arrive other ways, such as by paste. StoreValue copies the text into
 * PRV_ReturnValue.
 */
#include "shell/dialogs/text_input.h"

#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/value_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {
constexpr long DefaultWidthTwips = 4800;
constexpr long HeightTwips = 2625;
constexpr long HeightNoPromptTwips = 2310;
constexpr int TextTop = 51;         // 765 twips
constexpr int TextTopNoPrompt = 24; // 360 twips
constexpr int TextHeight = 21;      // 315 twips
constexpr double TextFontPoints = 10;
constexpr int UnlimitedLength = 32767;
} // namespace

frmTextInput::frmTextInput(QWidget *parent) : InputDialogBase(TwipsToPixels(300), parent)
{
    m_text = new QLineEdit(this);
    m_text->setFont(DialogFont(TextFontPoints));
    // The dialog filters the edit's events, which eventFilter handles.
    m_text->installEventFilter(this);
    // Typing stops at the maximum length and a paste is cut there; a key refused so beeps
    // and the box says how many characters it holds.
    MakeValueBox(m_text, ValueBoxKind::Text);
    connect(m_text, &QLineEdit::textChanged, this, &frmTextInput::ApplyOkRule);
    // textEdited fires only for user edits, not for setText, so text loaded by the program is not
    // filtered.
    connect(m_text, &QLineEdit::textEdited, this, &frmTextInput::TextEdited);
    MakeFixedDialog(this, TwipsToPixels(DefaultWidthTwips) - DialogFrameWidth,
                    TwipsToPixels(HeightTwips) - DialogFrameHeight);
}

void frmTextInput::Setup(const QString &form_caption, long form_width, const QString &label_caption,
                         const QVariant &ini_value, long /*text_format*/, long text_lines, bool mustenter_text,
                         const QString &invalid_chars, long max_len, long /*decimal_places*/, long text_width,
                         bool cancel_visible, long label_textalign)
{
    m_textLines = text_lines;
    m_invalidChars = invalid_chars;
    SetMustEnter(mustenter_text);
    PRV_Canceled = false;
    if (form_width <= 0)
        form_width = DefaultWidthTwips;

    const bool hasPrompt = !label_caption.trimmed().isEmpty();
    const int clientWidth = TwipsToPixels(form_width) - DialogFrameWidth;
    // Only the width can be given; the height is one of two fixed values, chosen by whether there
    // is a prompt.
    const int clientHeight = TwipsToPixels(hasPrompt ? HeightTwips : HeightNoPromptTwips) - DialogFrameHeight;
    // Unlike the number dialog, any non-zero text_width is used as given; 0 means window width -
    // 600 twips.
    const int textWidth = TwipsToPixels(text_width != 0 ? text_width : form_width - 600);

    setWindowTitle(form_caption);
    MakeFixedDialog(this, clientWidth, clientHeight);
    SetCancelVisible(cancel_visible);
    SetPrompt(label_caption, label_textalign);

    // A max_len of 0 or less means no limit. Values are capped at 32767, so 50000 becomes 32767.
    m_text->setMaxLength(max_len > 0 ? static_cast<int>(std::min<long>(max_len, UnlimitedLength)) : UnlimitedLength);
    m_text->setGeometry((clientWidth - textWidth) / 2, hasPrompt ? TextTop : TextTopNoPrompt, textWidth,
                        TextHeight);
    m_text->setText(ini_value.toString());
    ApplyOkRule(m_text->text()); // also when the text did not change
    CentreOnScreen(this);
}

void frmTextInput::StoreValue() { PRV_ReturnValue = m_text->text(); }

void frmTextInput::showEvent(QShowEvent *event)
{
    InputDialogBase::showEvent(event);
    m_text->setFocus();
    m_text->selectAll();
}

bool frmTextInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter never reaches the edit or the dialog. It accepts only a single-line box
            // (text_lines 1) that is not already closing; in any other case Enter does nothing.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_textLines == 1 && !Closing())
                    AcceptByEnter();
                return true;
            }
            const QString typed = key->text();
            // Only keys whose first character is printable are checked, so control keys pass. One
            // forbidden character drops the whole key text.
            if (!typed.isEmpty() && typed.at(0).isPrint() && !m_invalidChars.isEmpty()) {
                for (const QChar c : typed) {
                    if (m_invalidChars.contains(c))
                        return true;
                }
            }
        } else if (event->type() == QEvent::FocusIn) {
            // The whole text is selected whenever the box gets the focus.
            QTimer::singleShot(0, m_text, [edit = m_text] { edit->selectAll(); });
        }
    }
    return InputDialogBase::eventFilter(watched, event);
}

void frmTextInput::TextEdited(const QString &text)
{
    // Pasted text cannot bring in what typing cannot.
    if (m_invalidChars.isEmpty())
        return;
    QString clean;
    // The cursor moves back one place for each character removed before it. For example, with "/"
    // forbidden, "a/b/c" with the cursor at 5 becomes "abc" with the cursor at 3.
    int cursor = m_text->cursorPosition();
    for (int i = 0; i < text.size(); ++i) {
        if (m_invalidChars.contains(text.at(i))) {
            // The cursor position is read before setText, so it stays the same across the loop.
            if (i < m_text->cursorPosition())
                --cursor;
        } else {
            clean += text.at(i);
        }
    }
    if (clean != text) {
        // setText emits textChanged, which updates the OK state, but it does not emit textEdited
        // again, so this method does not re-enter itself.
        m_text->setText(clean);
        m_text->setCursorPosition(cursor);
    }
}
