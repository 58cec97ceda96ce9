#include "quorlin/platform/linux/QtPasteboard.hpp"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>

namespace quorlin {

QtPasteboard::QtPasteboard()
    : clipboard_(QGuiApplication::clipboard())
{
    if (clipboard_ != nullptr)
        connect(clipboard_, &QClipboard::dataChanged, this, &QtPasteboard::changed);
}

void QtPasteboard::changed()
{
    // X11 confirms our own write later, while we still own the selection;
    // only a change that leaves the clipboard with someone else is news.
    if (writing_ || clipboard_->ownsClipboard())
        return;
    ++changeCount_;
}

std::optional<std::vector<Pasteboard::Item>> QtPasteboard::items() const
{
    if (clipboard_ == nullptr)
        return std::nullopt;
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
    std::vector<Item> all;
    if (data == nullptr)
        return all;
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return all;
    Item item;
    for (const QString& format : formats) {
        const QByteArray bytes = data->data(format);
        // Qt cannot tell an empty representation from a missing one; an
        // offered type is kept with the bytes it gave.
        item.push_back(
            { format.toStdString(), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())) });
    }
    all.push_back(std::move(item));
    return all;
}

void QtPasteboard::clear()
{
    if (clipboard_ == nullptr)
        return;
    writing_ = true;
    clipboard_->clear(QClipboard::Clipboard);
    writing_ = false;
    ++changeCount_;
}

bool QtPasteboard::write(const std::vector<Item>& items)
{
    if (clipboard_ == nullptr)
        return false;
    // The desktop's clipboard holds one item: the items' types go into it in
    // order, the first item's bytes winning for a type offered twice.
    auto* data = new QMimeData;
    for (const Item& item : items) {
        for (const Entry& entry : item) {
            const QString type = QString::fromStdString(entry.type);
            if (data->hasFormat(type))
                continue;
            const std::string bytes = entry.bytes.value_or(std::string());
            data->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    writing_ = true;
    clipboard_->setMimeData(data, QClipboard::Clipboard);
    writing_ = false;
    ++changeCount_;
    return true;
}

} // namespace quorlin
