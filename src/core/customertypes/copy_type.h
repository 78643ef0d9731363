#pragma once
// Copying a customer type under a new customer id and tariff: its name row with the recipe, its
// day curves scaled by a factor, and the end-use links of its customer id.

#include <QString>

#include "customertypes/name_text.h"
#include "session/session.h"

namespace kw::customertypes {

// The answer to the target question split with NextField (default "*"): the text before the
// first separator is the customer id, the rest, trimmed, the tariff id; an answer without a
// separator is the customer id with an empty tariff.
CustomerTypeKey SplitCopyTarget(const QString& answer);

// Asks for the target and the factor q, then writes the target's TOTALLOADNAME row (the source's
// class, name and recipe, its MULTIPLE and ENERGY × q), its curves (A and B × q, S × √|q|) and,
// for another customer id, the source customer id's end-use links (MULTIPLE × q). A target equal to
// the source is refused; an existing target is overwritten only after a question (default No).
// The source stays as it is. True when the copy ran (the grid is to be read again); false after
// Cancel, a refusal or an error (said why).
bool CopyCustomerType(session::Session& s, const CustomerTypeKey& source);

}  // namespace kw::customertypes
