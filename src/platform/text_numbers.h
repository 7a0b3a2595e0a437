#pragma once
#include <QHash>
#include <QString>

#include <array>
#include <vector>

// Numbers the texts a walk over a plan's objects meets (their labels, their layers' names):
// 1, 2, ... in the order first met, 0 for the empty text. The objects of one kind share one
// string, so a text is found first by where it is kept and only then by its value: hashing
// the value for every object costs more than most walks do besides (wide_registers.h).
class TextNumbers
{
public:
    // The text's number; `added` (when given) tells whether the text is new to this walk.
    quint32 number(const QString &text, bool *added = nullptr);
    // The text of number n (1 to count()).
    const QString &text(quint32 n) const { return m_texts[n - 1]; }
    quint32 count() const { return quint32(m_texts.size()); }
    const std::vector<QString> &texts() const { return m_texts; }
    // Drops what finding a text takes; the texts keep their numbers, and a text met again
    // after it gets a new one.
    void forgetIndex();
    // forgetIndex(), and the texts kept in no more room than they take.
    void finish();
    // The bytes of what finding a text takes, as counted for the undo history.
    size_t indexBytes() const;

private:
    struct Place
    {
        const QChar *data = nullptr;
        qsizetype size = 0;
        bool operator==(const Place &) const = default;
    };
    friend size_t qHash(const Place &p, size_t seed) { return qHashMulti(seed, quintptr(p.data), p.size); }
    // The texts met last, by where they are kept (a walk meets a few over and over).
    struct Recent
    {
        Place place;
        quint32 number = 0;
    };

    std::vector<QString> m_texts;
    QHash<Place, quint32> m_byPlace;
    QHash<QString, quint32> m_byValue;
    std::array<Recent, 64> m_recent{};
    // Texts whose place is a key: held, so that no other text comes to be kept there.
    std::vector<QString> m_held;
};
