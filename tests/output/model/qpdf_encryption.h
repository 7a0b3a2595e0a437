#pragma once
#include <string>

// A protected PDF's encryption as qpdf reads it with the given password. qpdf's headers stay
// in qpdf_encryption.cpp, which is built as C++17 (clang 14 refuses them in C++20).
struct QpdfEncryption
{
    bool encrypted = false, ownerPasswordMatched = false;
    int revision = 0, version = 0;
    std::string streamMethod; // "none", "rc4", "aes", "aesv3" or "unknown"
    std::string ownerEntry;   // the /O string of the encryption dictionary
    bool printHighRes = false, extractAll = false, modifyAnnotation = false, modifyOther = false;
};

// Throws qpdf's exception when the file cannot be read.
QpdfEncryption ReadQpdfEncryption(const std::string &path, const std::string &password);
