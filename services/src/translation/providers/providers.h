#pragma once

#include "sivra/services/translation_services.h"

namespace sivra::services {

// Each translation service, one file each: what the page shows of it, its
// limits and pacing, and how its requests and answers are made.
#define SIVRA_DECLARE_SERVICE(name, describe) TranslationServiceInfo describe();
SIVRA_TRANSLATION_SERVICES(SIVRA_DECLARE_SERVICE)
#undef SIVRA_DECLARE_SERVICE

} // namespace sivra::services
