#include "shell/dialogs/bounded_text_edit.h"

#include "shell/dialogs/value_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>
#include <limits>

namespace {
// The first `n` characters of `text`, never half of a pair that makes one character.
QString Fitting(const QString &text, int n)
{
    n = std::clamp(n, 0, int(text.size()));
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The characters a key puts into a plain text box, as the box's own handling takes them: a
// line break for Return and Enter, else the key's text when it is printable or a tab.
int CharactersOfKey(const QKeyEvent &e)
{
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return 1;
    const QString text = e.text();
    if (text.isEmpty() || e.modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier))
        return 0;
    const QChar first = text.at(0);
    return first.isPrint() || first == QLatin1Char('\t') || first.category() == QChar::Other_Format ? int(text.size()) : 0;
}
} // namespace

BoundedTextEdit::BoundedTextEdit(int most, QWidget *parent) : QPlainTextEdit(parent), m_most(most) {}

int BoundedTextEdit::Room() const
{
    if (m_most <= 0)
        return std::numeric_limits<int>::max();
    // The document counts the paragraph separator that ends it.
    const int length = std::max(document()->characterCount() - 1, 0);
    const QTextCursor c = textCursor();
    return m_most - length + int(c.selectionEnd() - c.selectionStart());
}

void BoundedTextEdit::Refuse() { ShowRefusedKey(this, QStringLiteral("This box holds at most %1 characters.").arg(m_most)); }

void BoundedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const int adds = isReadOnly() ? 0 : CharactersOfKey(*event);
    if (adds > 0 && adds > Room()) {
        event->accept();
        Refuse();
        return;
    }
    if (adds > 0)
        HideRefusedKeyHint(this);
    QPlainTextEdit::keyPressEvent(event);
}

void BoundedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const int room = Room();
    if (isReadOnly() || commit.size() <= room) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(Fitting(commit, room), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
    Refuse();
}

void BoundedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const int room = Room();
    if (text.size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (room > 0)
        insertPlainText(Fitting(text, room));
    Refuse();
}
