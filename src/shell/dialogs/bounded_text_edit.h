#pragma once
#include <QPlainTextEdit>

// A box of several lines that holds at most `most` characters (0: any number), as a line edit's
// length does: a key that would go past it is refused with the box's hint (a beep and "This box
// holds at most ... characters."), a paste or a drop brings in what fits and shows the hint for
// the rest. The text is never cut behind the user's back, so the cursor stays where the typing
// is and no key typed in is lost.
class BoundedTextEdit : public QPlainTextEdit
{
public:
    explicit BoundedTextEdit(int most, QWidget *parent = nullptr);
    int maxLength() const { return m_most; }
    void setMaxLength(int most) { m_most = most; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many characters may still come in, the selection given up for them.
    int Room() const;
    void Refuse();
    int m_most;
};
