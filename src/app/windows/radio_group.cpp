#include "windows/radio_group.h"

#include "settings/settings_table.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace kel::app {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , group_(new QButtonGroup(this))
{
    int id = 0;
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        group_->addButton(button, id++);
        buttons_.push_back(button);
    }
    layoutItems();
}

int RadioGroup::itemIndex() const
{
    return group_->checkedId(); // −1 when no button is checked
}

void RadioGroup::setItemIndex(int index)
{
    const int chosen = kel::normaliseChoice(index, count());
    if (chosen < 0) {
        // An exclusive group never lets its last checked button go.
        group_->setExclusive(false);
        for (QRadioButton* button : buttons_)
            button->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    buttons_[static_cast<std::size_t>(chosen)]->setChecked(true);
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    layoutItems();
}

// Items share the space below the caption evenly, one column, as the classic radio group does.
void RadioGroup::layoutItems()
{
    if (buttons_.empty())
        return;
    constexpr int captionSpace = 15;
    constexpr int bottomSpace = 4;
    constexpr int left = 8;
    const int n = count();
    const int available = std::max(height() - captionSpace - bottomSpace, n);
    for (int i = 0; i < n; ++i) {
        const int top = captionSpace + i * available / n;
        const int bottom = captionSpace + (i + 1) * available / n;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(left, top, width() - left - 4, bottom - top);
    }
}

} // namespace kel::app
