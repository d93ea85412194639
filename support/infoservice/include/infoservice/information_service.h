#pragma once
// The information service: the address of a printer's information page that
// the status monitor opens. The address is the administrator's: it comes from
// a settings file that only root may write, so no user can point the monitor
// elsewhere; without one the service has no address.

#include "platform/cf/value.h"
#include "vornainformationservice_export.h"

namespace infoservice {

// The settings file; its "GoVornaURL" text is the address.
inline constexpr const char kSettingsPath[] =
    "/Library/Printers/VORNA/ZavadEduzero/Preferences/InformationService.plist";
inline constexpr const char kKeyAddress[] = "GoVornaURL";

}  // namespace infoservice

extern "C" {

// request: a dictionary holding the texts "CTI", "PRN" (the printer's name)
// and "WSI". A new string value with the address (the caller deletes it), or
// NULL when the request lacks one of the texts or the settings give no
// address.
VORNAINFORMATIONSERVICE_EXPORT platform::cf::Value* VORNAInformationService_getGoVornaURL(platform::cf::Value* request);
}
