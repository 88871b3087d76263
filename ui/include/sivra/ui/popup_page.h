#pragma once

#include "sivra/ui/host.h"

#include <QWidget>

namespace sivra::ui {

// The popup page: everything drawn inside the window "main". It reaches the
// host only through `Host`.
class PopupPage : public QWidget {
public:
    explicit PopupPage(Host& host, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onSelection(const QString& text);

    Host& m_host;
    QString m_text;
};

} // namespace sivra::ui
