// The one router of the program's input: each event reaches the handlers once, where it enters,
// in the order of their slots, and a handler's verdict decides who gets it after.
#include "platform/gui/input_router.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A widget that writes down the keys it gets and leaves them to its parent.
class Box : public QWidget
{
public:
    explicit Box(const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(name);
        setFocusPolicy(Qt::StrongFocus);
    }
    QStringList Got;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        Got << objectName();
        e->ignore();
    }
};

// Handlers owned as the program's own are: made through InputOwner.
class Handlers : public QObject
{
public:
    using List = std::vector<std::pair<InputSlot, InputHandler>>;
    Handlers(const InputOwnerKey &key, List handlers)
    {
        for (auto &[slot, handler] : handlers)
            AddInputHandler(slot, key, this, std::move(handler));
    }
};

// A window whose own end hides or deletes another window, as a widget's destructor may (a child
// window closed, a pane taken down): the window's Hide notice comes while it is ending.
class EndsAnother : public QWidget
{
public:
    EndsAnother(const InputOwnerKey &key, std::function<void()> end, bool &ending, QStringList &seen)
        : m_end(std::move(end)), m_ending(ending)
    {
        AddInputHandler(InputSlot::Shell, key, this, [&ending, &seen](RoutedInput &input) {
            if (input.Event->type() == QEvent::Hide && input.Target && input.Target->objectName() == QLatin1String("other"))
                seen << (ending ? QStringLiteral("ending") : QStringLiteral("alive"));
            return InputVerdict::Pass;
        });
    }
    ~EndsAnother() override
    {
        m_ending = true;
        m_end();
    }

private:
    std::function<void()> m_end;
    bool &m_ending;
};

} // namespace

TEST(InputRouter, EachKeyReachesTheHandlersOnceInTheOrderOfTheirSlots)
{
    Box window(QStringLiteral("window"));
    auto *inner = new Box(QStringLiteral("inner"), &window);
    inner->setGeometry(10, 10, 20, 20);
    window.resize(60, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    inner->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QStringList seen;
    InputVerdict holdSays = InputVerdict::Pass;
    const auto note = [&seen](const char *slot, const RoutedInput &input) {
        if (input.Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(input.Event)->key() == Qt::Key_A)
            seen << QString::fromLatin1(slot) + QLatin1Char(' ') + (input.Target ? input.Target->objectName() : QString());
    };
    // Added in the reverse order of their slots: the slot decides, not the order of adding.
    InputOwner<Handlers> owner(Handlers::List{
        {InputSlot::Canvas,
         [&](RoutedInput &input) {
             note("canvas", input);
             return InputVerdict::Pass;
         }},
        {InputSlot::Hold,
         [&](RoutedInput &input) {
             note("hold", input);
             return input.Event->type() == QEvent::KeyPress ? holdSays : InputVerdict::Pass;
         }},
    });

    const struct
    {
        const char *name;
        InputVerdict hold;
        std::function<void()> key;
        QStringList seen;
        QStringList got;
    } rows[] = {
        // The window's key goes to the focus, then up to the parent that takes it: one handing over.
        {"through the window", InputVerdict::Pass,
         [&window] { qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
         {"hold inner", "canvas inner"}, {"inner", "window"}},
        {"sent to a widget", InputVerdict::Pass,
         [inner] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QApplication::sendEvent(inner, &press);
         },
         {"hold inner", "canvas inner"}, {"inner", "window"}},
        {"taken", InputVerdict::Take,
         [&window] { qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
         {"hold inner"}, {}},
        {"kept from the widgets", InputVerdict::KeepFromWidgets,
         [&window] { qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
         {"hold inner", "canvas inner"}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        seen.clear();
        inner->Got.clear();
        window.Got.clear();
        holdSays = row.hold;
        row.key();
        EXPECT_EQ(seen, row.seen);
        EXPECT_EQ(inner->Got + window.Got, row.got);
    }
}

// An owner's handlers stop as its destructor begins: a window its destructor hides or deletes
// sends its Hide notice to the handlers still there (another owner's), never to the ending one.
TEST(InputRouter, AnOwnerGetsNoCallOnceItsDestructorBegan)
{
    const struct
    {
        const char *name;
        bool deletes;
    } rows[] = {{"hidden in the destructor", false}, {"deleted in the destructor", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *other = new QWidget;
        other->setObjectName(QStringLiteral("other"));
        other->resize(40, 40);
        other->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
        bool ending = false;
        QStringList seen, stillThere;
        InputOwner<Handlers> witness(Handlers::List{{InputSlot::Pane, [&stillThere](RoutedInput &input) {
                                                         if (input.Event->type() == QEvent::Hide && input.Target
                                                             && input.Target->objectName() == QLatin1String("other"))
                                                             stillThere << QStringLiteral("hidden");
                                                         return InputVerdict::Pass;
                                                     }}});
        const std::function<void()> end = [other, deletes = row.deletes] {
            if (deletes)
                delete other;
            else
                other->hide();
        };
        auto *owner = new InputOwner<EndsAnother>(end, ending, seen);
        // While it lives it sees the window hidden.
        other->hide();
        other->show();
        ASSERT_EQ(seen.join(QLatin1Char(' ')).toStdString(), "alive");
        delete owner;
        EXPECT_EQ(stillThere.size(), 2) << "the destructor sent no Hide";
        EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), "alive");
        if (!row.deletes)
            delete other;
    }
}
