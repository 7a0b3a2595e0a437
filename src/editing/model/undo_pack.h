#pragma once
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

#include "document/model/undo_steps.h"
#include "platform/text_numbers.h"
#include "platform/vd/vd_xprop.h"

struct UndoItem;

// The snapshots of one entry of the undo history, packed: a drawing entity as the bytes that
// restore it (its kind's geometry only, doubles as they are, a property that holds its
// default left out), the texts it names kept once per entry (labels, layers and block names
// repeat over a plan, and the text is shared with the entity, not copied), extended properties
// and the rare items of other kinds kept whole, and the pictures the items name (their bytes
// shared with the image table while it holds them). An object of a plan takes about 60 to 130
// bytes, where a full snapshot took about 700.
//
// The handle an item follows is kept beside its bytes, as a replay changes it.
class UndoItemPack
{
public:
    UndoItemPack() = default;
    UndoItemPack(const UndoItemPack &o);
    UndoItemPack &operator=(const UndoItemPack &) = delete;
    ~UndoItemPack();

    size_t count() const { return m_heads.size(); }
    // Room for n more items (a whole selection is recorded at once).
    void reserve(size_t n);
    void append(const UndoItem &item);
    // Item i as a snapshot; the step id is the entry's.
    void read(size_t i, long stepId, UndoItem &item) const;
    long kind(size_t i) const;
    quint64 handle(size_t i) const { return m_heads[i].handle; }
    void setHandle(size_t i, quint64 handle) { m_heads[i].handle = handle; }
    // Packs item i again (its stored data string changed).
    void replace(size_t i, const UndoItem &item);
    // Drops what only building needed and the spare room.
    void finish();
    // The bytes it keeps, with the properties it holds; its texts are counted with those of
    // every pack (keptTextBytes).
    size_t memoryBytes() const;
    // The heap of the texts the packs keep, each buffer once, and only while nothing else
    // (the drawing above all, whose texts the packs share) holds it.
    static size_t keptTextBytes();
    // The same for the pictures of image entities and of project data: a picture's bytes
    // count once they are the history's alone (the image table dropped them).
    static size_t keptPictureBytes();
    // The same items, bit for bit (texts and properties by value): however small, a
    // difference in a number is a change.
    bool sameAs(const UndoItemPack &o) const;

private:
    struct Head
    {
        quint64 handle = 0;
        quint32 offset = 0;
        quint32 size = 0;
    };
    quint32 text(const QString &s);
    quint32 picture(const UndoPicture &p);
    void keepText(const QString &s);
    void pack(const UndoItem &item, Head &head);

    std::vector<Head> m_heads;
    std::vector<unsigned char> m_bytes;
    TextNumbers m_texts; // their numbers in the bytes (0 an empty text); found while the entry is built
    std::vector<vd::XPropList> m_xprops;    // of the entities that have any
    std::vector<UndoPicture> m_pictures;    // of the items that name any
    std::vector<std::shared_ptr<const UndoItem>> m_others; // circuit entries, names, tree captions, scale ratios
    mutable size_t m_memory = 0; // 0 until counted
};
