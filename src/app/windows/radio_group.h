#pragma once
// A captioned group of radio buttons whose selection is one item index, −1 for none.

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace kel::app {

class RadioGroup final : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int count() const noexcept { return static_cast<int>(buttons_.size()); }
    // The selected item, −1 when none is.
    int itemIndex() const;
    // Below 0 selects nothing; at or past the last item selects the last one.
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();

    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace kel::app
