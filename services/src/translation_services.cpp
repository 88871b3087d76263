/*
 * Keeps one table of translation services and answers questions about them. The table is built on
 * first use and then shared read-only: serviceInfo searches it, while needsField works on
 * whichever entry the caller passes in. groupName and keyringEntry do not read it and only turn
 * enum values into text. An entry's group and default model decide which of its listed fields must
 * be filled in.
 */
#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

using enum ServiceField;

// Order matters at the end: serviceInfo falls back to the last entry, so Function stays there and
// new services go before it.
QList<TranslationServiceInfo> makeServices() {
    // Entries are filled by position, so empty braces hold the place of a value the service lacks.
    // Values left off the end take their defaults, as the final flag does for each entry but
    // Tencent's.
    return {
        {TranslateProvider::MyMemory,
         QStringLiteral("MyMemory（公共服务）"),
         ServiceGroup::NoKey,
         {Email},
         {},
         QStringLiteral("https://api.mymemory.translated.net/get"),
         {},
         500,
         0},
        {TranslateProvider::Ollama,
         QStringLiteral("Ollama"),
         ServiceGroup::OnThisComputer,
         {Model},
         {},
         QStringLiteral("http://localhost:11434/v1"),
         {},
         8000,
         0},
        {TranslateProvider::LibreTranslate,
         QStringLiteral("LibreTranslate"),
         ServiceGroup::OnThisComputer,
         {BaseUrl},
         {},
         QStringLiteral("http://localhost:5000"),
         {},
         8000,
         0},
        {TranslateProvider::OpenAi,
         QStringLiteral("OpenAI 兼容服务器"),
         ServiceGroup::OnThisComputer,
         {BaseUrl, Model, Secret},
         {},
         {},
         {},
         8000,
         0},
        {TranslateProvider::Baidu,
         QStringLiteral("百度翻译"),
         ServiceGroup::NeedsKey,
         {AppId, Secret},
         QStringLiteral("https://fanyi-api.baidu.com/manage/developer"),
         QStringLiteral("https://fanyi-api.baidu.com/api/trans/vip/translate"),
         {},
         6000,
         1000},
        {TranslateProvider::Youdao,
         QStringLiteral("有道智云"),
         ServiceGroup::NeedsKey,
         {AppId, Secret},
         QStringLiteral("https://ai.youdao.com/console/"),
         QStringLiteral("https://openapi.youdao.com/api"),
         {},
         5000,
         0},
        {TranslateProvider::Tencent,
         QStringLiteral("腾讯云机器翻译"),
         ServiceGroup::NeedsKey,
         {AppId, Secret},
         QStringLiteral("https://console.cloud.tencent.com/cam/capi"),
         QStringLiteral("https://tmt.tencentcloudapi.com/"),
         {},
         6000,
         200,
         true},
        {TranslateProvider::DeepL,
         QStringLiteral("DeepL"),
         ServiceGroup::NeedsKey,
         {Secret},
         QStringLiteral("https://www.deepl.com/your-account/keys"),
         QStringLiteral("https://api-free.deepl.com/v2/translate"),
         {},
         30000,
         0},
        {TranslateProvider::DeepSeek,
         QStringLiteral("DeepSeek"),
         ServiceGroup::NeedsKey,
         {Secret, Model},
         QStringLiteral("https://platform.deepseek.com/api_keys"),
         QStringLiteral("https://api.deepseek.com"),
         QStringLiteral("deepseek-chat"),
         8000,
         0},
        {TranslateProvider::Qwen,
         QStringLiteral("通义千问"),
         ServiceGroup::NeedsKey,
         {Secret, Model},
         QStringLiteral("https://bailian.console.aliyun.com/?apiKey=1"),
         QStringLiteral("https://dashscope.aliyuncs.com/compatible-mode/v1"),
         QStringLiteral("qwen-mt-turbo"),
         8000,
         0},
        {TranslateProvider::Zhipu,
         QStringLiteral("智谱 GLM"),
         ServiceGroup::NeedsKey,
         {Secret, Model},
         QStringLiteral("https://open.bigmodel.cn/usercenter/apikeys"),
         QStringLiteral("https://open.bigmodel.cn/api/paas/v4"),
         QStringLiteral("glm-4-flash"),
         8000,
         0},
        {TranslateProvider::OpenAiOfficial,
         QStringLiteral("OpenAI"),
         ServiceGroup::NeedsKey,
         {Secret, Model},
         QStringLiteral("https://platform.openai.com/api-keys"),
         QStringLiteral("https://api.openai.com/v1"),
         QStringLiteral("gpt-4o-mini"),
         8000,
         0},
        {TranslateProvider::Function,
         QStringLiteral("自建翻译函数"),
         ServiceGroup::NeedsKey,
         {},
         {},
         {},
         {},
         8000,
         0},
    };
}

} // namespace

const QList<TranslationServiceInfo>& translationServices() {
    // Built once, on the first call, even if several threads arrive together. References into the
    // list stay valid until static objects are destroyed.
    static const QList<TranslationServiceInfo> services = makeServices();
    return services;
}

const TranslationServiceInfo& serviceInfo(TranslateProvider provider) {
    for (const TranslationServiceInfo& info : translationServices())
        if (info.provider == provider)
            return info;
    // A provider without an entry gets Function's, so a caller that must notice a miss has to
    // compare info.provider.
    return translationServices().back();
}

QString groupName(ServiceGroup group) {
    switch (group) {
    case ServiceGroup::NoKey:
        return QStringLiteral("无需密钥");
    case ServiceGroup::OnThisComputer:
        return QStringLiteral("本机");
    case ServiceGroup::NeedsKey:
        return QStringLiteral("需要密钥");
    }
    // Reached only by a value outside the cases. Without a default label, the compiler can warn
    // about a group that has no name.
    return {};
}

// Every field except AppId maps to the .secret name, so pass only AppId or Secret; Model, for one,
// would share the secret's entry.
QString keyringEntry(TranslateProvider provider, ServiceField field) {
    return providerId(provider) +
           (field == ServiceField::AppId ? QStringLiteral(".appId") : QStringLiteral(".secret"));
}

// For OpenAi, BaseUrl is needed, Model is needed because the entry has no default, Secret is not
// because the group is OnThisComputer, and Email is not because it is unlisted.
bool needsField(const TranslationServiceInfo& info, ServiceField field) {
    if (!info.fields.contains(field))
        return false;
    // The e-mail, a local server's key and a model with a default are
    // optional.
    switch (field) {
    case ServiceField::Email:
        return false;
    case ServiceField::Secret:
        return info.group == ServiceGroup::NeedsKey;
    case ServiceField::Model:
        return info.defaultModel.isEmpty();
    // AppId and BaseUrl land here. LibreTranslate's BaseUrl counts as needed although its entry
    // already carries an address.
    default:
        return true;
    }
}

} // namespace sivra::services
