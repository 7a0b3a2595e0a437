#pragma once
// A saved drawing file as damage on disk leaves it: its chunks unpacked to their CBOR, a value
// of an object, a record, a style, a block, the head or the settings changed as no writer
// would write it, and the file put together again with each chunk packed as it was and given
// its checksum, so that the reader gets past the container and meets the damage itself.
#include "platform/vd/vd_file.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

class DrawingBytes
{
public:
    DrawingBytes() = default;
    // Splits a drawing file into its chunks; valid() is false when it is none.
    explicit DrawingBytes(const QByteArray &file)
    {
        if (file.size() < 12 || !file.startsWith("QVDF"))
            return;
        m_lead = file.left(12);
        qsizetype at = 12;
        while (at + 16 <= file.size()) {
            Chunk c;
            c.tag = file.mid(at, 4);
            c.flags = qFromLittleEndian<quint32>(file.constData() + at + 4);
            const quint64 length = qFromLittleEndian<quint64>(file.constData() + at + 8);
            if (length > quint64(file.size() - at - 20))
                return;
            c.packed = file.mid(at + 16, qsizetype(length));
            m_chunks.push_back(std::move(c));
            at += 16 + qsizetype(length) + 4;
        }
        m_valid = at == file.size() && !m_chunks.empty();
    }
    static DrawingBytes fromFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? DrawingBytes(f.readAll()) : DrawingBytes();
    }

    bool valid() const { return m_valid; }

    // The file again: chunks left alone keep their bytes, changed ones are packed as their
    // flags say; every chunk gets the checksum of what it now holds.
    QByteArray bytes() const
    {
        QByteArray out = m_lead;
        for (const Chunk &c : m_chunks) {
            QByteArray payload = c.packed;
            if (c.changed) {
                payload = c.value.toCbor();
                if (c.flags & 1)
                    payload = qCompress(payload, 1);
            }
            char head[16];
            std::memcpy(head, c.tag.constData(), 4);
            qToLittleEndian<quint32>(c.flags, head + 4);
            qToLittleEndian<quint64>(quint64(payload.size()), head + 8);
            char crc[4];
            qToLittleEndian<quint32>(vd::crc32(payload.constData(), payload.size(), vd::crc32(head, 16)), crc);
            out.append(head, 16).append(payload).append(crc, 4);
        }
        return out;
    }
    bool save(const QString &path) const
    {
        const QByteArray out = bytes();
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
    }

    // The CBOR of the first chunk of a tag ("HEAD", "LAYR", "TSTY", "DSTY", "BLKS", "ENTS"); an
    // undefined value when the file has none.
    QCborValue chunk(const char *tag) const
    {
        const Chunk *c = find(tag);
        if (!c)
            return QCborValue();
        if (!c->decoded) {
            c->value = QCborValue::fromCbor((c->flags & 1) ? qUncompress(c->packed) : c->packed);
            c->decoded = true;
        }
        return c->value;
    }
    // The chunk given a new CBOR value; false when the file has no chunk of that tag.
    bool setChunk(const char *tag, const QCborValue &value)
    {
        Chunk *c = find(tag);
        if (!c)
            return false;
        c->value = value;
        c->decoded = c->changed = true;
        return true;
    }

    // The keys of the maps in the chunks (vd_file.cpp): an object's handle, layer, label and
    // extended properties; a block's name and objects; the head's settings.
    static constexpr int HandleKey = 1, LayerKey = 2, LabelKey = 3, XPropsKey = 17, NameKey = 0, BlockObjectsKey = 2,
                         HeadSettingsKey = 8;

    // Changes the map of each object of the drawing `pick` chooses; false when it chose none.
    bool changeObjects(const std::function<bool(const QCborMap &)> &pick, const std::function<void(QCborMap &)> &change)
    {
        return changeItems("ENTS", pick, change);
    }
    // The object of a handle.
    bool changeObject(quint64 handle, const std::function<void(QCborMap &)> &change)
    {
        return changeObjects([handle](const QCborMap &m) { return quint64(m.value(HandleKey).toInteger()) == handle; }, change);
    }
    // A property record: the object on the layer "PROPERTIES" labelled with its name.
    bool changeRecord(const QString &name, const std::function<void(QCborMap &)> &change)
    {
        return changeObjects(
            [&name](const QCborMap &m) {
                return m.value(LayerKey).toString().compare(QLatin1String("PROPERTIES"), Qt::CaseInsensitive) == 0
                       && m.value(LabelKey).toString().trimmed().compare(name, Qt::CaseInsensitive) == 0;
            },
            change);
    }
    // A layer, a text style or a dimension style by its name ("LAYR", "TSTY", "DSTY"), or a
    // block ("BLKS").
    bool changeNamed(const char *tag, const QString &name, const std::function<void(QCborMap &)> &change)
    {
        return changeItems(tag, [&name](const QCborMap &m) { return m.value(NameKey).toString() == name; }, change);
    }
    // Object `index` of a block, in the block's order.
    bool changeBlockObject(const QString &block, qsizetype index, const std::function<void(QCborMap &)> &change)
    {
        bool changed = false;
        changeNamed("BLKS", block, [&](QCborMap &b) {
            QCborArray objects = b.value(BlockObjectsKey).toArray();
            if (index < 0 || index >= objects.size())
                return;
            QCborMap object = objects.at(index).toMap();
            change(object);
            objects[index] = object;
            b[BlockObjectsKey] = objects;
            changed = true;
        });
        return changed;
    }
    bool changeHead(const std::function<void(QCborMap &)> &change)
    {
        QCborMap head = chunk("HEAD").toMap();
        change(head);
        return setChunk("HEAD", head);
    }
    bool changeSettings(const std::function<void(QCborMap &)> &change)
    {
        return changeHead([&change](QCborMap &head) {
            QCborMap settings = head.value(HeadSettingsKey).toMap();
            change(settings);
            head[HeadSettingsKey] = settings;
        });
    }

    // An extended property of an object's map ([name, code, value] each) set to `value` kept
    // with the type code `code`; false when the object has no property of that name.
    static bool SetXProp(QCborMap &object, const QString &name, int code, const QCborValue &value)
    {
        QCborArray props = object.value(XPropsKey).toArray();
        bool found = false;
        for (qsizetype i = 0; i < props.size(); ++i) {
            QCborArray p = props.at(i).toArray();
            if (p.at(0).toString() != name)
                continue;
            p[1] = code;
            p[2] = value;
            props[i] = p;
            found = true;
        }
        object[XPropsKey] = props;
        return found;
    }

private:
    struct Chunk
    {
        QByteArray tag;
        quint32 flags = 0;
        QByteArray packed;
        mutable QCborValue value;
        mutable bool decoded = false;
        bool changed = false;
    };
    const Chunk *find(const char *tag) const
    {
        for (const Chunk &c : m_chunks)
            if (c.tag == tag)
                return &c;
        return nullptr;
    }
    Chunk *find(const char *tag) { return const_cast<Chunk *>(std::as_const(*this).find(tag)); }

    bool changeItems(const char *tag, const std::function<bool(const QCborMap &)> &pick,
                     const std::function<void(QCborMap &)> &change)
    {
        QCborArray items = chunk(tag).toArray();
        bool changed = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCborMap item = items.at(i).toMap();
            if (!pick(item))
                continue;
            change(item);
            items[i] = item;
            changed = true;
        }
        if (changed)
            setChunk(tag, items);
        return changed;
    }

    QByteArray m_lead;
    std::vector<Chunk> m_chunks;
    bool m_valid = false;
};

// The objects a "Damaged Project" message names ("- <object>: <what was done>").
inline QStringList ToldObjectsOfMessage(const QString &message)
{
    QStringList objects;
    for (const QString &line : message.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("- ")) && !line.startsWith(QLatin1String("- and ")))
            objects << line.mid(2).section(QStringLiteral(": "), 0, 0);
    return objects;
}

// The file at `path` with the map of one object changed in its bytes (its chunk packed again
// and given its checksum); false when the file has no such object or was not written.
inline bool DamageObject(const QString &path, quint64 handle, const std::function<void(QCborMap &)> &change)
{
    DrawingBytes file = DrawingBytes::fromFile(path);
    return file.valid() && file.changeObject(handle, change) && file.save(path);
}
