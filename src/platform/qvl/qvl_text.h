#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <optional>

// Companion routine library: text fields, bits, paths, object tests, special folders.
// Names are kept in the upper case the rest of the program calls them by.

void INITIALIZEDLL();
void RANDOMIZEDLLGENERATOR();

// Field n (1-based) of a delimited text as the split with empty parts kept gives it; none
// when there is no such field.
std::optional<QStringView> DelimitedFieldView(QStringView text, int n, QStringView delimiter);
// The number a text holds, read as QString::toDouble reads it (surrounding blanks ignored);
// ok false and 0 when it holds none. Labels and wire data are read this way on every object.
double NumberFromText(QStringView text, bool *ok = nullptr);
// Number in field n (from 1) of delimited text; 0 when the field is missing or not a number.
double GETVALUEFROMSTRINGBYPOSITION(const QString &text, int n, const QString &delimiter);
// Number of fields (0 for an empty text).
int PARSECOUNTDLL(const QString &text, const QString &delimiter);
// The non-empty values joined by the delimiter.
QString CREATEDELIMITEDSTRING(const QString &delimiter, const QStringList &values);
// Appends a value as a further field.
QString ADDTODELIMITEDSTRING(const QString &text, const QString &value, const QString &delimiter);
QString STRIPNULL(const QString &text);
QString GETDRIVEFROMPATH(const QString &path);
QString GETDIRECTORYFROMPATH(const QString &path);
QString GETFILENAMEFROMPATH(const QString &path);

// Bits of a Long, numbered from 0.
void SETBIT(long &value, int bit);
void CLEARBIT(long &value, int bit);
long EXAMINEBIT(const long &value, int bit); // 0 when clear, 1 when set
long SHIFTBITSLEFT(long value, int n);
long ISVALUEINLONGARRAY(long value, const QVector<long> &array, int upperBound, int start);

// Object tests on an entity's data string (URL) and label.
int ISOBJECTPARTOFTEXTBOX(const QString &url); // 0 none, 1 primary, 2 line, 3 boundary, 4 background
long ISOBJECTAWALL(const QString &label);      // non-zero for a stored wall
long ISOBJECTAWIRE(const QString &label);      // 0, or the wire kind (1 curved, 2 straight, 3 sweeping)

// Names of page categories (1..6) and of the floor-plan sub-categories (1..5).
QString GETDESCRIPTIONFORCATEGORYTYPE(long category, long subCategory);

// Special folders: the codes of the original platform plus 32768 to create when missing.
constexpr int CSIDL_PERSONAL = 5;          // documents
constexpr int CSIDL_APPDATA = 26;          // the user's application data
constexpr int CSIDL_COMMON_APPDATA = 35;   // all users' application data (the installed data)
constexpr int CSIDL_COMMON_DOCUMENTS = 46; // all users' documents
constexpr int CSIDL_FLAG_CREATE = 32768;
QString GETSPECIALFOLDERLOCATION(int folderCode);
// The installed data folder (<bin>/../share/quorvel); overridable for tests.
QString InstalledDataFolder();
void SetInstalledDataFolderOverride(const QString &folder);
