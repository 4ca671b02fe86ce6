#include "windows/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <algorithm>

namespace kel::app {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent),
      group_(new QButtonGroup(this))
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
    // What the classic radio group makes of a stored value.
    const int chosen = index < 0 ? -1 : std::min(index, count() - 1);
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
