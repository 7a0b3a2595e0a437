#pragma once
// Library files made by the tests: a category's main library with one cell per
// sub-library, and sub-libraries (icon, cache and data files) of a few symbols each.
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/symbol_records.h"
#include "platform/vd/vd.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

namespace stripfix {

// Pitch 12, icons from y 3, captions at y 1: the strip's drawing is 15 units high.
inline LibraryStripLayoutRecord Layout()
{
    LibraryStripLayoutRecord l;
    l.MainCellPitch = 12;
    l.CaptionHeight = 1.2;
    l.IconBottom = 3;
    l.CaptionBaseline = 1;
    l.MainIconScale = 1;
    return l;
}

inline std::shared_ptr<vd::RectEnt> Rect(double x, double y, double w, double h)
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setInsertionPoint({x, y});
    r->setWidth(w);
    r->setHeight(h);
    return r;
}

// A block of one w x h rectangle with its lower-left corner at the origin.
inline void AddIconBlock(vd::Document &doc, const QString &name, double w, double h)
{
    vd::Block *b = doc.blocks().add(name);
    b->add(Rect(0, 0, w, h));
}

inline std::shared_ptr<vd::InsertEnt> Insert(vd::Document &doc, const QString &block, double x, double y)
{
    auto ins = std::static_pointer_cast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    ins->setBlockName(block);
    ins->setInsertionPoint({x, y});
    return ins;
}

// The main library of (main, sub) with one cell per item type, laid out as the build does.
inline bool MakeMainLibrary(const QString &folder, long main, long sub, const std::vector<long> &itemTypes)
{
    vd::Document doc;
    const LibraryStripLayoutRecord l = Layout();
    const double P = l.MainCellPitch;
    auto ground = Rect(0, 0, double(itemTypes.size()) * P, P + l.IconBottom);
    ground->setUrl(MainLibraryLayoutText(l));
    doc.add(ground);
    double x = 0;
    for (size_t i = 0; i < itemTypes.size(); ++i) {
        const QString block = QStringLiteral("Icon %1").arg(itemTypes[i]);
        AddIconBlock(doc, block, 6, 4);
        auto ins = Insert(doc, block, x + 3, l.IconBottom + 4);
        ins->setLabel(QStringLiteral("%1,%2,%3,0,Symbol %3 ").arg(main).arg(sub).arg(itemTypes[i]));
        doc.add(ins);
        auto caption = std::static_pointer_cast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
        caption->setTextString(QStringLiteral("Kind %1").arg(itemTypes[i]));
        caption->setInsertionPoint({x + P / 2, l.CaptionBaseline});
        caption->setHeight(l.CaptionHeight);
        caption->setHorJustify(6);
        doc.add(caption);
        x += P;
    }
    return doc.saveAs(LibraryIconFilePath(folder, GETLIBRARYNAMEFROMCATEGORIES(main, sub, 0)));
}

// Entry k of a sub-library: a static symbol with three sizes, the middle one without a
// caption (so rows and entries differ after it).
inline SymbolInfo Entry(long main, long sub, long itemType, int k)
{
    SymbolInfo s;
    s.Version = 1;
    s.MainCategory = qint32(main);
    s.SubCategory = qint32(sub);
    s.ItemType = qint32(itemType);
    s.BlockName = QStringLiteral("Block %1 %2").arg(itemType).arg(k);
    s.TypeName = QStringLiteral("Kind %1").arg(itemType);
    s.SymbolName = QStringLiteral("Symbol %1").arg(k);
    s.LastSizeIndex = 2;
    s.SizeList = QStringLiteral("3,0,0,0,"
                                "0,Small,2,2,,,0,0,0,"
                                "0,,3,3,,,0,0,0,"
                                "0,Large,4,4,,,0,0,0");
    return s;
}

// The three files of the sub-library (main, sub, itemType) with `count` symbols. With
// wrongIconSize the data file records an icon file size that is not the file's.
inline bool MakeSubLibrary(const QString &folder, long main, long sub, long itemType, int count, bool wrongIconSize = false)
{
    const QString name = GETLIBRARYNAMEFROMCATEGORIES(main, sub, itemType);
    vd::Document doc;
    auto ground = Rect(0, 0, 10, 10.0 * count);
    ground->setPenColor(vd::Color::index(255));
    doc.add(ground);
    QVector<SymbolInfo> entries;
    for (int k = 1; k <= count; ++k) {
        const SymbolInfo e = Entry(main, sub, itemType, k);
        AddIconBlock(doc, e.BlockName, 8, 6);
        doc.add(Insert(doc, e.BlockName, 1, (k - 1) * 10.0 + 2));
        entries.append(e);
    }
    if (!doc.saveAs(LibraryIconFilePath(folder, name)))
        return false;
    QFile cache(LibraryCacheFilePath(folder, name));
    if (!cache.open(QIODevice::WriteOnly) || cache.write("cache of the symbols") <= 0)
        return false;
    cache.close();
    const qint32 iconSize = qint32(QFileInfo(LibraryIconFilePath(folder, name)).size()) + (wrongIconSize ? 1 : 0);
    const qint32 cacheSize = qint32(QFileInfo(LibraryCacheFilePath(folder, name)).size());
    return WriteLibraryDataFile(LibraryDataFilePath(folder, name), entries, iconSize, cacheSize, Layout()).ok();
}

} // namespace stripfix
