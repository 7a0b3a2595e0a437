#pragma once
#include <QSet>
#include <QVector>
#include <QtGlobal>

// Companion routines of the inventory: record ids.
//
// A record id is a positive Long. New ids are drawn at random from the whole positive range
// and redrawn while they collide with an id in use. Nothing needs to be stored between runs,
// and an id whose record was deleted comes back only by a one-in-two-billion chance, so a
// project item that still names the deleted record does not silently find a new one.

// An id above 0 that is not among ids[0] .. ids[upperBound] (upperBound is clamped to the
// array).
long GETUNIQUERECORDID(const QVector<long> &ids, int upperBound);

// The same against a set, for passes that hand out many ids.
long GetUniqueRecordIdNotIn(const QSet<long> &ids);

// Makes the following ids a fixed sequence (generators that must give the same output on
// every build, tests); 0 goes back to unpredictable ids.
void SetRecordIdSeed(quint32 seed);
