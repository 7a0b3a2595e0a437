#pragma once
#include <QString>

// Result record of every file and database routine: Number 0 is success, a positive
// number a platform error, a negative number a failure code of the routine itself.
struct ErrorInfo
{
    long Number = 0;
    QString Description;

    bool ok() const { return Number == 0; }
    static ErrorInfo success() { return {}; }
    static ErrorInfo failure(long number, const QString &description) { return {number, description}; }
};

// Platform error numbers the routines use (the numbers the original run-time used,
// so stored logs and callers compare the same values).
namespace PlatformError {
constexpr long FileNotFound = 53;
constexpr long FileAlreadyOpen = 55;
constexpr long FileAlreadyExists = 58;
constexpr long DiskFull = 61;
constexpr long InputPastEnd = 62;
constexpr long BadRecordNumber = 63;
constexpr long PermissionDenied = 70;
constexpr long PathFileAccessError = 75;
constexpr long PathNotFound = 76;
} // namespace PlatformError
