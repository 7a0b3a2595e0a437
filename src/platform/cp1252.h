#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the single-byte code page of the inventory files and of text files written
// by older versions. Our own table: Qt's
// codecs do not offer it without ICU, and the files must read the same everywhere.
//
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page; like the
// original platform they map to the control characters U+0081 ... U+009D, so every byte
// survives a decode and encode unchanged.

// The character of one byte.
QChar Cp1252ToChar(uchar byte);

// The byte of one character; the replacement when the code page has no such character.
uchar CharToCp1252(char32_t codePoint, uchar replacement = '?');

// One character per byte.
QString DecodeCp1252(QByteArrayView bytes);

// Text of a file we write in UTF-8 that may hold lines in the code page (an older version
// wrote them, or the user by hand): a line that is valid UTF-8 reads as UTF-8, any other
// line as Windows-1252, so one stray byte spoils neither the file's other lines nor a
// letter of its own line. Line ends are kept.
QString DecodeUtf8OrCp1252Lines(QByteArrayView bytes);

// One byte per character (a surrogate pair is one character); characters outside the
// code page become '?'.
QByteArray EncodeCp1252(QStringView text);

// Upper-case form of a byte within the code page (a letter whose capital is not in the
// code page, such as the sharp s, stays as it is).
uchar Cp1252UpperCase(uchar byte);
