#pragma once
#include <QByteArray>
#include <QFont>
#include <QString>

#include <memory>
#include <vector>

#include "output/model/pdf_library.h"

// A Windows enhanced metafile of one page, written record by record: the header, pens,
// brushes, fonts, polylines, polygons, ellipses, texts, pictures and the end record. It takes the same
// page operations as the PDF writer (points, y upwards) and stores them at 10 logical units
// to the point, y downwards; pictures as bitmaps stretched to their box (unturned).
class EmfLibrary : public PdfLibrary
{
public:
    EmfLibrary();
    ~EmfLibrary() override;

    void SetPageDimensions(double width, double height) override;
    long AddTrueTypeFont(const QString &name, long embed) override;
    void SetLineWidth(double width) override;
    void SetLineDash(const QString &pattern) override;
    void NoDash() override;
    void SetLineColor(double r, double g, double b) override;
    void SetFillColor(double r, double g, double b) override;
    void SetTextColor(double r, double g, double b) override;
    void DrawRotatedBox(double left, double bottom, double width, double height, double angle, long option) override;
    void DrawCircle(double x, double y, double radius, long option) override;
    void DrawArc(double x, double y, double radius, double start, double end) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawPolygon(const QPolygonF &points, bool closed, long option) override;
    void DrawPath(const QPainterPath &path, bool closed, long option) override;
    void DrawLines(const QVector<QLineF> &lines) override;
    void SetTextAlign(long align) override;
    void SelectFont(long fontId) override;
    void SetTextSize(double points) override;
    void DrawRotatedText(double x, double y, double angle, const QString &text) override;
    long AddImageFromFile(const QString &path) override;
    void SelectImage(long imageId) override;
    void DrawRotatedImage(double left, double bottom, double width, double height, double angle) override;
    void SetInformation(long field, const QString &text) override;
    long SaveToFile(const QString &path) override;

    // The whole file as it would be saved.
    QByteArray Bytes() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
