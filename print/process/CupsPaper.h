#pragma once

#include "CupsPrintServer.h"

namespace pelmora {

class CupsConnection;

// Sets the page a Print goes on and the media its job asks for, as lp chooses them: the
// destination's media option (the user's lpoptions for it, or the default the server reported),
// else the printer's own default, with its size and margins as the printer describes them; a
// queue without a driver asks the network printer it sends to. A4 when nothing says.
void choosePaper(CupsConnection &connection, CupsDestination &destination);

} // namespace pelmora
