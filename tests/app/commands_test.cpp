/*
 * Checks the app's commands at two levels. The dispatcher is first tested alone with a small
 * handler, where a name must match exactly and arguments are checked before the handler runs. The
 * other tests go through call, which registers the real commands behind a HostBridge and waits for
 * the answer. The file tests write bytes to a temporary folder and compare the text or error that
 * read_text_file gives back.
 */
#include "command_dispatcher.h"
#include "commands.h"
#include "host_bridge.h"

#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace sivra::app;
using sivra::testing::waitUntil;
using sivra::ui::CommandResult;

namespace {

// Calls a command through the bridge, as the page does, and waits.
CommandResult call(const QString& name, const QJsonObject& arguments) {
    // Declared before the bridge so that it is destroyed after it.
    CommandDispatcher dispatcher;
    registerCommands(dispatcher);
    HostBridge host(dispatcher);
    std::optional<CommandResult> result;
    host.invoke(name, arguments, [&](const CommandResult& r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "answers arrive after invoke returns";
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    // A timed-out wait only records a failure and carries on, so the fallback avoids reading an
    // empty optional.
    return result.value_or(CommandResult{});
}

// The return value of dispatch says whether the name was known, not whether the command worked: an
// unknown name gives false and no answer, while bad arguments give true and an answer holding the
// error.
TEST(CommandDispatcher, MatchesNamesExactlyAndChecksArguments) {
    CommandDispatcher dispatcher;
    int runs = 0;
    dispatcher.add(QStringLiteral("set_hotkey"), {QStringLiteral("accelerator")},
                   [&](const QStringList& arguments, const CommandDispatcher::Responder& respond) {
                       ++runs;
                       respond(CommandResult::success(arguments.at(0)));
                   });
    std::optional<CommandResult> answer;
    auto respond = [&](const CommandResult& r) { answer = r; };

    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("Set_hotkey"), {}, respond));
    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("set_hotkey "), {}, respond));
    EXPECT_FALSE(answer.has_value());

    // In turn: the argument is missing, a number, null, and present only under a name with
    // different capitals.
    const QJsonObject badArguments[] = {
        {},
        {{QStringLiteral("accelerator"), 5}},
        {{QStringLiteral("accelerator"), QJsonValue::Null}},
        {{QStringLiteral("Accelerator"), QStringLiteral("Alt+A")}},
    };
    for (const auto& arguments : badArguments) {
        // Cleared each round, or the previous round's answer would satisfy the check below. The
        // dispatcher has to answer before dispatch returns, as nothing here waits.
        answer.reset();
        EXPECT_TRUE(dispatcher.dispatch(QStringLiteral("set_hotkey"), arguments, respond));
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->ok);
        EXPECT_TRUE(answer->error.contains(QStringLiteral("accelerator")));
    }
    EXPECT_EQ(runs, 0) << "the body never runs with bad arguments";

    answer.reset();
    EXPECT_TRUE(dispatcher.dispatch(QStringLiteral("set_hotkey"),
                                    {{QStringLiteral("accelerator"), QStringLiteral("Alt+A")}},
                                    respond));
    ASSERT_TRUE(answer && answer->ok);
    EXPECT_EQ(answer->value.toString(), QStringLiteral("Alt+A"));
    EXPECT_EQ(runs, 1);
}

TEST(HostBridge, UnknownCommandsAreNotFound) {
    for (const char* name : {"Read_text_file", "ocr_image", "nope", ""}) {
        // The path argument is supplied so that a failure comes from the name and not from a
        // missing argument.
        auto result =
            call(QString::fromUtf8(name), {{QStringLiteral("path"), QStringLiteral("/x")}});
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(result.error.contains(QStringLiteral("not found"))) << name;
    }
}

class ReadTextFileTest : public ::testing::Test {
protected:
    // The file is closed, and its bytes flushed, when the QFile goes out of scope on return, so
    // the path is ready to read.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    CommandResult read(const QString& path) {
        return call(QStringLiteral("read_text_file"), {{QStringLiteral("path"), path}});
    }

    QTemporaryDir m_dir;
};

TEST_F(ReadTextFileTest, ReturnsContentExactlyAsStored) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // No line ending, blank or byte order mark may be changed: the three bytes EF BB BF must come
    // back as the character U+FEFF. A null QString equals an empty one, which covers the empty
    // file.
    const Case cases[] = {
        {"empty.txt", "", QString()},
        {"crlf.txt", "one\r\ntwo\r\n", QStringLiteral("one\r\ntwo\r\n")},
        {"bom.txt", "\xEF\xBB\xBFhello", QStringLiteral("\uFEFFhello")},
        {"spaces.md", "  \n\n# Title  \n", QStringLiteral("  \n\n# Title  \n")},
        {"chinese.txt", "\xE4\xBD\xA0\xE5\xA5\xBD", QStringLiteral("你好")},
    };
    for (const auto& c : cases) {
        auto result = read(write(c.name, c.bytes));
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.value.toString(), c.text) << c.name;
    }
}

TEST_F(ReadTextFileTest, ReportsErrorsInTheSystemsWords) {
    // "你好" in GBK: not UTF-8.
    auto legacy = read(write("gbk.txt", "\xC4\xE3\xBA\xC3"));
    // C4 opens a two-byte UTF-8 sequence, but E3 is not a continuation byte (80 to BF), so
    // decoding must fail instead of substituting characters.
    EXPECT_FALSE(legacy.ok);
    EXPECT_EQ(legacy.error, QStringLiteral("stream did not contain valid UTF-8"));

    auto missing = read(m_dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("No such file or directory (os error 2)"));

    auto folder = read(m_dir.path());
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.error, QStringLiteral("Is a directory (os error 21)"));
}

// A JSON number is refused, not converted to the text "42", and the error names the argument.
TEST_F(ReadTextFileTest, PathMustBeText) {
    auto result = call(QStringLiteral("read_text_file"), {{QStringLiteral("path"), 42}});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("path")));
}

} // namespace
