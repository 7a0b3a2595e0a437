// A default new project template whose floor plan paper has a side of 0 (written elsewhere, or
// by hand): every new project made from it is told so once, as "Damaged Template", and has its
// pages' white paper as its page setup lays them; `vdftool validate` of the template tells the
// same, and the template stays as it was.
#include "app/export/program_export.h"

#include "document/model/project_files.h"
#include "shell/window/main_setup.h"
#include "support/drawing_bytes.h"
#include "support/modal_handler.h"
#include "support/tool_run.h"
#include "support/view_mouse.h"

#include <gtest/gtest.h>

namespace {

class TemplatePaper : public ExportFromTheProgram
{
};

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(TemplatePaper, EveryNewProjectFromATemplateWithoutPaperIsToldAndHasItsPaper)
{
    const QString path = TemplatesPath + QLatin1Char('/') + QLatin1String(DefaultNewProjectFileName);
    QString handle;
    {
        vd::Document doc;
        ASSERT_TRUE(doc.open(path));
        for (const vd::EntityPtr &e : doc.entitiesOnLayer(QStringLiteral("FLOORPLAN_PAPER")))
            if (auto paper = vd::entityCast<vd::RectEnt>(e); paper && e->label() == QLatin1String("PAPER_1_1_1")) {
                paper->setHeight(0);
                handle = e->handle();
            }
        ASSERT_FALSE(handle.isEmpty()) << "the template has floor plan page 1's paper";
        ASSERT_TRUE(vd::saveDrawing(doc, path).ok());
    }
    const QByteArray onDisk = FileBytes(path);
    const QString told = QStringLiteral("Rectangle on Floor Plans pages (handle %1): repaired: it is the paper of page 1, 11 by 0 "
                                        "inches, where the page setup makes it 11 by 8.5: now the pages of Floor Plans are laid out "
                                        "again from their page setup (Letter, landscape)")
                             .arg(handle);
    const ToolRun validate = Vdftool({QStringLiteral("validate"), path});
    EXPECT_EQ(validate.code, 1);
    EXPECT_TRUE(validate.err.contains(told)) << validate.err.toStdString();

    // Each new project from it, the second after the first was left unsaved.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ModalHandler answers(PressButton(QStringLiteral("No")));
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
        QStringList damaged;
        for (const QString &m : answers.Messages)
            if (m.startsWith(QLatin1String("Damaged Template: ")))
                damaged << m;
        ASSERT_EQ(damaged.size(), 1) << answers.Titles.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(damaged[0].contains(QStringLiteral("\n- ") + told)) << damaged[0].toStdString();
        EXPECT_EQ(ToldObjectsOfMessage(damaged[0]).size(), 1);
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(FileBytes(path), onDisk);

        ASSERT_EQ(PageBoundaries.size(), 2u);
        EXPECT_EQ(PageBoundaries[1], (PageRect{0, 0, 11, 8.5}));
        RedrawMainDrawing();
        const QImage screen = MainDrawingView()->surface().screenImage();
        const QPoint corner = ViewPixel({0.25, 8.25});
        ASSERT_TRUE(screen.rect().contains(corner));
        EXPECT_GE(qGray(screen.pixel(corner)), 250) << "the paper's corner is white";
        EXPECT_GE(qGray(screen.pixel(ViewPixel({5.5, 4.25}))), 250) << "the paper's middle is white";
    }
}
