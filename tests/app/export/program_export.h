#pragma once
// The started program's File > Export > as PDF, worked as the user works the dialog; the
// messages shown on the way are kept.
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "output/ui/frm_export_page_selection.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "support/started_program.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }


class ExportFromTheProgram : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        if (started)
            QDir().mkpath(out());
    }
    QString out() const { return home.file("exported"); }
    QString programFiles() const { return home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files"); }

    // A rectangle inside page 1 of a category, on its layer.
    void DrawOnPageOne(long category, const QString &layer)
    {
        std::vector<PageRect> pages;
        LoadPageBoundaries(category, pages);
        ASSERT_GT(pages.size(), 1u);
        auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
        rect->setLayerName(layer);
        rect->setInsertionPoint({pages[1].MinX + 2, pages[1].MinY + 2});
        rect->setWidth(3);
        rect->setHeight(2);
        rect->setPenColor(vd::Color::index(1));
        rect->setFillMode(1);
        rect->setFillColor(vd::Color::index(1));
        MainDrawing().add(rect);
    }

    // Runs File > Export > as PDF; fill() works the dialog once it is up, then "Export Selected
    // Pages" is pressed; every message box shown on the way is kept and closed.
    void ExportAsPdf(const std::function<void(frmExportPageSelection &)> &fill)
    {
        bool filled = false, pressed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                messages << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
                box->close();
            } else if (auto *dlg = qobject_cast<frmExportPageSelection *>(modal)) {
                // Filled once; a dialog still open afterwards is a failure, not a hang.
                if (filled) {
                    if (pressed) // still open after the export: closed, and the checks below fail
                        dlg->done(QDialog::Rejected);
                    return;
                }
                filled = true;
                fill(*dlg);
                // Pressed from the event loop, so this timer goes on closing the messages.
                QTimer::singleShot(0, dlg, [dlg, &pressed] {
                    dlg->Command1(0)->click();
                    pressed = true;
                });
            }
        });
        driver.start(0);
        MainForm->MainMenuExecute(114);
        EXPECT_TRUE(filled);
    }

    // Key by key, as typed.
    static void Type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }

    // Floor-plan page 1 exported with the dialog, read back by poppler.
    QImage ExportFloorPlanPage(const QString &base, bool antialias)
    {
        ExportAsPdf([&](frmExportPageSelection &dlg) {
            if (!dlg.PageCheck(1, 1)->isChecked())
                dlg.PageCheck(1, 1)->click();
            dlg.SetFolderInUse(out());
            dlg.txtBaseFileName(1)->setText(base);
        });
        return RenderOnlyPage(out() + QLatin1Char('/') + base + QStringLiteral("_Floorplan1.PDF"), antialias);
    }

    static constexpr double PaperDpi = 150;

    // The page of a one-page PDF at PaperDpi; a null picture when it is not that.
    static QImage RenderOnlyPage(const QString &pdf, bool antialias)
    {
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
        if (!doc || doc->numPages() != 1)
            return QImage();
        if (antialias)
            doc->setRenderHint(Poppler::Document::Antialiasing);
        return doc->page(0)->renderToImage(PaperDpi, PaperDpi).convertToFormat(QImage::Format_RGB32);
    }

    // A drawing point of floor-plan page 1 on the rendered paper.
    static QPointF OnPaper(vd::Pt p, const QImage &img)
    {
        const PageRect page = PageBoundaries[1];
        return {(p.x - page.MinX) / (page.MaxX - page.MinX) * img.width(),
                (page.MaxY - p.y) / (page.MaxY - page.MinY) * img.height()};
    }

    // The darkest grey within a pixel of the point (a line falls on either side of it).
    static int Darkest(const QImage &img, QPointF at)
    {
        int least = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.rect().contains(int(at.x()) + dx, int(at.y()) + dy))
                    least = std::min(least, qGray(img.pixel(int(at.x()) + dx, int(at.y()) + dy)));
        return least;
    }

    QStringList messages;
};

