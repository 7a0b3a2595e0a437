#pragma once
// The drawing document: entities in draw order, tables, selection sets, current
// settings, the modified flag, handles, the spatial index, purge, explode and files.
#include "platform/vd/vd_damage.h"
#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_palette.h"
#include "platform/vd/vd_tables.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <unordered_set>
#include <vector>

namespace vd {

class SpatialIndex;
class Document;

// Which entities a filter selection takes: type names ("VDLINE"; "VDBOX" = "VDRECT") and
// layer names, both without regard to case; an empty list takes any.
struct SelectionFilter
{
    QStringList types;
    QStringList layers;
};

// A named selection set (runtime only, never stored). Items keep their insertion order and
// stay readable after they are erased from the document.
class SelectionSet
{
public:
    const QString &name() const { return m_name; }
    Document *document() const { return m_doc; }
    int count() const { return int(m_items.size()); }
    EntityPtr at(int i) const; // throws DrawError 9
    const std::vector<EntityPtr> &items() const { return m_items; }
    bool contains(const Entity *e) const { return m_members.contains(e); }
    bool add(const EntityPtr &e); // false when already a member
    bool remove(const EntityPtr &e);
    bool remove(const Entity *e);
    void clear();

    // Crossing window "C": everything on a thawed, unlocked layer inside or crossing the
    // rectangle, appended in draw order. Returns the number added.
    int selectCrossing(Pt corner1, Pt corner2, const SelectionFilter &filter = {});
    // "ALL": every entity on a thawed layer.
    int selectAll();
    // Filter: entities of the given types on the given layers; a frozen layer counts only
    // when the filter names it (property records sit on a frozen layer).
    int selectByFilter(const SelectionFilter &filter);

    Box bbox() const;
    void transform(const Affine2D &m); // every member that is still in the document
    void move(Pt from, Pt to);
    void rotate(Pt centre, double radians);

    // Display state for the views.
    bool groupHighlight() const { return m_groupHighlight; }
    void setGroupHighlight(bool on) { m_groupHighlight = on; }
    bool showGrips() const { return m_grips; }
    void setShowGrips(bool on) { m_grips = on; }
    void update() {}

private:
    friend class SelectionSets;
    Document *m_doc = nullptr;
    QString m_name;
    std::vector<EntityPtr> m_items;
    QSet<const Entity *> m_members;
    bool m_groupHighlight = false;
    bool m_grips = false;
};

class SelectionSets
{
public:
    SelectionSet *open(const QString &name);          // made when missing
    SelectionSet *find(const QString &name) const;    // nullptr when missing
    bool remove(const QString &name);
    int count() const { return int(m_sets.size()); }
    SelectionSet *at(int i) const;                    // throws DrawError 9
    void clearAll() { m_sets.clear(); }

private:
    friend class Document;
    Document *m_doc = nullptr;
    std::vector<std::unique_ptr<SelectionSet>> m_sets;
};

// Settings new entities take, plus grid snap and raster export settings. Stored in files.
struct CurrentSettings
{
    QString layer = QStringLiteral("0");
    Color penColor = Color::byLayer();
    int penStyle = 0;
    double penWidth = 0;
    int fillMode = 0;
    Color fillColor = Color::byLayer();
    Color fillBkColor = Color::index(0);
    QString textStyle = QStringLiteral("STANDARD");
    QString dimStyle = QStringLiteral("Standard");
    int horJustify = 0;
    int verJustify = 0;
    double textHeight = 0.125;
    bool gridSnap = false;
    double gridSpacingX = 1, gridSpacingY = 1;
    double gridBaseX = 0, gridBaseY = 0;
    double gridAngle = 0;
    int imageQuality = 90;
    int imageHeight = 600;
    bool operator==(const CurrentSettings &o) const = default;
};

// Tells a view what changed; the model calls it, never the other way round.
class DocumentObserver
{
public:
    virtual ~DocumentObserver() = default;
    virtual void entityChanged(const Entity *e) { Q_UNUSED(e) }
    virtual void documentChanged() {} // cleared, opened, tables or draw order changed
};

class Document
{
public:
    Document();
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Empty document: layer "0", styles "STANDARD" and "Standard", the two built-in blocks,
    // not modified. The handle seed carries on (handles are never reused).
    void clear();
    // Trades everything drawn and stored (entities, tables, palette, settings, the modified
    // flag and the last file error) with another document; observers, selection sets and
    // links stay with each document. Both lose their selection sets, both handle seeds take
    // the higher one, and the observers of both hear of the change. Lets a file be read
    // into a document of its own and taken over only once it was read whole.
    void swapContents(Document &other);

    // ---- entities in draw order ----
    int count() const;
    EntityPtr entityAt(int i) const;             // throws DrawError 9
    EntityPtr findByHandle(const QString &handle) const; // nullptr when none
    EntityPtr findByHandle(quint64 handle) const;
    int indexOf(const Entity *e) const;          // draw-order index, -1 when not in the document
    // Appends a free (or erased) entity at the end of the draw order with a new handle;
    // returns the handle. An entity of another document or block: DrawError 5.
    QString add(const EntityPtr &e);
    bool erase(const EntityPtr &e);              // false when not in this document
    bool erase(Entity *e);
    // Calls f for each entity in draw order.
    void forEach(const std::function<void(const EntityPtr &)> &f) const;
    std::vector<EntityPtr> entities() const;
    // Entities on a layer (any case), in draw order; uses a per-layer index.
    std::vector<EntityPtr> entitiesOnLayer(const QString &layer) const;

    // Draw order: directly before / after another entity, to the back, to the front.
    bool moveBefore(const EntityPtr &e, const EntityPtr &ref);
    bool moveAfter(const EntityPtr &e, const EntityPtr &ref);
    bool sendToBack(const EntityPtr &e);
    bool bringToFront(const EntityPtr &e);
    // A group in one pass: the same order as sending each to the back from the group's last
    // to its first (bringing each to the front from its first to its last), so the group ends
    // up in its given order. Entities not in this document are passed over; the first of a
    // repeated entity counts. False when nothing moved.
    bool sendToBack(const std::vector<EntityPtr> &group);
    bool bringToFront(const std::vector<EntityPtr> &group);

    // ---- tables ----
    LayerTable &layers() { return m_layers; }
    const LayerTable &layers() const { return m_layers; }
    BlockTable &blocks() { return m_blocks; }
    const BlockTable &blocks() const { return m_blocks; }
    TextStyleTable &textStyles() { return m_textStyles; }
    const TextStyleTable &textStyles() const { return m_textStyles; }
    DimStyleTable &dimStyles() { return m_dimStyles; }
    const DimStyleTable &dimStyles() const { return m_dimStyles; }
    ImageTable &images() { return m_images; }
    const ImageTable &images() const { return m_images; }
    SelectionSets &sets() { return m_sets; }
    const SelectionSets &sets() const { return m_sets; }
    Palette &palette() { return m_palette; }
    const Palette &palette() const { return m_palette; }

    // ---- state ----
    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }
    CurrentSettings &settings() { return m_settings; }
    const CurrentSettings &settings() const { return m_settings; }
    void setSettings(const CurrentSettings &s);
    // The active layer is made when missing.
    void setActiveLayer(const QString &name);
    // Puts the current settings on an entity (layer, pen, fill; text style, height and
    // alignment of texts; dimension style of dimensions).
    void applyCurrentSettings(Entity &e) const;
    // Next handle to give; never below one more than any handle in use.
    quint64 handleSeed() const { return m_handleSeed; }

    // ---- queries ----
    // (xmin, ymin, xmax, ymax) of what is displayed: frozen layers and HighLight 2 left out.
    Box extents() const;
    // Topmost entity at p on a thawed, unlocked layer with HighLight not 2; nullptr when none.
    EntityPtr entityAtPoint(Pt p, double tolerance) const;
    // Every entity entityAtPoint would take at p, topmost first.
    std::vector<EntityPtr> entitiesAtPoint(Pt p, double tolerance) const;
    // Entities whose box meets the box, in draw order (index query, no exact test).
    std::vector<EntityPtr> queryBox(const Box &box) const;
    // Entities on thawed, unlocked layers inside or crossing the box, in draw order.
    std::vector<EntityPtr> crossing(const Box &box, const SelectionFilter &filter = {}) const;
    // Whether the entity's layer is frozen / locked (by its cached layer).
    bool isOnFrozenLayer(const Entity &e) const;
    bool isOnLockedLayer(const Entity &e) const;

    // ---- operations ----
    // Removes an insert, dimension or polyline and appends its parts (new handles, on the
    // document's end) in order; returns them. Empty, and nothing changed, for other kinds.
    std::vector<EntityPtr> explode(const EntityPtr &e);
    // Purges "TEXTSTYLES", "DIMSTYLES", "BLOCKS", "IMAGES", "LAYERS" or "ALL": removes what
    // nothing refers to (top level or inside a used block). Returns the number removed.
    int purge(const QString &table);
    // Mass edits: index rebuilds are deferred until the outermost endBulk.
    void beginBulk();
    void endBulk();

    // ---- files (.vdf) ----
    // Opens a file; on failure the document is left empty and lastFileError() says why.
    bool open(const QString &path);
    // Saves atomically; the document is not changed (the modified flag is cleared on success).
    // A picture extension (png, jpg, ...) renders through the installed RasterWriter.
    bool saveAs(const QString &path);
    // Loads a file's entities as one block named `blockName` (its blocks, styles and images
    // come along when missing here). nullptr on failure (lastFileError()).
    Block *openAsBlock(const QString &path, const QString &blockName);
    int lastFileError() const { return m_lastFileError; }
    const QString &lastFileErrorDetail() const { return m_lastFileErrorDetail; }
    void setLastFileError(int code, const QString &detail);
    // What the last read of a file into this document found damaged and repaired or dropped
    // (repairDamage, vd_damage.h); empty for a sound file.
    const std::vector<Damage> &readDamage() const { return m_readDamage; }
    // The objects the last read could read only in part, or not at all, which the reader
    // leaves to whoever judges the drawing: repairDamage takes them (and tells them first).
    std::vector<Damage> takeReadFaults() { return std::exchange(m_readFaults, {}); }

    // ---- observers ----
    void addObserver(DocumentObserver *o);
    void removeObserver(DocumentObserver *o);

    // Generation of table-derived geometry (bumps when styles or blocks change).
    quint64 derivedGeneration() const { return m_derivedGen + textMetricsGeneration(); }

private:
    friend class Entity;
    friend class Block;
    friend class Layer;
    friend class LayerTable;
    friend class TextStyle;
    friend class TextStyleTable;
    friend class DimStyle;
    friend class DimStyleTable;
    friend class ImageTable;
    friend class ImageDef;
    friend class BlockTable;
    friend class SelectionSet;
    friend class SpatialIndex;
    friend struct FileCodec;
    friend class DocRef;

    void entityTouched(Entity *e, bool geometry);
    void entityLayerChanged(Entity *e, const QString &oldLayer);
    void layerIndexRemove(Entity *e, const QString &layer);
    void blockContentChanged();
    void tablesChanged(bool geometry);
    void layersChanged();
    void ensureLayer(const QString &name);
    quint64 takeHandle() { return m_handleSeed++; }
    void noteHandle(quint64 h);
    void attachEntity(Entity *e, Entity::Owner owner, Block *block, bool newHandle);
    void compact() const;
    void renumber() const;
    void flushIndex() const;
    // Calls hit(entity) for each entity entityAtPoint would take at p, topmost first, while it
    // returns true.
    template<typename Hit> void forEachHit(Pt p, double tolerance, Hit hit) const;
    void notifyDocumentChanged();
    void resetTables();
    // Everything derived from the tables (boxes, a text's corners, drawings) is made again.
    void staleDerived();
    bool placeAt(const EntityPtr &e, qint64 slot);
    bool placeGroup(const std::vector<EntityPtr> &group, bool atBack);

    // Draw order with tombstones (nullptr) left by erase; compacted on demand.
    mutable std::vector<EntityPtr> m_entities;
    mutable qint64 m_tombstones = 0;
    QHash<quint64, Entity *> m_byHandle;
    mutable QHash<QString, std::vector<Entity *>> m_byLayer;
    mutable bool m_byLayerValid = false;

    LayerTable m_layers;
    BlockTable m_blocks;
    TextStyleTable m_textStyles;
    DimStyleTable m_dimStyles;
    ImageTable m_images;
    SelectionSets m_sets;
    Palette m_palette;
    CurrentSettings m_settings;

    bool m_modified = false;
    quint64 m_handleSeed = 1;
    quint64 m_derivedGen = 1;
    int m_lastFileError = 0;
    QString m_lastFileErrorDetail;
    std::vector<Damage> m_readDamage;
    std::vector<Damage> m_readFaults;
    int m_bulk = 0;
    int m_bulkLayerRemovals = 0;
    // The last layer ensureLayer found, and the layer table's generation then.
    QString m_ensuredLayer;
    quint64 m_ensuredLayerGen = 0;

    std::unique_ptr<SpatialIndex> m_index;
    std::shared_ptr<DocLink> m_link;
    std::vector<DocumentObserver *> m_observers;
};

} // namespace vd
