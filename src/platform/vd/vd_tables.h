#pragma once
// The document's tables: layers, blocks, text styles, dimension styles and image
// definitions. Names are found without regard to case and stored as given; order is kept.
#include "platform/vd/vd_entity.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace vd {

class Document;

// Common name index of a table.
template <class T> class NamedTable
{
public:
    int count() const { return int(m_items.size()); }
    T *at(int i) const;                 // throws DrawError 9
    // nullptr when absent. What is measured or drawn from a table is found through here: a
    // name looked for in vain is noted, so that adding it later stales what was made without it.
    T *find(const QString &name) const;
    int indexOf(const QString &name) const;
    // Whether a name is taken, to choose or check one before adding it: notes nothing.
    bool contains(const QString &name) const { return lookUp(name) != nullptr; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    friend struct FileCodec;
    friend class Document;
    T *lookUp(const QString &name) const;
    T *insert(std::unique_ptr<T> item);
    void eraseAt(int i);
    void reindex();
    std::vector<std::unique_ptr<T>> m_items;
    QHash<QString, T *> m_byName;
    // A find() came back empty since the document's derived geometry was last made stale: only
    // then can an added entry change a box or a drawing made before (Document::staleDerived).
    mutable bool m_missed = false;
};

// ---- layers ----

class Layer
{
public:
    const QString &name() const { return m_name; }
    bool frozen() const { return m_frozen; }
    void setFrozen(bool on);
    bool locked() const { return m_locked; }
    void setLocked(bool on);
    Color color() const { return m_color; }
    void setColor(Color c);
    // Repaint hook for the views; nothing to recompute in the model.
    void update() {}

private:
    friend class LayerTable;
    friend class Document;
    friend struct FileCodec;
    Document *m_doc = nullptr;
    QString m_name;
    bool m_frozen = false;
    bool m_locked = false;
    Color m_color = Color::index(7);
};

class LayerTable : public NamedTable<Layer>
{
    friend struct FileCodec;
public:
    // Adds a thawed, unlocked layer; an existing layer of that name is returned as it is.
    Layer *add(const QString &name);
    // Removes a layer other than "0" (entities keep the name); false when refused or absent.
    bool remove(const QString &name);
    quint64 generation() const { return m_gen; }

private:
    friend class Document;
    Document *m_doc = nullptr;
    quint64 m_gen = 1;
};

// ---- text styles ----

// Flags: bit 1 (2) bold, bit 2 (4) italic, bit 3 (8) underline, bit 4 (16) strike-out;
// the program adds 1024. Height 0: each text carries its own height.
class TextStyle
{
public:
    TextStyle() = default;
    explicit TextStyle(const QString &name, const QString &font = QStringLiteral("Arial"), double height = 0, int flags = 0)
        : m_name(name), m_font(font), m_height(height), m_flags(flags) {}
    TextStyle(const TextStyle &o) : m_name(o.m_name), m_font(o.m_font), m_height(o.m_height), m_flags(o.m_flags) {}
    TextStyle &operator=(const TextStyle &o);

    const QString &name() const { return m_name; }
    void setName(const QString &n); // in a table: throws DrawError 5 when the name is taken
    const QString &fontName() const { return m_font; }
    void setFontName(const QString &f);
    double height() const { return m_height; }
    void setHeight(double h);
    int flags() const { return m_flags; }
    void setFlags(int f);
    bool sameContent(const TextStyle &o) const;
    Document *document() const { return m_doc; }

private:
    friend class TextStyleTable;
    friend class Document;
    friend struct FileCodec;
    void changed();
    Document *m_doc = nullptr;
    QString m_name;
    QString m_font = QStringLiteral("Arial");
    double m_height = 0;
    int m_flags = 0;
};

class TextStyleTable : public NamedTable<TextStyle>
{
public:
    // Adds a copy; an existing style of that name is returned unchanged.
    TextStyle *add(const TextStyle &style);
    TextStyle *add(const QString &name) { return add(TextStyle(name)); }
    bool remove(const QString &name); // "STANDARD" stays

private:
    friend class Document;
    friend class TextStyle;
    Document *m_doc = nullptr;
};

// ---- dimension styles ----

// The second size is the arrow size; colorIndex is the colour the style matching compares.
class DimStyle
{
public:
    DimStyle() = default;
    explicit DimStyle(const QString &name) : m_name(name) {}
    DimStyle(const DimStyle &o) { copyFields(o); }
    DimStyle &operator=(const DimStyle &o);

    const QString &name() const { return m_name; }
    void setName(const QString &n); // in a table: throws DrawError 5 when the name is taken
    const QString &textStyleName() const { return m_textStyle; }
    void setTextStyleName(const QString &n);
    double textHeight() const { return m_textHeight; }
    void setTextHeight(double h);
    double arrowSize() const { return m_arrowSize; }
    void setArrowSize(double s);
    int flag() const { return m_flag; }
    void setFlag(int f);
    int colorIndex() const { return m_colorIndex; }
    void setColorIndex(int c);
    Color dimLineColor() const { return m_dimLineColor; }
    void setDimLineColor(Color c);
    Color extLineColor() const { return m_extLineColor; }
    void setExtLineColor(Color c);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color c);
    double extOffset() const { return m_extOffset; }       // gap between a definition point and its extension line
    void setExtOffset(double v);
    double extOvershoot() const { return m_extOvershoot; } // extension past the dimension line
    void setExtOvershoot(double v);
    double textGap() const { return m_textGap; }           // between the dimension line and the text
    void setTextGap(double v);
    bool sameContent(const DimStyle &o) const;
    Document *document() const { return m_doc; }

private:
    friend class DimStyleTable;
    friend class Document;
    friend struct FileCodec;
    void copyFields(const DimStyle &o);
    void changed();
    Document *m_doc = nullptr;
    QString m_name;
    QString m_textStyle = QStringLiteral("STANDARD");
    double m_textHeight = 0.125;
    double m_arrowSize = 0.125;
    int m_flag = 0;
    int m_colorIndex = 0;
    Color m_dimLineColor = Color::byBlock();
    Color m_extLineColor = Color::byBlock();
    Color m_textColor = Color::byBlock();
    double m_extOffset = 0.0625;
    double m_extOvershoot = 0.125;
    double m_textGap = 0.0625;
};

class DimStyleTable : public NamedTable<DimStyle>
{
public:
    DimStyle *add(const DimStyle &style); // existing name: returned unchanged
    DimStyle *add(const QString &name) { return add(DimStyle(name)); }
    bool remove(const QString &name);     // "Standard" stays

private:
    friend class Document;
    friend class DimStyle;
    Document *m_doc = nullptr;
};

// ---- image definitions ----

// An embedded picture: its encoded bytes as loaded (never re-encoded), the format and the
// pixel size read from the header.
class ImageDef
{
public:
    const QString &name() const { return m_name; }
    const QString &fileName() const { return m_fileName; } // source path
    const QByteArray &data() const { return m_data; }
    const QString &format() const { return m_format; }     // "png", "jpg", "bmp", "gif", "tif" or ""
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    int quality() const { return m_quality; }
    void setQuality(int q);
    // Writes the stored bytes to a file (atomically); false on failure.
    bool saveToFile(const QString &path) const;
    bool sameContent(const ImageDef &o) const;

    // Format and pixel size from the first bytes; false when not a picture we know.
    static bool sniff(const QByteArray &data, QString *format, int *width, int *height);

private:
    friend class ImageTable;
    friend class Document;
    friend struct FileCodec;
    Document *m_doc = nullptr;
    QString m_name, m_fileName, m_format;
    QByteArray m_data;
    int m_width = 0, m_height = 0;
    int m_quality = 100;
};

class ImageTable : public NamedTable<ImageDef>
{
public:
    // Adds a definition from bytes; an existing name is returned unchanged.
    ImageDef *add(const QString &name, const QByteArray &data, const QString &sourceFile = QString());
    // Loads a picture file under its path as name; nullptr when unreadable or unknown.
    ImageDef *addFromFile(const QString &path);
    ImageDef *findByFileName(const QString &path) const;
    bool remove(const QString &name);
    // Largest picture we embed.
    static constexpr qint64 kMaxImageBytes = 256LL * 1024 * 1024;

private:
    friend class Document;
    friend struct FileCodec;
    Document *m_doc = nullptr;
};

// ---- blocks ----

class Block
{
public:
    // Free block (factory kind 18); add it to a document's table with BlockTable::add.
    explicit Block(const QString &name = QString()) : m_name(name) {}
    ~Block();
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;

    const QString &name() const { return m_name; }
    Pt basePoint() const { return m_base; }
    void setBasePoint(Pt p);
    bool isBuiltIn() const { return m_builtIn; }
    Document *document() const { return m_doc; }

    int count() const { return int(m_entities.size()); }
    EntityPtr at(int i) const; // throws DrawError 9
    const std::vector<EntityPtr> &entities() const { return m_entities; }
    // Takes a free entity (a new handle when the block is in a document); throws DrawError 5
    // when the entity already belongs somewhere.
    void add(const EntityPtr &e);
    bool remove(const EntityPtr &e);
    void clear();

    // Box of the content in block coordinates (cached).
    Box bbox() const;
    Box boxUnder(const Affine2D &m, int depth) const;

private:
    friend class BlockTable;
    friend class Document;
    friend class Entity;
    friend struct FileCodec;
    void entityTouched(Entity *e, bool geometry);
    void attach(Document *doc);
    Document *m_doc = nullptr;
    QString m_name;
    Pt m_base;
    bool m_builtIn = false;
    std::vector<EntityPtr> m_entities;
    mutable Box m_box;
    mutable quint64 m_boxGen = 0;
    mutable bool m_boxValid = false;
};

// Entries 0 and 1 are built in ("*Model_Space", "*Paper_Space"), never copied or stored;
// named blocks follow in order of addition.
class BlockTable : public NamedTable<Block>
{
public:
    static constexpr int kBuiltInCount = 2;
    // A new empty block; an existing name is returned as it is.
    Block *add(const QString &name);
    // Takes a free block with its content (handles are given); existing name: DrawError 5.
    Block *add(std::unique_ptr<Block> block);
    // A copy of a block of this document under a new name.
    Block *addCopy(const QString &sourceName, const QString &newName);
    // Renames; inserts that name the block follow. False when absent, built in or taken.
    bool rename(const QString &oldName, const QString &newName);
    // Removes a named block (inserts of it then draw nothing). Built-ins stay.
    bool remove(const QString &name);
    // Named blocks only (without the built-ins).
    int namedCount() const { return count() - kBuiltInCount; }

private:
    friend class Document;
    Document *m_doc = nullptr;
};

} // namespace vd
