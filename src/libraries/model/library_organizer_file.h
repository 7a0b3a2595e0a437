#pragma once
#include <QString>
#include <QVector>

#include <array>

#include "platform/error_info.h"

// "Library Organizer.dat": named, ordered choices of symbol libraries per category, one
// fixed 250-byte record each (record n at (n - 1) x 250). An organizer travels through the
// program as its library code string (one character per library code, in strip order).

constexpr int LibraryOrganizerRecordSize = 250;
constexpr int LibraryOrganizerNameLength = 30;
constexpr int LibraryOrganizerCodeCount = 100;
constexpr float LibraryOrganizerEndMarker = 12345.543f;

struct LibraryOrganizerRecord
{
    qint32 MainCategory = 0;
    qint32 SubCategory = 0;
    QString Name; // at most 30 characters, stored blank-padded
    double Reserved = 0;
    std::array<qint16, LibraryOrganizerCodeCount> LibraryCodes{};
    float EndMarker = 0;

    bool isValid() const { return EndMarker == LibraryOrganizerEndMarker; }
    // The code string: up to the first code of 0 or less.
    QString CodeString() const;
    void SetCodeString(const QString &codes);
};

QByteArray EncodeLibraryOrganizerRecord(const LibraryOrganizerRecord &record);
LibraryOrganizerRecord DecodeLibraryOrganizerRecord(const QByteArray &bytes);

// The file in the "Program Files" data folder; tests may point it elsewhere.
QString LibraryOrganizerFilePath();
void SetLibraryOrganizerFilePath(const QString &path);

long LibraryOrganizerRecordCount();
ErrorInfo GetLibraryOrganizerRecord(long n, LibraryOrganizerRecord &record);
// n of 0 or less appends; beyond the end, the records between are written as filler.
ErrorInfo PutLibraryOrganizerRecord(long n, const LibraryOrganizerRecord &record);
// The record number; 0 when there is none, -1 on a file error (in `error`).
long FindLibraryOrganizerRecord(long mainCategory, long subCategory, const QString &name, ErrorInfo &error);
ErrorInfo DeleteLibraryOrganizerFileRecord(long n);
ErrorInfo TruncateFile(const QString &path, qint64 length);

// One organizer of a category as the lists show it.
struct LibraryOrganizerEntry
{
    long RecordNumber = 0;
    QString Name; // as stored: blank-padded to 30 characters
    QString Codes;
};
// The valid organizers of (main, sub) in file order.
QVector<LibraryOrganizerEntry> ReadLibraryOrganizers(long mainCategory, long subCategory, ErrorInfo &error);

// A first start has no organizers: each floor-plan sub-category gets an "All" organizer of
// the libraries the folder holds for it (its own by code, the wires, then the drawing
// tools), so its circuits and the library strip have something to show. Nothing is written
// when the file already holds records. The number of organizers written.
long CreateDefaultLibraryOrganizers(const QString &librariesFolder);
