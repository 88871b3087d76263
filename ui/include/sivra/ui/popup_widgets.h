#pragma once

#include <QLabel>
#include <QPushButton>

#include <functional>

class QComboBox;
class QVBoxLayout;

namespace sivra::ui {

// The small building blocks of the popup's views, named as the style knows
// them.
// Outside text (a selection, a stored entry, a service's words) as a
// tooltip: shown as written, never as HTML.
QString plainToolTip(const QString& text);

QLabel* styledLabel(const QString& text, const char* name, QWidget* parent);
QPushButton* styledButton(const QString& text, const char* name, QWidget* parent);
// The clickable text part of a list's row (favorites, history): a column
// of lines under a pointing hand; a left click released inside it runs
// `onClick`.
class ClickableRowText : public QWidget {
public:
    ClickableRowText(const char* name, const QString& toolTip, std::function<void()> onClick,
                     QWidget* parent);

protected:
    // A line of the column, wrapped, styled as `name`.
    QLabel* addLine(const QString& text, const char* name);
    QVBoxLayout* column() const { return m_column; }
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVBoxLayout* m_column;
    std::function<void()> m_onClick;
};

// Takes every row out of a list's layout. The rows leave at once but are
// deleted later: the click that asked for this may come from a button
// inside one of them.
void dropRows(QVBoxLayout* layout);

// The open list of a drop-down is a window of its own, which the popup's
// style sheet does not reach (it would be drawn in the system's colours):
// it is given the look in force, a hovered item filled as a selected one.
void styleOpenList(QComboBox* box);

// A link in the accent colour of the look in force, for a rich-text label.
QString accentLink(const QString& href, const QString& text);
// The link to the translation services page.
QString setUpServiceLink();

// A hint centred near the top of a view (the busy and empty states).
QWidget* viewHint(const QString& text, QWidget* parent);

// `text` as the popup draws it: bidirectional overrides, embeddings and
// isolates, direction marks and other invisible format characters taken
// out, so "\u202Elive" is not drawn as "evil" (what is stored and copied
// keeps them). Joiners, which scripts and emoji need, stay.
QString shownText(const QString& text);

// How an accelerator is shown on a key cap or button ("Ctrl+Shift+D").
QString hotkeyText(const QString& accelerator);

} // namespace sivra::ui
