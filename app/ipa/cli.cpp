#include "cli.h"

#include "input.h"
#include "output.h"
#include "parallel.h"
#include "readable.h"
#include "rendered_pieces.h"
#include "sivra/engine/annotate.h"
#include "sivra/engine/json.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef SIVRA_VERSION
// Has to be a string literal, since --version joins it to its neighbours at compile time.
#define SIVRA_VERSION "unknown"
#endif

namespace sivra::ipa {
namespace {

constexpr std::string_view kUsage =
    R"(Usage: sivra-ipa [--jsonl] [--rules] [--without-lexicon] [--accent us|uk] [--] [TEXT...]
       sivra-ipa [--rules] [--without-lexicon] [--accent us|uk] --word WORD
       sivra-ipa --dump-lexicon

Writes English text with the IPA transcription of every word above it. The
TEXT arguments are joined by single spaces; without them standard input is
read.

Options:
  --jsonl          one JSON object per word, in text order, with the members
                   "raw", "clean" and "phonetic" (left out when absent)
  --word WORD      print the transcription of one word
  --rules          transcribe words the lexicon lacks by the letter rules
                   alone, as earlier versions did, instead of the learned
                   model (the setting IPA_FALLBACK=rules of sivra)
  --without-lexicon
                   transcribe every word as if the lexicon lacked it (to
                   measure the model or the rules on known words)
  --accent us|uk   American IPA (the default) or British, as learners in
                   China are taught it
  --dump-lexicon   print every lexicon entry as key TAB value, sorted by key
  --help           show this help and exit
  --version        show the version and exit
  --               end of options; later arguments are text

Exit status:
  0  success
  1  standard input could not be read or standard output could not be written
  2  invalid arguments, or input that is not valid UTF-8
)";

enum class Mode { Readable, Jsonl, Word, DumpLexicon, Help, Version };

// Mode and text are kept apart from the transcription settings, which may be combined with any
// mode and are passed to the engine as they are.
struct Options {
    Mode mode = Mode::Readable;
    std::string word;
    std::vector<std::string> text;
    // Tells "no TEXT" from "empty TEXT": sivra-ipa "" sets it, so the empty argument is annotated
    // and standard input is left alone.
    bool textGiven = false;
    engine::TranscriptionOptions transcription;
};

// Returns the status as well as printing, so that a caller can report and set its result in one
// expression.
int usageError(const std::string& message) {
    std::fprintf(stderr, "sivra-ipa: %s\nTry 'sivra-ipa --help'.\n", message.c_str());
    return kExitUsage;
}

std::optional<Options> parseArguments(int argc, char** argv, int& status) {
    Options options;
    bool modeSet = false;
    auto setMode = [&](Mode mode, const std::string& name) {
        if (modeSet && options.mode != mode) {
            status = usageError(name + " cannot be combined with another mode");
            return false;
        }
        options.mode = mode;
        modeSet = true;
        return true;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.text.push_back(std::move(arg));
            options.textGiven = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--jsonl") {
            if (!setMode(Mode::Jsonl, arg))
                return std::nullopt;
        } else if (arg == "--word" || arg.starts_with("--word=")) {
            if (!setMode(Mode::Word, "--word"))
                return std::nullopt;
            if (arg == "--word") {
                if (++i >= argc) {
                    status = usageError("--word needs a WORD");
                    return std::nullopt;
                }
                options.word = argv[i];
            } else {
                options.word = arg.substr(7);
            }
        } else if (arg == "--accent" || arg.starts_with("--accent=")) {
            std::string id;
            if (arg == "--accent") {
                if (++i >= argc) {
                    status = usageError("--accent needs us or uk");
                    return std::nullopt;
                }
                id = argv[i];
            } else {
                id = arg.substr(9);
            }
            if (!engine::accentFromId(id, options.transcription.accent)) {
                status = usageError("--accent takes us or uk, not '" + id + "'");
                return std::nullopt;
            }
        } else if (arg == "--rules") {
            options.transcription.unknownWords = engine::UnknownWords::Rules;
        } else if (arg == "--without-lexicon") {
            options.transcription.useLexicon = false;
        } else if (arg == "--dump-lexicon") {
            if (!setMode(Mode::DumpLexicon, arg))
                return std::nullopt;
        } else if (arg == "--help" || arg == "-h") {
            options.mode = Mode::Help;
            return options;
        } else if (arg == "--version") {
            options.mode = Mode::Version;
            return options;
        } else {
            status = usageError("unknown option '" + arg + "'");
            return std::nullopt;
        }
    }
    if ((options.mode == Mode::Word || options.mode == Mode::DumpLexicon) && options.textGiven) {
        status = usageError("TEXT cannot be combined with --word or --dump-lexicon");
        return std::nullopt;
    }
    return options;
}

// The first invalid byte of a long text, its parts checked on all cores.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    const std::vector<std::string_view> parts = partsAtLineBreaks(text);
    // One result per part: each task writes only its own element, so the threads need no lock.
    std::vector<std::optional<std::size_t>> found(parts.size());
    forEachInParallel(parts.size(), 1, [&](std::size_t, std::size_t k) {
        if (auto offset = engine::firstInvalidUtf8(parts[k]))
            found[k] = std::size_t(parts[k].data() - text.data()) + *offset;
    });
    // Parts may finish in any order, but they are searched in text order, so the lowest offset
    // wins. If the second part starts at byte 1048600 and its byte 5 is wrong, the result is
    // 1048605.
    for (const auto& offset : found)
        if (offset)
            return offset;
    return std::nullopt;
}

bool checkUtf8(std::string_view text) {
    if (auto offset = firstInvalidUtf8(text)) {
        std::fprintf(stderr, "sivra-ipa: input is not valid UTF-8 (byte offset %zu)\n", *offset);
        return false;
    }
    return true;
}

// Renders the distinct pieces first, then walks the text and passes on views of the finished
// lines. The views point into `pieces`, which must therefore live until the last writeEach
// returns.
void writeJsonl(std::string_view text, Output& out) {
    const RenderedPieces pieces(text, [](const engine::WordToken& token, std::string& line) {
        engine::appendJson(line, token);
        line += '\n';
    });
    // Gathers lines so that one system call can take many: 2500 words go out as two batches of
    // 1024 and a last one of 452.
    std::array<std::string_view, 1024> batch;
    std::size_t held = 0;
    pieces.forEachInOrder([&](std::string_view line) {
        batch[held++] = line;
        if (held == batch.size()) {
            out.writeEach(batch);
            held = 0;
        }
    });
    // Only the first `held` views belong to this batch; those behind them are left over from the
    // one before.
    out.writeEach(std::span(batch).first(held));
}

// Does no sorting of its own: the entries come out in the order in which entryAt numbers them.
void dumpLexicon(Output& out) {
    for (std::size_t i = 0; i < engine::lexicon::size(); ++i) {
        auto entry = engine::lexicon::entryAt(i);
        out.write(entry.key);
        out.put('\t');
        out.write(entry.value);
        out.put('\n');
    }
}

// The destructor of Output flushes too but drops the result, so every path that has written output
// must end here to report a failure.
int finish(Output& out) {
    if (!out.flush()) {
        std::fprintf(stderr, "sivra-ipa: cannot write to standard output\n");
        return kExitIoError;
    }
    return kExitOk;
}

// Empty arguments keep their separators: "a", "" and "b" give "a", two spaces and "b".
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += words[i];
    }
    return text;
}

// `input` owns the bytes that `text` views, so it has to stay alive until the writers are done.
int annotateInput(const Options& options, Output& out) {
    InputText input(joined(options.text));
    if (!options.textGiven && !input.load(STDIN_FILENO)) {
        std::fprintf(stderr, "sivra-ipa: cannot read standard input\n");
        return kExitIoError;
    }
    const std::string_view text = input.text();
    // The whole text is checked before anything is written, so invalid input yields an error and
    // no partial output.
    if (!checkUtf8(text))
        return kExitUsage;
    if (options.mode == Mode::Jsonl)
        writeJsonl(text, out);
    else
        writeReadable(text, out);
    return finish(out);
}

} // namespace

namespace {

// A file given as standard input is mapped; when it shrinks while it is
// read, touching the lost pages raises SIGBUS. That is the input going
// away, said as such (only async-signal-safe calls here).
void inputVanished(int) {
    static const char message[] = "sivra-ipa: cannot read standard input (it changed while read)\n";
    // Several threads may touch the lost pages: the first says so and ends
    // the process; the others wait for that, since an _exit of theirs could
    // end it before the message is written.
    static std::atomic<bool> told{false};
    // exchange returns the old value, so exactly one thread sees false and goes on to write.
    if (told.exchange(true)) {
        for (;;)
            ::pause();
    }
    // The length leaves out the terminating zero byte. _exit then skips destructors, so output
    // still in the buffer is dropped.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(kExitIoError);
}

int runGuarded(int argc, char** argv);

} // namespace

int run(int argc, char** argv) {
    // Zeroed, so no flags are set. The handler has to be in place before any input is mapped.
    struct sigaction action {};
    action.sa_handler = inputVanished;
    ::sigaction(SIGBUS, &action, nullptr);
    try {
        return runGuarded(argc, argv);
    } catch (const std::bad_alloc&) {
        static const char message[] = "sivra-ipa: out of memory\n";
        // Written directly from a static array, so that reporting the lack of memory needs no
        // further allocation.
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
        return kExitIoError;
    }
}

namespace {

// Carries out the chosen mode. Help, version, dump and single word finish within the switch; the
// two text modes leave it for annotateInput.
int runGuarded(int argc, char** argv) {
    int status = kExitOk;
    auto options = parseArguments(argc, argv, status);
    if (!options)
        return status;
    engine::setTranscriptionOptions(options->transcription);
    Output out(STDOUT_FILENO);
    switch (options->mode) {
    case Mode::Help:
        out.write(kUsage);
        return finish(out);
    case Mode::Version:
        out.write("sivra-ipa " SIVRA_VERSION "\n");
        return finish(out);
    case Mode::DumpLexicon:
        dumpLexicon(out);
        return finish(out);
    case Mode::Word:
        // A word from the command line gets the same check as a text, before the engine sees it.
        if (!checkUtf8(options->word))
            return kExitUsage;
        out.write(engine::transcribeWord(options->word));
        out.put('\n');
        return finish(out);
    case Mode::Readable:
    case Mode::Jsonl:
        break;
    }
    return annotateInput(*options, out);
}

} // namespace

} // namespace sivra::ipa
