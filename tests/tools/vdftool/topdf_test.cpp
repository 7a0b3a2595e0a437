// vdftool topdf run as a user runs it: a project page comes out as a PDF of the page's paper
// with what is drawn on it, and every bad argument gets a message that names it.
#include "platform/vd/vd.h"
#include "support/temp_home.h"
#include "support/tool_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

ToolRun Topdf(const QStringList &args)
{
    return RunTool(QStringLiteral(VDFTOOL), QStringList{QStringLiteral("topdf")} + args);
}

QString StagedBlankProject()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/quorvel/Tellmar Software/Quorvel 4.0/_Blank_Project.vdf"));
}

} // namespace

TEST(VdftoolTopdf, WritesTheFloorPlanPageAndNamesWhatIsWrong)
{
    if (!QFileInfo::exists(StagedBlankProject()))
        GTEST_SKIP() << "the staged data is not built";
    TempHome home;
    // The blank project with a text and an arc on the floor plan's first page.
    vd::Document project;
    ASSERT_TRUE(project.open(StagedBlankProject()));
    vd::Box paper;
    for (const vd::EntityPtr &e : project.entities())
        if (e->layerName() == QLatin1String("FLOORPLAN_PAPER") && e->label() == QLatin1String("PAPER_1_1_1"))
            paper = e->bbox();
    ASSERT_GT(paper.width(), 0);
    auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &project));
    text->setLayerName(QStringLiteral("FLOORPLAN"));
    text->setTextString(QStringLiteral("Panel A"));
    text->setInsertionPoint({paper.xmin + paper.width() * 0.2, paper.ymin + paper.height() * 0.8});
    text->setHeight(paper.height() / 20);
    project.add(text);
    auto arc = vd::entityCast<vd::ArcEnt>(vd::createEntity(vd::EntityKind::Arc, &project));
    arc->setLayerName(QStringLiteral("FLOORPLAN"));
    arc->setCenterPoint({paper.xmin + paper.width() / 2, paper.ymin + paper.height() / 2});
    arc->setRadius(paper.height() / 4);
    arc->setStartAngle(3.0);
    arc->setEndAngle(6.0);
    project.add(arc);
    const QString path = home.file(QStringLiteral("Kitchen.vdf"));
    ASSERT_TRUE(vd::saveDrawing(project, path).ok());

    const QString pdf = home.file(QStringLiteral("kitchen page 1.pdf"));
    const ToolRun run = Topdf({path, QStringLiteral("floor plans"), QStringLiteral("1"), pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    ASSERT_TRUE(doc && doc->numPages() == 1);
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    EXPECT_TRUE(page->text(QRectF()).contains(QLatin1String("Panel A"))) << page->text(QRectF()).toStdString();
    // The arc's sweep runs below its centre; the top of its circle stays blank.
    const QImage img = page->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    const auto darkestNear = [&img](QPointF at) {
        int d = 0;
        for (int y = int(at.y()) - 3; y <= int(at.y()) + 3; ++y)
            for (int x = int(at.x()) - 3; x <= int(at.x()) + 3; ++x)
                if (img.rect().contains(x, y))
                    d = std::max(d, 255 - qGray(img.pixel(x, y)));
        return d;
    };
    // The page is the paper: the arc's centre is the page's, its radius a quarter of its height.
    const QPointF centre(img.width() / 2.0, img.height() / 2.0);
    const double radius = img.height() / 4.0;
    EXPECT_GT(darkestNear(centre + QPointF(0, radius)), 100) << "the arc's bottom is inked";
    EXPECT_LT(darkestNear(centre - QPointF(0, radius)), 60) << "the top of its circle is blank";

    // Bad arguments: nothing written, the cause named.
    QFile notProject(home.file(QStringLiteral("notes.vdf")));
    ASSERT_TRUE(notProject.open(QIODevice::WriteOnly));
    notProject.write("these are notes, not a drawing\n");
    notProject.close();
    QFile blocker(home.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct
    {
        QStringList args;
        int code;
        const char *says;
    } cases[] = {
        {{path, QStringLiteral("Kitchens"), QStringLiteral("1"), home.file("a.pdf")}, 2, "is not a page category"},
        {{path, QStringLiteral("1"), QStringLiteral("first"), home.file("a.pdf")}, 2, "is not a page number"},
        {{path, QStringLiteral("1"), QStringLiteral("99"), home.file("a.pdf")}, 1, "not 99"},
        {{home.file("missing.vdf"), QStringLiteral("1"), QStringLiteral("1"), home.file("a.pdf")}, 1, "no such file"},
        {{notProject.fileName(), QStringLiteral("1"), QStringLiteral("1"), home.file("a.pdf")}, 1, "cannot be opened"},
        {{path, QStringLiteral("1"), QStringLiteral("1"), home.file("blocker/a.pdf")}, 1, "not written"},
    };
    for (const auto &c : cases) {
        const ToolRun bad = Topdf(c.args);
        EXPECT_EQ(bad.code, c.code) << c.says << ": " << bad.err.toStdString();
        EXPECT_TRUE(bad.err.contains(QLatin1String(c.says))) << bad.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.file("a.pdf")));
}
