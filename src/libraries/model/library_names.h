#pragma once
#include <QString>

// Where symbol libraries come from and what they are called.
//
// A library is named from its (main category, sub-category, item type): "QVL_MM_SS" for the
// main library of a category (item type 0) and "QVL_MM_SS_III" for a sub-library, the numbers
// written with a fixed number of digits. So every triple has its own name, the main
// library's name begins the names of its sub-libraries, and "QVL_MM_SS*" matches only that
// category's files.

// The source folder (relative to the "Symbols" folder) of a category; "" for a pair
// without symbols. Main categories 1 to 11, sub-categories 0 to 5.
QString SymbolCategoryFolders(int mainCategory, int subCategory);
constexpr int SymbolCategoryMainCount = 11;
constexpr int SymbolCategorySubCount = 6;

// Largest numbers a library name can hold.
constexpr int LibraryMaxMainCategory = 99;
constexpr int LibraryMaxSubCategory = 99;
constexpr int LibraryMaxItemType = 255;

// The library's name; "" when a number is out of range (main 1 to 99, sub 0 to 99,
// item type 0 to 255).
QString GETLIBRARYNAMEFROMCATEGORIES(long mainCategory, long subCategory, long itemType);
// The three numbers of a library name, given bare or as one of its file names
// ("<name>_lib.vdf", "<name>_cache.vdf", "<name>.dat", with or without a folder); 0 when
// the name is one of ours, -1 (and the numbers untouched) otherwise.
long GETCATEGORIESFROMLIBRARYNAME(const QString &fileName, long &mainCategory, long &subCategory, long &itemType);
// Non-zero for an icon file name "<name>_lib.vdf" of a library name of ours.
long ISVALIDLIBRARYNAME(const QString &fileName);

// Characters a symbol's block name must not hold: those a file name cannot hold and the
// comma that separates the fields of labels.
QString GETSYMBOLNAMEINVALIDCHARACTERS();
// Non-zero when the text holds any of the characters.
long STRINGCONTAINSCHARACTERS(const QString &text, const QString &characters);

// The three files of a library in a folder.
QString LibraryIconFilePath(const QString &folder, const QString &libraryName);  // "<name>_lib.vdf"
QString LibraryCacheFilePath(const QString &folder, const QString &libraryName); // "<name>_cache.vdf"
QString LibraryDataFilePath(const QString &folder, const QString &libraryName);  // "<name>.dat"
