#pragma once
// Copies of what belongs to a customer type onto another customer type: its profile curves, the
// profiles of its end uses, and its end-use links with their names and analysis settings. The
// source stays as it is; existing target rows of the same key are replaced. Each copy is one
// transaction, or part of the one a command runs its copies in (CopyAllOrNothing): it stops at the
// first failure with its own message, and then nothing of it is stored.

#include <QString>
#include <functional>

#include "session/session.h"

namespace kw::model {

// Every TOTALLOADDATA curve of a customer type and tariff, for the target customer type and
// tariff, scaled by `factor` (planes A and B) or the square root of its absolute value (plane S).
// False after "Error in CopyCustomerProfiles:" and the reason. Each store's status goes to DbStatus
// and its day type to the selection's CurrentDaytypeId.
bool CopyCustomerProfiles(session::Session& s, const QString& countryId, const QString& sourceCustomerId,
                          const QString& sourceTariffId, const QString& targetCustomerId, const QString& targetTariffId,
                          float factor);

// Every ENDUSEDATA curve of a customer type (of one end use when given) for the target customer
// type, unscaled. False after "Error in CopyEndUseProfiles:".
bool CopyEndUseProfiles(session::Session& s, const QString& countryId, const QString& sourceCustomerId,
                        const QString& targetCustomerId, const QString& enduseId = {});

// The end-use links of a customer type for the target, MULTIPLE scaled by `factor`; for each end
// use that has a name row in the current country, that row for the target too, with its name
// (the end use id when empty), class (the end use id's first 4 characters when empty) and the end
// use's own analysis settings. False after "Error in CopyCustEnduse" and the description.
bool CopyCustEnduse(session::Session& s, const QString& sourceCustomerId, const QString& targetCustomerId,
                    float factor);

// What "Copy profiles" of the end-use window did.
enum class EndUsesCopied { Copied, NoProfiles, Failed };
// The end uses of a customer type for the target, as CopyCustEnduse (factor 1) and
// CopyEndUseProfiles (all end uses) copy them, in one transaction: the links, names and settings
// are not copied without the profiles. NoProfiles, nothing copied and nothing said, when the
// country stores no end-use profile of the source; Failed after the message of the step that
// failed ("Error in CopyCustEnduse" or "Error in CopyEndUseProfiles:" and the reason).
EndUsesCopied CopyEndUsesWithProfiles(session::Session& s, const QString& countryId, const QString& sourceCustomerId,
                                      const QString& targetCustomerId);

// Runs the writes of a command that copies several things (`copy`: false once one of them failed
// and said why) in one transaction, as long work that lets window events run: all of them are
// stored, or none. False when one failed. Throws DbError when the transaction cannot be begun or
// committed (ChangeRefused while other work or another program holds the database).
bool CopyAllOrNothing(session::Session& s, const std::function<bool()>& copy);

}  // namespace kw::model
