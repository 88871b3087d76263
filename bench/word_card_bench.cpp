// From a click on a word to its card painted: the word's card read from
// the glossary, the card's widgets filled, and the view drawn, in a
// 440 × 340 lookup view on the offscreen platform. The first card of the
// process (its widgets made, the glossary's pages read) and the ones after.

#include "sivra/engine/annotate.h"
#include "sivra/ui/lookup_view.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sivra::ui::Style::setCurrent(false, true);
    sivra::ui::LookupView view;
    view.resize(440, 340);
    view.show();
    const std::string text = "The children ran home through the light rain, laughing at the "
                             "clouds, while their mothers watched from the windows and the "
                             "dogs barked at every passing bicycle.";
    sivra::engine::LookupResult result;
    result.sourceText = result.englishText = text;
    result.words = sivra::engine::annotateText(text);
    result.translation = "孩子们冒着小雨跑回家。";
    view.setResult(result);
    view.render(false, result);
    view.setCardHandlers(
        {[&view] { view.closeCard(); }, [](const QString&) {}, [] {}, {}, {}},
        [&view](const sivra::ui::PickedWord& picked) {
            view.openCard({picked, sivra::engine::wordCard(picked.word.toStdString()), {}});
        });
    view.grab();
    sivra::ui::ResultView& words = *view.resultView();
    std::vector<double> ms;
    for (std::size_t cell = 0; cell < result.words.size(); ++cell) {
        if (!result.words[cell].phonetic)
            continue;
        const sivra::ui::PickedWord picked = words.pickedAt(int(cell));
        QElapsedTimer clock;
        clock.start();
        view.openCard({picked, sivra::engine::wordCard(picked.word.toStdString()), {}});
        view.grab(); // painted, as the window's next frame would be
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        view.closeCard();
    }
    const double first = ms.front();
    std::sort(ms.begin() + 1, ms.end());
    std::printf(
        "click to card painted, %zu words: first %.2f ms, then median %.2f ms, max %.2f ms\n",
        ms.size(), first, ms[ms.size() / 2], ms.back());
    return 0;
}
