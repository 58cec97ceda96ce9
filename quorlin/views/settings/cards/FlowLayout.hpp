// Children left to right at their ideal sizes, a new row whenever the next
// one would pass the right edge: the chips of an assignment's applications.
// Where everything goes is one plain function of the children's sizes, which
// the layout only measures and applies.
#pragma once

#include <QLayout>
#include <QList>

#include <optional>
#include <vector>

namespace quorlin {

namespace Flow {

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Arrangement {
    // The width taken (never more than the width given) and the height.
    Size size;
    // One per child, from the top left of the area.
    std::vector<Frame> frames;
};

// `spacing` lies between neighbours in a row and between rows. Without a
// width everything lies on one row. A child wider than the width sits alone
// on its row at its full width; rows are top-aligned.
Arrangement arrange(const std::vector<Size>& children, double spacing, std::optional<double> width);

} // namespace Flow

class FlowLayout final : public QLayout {
    Q_OBJECT

public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<Flow::Size> sizes() const;

    QList<QLayoutItem*> items_;
};

} // namespace quorlin
