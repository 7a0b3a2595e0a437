#pragma once
#include "inventory/retail_pricing.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>

// Reads a hex fixture: pairs of hex digits, whitespace ignored, "#" to the end of the line
// is a comment.
inline QByteArray ReadHexFixture(const QString &name)
{
    QFile file(QStringLiteral(INVENTORY_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype hash = line.indexOf('#');
        hex += (hash < 0 ? line : line.left(hash)).simplified().replace(" ", "");
    }
    return QByteArray::fromHex(hex);
}

// Sets the retail percentage and the locale for a test and puts them back afterwards.
class PricingScope
{
public:
    explicit PricingScope(Decimal percent, const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : m_oldPercent(RetailCostPercent), m_oldLocale(QLocale())
    {
        RetailCostPercent = percent;
        QLocale::setDefault(locale);
    }
    ~PricingScope()
    {
        RetailCostPercent = m_oldPercent;
        QLocale::setDefault(m_oldLocale);
    }

private:
    Decimal m_oldPercent;
    QLocale m_oldLocale;
};
