#pragma once

// The translation services, in the order the services page lists them, one
// line each: the TranslateProvider value's name and the function, in the
// service's own file under src/translation/providers/, that describes it.
// Adding a service is its file there and its line here; the enum, the
// registry and the declarations are all made from this list.
#define SIVRA_TRANSLATION_SERVICES(X)                                                              \
    X(MyMemory, myMemoryService)                                                                   \
    X(Ollama, ollamaService)                                                                       \
    X(LibreTranslate, libreTranslateService)                                                       \
    X(OpenAi, openAiCompatibleService)                                                             \
    X(Baidu, baiduService)                                                                         \
    X(Youdao, youdaoService)                                                                       \
    X(Tencent, tencentService)                                                                     \
    X(DeepL, deepLService)                                                                         \
    X(DeepSeek, deepSeekService)                                                                   \
    X(Qwen, qwenService)                                                                           \
    X(Zhipu, zhipuService)                                                                         \
    X(OpenAiOfficial, openAiService)                                                               \
    X(Function, functionService)

// The service asked for when the configuration names none: the project's
// own translation function.
#define SIVRA_DEFAULT_TRANSLATION_SERVICE Function
