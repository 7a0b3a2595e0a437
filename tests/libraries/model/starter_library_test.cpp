// The starter graphic objects and smart blocks, built from the repository's sources as the
// build builds them, read back with the panels' own readers.
#include "libraries/model/starter_library.h"

#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_control.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
const QString Sources = QStringLiteral(QUORVEL_SOURCE_DIR "/data/library");
const QString Symbols = QStringLiteral(QUORVEL_SOURCE_DIR "/data/symbols");

class StarterLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        QStringList problems;
        ASSERT_TRUE(BuildStarterLibrary(Sources, Symbols, out.path(), problems)) << problems.join('\n').toStdString();
    }
    // Types the entries into a built smart block and calculates it as the editor does.
    void Fill(vd::Document &doc, const QString &name, const std::vector<std::pair<long, QString>> &entries)
    {
        ASSERT_TRUE(doc.open(out.filePath(QStringLiteral("Smart Blocks/Headers/") + name + QStringLiteral(".vdf"))));
        float version = 0;
        long type = 0, style = 0;
        QString description, text;
        ASSERT_EQ(ReadBuildingBlockFileProperties(doc, version, type, style, description, text), 0);
        EXPECT_EQ(description, name);
        for (const auto &[id, value] : entries) {
            const vd::EntityPtr box = doc.findByHandle(FindSmartBlockTextBoxHandle(doc, id));
            ASSERT_TRUE(box) << id;
            SetTextBoxUrlField(box, TextBoxTextField, value);
        }
        BuildSmartBlockCalculations(doc);
        RecalculateSmartBlock(doc);
    }
    QTemporaryDir out;
};

TEST_F(StarterLibraryTest, GraphicObjectsAreWhatThePanelLists)
{
    for (const char *name : {"Legends/Power Symbol Legend", "Legends/Structured Symbol Legend",
                             "Drawing Marks/North Arrow", "Drawing Marks/Title Block"}) {
        vd::Document doc;
        ASSERT_TRUE(doc.open(out.filePath(QStringLiteral("Graphic Objects/%1.vdf").arg(QLatin1String(name))))) << name;
        EXPECT_TRUE(IsGraphicObjectDrawing(doc)) << name;
        EXPECT_GT(doc.entitiesOnLayer(QStringLiteral("0")).size(), 3u) << name;
    }
    // The legend draws the library's own symbols beside their names.
    vd::Document legend;
    ASSERT_TRUE(legend.open(out.filePath(QStringLiteral("Graphic Objects/Legends/Power Symbol Legend.vdf"))));
    QStringList texts;
    long circles = 0;
    for (const vd::EntityPtr &e : legend.entities()) {
        if (auto t = vd::entityCast<vd::TextEnt>(e))
            texts << t->textString();
        circles += e->kind() == vd::EntityKind::Circle ? 1 : 0;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Duplex Outlet")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Smoke Detector")));
    EXPECT_GE(circles, 5);
}

// A header heads a report that has its own amounts, tax and total: the header has none of
// them, only what the report does not know, the contractor's business among it.
TEST_F(StarterLibraryTest, HeadersHoldWhatOnlyTheHeaderKnowsAndNoAmounts)
{
    const struct
    {
        const char *name;
        QStringList labels;
    } headers[] = {
        {"Invoice Header", {"INVOICE", "From:", "Phone:", "License No.:", "Invoice No.:", "Date:", "Bill To:"}},
        {"Estimate Header", {"ESTIMATE", "From:", "Phone:", "License No.:", "Estimate No.:", "Date:", "Prepared For:"}},
    };
    for (const auto &h : headers) {
        SCOPED_TRACE(h.name);
        vd::Document doc;
        Fill(doc, QString::fromLatin1(h.name), {});
        QStringList texts;
        std::vector<long> tabs;
        for (const vd::EntityPtr &e : doc.entities()) {
            const auto t = vd::entityCast<vd::TextEnt>(e);
            if (!t)
                continue;
            if (TextBoxRoleOf(*t) != TextBoxPrimary) {
                texts << t->textString();
                continue;
            }
            EXPECT_EQ(TextBoxUrlField(*t, SmartBlockCalcKindField).toLong(), 0) << "a calculated box";
            EXPECT_EQ(TextBoxUrlField(*t, SmartBlockEntryKindField).toLong(), 0) << "an amount box";
            EXPECT_TRUE(TextBoxUrlField(*t, TextBoxTextField).isEmpty());
            tabs.push_back(TextBoxUrlField(*t, SmartBlockTabOrderField).toLong());
        }
        for (const QString &label : h.labels)
            EXPECT_TRUE(texts.contains(label)) << label.toStdString();
        for (const QString &text : texts)
            for (const char *word : {"Tax", "Total", "$", "%", "Due", "Amount"})
                EXPECT_FALSE(text.contains(QLatin1String(word))) << text.toStdString();
        // Number, date, customer name and address, then the contractor's name, address, phone
        // and licence: every box once in the tab order.
        std::sort(tabs.begin(), tabs.end());
        EXPECT_EQ(tabs, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
        for (const long id : {11, 12, 13, 14, 21, 22, 23, 24})
            EXPECT_FALSE(FindSmartBlockTextBoxHandle(doc, id).isEmpty()) << id;
    }
}

TEST_F(StarterLibraryTest, HeadersCoverWhatLiesUnderThem)
{
    for (const char *name : {"Estimate Header", "Invoice Header"}) {
        // The header as a page takes it: a block inserted at the origin.
        vd::Document page, scratch;
        QString folder = out.filePath(QStringLiteral("Smart Blocks/Headers")), file = QString::fromLatin1(name) + ".vdf", full;
        ASSERT_TRUE(LoadSmartBlockFile(page, scratch, QString(), folder, file, QStringLiteral("0"), 0, 0, QString(), true,
                                       false, full, false)
                        .ok())
            << name;
        // A table rule under the header, across it and beyond.
        auto rule = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &page));
        rule->setStartPoint({-1, 1.6});
        rule->setEndPoint({8.5, 1.6});
        rule->setPenColor(vd::Color::rgb(0, 0, 0));
        rule->setPenWidth(0.05);
        page.add(rule);
        page.sendToBack(rule);
        vd::RenderOptions opt;
        opt.selectionLook = false;
        opt.grips = false;
        // 20 pixels to the inch from x -1 and y 0.
        const QImage img = vd::renderDocumentRegion(page, vd::Box{-1, 0, 8.5, 4}, QSize(190, 80), qRgb(255, 255, 255), opt);
        constexpr int row = 80 - 32;
        const auto darkest = [&img](int x) {
            int d = 0;
            for (int y = row - 2; y <= row + 2; ++y)
                d = std::max(d, 255 - qGray(img.pixel(x, y)));
            return d;
        };
        EXPECT_GT(darkest(10), 128) << name << ": the rule beside the header";
        // x 3.85 in: between the contractor's boxes and the customer's.
        EXPECT_LT(darkest(20 + 77), 20) << name << ": the rule under the header's blank middle";
    }
}

TEST(StarterLibrarySourceTest, AWrongSourceIsNamedAndNotWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("src/Graphic Objects/Marks")));
    QFile f(dir.filePath(QStringLiteral("src/Graphic Objects/Marks/Bad.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"Items": [{"Line": [0, 0, 1, 1]}, {"Circle": [0, 0]}]})");
    f.close();
    QStringList problems;
    EXPECT_FALSE(BuildStarterLibrary(dir.filePath(QStringLiteral("src")), Symbols, dir.filePath(QStringLiteral("out")), problems));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Bad.json, item 2"))) << problems[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out/Graphic Objects/Marks/Bad.vdf"))));
}
} // namespace
