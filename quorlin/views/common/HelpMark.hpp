// A small drawn question mark after a setting's title: pressing it opens a
// popup above it with the setting's explanation; pressing again, or anywhere
// outside the popup, closes it.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

namespace quorlin {

class HelpMark : public QAbstractButton {
    Q_OBJECT

public:
    // The popup's width in device-independent pixels.
    static constexpr int popupWidth = 300;

    explicit HelpMark(const QString& text, QWidget* parent = nullptr);
    ~HelpMark() override;

    const QString& helpText() const { return text_; }
    // Whether the popup is open.
    bool isShown() const { return shown_; }
    // The popup once made, or nullptr.
    QWidget* popup() const { return popup_; }

    QSize sizeHint() const override;

signals:
    void shownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle();
    void open();
    void setShown(bool shown);

    QString text_;
    bool shown_ = false;
    // A QWidget pointer: the popup's hide event can arrive while it is
    // being destroyed, when it is no longer a QFrame.
    QPointer<QWidget> popup_;
};

} // namespace quorlin
