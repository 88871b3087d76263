// Drives the real sivra-ipa binary: arguments, standard input, exit status.

#include "sivra/engine/annotate.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Run {
    int status;
    std::string out;
    std::string err;
};

std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// How standard input reaches the program: a file (which it maps), a pipe
// (which it reads), or a file whose first bytes another program has read.
enum class Stdin { File, Pipe, FileAfterSevenBytes };

Run runIpa(const std::vector<std::string>& args, const std::string& input = "",
           Stdin stdinKind = Stdin::File) {
    auto dir =
        std::filesystem::temp_directory_path() / ("sivra-ipa-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::string command = shellQuote(SIVRA_IPA_BINARY);
    for (const auto& a : args)
        command += ' ' + shellQuote(a);
    const std::string in = shellQuote(dir / "in");
    switch (stdinKind) {
    case Stdin::File:
        command += " <" + in;
        break;
    case Stdin::Pipe:
        command = "cat " + in + " | " + command;
        break;
    case Stdin::FileAfterSevenBytes:
        command = "{ dd bs=7 count=1 status=none >/dev/null; " + command + "; } <" + in;
        break;
    }
    command += " >" + shellQuote(dir / "out") + " 2>" + shellQuote(dir / "err");
    int raw = std::system(command.c_str());
    Run run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    std::filesystem::remove_all(dir);
    return run;
}

TEST(IpaCli, JsonlGivesOneObjectPerToken) {
    auto run = runIpa({"--jsonl", "Hello,", "\"world\"\t2024"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"raw\":\"Hello,\",\"clean\":\"hello\",\"phonetic\":\"/həˈloʊ/\"}\n"
              "{\"raw\":\"\\\"world\\\"\",\"clean\":\"world\",\"phonetic\":\"/ˈwɜːrld/\"}\n"
              "{\"raw\":\"2024\",\"clean\":\"\",\"phonetic\":\"/ˈtwentiː ˈtwentiːˈfɔːr/\","
              "\"said\":\"twenty twenty-four\"}\n");
    EXPECT_EQ(run.err, "");
}

// The output of a mixed text (quotes, backslashes, control characters,
// valid but unusual UTF-8, a very long word, addresses, hundreds of made-up
// words spread over threads) is byte for byte what annotating every piece in
// turn gave.
TEST(IpaCli, OutputIsByteIdenticalOnAMixedText) {
    const std::filesystem::path data = SIVRA_TEST_DATA_DIR "/ipa";
    const std::string input = slurp(data / "mixed.txt");
    const std::pair<std::vector<std::string>, const char*> modes[] = {
        {{"--jsonl"}, "mixed.jsonl"},
        {{}, "mixed.rows"},
    };
    for (const auto& [args, expected] : modes) {
        const auto run = runIpa(args, input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == slurp(data / expected)) << expected;
    }
}

TEST(IpaCli, JsonlEscapesControlCharactersAndReadsStdin) {
    // The letter rules make the unknown word's transcription easy to foresee.
    auto run = runIpa({"--jsonl", "--rules"}, std::string("a\x01z\n\u4e16", 7));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"raw\":\"a\\u0001z\",\"clean\":\"az\",\"phonetic\":\"/æz/\"}\n"
                       "{\"raw\":\"\u4e16\",\"clean\":\"\"}\n");
}

// How words are transcribed: the default, the letter rules of earlier
// versions, and either without the lexicon.
TEST(IpaCli, TranscriptionOptionsChooseTheSource) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--word", "fine."}, "/ˈfaɪn/\n"},
        {{"--rules", "--word", "fine."}, "/fɪne/\n"},
        {{"--rules", "--without-lexicon", "--word", "hello"}, "/hellɒ/\n"},
        {{"--rules", "--jsonl", "today."},
         "{\"raw\":\"today.\",\"clean\":\"today.\",\"phonetic\":\"/tɒdeɪ/\"}\n"},
        {{"--jsonl", "today."},
         "{\"raw\":\"today.\",\"clean\":\"today.\",\"phonetic\":\"/təˈdeɪ/\"}\n"},
        {{"--jsonl", "<http://x.y>"}, "{\"raw\":\"<http://x.y>\",\"clean\":\"httpx.y\"}\n"},
    };
    for (const auto& c : cases) {
        auto run = runIpa(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.back();
    }
    // Without the lexicon a known word is the model's, not its entry's.
    auto model = runIpa({"--without-lexicon", "--word", "hello"});
    EXPECT_EQ(model.status, 0);
    EXPECT_NE(model.out.find("ˈ"), std::string::npos) << model.out;
    EXPECT_EQ(model.out.find("hellɒ"), std::string::npos) << model.out;
}

TEST(IpaCli, AccentChoosesAmericanOrBritish) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--word", "water"}, "/ˈwɔːtər/\n"},
        {{"--accent", "us", "--word", "water"}, "/ˈwɔːtər/\n"},
        {{"--accent", "uk", "--word", "water"}, "/ˈwɔːtə/\n"},
        {{"--accent=uk", "--word", "go"}, "/ˈɡəʊ/\n"},
        {{"--accent", "uk", "--jsonl", "Hot dance."},
         "{\"raw\":\"Hot\",\"clean\":\"hot\",\"phonetic\":\"/ˈhɒt/\"}\n"
         "{\"raw\":\"dance.\",\"clean\":\"dance.\",\"phonetic\":\"/ˈdɑːns/\"}\n"},
    };
    for (const auto& c : cases) {
        auto run = runIpa(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.back();
    }
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--accent", "fr", "x"}, std::vector<std::string>{"--accent"}}) {
        auto run = runIpa(wrong);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--accent"), std::string::npos) << run.err;
    }
}

TEST(IpaCli, ReadableFormPutsIpaAboveEachWord) {
    auto run = runIpa({}, "Hello, world!\n\n世界 ok\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "/həˈloʊ/  /ˈwɜːrld/\n"
                       "Hello,    world!\n"
                       "\n"
                       "      /ˈoʊˈkeɪ/\n"
                       "世界  ok\n");
}

TEST(IpaCli, ReadableFormWrapsLongLines) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "hello ";
    auto run = runIpa({text});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        EXPECT_LE(line.size(), 80u + 40u) << line; // bytes, IPA is multi-byte
    }
    EXPECT_GT(rows, 2);
    EXPECT_EQ(rows % 2, 0);
}

TEST(IpaCli, WordAndDumpModes) {
    auto word = runIpa({"--word", "Naïve"});
    EXPECT_EQ(word.status, 0);
    EXPECT_EQ(word.out, "/ˌnaɪˈiːv/\n"); // "naive", not "nave"

    auto dump = runIpa({"--dump-lexicon"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 126031);
    EXPECT_TRUE(dump.out.starts_with("a\tə\na's\tˈeɪz\n")) << dump.out.substr(0, 40);
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// A text of several megabytes is cut into parts found on separate cores,
// read from a pipe or mapped from a file: the output is still the short
// text's output, once per copy of it.
TEST(IpaCli, LongTextsGiveTheOutputOfTheirCopies) {
    const std::filesystem::path data = SIVRA_TEST_DATA_DIR "/ipa";
    const std::string input = slurp(data / "mixed.txt");
    const std::size_t copies = (3u << 20) / input.size() + 1;
    const std::pair<std::vector<std::string>, const char*> modes[] = {
        {{"--jsonl"}, "mixed.jsonl"},
        {{}, "mixed.rows"},
    };
    for (Stdin kind : {Stdin::File, Stdin::Pipe}) {
        for (const auto& [args, expected] : modes) {
            const auto run = runIpa(args, repeated(input, copies), kind);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == repeated(slurp(data / expected), copies))
                << expected << (kind == Stdin::Pipe ? " through a pipe" : " from a file");
        }
    }
}

TEST(IpaCli, StandardInputIsReadFromWhereItStands) {
    const auto run = runIpa({"--jsonl", "--rules"}, "skipped hello", Stdin::FileAfterSevenBytes);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, runIpa({"--jsonl", "--rules"}, " hello").out);
    EXPECT_NE(run.out.find("hello"), std::string::npos);
    EXPECT_EQ(run.out.find("skipped"), std::string::npos);
}

// Long texts are checked in parts; an invalid byte is found wherever it
// lies, and a character never counts as cut where the parts meet.
TEST(IpaCli, LongTextsAreCheckedForUtf8Throughout) {
    const std::string world = "\xe4\xb8\x96\xe7\x95\x8c";
    struct Case {
        std::string text;
        int status;
        std::string offset;
    };
    const std::string prose = repeated("plain words ", 300000); // 3.6 MB
    const Case cases[] = {
        {repeated(world, 700000), 0, ""},                                  // no ASCII to cut at
        {prose + "\xff", 2, std::to_string(prose.size())},                 // in the last part
        {prose.substr(0, 2500001) + "\xc3" + prose, 2, "2500001"},         // mid-text
        {prose + world.substr(0, 4), 2, std::to_string(prose.size() + 3)}, // cut short at the end
    };
    for (const Case& c : cases) {
        const auto run = runIpa({"--jsonl", "--rules"}, c.text);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            EXPECT_NE(run.err.find("byte offset " + c.offset + ")"), std::string::npos) << run.err;
        }
    }
}

TEST(IpaCli, InvalidUtf8IsRejectedWithItsOffset) {
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--jsonl"}}) {
        auto run = runIpa(args, "fine \xff more");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("byte offset 5"), std::string::npos) << run.err;
    }
    auto args = runIpa({"ok", "b\xc3"});
    EXPECT_EQ(args.status, 2);
    EXPECT_NE(args.err.find("byte offset 4"), std::string::npos) << args.err;
    auto word = runIpa({"--word", "\xed\xa0\x80"});
    EXPECT_EQ(word.status, 2);
}

TEST(IpaCli, UsageErrorsAndInformation) {
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"}, {"--word"}, {"--word", "a", "extra"}, {"--jsonl", "--dump-lexicon"}};
    for (const auto& args : bad) {
        auto run = runIpa(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
    auto help = runIpa({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    auto version = runIpa({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("sivra-ipa ")) << version.out;
    auto dashText = runIpa({"--jsonl", "--", "--word"});
    EXPECT_EQ(dashText.status, 0);
    EXPECT_NE(dashText.out.find("\"raw\":\"--word\""), std::string::npos);
}

TEST(IpaCli, EmptyInputPrintsNothing) {
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--jsonl"}}) {
        auto run = runIpa(args, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
    }
}

TEST(IpaCli, UnwritableOutputIsAnError) {
    int raw = std::system(
        (shellQuote(SIVRA_IPA_BINARY) + " --dump-lexicon >/dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
}

} // namespace

namespace {

// Runs a shell command; its exit status.
int shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

// A file that shrinks while it is read: the program either finished before
// or says it cannot read its input, with status 1; never SIGBUS.
TEST(IpaCli, AFileTruncatedWhileReadIsAnInputError) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sivra-ipa-shrink-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string text;
    for (int i = 0; text.size() < (48u << 20); ++i)
        text += "word" + std::to_string(i % 5000) + (i % 12 ? " " : "\n");
    for (const char* delay : {"0", "0.02", "0.1", "0.3"}) {
        std::ofstream(dir / "in", std::ios::binary) << text;
        const std::string in = shellQuote(dir / "in");
        const int status = shell("{ " + shellQuote(SIVRA_IPA_BINARY) + " --jsonl <" + in +
                                 " >/dev/null 2>" + shellQuote(dir / "err") + " & pid=$!; sleep " +
                                 delay + "; truncate -s 0 " + in + "; wait $pid; }");
        const std::string err = slurp(dir / "err");
        EXPECT_TRUE(status == 0 || status == 1) << "after " << delay << " s: status " << status;
        if (status == 1) {
            EXPECT_NE(err.find("cannot read standard input"), std::string::npos) << err;
        }
    }
    std::filesystem::remove_all(dir);
}

// One endless token costs a small multiple of its size, not many times it:
// it is cut into pieces of at most 64 KiB, all alike.
TEST(IpaCli, OneHugeTokenStaysWithinASmallMultipleOfItsSize) {
    constexpr std::size_t kBytes = 64u << 20;
    const auto dir =
        std::filesystem::temp_directory_path() / ("sivra-ipa-token-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << std::string(kBytes, '\0');
    const int status = shell(shellQuote(SIVRA_IPA_BINARY) + " --jsonl <" + shellQuote(dir / "in") +
                             " | wc -l >" + shellQuote(dir / "lines"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::stoul(slurp(dir / "lines")), kBytes / sivra::engine::kMaxPieceBytes);
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto peakBytes = std::size_t(usage.ru_maxrss) * 1024;
    EXPECT_LT(peakBytes, 4 * kBytes) << "peak RSS " << (peakBytes >> 20) << " MiB";
    std::filesystem::remove_all(dir);
}
