#pragma once
// Ready-made customer-type profile sets in fixed-width files of records (lines): record 1 holds
// the customer type's id (its first word) and name; six blocks follow, for the seasons WINTER,
// SPRAUT and SUMMER with the day types WORK and WEND each. A block is a heading record (two
// temperature levels when it holds "SOMMAR", else three) and, per level, a record of five numbers
// whose third is the level's outdoor temperature, a record of the 24 hourly loads at that
// temperature and one of their 24 standard deviations. Numbers are separated by blanks.
//
// Each block becomes the three planes of its season and day type, 24 intervals each: the gradient
// A between the first and the last level, the load B at 0 °C on the line of slope A through the
// levels' mean, and the mean deviation S.

#include <QString>
#include <QStringList>

#include "session/session.h"

namespace kw::customertypes {

// What reading one file did.
struct ProfileSetFile {
  QString Path;
  int Rows = 0;     // profile rows stored
  QString Refusal;  // why nothing of the file was stored; empty when it was stored
  bool InUse = false;  // refused because another program holds the database
};

// Reads one file and stores its customer type (AddTotalLoadName with `classId`) and its 18 planes
// (overwriting) under `country`, `tariff` and `band`, in one transaction: the whole file or, when a
// record is missing or unreadable or a block's first and last temperatures are equal, nothing.
ProfileSetFile ReadLorpaFile(session::Session& s, const QString& path, const QString& country, const QString& tariff,
                             const QString& band, const QString& classId);

// The hidden import command: the files the user picks, each read into the current country with the
// tariff "UNKNOWN", the band "*" and the class "SWE", and a closing message that names the rows
// stored and the files not stored. A file another program's hold refuses stops the import there:
// the files after it are not read, and the message names them so. Returns the rows stored.
int ImportLorpaData(session::Session& s);

// The closing message of an import of `files`: the rows stored, from how many of them, and why each
// of the others was not stored.
QString ProfileSetMessage(const std::vector<ProfileSetFile>& files);

}  // namespace kw::customertypes
