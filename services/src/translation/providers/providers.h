#pragma once

#include "sivra/services/translation_services.h"

namespace sivra::services {

// Each translation service, one file each: what the page shows of it, its
// limits and pacing, and how its requests and answers are made.
TranslationServiceInfo myMemoryService();
TranslationServiceInfo ollamaService();
TranslationServiceInfo libreTranslateService();
TranslationServiceInfo openAiCompatibleService();
TranslationServiceInfo baiduService();
TranslationServiceInfo youdaoService();
TranslationServiceInfo tencentService();
TranslationServiceInfo deepLService();
TranslationServiceInfo deepSeekService();
TranslationServiceInfo qwenService();
TranslationServiceInfo zhipuService();
TranslationServiceInfo openAiService();
TranslationServiceInfo functionService();

} // namespace sivra::services
