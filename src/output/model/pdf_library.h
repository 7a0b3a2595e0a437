#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QVector>
#include <QString>

#include <memory>
#include <optional>

#include "output/model/pdf_protection.h"

// What the page writers (PDF, metafile) read alike from the calls: a colour given as
// fractions 0..1, a dash pattern "on off ..." in points (empty: solid), and a font named
// "Family", "Family [Bold]", "Family [Italic]" or "Family [BoldItalic]" (nothing for no family).
QColor PageColourFromFractions(double r, double g, double b);
QVector<qreal> ParsePageDashPattern(const QString &pattern);
std::optional<QFont> PageFontFromName(const QString &name);

// The PDF operations the PDF writer draws a page with: one document of one page, in points,
// origin at the page's lower-left corner, y upwards. PdfLibrary is the interface (tests
// record the calls); QtPdfLibrary draws through QPdfWriter.
class PdfLibrary
{
public:
    virtual ~PdfLibrary() = default;
    virtual void SetPageDimensions(double width, double height) = 0;
    // A TrueType font by name, optionally with a style mark "Arial [BoldItalic]"; the font id,
    // 0 when the font cannot be added.
    virtual long AddTrueTypeFont(const QString &name, long embed) = 0;
    virtual void SetLineWidth(double width) = 0;
    // Lengths in points, drawn and skipped alternately; an empty pattern is solid.
    virtual void SetLineDash(const QString &pattern) = 0;
    virtual void NoDash() = 0;
    virtual void SetLineColor(double r, double g, double b) = 0;
    virtual void SetFillColor(double r, double g, double b) = 0;
    virtual void SetTextColor(double r, double g, double b) = 0;
    // Draw option 2 fills and outlines, 1 fills only, 0 outlines. Angles in degrees, counter-clockwise,
    // boxes about their left-bottom corner.
    virtual void DrawRotatedBox(double left, double bottom, double width, double height, double angle, long option) = 0;
    virtual void DrawCircle(double x, double y, double radius, long option) = 0;
    // Angles measured clockwise from the top of the page; the arc runs counter-clockwise
    // from the start to the end angle.
    virtual void DrawArc(double x, double y, double radius, double start, double end) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    // A chain of points, open or closed, with the draw options above (fills are even-odd).
    virtual void DrawPolygon(const QPolygonF &points, bool closed, long option) = 0;
    // A path of lines and curves (page points, y up), open or closed, with the draw options
    // above: curved outlines stay curves in the file.
    virtual void DrawPath(const QPainterPath &path, bool closed, long option) = 0;
    // Separate straight lines with the current line settings (hatch lines).
    virtual void DrawLines(const QVector<QLineF> &lines) = 0;
    // 0 left, 1 centred, 2 right about the text's position.
    virtual void SetTextAlign(long align) = 0;
    virtual void SelectFont(long fontId) = 0;
    virtual void SetTextSize(double points) = 0;
    virtual void DrawRotatedText(double x, double y, double angle, const QString &text) = 0;
    // An image from a picture file; its id, 0 when the file cannot be read.
    virtual long AddImageFromFile(const QString &path) = 0;
    virtual void SelectImage(long imageId) = 0;
    virtual void DrawRotatedImage(double left, double bottom, double width, double height, double angle) = 0;
    // Field 1 Author, 2 Title, 3 Subject, 4 Keywords, 5 Creator, 6 Producer.
    virtual void SetInformation(long field, const QString &text) = 0;
    // 1 when the file was written (atomically: an existing file stays whole on failure).
    virtual long SaveToFile(const QString &path) = 0;
    // Passwords and permissions the saved file gets (none unless set).
    virtual void SetProtection(const PdfProtection &) {}
    // Why the last SaveToFile could not protect the file, when it could not.
    virtual QString SaveFailure() const { return QString(); }
    // Why the last SaveToFile failed in writing (a full disk), when the writer knows.
    QString SaveError;
};

class QtPdfLibrary : public PdfLibrary
{
public:
    QtPdfLibrary();
    ~QtPdfLibrary() override;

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
    void SetProtection(const PdfProtection &protection) override;
    QString SaveFailure() const override;

    // The document as it would be saved (tests).
    QByteArray Bytes();

private:
    struct State;
    std::unique_ptr<State> d;
};

// A PDF written by Qt with an incremental update that sets the document information
// (Author, Title, Subject, Keywords, Creator, Producer); empty fields are left out. The
// input is returned unchanged when its trailer cannot be read.
QByteArray AddPdfInformation(QByteArray pdf, const QString info[6]);
// A PDF text string: literal with escapes for plain ASCII, else UTF-16 hex.
QByteArray PdfTextString(const QString &text);
