#pragma once
#include <QString>

struct VersionInfoRecord;

// Project passwords are kept only as a salted, iterated hash (PBKDF2 with SHA-256), under
// the keys of the version record:
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
//
// The prefix is lower case, which no password can be (passwords are upper case), so a
// stored value without it is an old password kept in the clear: it is still accepted, and
// it is hashed when the project opens, so the next save stores the hash. An empty value
// means the slot has no password. Passwords are advisory: the project file itself is not
// encrypted.

// The characters a password may hold.
QString ProjectPasswordCharacters();
// Upper case, with every character outside the allowed set removed (the password boxes
// apply it as the user types).
QString NormalizeProjectPassword(const QString &text);

// Iterations of new hashes (tests lower it; a stored hash names its own count).
extern int ProjectPasswordIterations;

bool IsHashedProjectPassword(const QString &stored);
// The stored form of a password (trimmed, upper case, then hashed with a new random
// salt); "" for a blank password.
QString HashProjectPassword(const QString &password);
// Whether a typed password opens a stored one (hashed or old clear); a blank stored
// password matches nothing.
bool ProjectPasswordMatches(const QString &stored, const QString &typed);
// Hashes every old clear password of the record in place; returns how many.
int HashClearProjectPasswords(VersionInfoRecord &record);
