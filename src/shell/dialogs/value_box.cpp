#include "shell/dialogs/value_box.h"

#include "shell/dialogs/numeric_edit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolTip>

namespace {

const char *const ValueBoxFlag = "ValueBoxHands";
const char *const InForceText = "ValueInForce";

QString Limit(double v) { return QString::number(v, 'g', 12); }

QString Decimals(int places)
{
    return places == 1 ? QStringLiteral("1 decimal place") : QStringLiteral("%1 decimal places").arg(places);
}

// Keeps a box's text selected from the moment it gets the focus until the user does
// something with it: the click that gave the focus (or the first click into a text the
// window selected) would otherwise put the cursor among the old digits. The focus and the
// keys of a spin box's line go to the spin box, its focus proxy.
class ValueBoxHands : public QObject
{
public:
    explicit ValueBoxHands(QLineEdit *box) : QObject(box), m_box(box), m_holder(box->focusProxy())
    {
        if (!m_holder)
            m_holder = box;
        box->installEventFilter(this);
        if (m_holder != box)
            m_holder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box && watched != m_holder)
            return false;
        const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
                           || event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
        if (watched != (mouse ? static_cast<QObject *>(m_box) : m_holder))
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_started) {
                m_started = true;
                m_box->setProperty(InForceText, m_box->text());
            }
            // A closing pop-up menu gives the focus back without a new start.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
                m_box->selectAll();
                m_fresh = true;
            }
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_started = false;
            m_fresh = false;
            m_holding = false;
            break;
        }
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonDblClick:
            m_fresh = false;
            break;
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            const bool keep = m_fresh && press->button() == Qt::LeftButton && press->modifiers() == Qt::NoModifier
                              && m_box->selectedText() == m_box->text();
            m_fresh = false;
            if (keep) {
                m_holding = true;
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            // A drag that starts with that click does not choose a part of the text.
            if (m_holding)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (m_holding) {
                m_holding = false;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_box;
    QWidget *m_holder;
    bool m_started = false; // the user is on the box (a message box between does not end it)
    bool m_fresh = false;   // the text is selected as the focus came, untouched since
    bool m_holding = false; // the press that kept the selection is still down
};

} // namespace

void MakeValueBox(QLineEdit *box)
{
    if (!box || box->property(ValueBoxFlag).toBool())
        return;
    box->setProperty(ValueBoxFlag, true);
    new ValueBoxHands(box);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] { ShowRefusedKey(box); });
}

QString RefusedKeyHint(const QLineEdit *box)
{
    if (!box)
        return QString();
    const QVariant own = box->property("RefusedKeyHint");
    if (own.isValid() && !own.toString().isEmpty())
        return own.toString();
    if (const auto *numeric = qobject_cast<const NumericValidator *>(box->validator())) {
        QString hint = numeric->mode == NumberMode::Whole ? QStringLiteral("Type a whole number")
                                                          : QStringLiteral("Type a number");
        QStringList parts;
        if (numeric->wholeDigits > 0)
            parts << (numeric->wholeDigits == 1 ? QStringLiteral("1 digit before the point")
                                               : QStringLiteral("%1 digits before the point").arg(numeric->wholeDigits));
        if (numeric->mode == NumberMode::Decimal)
            parts << Decimals(numeric->decimalPlaces);
        if (!parts.isEmpty())
            hint += QStringLiteral(" of at most ") + parts.join(QStringLiteral(" and "));
        return hint + QLatin1Char('.');
    }
    if (const auto *real = qobject_cast<const QDoubleValidator *>(box->validator()))
        return QStringLiteral("Type a number from %1 to %2 with at most %3.")
            .arg(Limit(real->bottom()), Limit(real->top()), Decimals(real->decimals()));
    if (const auto *whole = qobject_cast<const QIntValidator *>(box->validator()))
        return QStringLiteral("Type a whole number from %1 to %2.").arg(whole->bottom()).arg(whole->top());
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(box->parentWidget()))
        return QStringLiteral("Type a number from %1 to %2 with at most %3.")
            .arg(Limit(spin->minimum()), Limit(spin->maximum()), Decimals(spin->decimals()));
    if (const auto *spin = qobject_cast<const QSpinBox *>(box->parentWidget()))
        return QStringLiteral("Type a whole number from %1 to %2.").arg(spin->minimum()).arg(spin->maximum());
    if (box->maxLength() < 32767 && box->text().size() >= box->maxLength())
        return QStringLiteral("This box holds at most %1 characters.").arg(box->maxLength());
    return QStringLiteral("This box does not take that key.");
}

void RestoreValueInForce(QLineEdit *box)
{
    if (!box)
        return;
    const QVariant kept = box->property(InForceText);
    if (kept.isValid())
        box->setText(kept.toString());
    box->setFocus();
    box->selectAll();
}

void ShowRefusedKey(QLineEdit *box)
{
    if (!box)
        return;
    QApplication::beep();
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), RefusedKeyHint(box), box);
}
