#include "services_command.h"

#include "console.h"
#include "service_setup.h"

#include "sivra/engine/lookup.h"
#include "sivra/services/outside_text.h"
#include "sivra/services/translation_services.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/translation_setup.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace sivra::app {
namespace {

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
}

int listServices() {
    const services::TranslationConfig config = services::loadTranslationConfig();
    std::optional<services::ServiceGroup> group;
    for (const services::TranslationServiceInfo& info : services::translationServices()) {
        // The empty optional differs from any group, so the first service prints its heading too.
        // A heading comes with each change of group, so services of one group must be adjacent in
        // the table: the order A, B, A would print A twice.
        if (group != info.group) {
            group = info.group;
            print(services::groupName(info.group) + QLatin1Char(':'));
        }
        // The provider alone is not enough: with an unconfigured service nothing is starred, and
        // the hint after the loop is printed instead.
        const bool inUse = config.configured() && info.provider == config.provider;
        // Pads the id to 16 columns without cutting it: a 6-letter id gets 10 spaces, a longer one
        // pushes its name to the right.
        print(QStringLiteral("  %1 %2  %3")
                  .arg(inUse ? QStringLiteral("*") : QStringLiteral(" "),
                       services::providerId(info.provider).leftJustified(16), info.name));
    }
    if (!config.configured())
        print(QStringLiteral("No service is in use: choose one on the 翻译服务 page, or set "
                             "TRANSLATE_PROVIDER."));
    return 0;
}

int testService(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto keyring = platform::createSecretStore();
    int status = 1;
    std::unique_ptr<services::TranslationClient> client;
    QTimer::singleShot(0, &app, [&] {
        loadKeys(
            services::loadTranslationConfig(), *keyring, [&](services::TranslationConfig config) {
                const QString name = services::serviceInfo(config.provider).name;
                warnIfKeyringSilent(config, "sivra: ");
                if (!config.configured()) {
                    std::fprintf(stderr, "sivra: no translation service is in use\n");
                    QCoreApplication::exit(1);
                    return;
                }
                config.requestTimeoutMs = std::min(config.requestTimeoutMs, kServiceTestTimeoutMs);
                client = std::make_unique<services::TranslationClient>(config);
                warnIfTranslationRefused(*client);
                client->translate(
                    ui::kServiceTestText,
                    QString::fromUtf8(engine::kTargetChinese.data(),
                                      qsizetype(engine::kTargetChinese.size())),
                    [&status, name](const engine::Translation& translation) {
                        if (translation) {
                            print(QStringLiteral("%1: %2").arg(
                                name, QString::fromStdString(*translation)));
                            status = 0;
                        } else {
                            const engine::TranslationFailure& failure = translation.failure();
                            std::fprintf(
                                stderr, "sivra: %s: %s (%s)\n", name.toLocal8Bit().constData(),
                                ui::translationCause(failure).toLocal8Bit().constData(),
                                services::terminalLine(QString::fromStdString(failure.detail))
                                    .toLocal8Bit()
                                    .constData());
                        }
                        QCoreApplication::exit(status);
                    });
            });
    });
    app.exec();
    return status;
}

} // namespace

constexpr const char* kServicesUsage =
    "Usage: sivra services [test]\n"
    "\n"
    "Lists the translation services, the one in use marked with *. With\n"
    "\"test\", translates a short English text into Chinese with the service in\n"
    "use and exits 0 when it translated, 1 when not.\n";

// argv[1] is the word "services", so argc is 2 when nothing follows it. Help that was asked for
// goes to standard output with status 0. Anything else goes to standard error, naming the last
// argument: `sivra services test now` reports "now".
int runServicesCommand(int argc, char** argv) {
    if (argc == 2)
        return listServices();
    if (argc == 3 && std::strcmp(argv[2], "test") == 0)
        return testService(argc, argv);
    if (argc == 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
        std::fputs(kServicesUsage, stdout);
        return 0;
    }
    // An argument is outside text: its control sequences are not the
    // terminal's to obey.
    std::fprintf(
        stderr, "sivra: services: unknown argument %s\n\n%s",
        services::terminalSafe(QString::fromLocal8Bit(argv[argc - 1])).toLocal8Bit().constData(),
        kServicesUsage);
    return 2;
}

} // namespace sivra::app
