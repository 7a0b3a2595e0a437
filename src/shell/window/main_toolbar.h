#pragma once
#include <QIcon>
#include <QString>
#include <QWidget>

#include <array>

class QToolButton;

// The main toolbar ctToolBar1: 35 positions addressed from 1, each a button, a check
// button, a separator or an image-less placeholder. Check marks are the program's: a
// click does not flip them, the button's action sets them.
class MainToolbar : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Button, Check, Separator, Placeholder };
    static constexpr int Count = 35;
    static constexpr int Height = 38;

    explicit MainToolbar(QWidget *parent = nullptr);

    Style ButtonStyle(int position) const;
    QToolButton *Button(int position) const; // nullptr for separators and outside 1..35
    QString ToolTip(int position) const;
    void SetToolTip(int position, const QString &text);
    bool IsEnabled(int position) const;
    void SetEnabled(int position, bool enabled);
    bool IsChecked(int position) const;
    void SetChecked(int position, bool checked);
    void SetImage(int position, const QIcon &icon);
    // Only the zoom in and zoom out buttons repeat while held.
    bool Repeats(int position) const;

    // Empty, or the download page's address once an update was found.
    QString Tag;

    // The images made for the toolbar, by position (null for positions without one).
    static QIcon DefaultImage(int position);

Q_SIGNALS:
    void ButtonDown(int position);
    void ButtonClick(int position);

private:
    struct Slot
    {
        Style style = Style::Placeholder;
        QToolButton *button = nullptr;
        QWidget *widget = nullptr;
        bool checked = false;
    };
    const Slot *At(int position) const;
    std::array<Slot, Count + 1> m_slots;
};
