#pragma once
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_records.h"
#include "platform/vd/vd.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Small library entries, source drawings and data files made by the tests themselves.
namespace libfix {

inline SymbolInfo Entry(int k)
{
    SymbolInfo s;
    s.Version = 1.5f;
    s.MainCategory = 1;
    s.SubCategory = 4;
    s.ItemType = 7;
    s.Mode = k;
    s.SortOrder = 10 * k;
    s.BlockName = QStringLiteral("Block %1").arg(k);
    s.TypeName = QStringLiteral("Outlets");
    s.SymbolName = QStringLiteral("Duplex Outlet %1").arg(k);
    s.InfoField12 = -3;
    s.IconScale = 0.75f;
    s.IconRotation = 90;
    s.LastSizeIndex = k % 3;
    s.Dynamic = k % 2;
    s.LabelValue5 = 1;
    s.LabelValue6 = 1;
    s.SizeList = QStringLiteral("1,0,0,0,0,Small,2,4,\",\",0,0,0,0,Klein,5,10,mm,mm,0,0,0");
    s.SizeCaption = QStringLiteral("Outlet Size");
    s.Value1Label = QStringLiteral("Width");
    s.Value2Label = QStringLiteral("Height");
    s.MinValue1 = 0.5;
    s.MaxValue1 = 96;
    s.MinValue2 = 0.25;
    s.MaxValue2 = 48.125;
    s.ViewFlag = 0;
    s.Text = FixedWidthText(QStringLiteral("Note %1").arg(k), SymbolTextWidth);
    return s;
}

inline LibraryStripLayoutRecord Layout(qint32 pitch = 14)
{
    LibraryStripLayoutRecord l;
    l.MainCellPitch = pitch;
    l.CaptionHeight = 1.25;
    l.IconBottom = 2.5;
    l.CaptionBaseline = 0.75;
    l.MainIconScale = 1.5;
    return l;
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A data file of `count` entries Entry(1) ... Entry(count); its bytes.
inline QByteArray MakeDataFile(const QString &path, int count, qint32 iconSize = 1234, qint32 cacheSize = 5678)
{
    QVector<SymbolInfo> entries;
    for (int k = 1; k <= count; ++k)
        entries.append(Entry(k));
    const ErrorInfo e = WriteLibraryDataFile(path, entries, iconSize, cacheSize, Layout());
    return e.ok() ? ReadAll(path) : QByteArray();
}

// The INFO#1 URL of a source drawing with the given categories.
inline QString InfoUrl(int main, int sub, int item, const QString &blockName = QStringLiteral("Outlet"))
{
    return QStringLiteral("1.25,%1,%2,%3,5,20,%4,Outlets,Duplex Outlet,0.5,45,12,1,x,y,2,Size , Width,1,96, Height ,2,48,Some text")
        .arg(main)
        .arg(sub)
        .arg(item)
        .arg(blockName);
}

// An entity on layer "PROPERTIES" carrying a label, a URL and a tool-tip.
inline vd::EntityPtr InfoEntity(const QString &label, const QString &url, const QString &toolTip)
{
    vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect);
    e->setLayerName(QStringLiteral("PROPERTIES"));
    e->setLabel(label);
    e->setUrl(url);
    e->setToolTip(toolTip);
    return e;
}

// A symbol source drawing: a line on layer "0" and, unless the URL is empty, its INFO#1.
inline bool MakeSourceDrawing(const QString &path, const QString &infoUrl)
{
    vd::Document doc;
    auto line = std::static_pointer_cast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
    line->setStartPoint({0, 0});
    line->setEndPoint({1, 1});
    doc.add(line);
    if (!infoUrl.isEmpty())
        doc.add(InfoEntity(QStringLiteral("INFO#1"), infoUrl, QStringLiteral("1,0,0,0")));
    return doc.saveAs(path);
}

} // namespace libfix
