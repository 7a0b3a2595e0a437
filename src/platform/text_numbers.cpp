/*
 * Gives each text a number in the order first met: a lookup tries a 64-slot cache keyed by where
 * the string is stored, then a hash of that place and size, and only then hashes the value.
 * forgetIndex drops these indexes, and finish also trims the text list.
 */
#include "platform/text_numbers.h"

#include "platform/wide_registers.h"

quint32 TextNumbers::number(const QString &text, bool *added)
{
    if (added)
        *added = false;
    if (text.isEmpty())
        return 0;
    const Place place{text.constData(), text.size()};
    Recent &recent = m_recent[(quintptr(place.data) >> 4) % m_recent.size()];
    // A number of 0 marks an empty slot, since numbers start at 1.
    if (recent.number != 0 && recent.place == place)
        return recent.number;
    if (const auto it = m_byPlace.constFind(place); it != m_byPlace.cend()) {
        recent = {place, it.value()};
        return it.value();
    }
    // operator[] inserts 0 for an unseen value, so n == 0 means new; the third new text gets 3.
    quint32 &n = m_byValue[text];
    ReleaseWideRegisters(); // the value was hashed
    if (n == 0) {
        m_texts.push_back(text);
        n = quint32(m_texts.size());
        if (added)
            *added = true;
    }
    // When this copy's storage differs from the kept text, it is held, so its place, now a key,
    // stays in use.
    if (m_texts[n - 1].constData() != place.data)
        m_held.push_back(text);
    m_byPlace.insert(place, n);
    recent = {place, n};
    return n;
}

void TextNumbers::forgetIndex()
{
    m_byPlace = QHash<Place, quint32>();
    m_byValue = QHash<QString, quint32>();
    m_recent.fill(Recent());
    m_held = std::vector<QString>();
}

void TextNumbers::finish()
{
    forgetIndex();
    m_texts.shrink_to_fit();
}

size_t TextNumbers::indexBytes() const
{
    // An estimate: each entry's key plus 8 bytes, times capacity.
    return size_t(m_byPlace.capacity()) * (sizeof(Place) + 8) + size_t(m_byValue.capacity()) * (sizeof(QString) + 8);
}
