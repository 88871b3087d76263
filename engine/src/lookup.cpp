#include "sivra/engine/lookup.h"

#include "sivra/engine/unicode.h"

#include <memory>

namespace sivra::engine {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range kNeedsEnglish[] = {
    {0x00C0, 0x024F}, {0x1E00, 0x1EFF}, {0x3040, 0x30FF}, {0x3400, 0x9FFF},
    {0xAC00, 0xD7AF}, {0x0400, 0x04FF}, {0x0600, 0x06FF}, {0x0E00, 0x0E7F},
};

constexpr Range kCjk[] = {{0x3040, 0x30FF}, {0x3400, 0x9FFF}, {0xAC00, 0xD7AF}};

template <std::size_t N> bool holdsAny(std::string_view text, const Range (&ranges)[N]) noexcept {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos; // no range starts below U+00C0
            continue;
        }
        char32_t c = decodeUtf8(text, pos);
        for (const auto& range : ranges) {
            if (c >= range.first && c <= range.last)
                return true;
        }
    }
    return false;
}

bool isGiven(const Translation& t) {
    return t && !t->empty();
}

} // namespace

bool isBlankText(std::string_view text) noexcept {
    return trimSeparators(text).empty();
}

bool needsEnglish(std::string_view text) noexcept {
    return holdsAny(text, kNeedsEnglish);
}

bool hasCjk(std::string_view text) noexcept {
    return holdsAny(text, kCjk);
}

void translateToEnglish(const TranslateFunction& translate, const std::string& text,
                        TranslationCallback done) {
    if (isBlankText(text)) {
        done(std::nullopt);
        return;
    }
    translate(text, std::string(kTargetEnglish),
              [translate, text, done = std::move(done)](Translation first) {
                  if (!isGiven(first) || !hasCjk(*first)) {
                      done(std::move(first));
                      return;
                  }
                  translate(
                      text, std::string(kTargetEnglishStrict), [first, done](Translation second) {
                          done(isGiven(second) && !hasCjk(*second) ? std::move(second) : first);
                      });
              });
}

void translateToChinese(const TranslateFunction& translate, const std::string& text,
                        TranslationCallback done) {
    if (isBlankText(text)) {
        done(std::nullopt);
        return;
    }
    translate(text, std::string(kTargetChinese), std::move(done));
}

void annotateAtOnce(const std::string& text, WordsDone done) {
    done(annotateText(text), true);
}

void lookupText(TranslateFunction translate, std::string_view text, LookupCallback done,
                WordsCallback wordsReady, AnnotateFunction annotate) {
    auto result = std::make_shared<LookupResult>();
    result->sourceText = std::string(trimSeparators(text));
    result->englishText = result->sourceText;

    // The words and the Chinese come in either order; the result is done
    // when both have.
    auto annotateAndTranslate = [translate, result, done = std::move(done),
                                 wordsReady = std::move(wordsReady),
                                 annotate = std::move(annotate)]() {
        auto waiting = std::make_shared<int>(2);
        auto arrived = [result, done, waiting] {
            if (--*waiting == 0)
                done(std::move(*result));
        };
        annotate(result->englishText,
                 [result, wordsReady, arrived](std::vector<WordToken> words, bool complete) {
                     result->words = std::move(words);
                     if (wordsReady)
                         wordsReady(*result);
                     if (complete)
                         arrived();
                 });
        translateToChinese(translate, result->englishText, [result, arrived](Translation chinese) {
            result->translation = std::move(chinese);
            arrived();
        });
    };

    if (!needsEnglish(result->sourceText)) {
        annotateAndTranslate();
        return;
    }
    translateToEnglish(translate, result->sourceText,
                       [result, annotateAndTranslate](Translation english) {
                           if (english && !isBlankText(*english)) {
                               result->translatedFrom = result->sourceText;
                               result->englishText = std::string(trimSeparators(*english));
                           }
                           annotateAndTranslate();
                       });
}

} // namespace sivra::engine
