#pragma once
#include "background/model/background_images.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_files.h"
#include "document/model/project_services.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "support/temp_home.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

// An empty project whose floor plan has a page grid of letter pages, drawn in the main
// drawing, with the floor plan on show. Temporary files go to a folder of the test home.
class BackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProjectServices();
        ResetBackgroundImageServices();
        ClearProject();
        oldTemp = TempPath;
        TempPath = home.file(QStringLiteral("temp"));
        QDir().mkpath(TempPath);
        QDir().mkpath(home.file(QStringLiteral("files")));
        CurrentCategory.MainCategory = 1;
        Grid(3, 2);
    }
    void TearDown() override
    {
        ClearProject();
        ResetBackgroundImageServices();
        ResetProjectServices();
        TempPath = oldTemp;
    }

    // A fresh grid of columns x rows letter pages with the given margins.
    static void Grid(long columns, long rows, float top = 0.5f, float bottom = 0.5f, float left = 0.5f,
                     float right = 0.5f, long orientation = 1)
    {
        DeleteCategoryPages(1);
        PageInfo &info = PageInfos[1];
        info = CreatedPageInfo();
        info.Columns = qint32(columns);
        info.Rows = qint32(rows);
        info.TopMargin = top;
        info.BottomMargin = bottom;
        info.LeftMargin = left;
        info.RightMargin = right;
        info.Orientation = qint32(orientation);
        CreatePaperRectangles(1);
        LoadPageBoundaries(1, PageBoundaries);
    }

    QString Path(const QString &name) const { return home.file(QStringLiteral("files/") + name); }

    // A picture file of a size, one colour.
    QString Picture(const QString &name, int w, int h, QColor colour = Qt::blue) const
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = Path(name);
        img.save(path);
        return path;
    }

    // A file that is no picture and no PDF.
    QString TextFile(const QString &name) const
    {
        const QString path = Path(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("not a picture");
        return path;
    }

    // A PDF of letter pages, page n filled with a grey of its own.
    QString Pdf(const QString &name, int pages) const
    {
        const QString path = Path(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter p(&writer);
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                writer.newPage();
            p.fillRect(QRect(0, 0, 612, 792), QColor(40 * i, 40 * i, 40 * i));
        }
        p.end();
        return path;
    }

    // A background image of the main drawing for a page, as placing leaves it.
    std::shared_ptr<vd::ImageEnt> MainImage(long page, const QString &url, double x, double y, double w)
    {
        long column = 0, row = 0;
        FloorPlanPageColumnRow(page, column, row);
        auto image = AddImageFromFile(MainDrawing(), Picture(QStringLiteral("main%1.png").arg(page), 40, 20), x, y);
        image->setLayerName(BackgroundImageLayerName());
        image->setLabel(BackgroundImageLabel(row, column, page));
        image->setUrl(url);
        SetImageWidthKeepingAspect(*image, w);
        return image;
    }

    TempHome home;
    QString oldTemp;
};
