#include "quorlin/views/common/QueuedOnce.hpp"

#include <QMetaObject>

#include <memory>

namespace quorlin {

std::function<void()> queuedOnce(QObject* context, std::function<void()> work)
{
    auto queued = std::make_shared<bool>(false);
    return [context, queued, work = std::move(work)] {
        if (*queued)
            return;
        *queued = true;
        QMetaObject::invokeMethod(
            context,
            [queued, work] {
                *queued = false;
                work();
            },
            Qt::QueuedConnection);
    };
}

} // namespace quorlin
