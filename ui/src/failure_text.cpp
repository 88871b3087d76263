#include "sivra/ui/failure_text.h"

#include "sivra/services/outside_text.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace sivra::ui {
namespace {

// A service's own messages, sent as a list or a quoted string: read as plain
// text.
QString serviceMessage(const QString& error) {
    const QJsonDocument list = QJsonDocument::fromJson(error.toUtf8());
    if (list.isArray()) {
        QStringList parts;
        for (const QJsonValue& part : list.array())
            parts << (part.isString() ? part.toString() : QString());
        parts.removeAll(QString());
        if (!parts.isEmpty())
            return parts.join(QStringLiteral("；"));
    }
    if (error.startsWith(u'"') && error.endsWith(u'"') && error.size() >= 2)
        return error.mid(1, error.size() - 2);
    return error;
}

} // namespace

namespace {

QString causeOf(const engine::TranslationFailure& why) {
    using Kind = engine::TranslationFailureKind;
    switch (why.kind) {
    case Kind::NotSetUp:
        return QStringLiteral("未设置翻译服务");
    case Kind::MissingField:
        return QStringLiteral("翻译服务缺少密钥或设置");
    case Kind::KeyringUnreachable:
        return QStringLiteral("系统密钥环无法访问，读不到翻译服务的密钥");
    case Kind::BadAddress:
        return QStringLiteral("翻译服务的设置有误");
    case Kind::Unreachable:
        return QStringLiteral("无法连接翻译服务（检查网络）");
    case Kind::TimedOut:
        return QStringLiteral("翻译服务没有及时回答");
    case Kind::Tls:
        return QStringLiteral("无法安全连接翻译服务");
    case Kind::HttpStatus:
        return QStringLiteral("翻译服务出错（HTTP %1）").arg(why.status);
    case Kind::UnreadableAnswer:
        return QStringLiteral("翻译服务的回答无法读取");
    case Kind::NoTranslation:
        return QStringLiteral("翻译服务的回答里没有译文");
    case Kind::ServiceSaid:
        return QStringLiteral("翻译服务说：%1").arg(QString::fromStdString(why.detail).left(60));
    case Kind::BadKey:
        return QStringLiteral("密钥或签名不对，请检查后重试");
    case Kind::QuotaUsed:
        return QStringLiteral("免费额度或余额已用完");
    case Kind::RateLimited:
        return QStringLiteral("请求太频繁，请稍后再试");
    case Kind::TextTooLong:
        return QStringLiteral("文本太长，翻译服务不接受");
    case Kind::ServiceDown:
        return QStringLiteral("翻译服务暂时不可用");
    case Kind::UnsupportedLanguage:
        return QStringLiteral("翻译服务不支持这两种语言之间的翻译");
    case Kind::AccessDenied:
        return QStringLiteral("翻译服务拒绝访问：检查服务是否已开通、本机地址是否允许");
    case Kind::Superseded:
        return QStringLiteral("已被新的查询取代");
    case Kind::Other:
        break;
    }
    return QStringLiteral("翻译暂不可用（检查网络）");
}

} // namespace

// A known code is said in Chinese with the code in brackets; an unknown
// one stays in the service's own words (ServiceSaid), which hold it.
QString translationCause(const engine::TranslationFailure& why) {
    const QString cause = causeOf(why);
    if (why.code.empty() || why.kind == engine::TranslationFailureKind::ServiceSaid)
        return cause;
    return cause + QStringLiteral("（%1）").arg(QString::fromStdString(why.code).left(40));
}

QString translationFailureLine(const engine::LookupResult& result) {
    if (result.englishFailure)
        return QStringLiteral("译成英文失败：") + translationCause(*result.englishFailure);
    if (result.translationFailure)
        return translationCause(*result.translationFailure);
    return {};
}

QString importFailureCause(const services::Failure& failure) {
    using services::FailureKind;
    switch (failure.kind) {
    case FailureKind::Unreachable:
        return QStringLiteral("无法连接识别服务");
    case FailureKind::BadAddress:
        return QStringLiteral("识别服务的地址无效");
    case FailureKind::UnreadableAnswer:
        return QStringLiteral("识别服务的回答无法读取");
    case FailureKind::TimedOut:
        return QStringLiteral("超时");
    case FailureKind::TooMuchText:
        return QStringLiteral("识别出的文字过多");
    case FailureKind::NotInstalled:
        return QStringLiteral("本机未安装文字识别");
    case FailureKind::NotAnImage:
        return QStringLiteral("不是可读取的图片");
    case FailureKind::NotARegularFile:
        return QStringLiteral("不是普通文件");
    case FailureKind::TooLarge:
        return QStringLiteral("文件过大");
    case FailureKind::NotText:
        return QStringLiteral("不是文本文件");
    case FailureKind::NoSuchFile:
        return QStringLiteral("找不到文件");
    case FailureKind::NoPermission:
        return QStringLiteral("没有读取权限");
    case FailureKind::IsAFolder:
        return QStringLiteral("这是文件夹");
    case FailureKind::LinkLoop:
        return QStringLiteral("链接指向自身");
    case FailureKind::ServiceSaid:
        return serviceMessage(failure.detail);
    case FailureKind::HttpStatus:
    case FailureKind::EmptyAnswer:
    case FailureKind::Tls:
    case FailureKind::Other:
        break;
    }
    return failure.detail;
}

QString regionCaptureFailureText(platform::GrabFailure failure) {
    switch (failure) {
    case platform::GrabFailure::Cancelled:
        return {};
    case platform::GrabFailure::NoService:
        return QStringLiteral("无法截图识字：没有找到桌面的截图服务（需要 xdg-desktop-portal "
                              "和本桌面的后端，如 xdg-desktop-portal-gnome / -kde / -wlr）");
    case platform::GrabFailure::NoAnswer:
        return QStringLiteral("截图识字失败：桌面的截图服务没有回应");
    case platform::GrabFailure::Failed:
        break;
    }
    return QStringLiteral("截图识字失败：桌面没有给出截图");
}

QString speechFailureText(services::SpeechFailure failure) {
    switch (failure) {
    case services::SpeechFailure::NoAudio:
        return QStringLiteral("没有可用的声音输出");
    case services::SpeechFailure::NoVoice:
        return QStringLiteral("未找到所选语音，请在设置中换一个");
    case services::SpeechFailure::NoSpeechService:
    case services::SpeechFailure::HelperMissing:
    case services::SpeechFailure::NotAnswering:
    case services::SpeechFailure::HelperCrashed:
        break;
    }
    return QStringLiteral("未找到语音服务");
}

QString historyFailureText(services::HistoryFailure failure) {
    using services::HistoryFailure;
    switch (failure) {
    case HistoryFailure::CannotOpen:
        return QStringLiteral("历史文件打不开：没有它的文件夹，或磁盘拒绝");
    case HistoryFailure::ReadOnly:
        return QStringLiteral("历史文件或其文件夹不可写：只能查看，新的查询不会保存");
    case HistoryFailure::Locked:
        return QStringLiteral("另一个程序锁住了历史文件，稍后再试");
    case HistoryFailure::Damaged:
        return QStringLiteral("历史文件已损坏");
    case HistoryFailure::NotHistory:
        return QStringLiteral("历史文件无法识别，已原样保留");
    case HistoryFailure::Failed:
        break;
    }
    return QStringLiteral("历史文件无法写入（磁盘满了？）");
}

QString ankiFailureText(const services::AnkiOutcome& outcome) {
    switch (*outcome.failure) {
    case services::AnkiFailure::NotRunning:
        return QStringLiteral("连不上 Anki：请先打开 Anki，并装好 AnkiConnect 插件");
    case services::AnkiFailure::TimedOut:
        // It answered the door but not the question: open, and busy.
        return QStringLiteral("Anki 没有及时回答：它可能正忙（同步或有对话框开着），稍后再试");
    case services::AnkiFailure::Refused:
        return QStringLiteral("Anki 没有接受：") + services::cutServerText(outcome.detail, 200);
    case services::AnkiFailure::BadAnswer:
        return QStringLiteral("AnkiConnect 的地址上回答的不是 AnkiConnect");
    case services::AnkiFailure::BadAddress:
        return QStringLiteral("ANKICONNECT_URL 不是 http 地址");
    }
    return {};
}

QString keyringUnreadableState() {
    return QStringLiteral("系统密钥环没有响应，读不到密钥");
}

QString translationFailedState() {
    return QStringLiteral("翻译没有成功");
}

QString readFailurePrefix(ReadKind kind) {
    return kind == ReadKind::Recognising ? QStringLiteral("识别失败：")
                                         : QStringLiteral("读取失败：");
}

QString nothingReadMessage(NothingRead what) {
    switch (what) {
    case NothingRead::Image:
        return QStringLiteral("没识别到文字");
    case NothingRead::Region:
        return QStringLiteral("选区里没识别到文字");
    case NothingRead::File:
        break;
    }
    return QStringLiteral("文件里没有可用文字");
}

QString speechFailureMessage(services::SpeechFailure failure) {
    if (failure == services::SpeechFailure::NotAnswering)
        return QStringLiteral("朗读没有响应，已重启");
    return QStringLiteral("无法朗读：") + speechFailureText(failure);
}

QString historyNotKeptMessage(services::HistoryFailure failure) {
    return QStringLiteral("历史记录没有保存：") + historyFailureText(failure) +
           QStringLiteral("（详见 历史记录）");
}

QString settingsNotSavedMessage() {
    return QStringLiteral("设置未保存：设置文件无法读取或写入");
}

QString favoritesNotSavedMessage(services::StoreFailure failure) {
    switch (failure) {
    case services::StoreFailure::Unparsable:
        return QStringLiteral("收藏未保存：收藏文件无法识别，已原样保留");
    case services::StoreFailure::WriteFailed:
        return QStringLiteral("收藏未保存：无法写入收藏文件");
    case services::StoreFailure::Unreadable:
        break;
    }
    return QStringLiteral("收藏未保存：收藏文件过大或无法读取");
}

QString launchAtLoginFailedMessage() {
    return QStringLiteral("设置开机自启失败");
}

QString hotkeyRefusedMessage(HotkeyRefusal refusal, const QString& shown) {
    switch (refusal) {
    case HotkeyRefusal::EditingShortcut:
        return QStringLiteral("%1 是常用编辑快捷键，不能作为热键，换一个").arg(shown);
    case HotkeyRefusal::LookupsOwn:
        return QStringLiteral("这是划词热键，换一个");
    case HotkeyRefusal::Unavailable:
        break;
    }
    return QStringLiteral("该热键不可用，换一个");
}

QString historyNotMovedAsideMessage(services::HistoryFailure failure) {
    return QStringLiteral("损坏的历史文件没能移开：") + historyFailureText(failure);
}

QString historyEditFailedMessage(HistoryEdit edit) {
    switch (edit) {
    case HistoryEdit::Clear:
        return QStringLiteral("历史记录没有清空：文件无法写入");
    case HistoryEdit::Restore:
        return QStringLiteral("没能恢复这条记录：文件无法写入");
    case HistoryEdit::Delete:
        break;
    }
    return QStringLiteral("没能删除：历史记录文件无法写入");
}

QString ankiExportFailedMessage(const std::optional<QString>& fileError) {
    return QStringLiteral("导出失败：") +
           (fileError ? *fileError : QStringLiteral("历史记录无法读取"));
}

QString ankiNothingExportedMessage(qsizetype withoutChinese) {
    return withoutChinese == 0 ? QStringLiteral("没有可导出的卡片")
                               : QStringLiteral("没有导出：%1 条都没有中文").arg(withoutChinese);
}

QString ankiNotAnsweringHint() {
    return QStringLiteral("没有连上 Anki：请打开 Anki 并装好 AnkiConnect 插件");
}

QString wordCardWithoutSensesMessage() {
    return QStringLiteral("这个词还没有释义，无法做成卡片");
}

QString posterNeedsResultMessage() {
    return QStringLiteral("先划词查询，再生成海报");
}

QString posterWaitsForTranslationMessage() {
    return QStringLiteral("翻译完成后再生成海报");
}

// The file is named: the user may look for it. Where no file manager
// showed it, the whole path is given instead, last, where it can wrap and
// be selected.
QString posterOutcomeMessage(const PosterOutcome& outcome) {
    QStringList done;
    if (outcome.saved && outcome.revealed)
        done << QStringLiteral("已存到「下载」：") + QFileInfo(outcome.path).fileName();
    if (outcome.copied)
        done << QStringLiteral("已复制图片");
    if (outcome.saved && !outcome.revealed)
        done << QStringLiteral("未能打开文件管理器，海报已存到：") + outcome.path;
    if (done.isEmpty())
        return QStringLiteral("海报生成失败");
    if (outcome.shortened)
        done.prepend(QStringLiteral("文本较长，海报只含开头"));
    return done.join(QStringLiteral(" · "));
}

QString keyringTroubleText(KeyringTrouble trouble) {
    switch (trouble) {
    case KeyringTrouble::Missing:
        return QStringLiteral("未找到系统密钥环：密钥只在本次运行中保留。");
    case KeyringTrouble::NotAnsweringKeyUnread:
        return QStringLiteral("系统密钥环没有响应：之前保存的密钥现在读不到，"
                              "保存的密钥只在本次运行中保留。");
    case KeyringTrouble::NotAnswering:
        break;
    }
    return QStringLiteral("系统密钥环没有响应：保存的密钥只在本次运行中保留。");
}

QString browserNotOpenedText(const QString& url) {
    return QStringLiteral("无法打开浏览器，请手动访问：%1").arg(url);
}

QString serviceTestFailedText(const engine::TranslationFailure& why) {
    return QStringLiteral("测试失败：%1").arg(translationCause(why));
}

QString noOllamaModelsText() {
    return QStringLiteral("未检测到 Ollama 或没有模型");
}

QString serviceChoiceNotWrittenText() {
    return QStringLiteral("设置文件无法写入，本次运行中有效。");
}

} // namespace sivra::ui
