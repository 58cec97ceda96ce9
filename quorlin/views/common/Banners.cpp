#include "quorlin/views/common/Banners.hpp"

#include <algorithm>
#include <filesystem>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

using K = TextKey;
using Kind = BannerSpec::Kind;
using Tone = BannerSpec::Tone;

// A message kept to one line, or two in a window too narrow for it, as
// half a laptop's screen: beyond that the words end in an ellipsis and the
// tooltip holds them whole. A strip that wrapped freely grew to a hundred
// pixels in German and pushed the page down.
class OneLineLabel : public QLabel {
public:
    explicit OneLineLabel(const QString& whole)
        : whole_(QString(whole).replace(QLatin1Char('\n'), QLatin1Char(' ')))
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleName(whole_);
        // Whole until the layout gives it a width.
        setText(whole_);
    }

    QSize sizeHint() const override
    {
        return { fontMetrics().horizontalAdvance(whole_), lines_ * fontMetrics().lineSpacing() };
    }
    QSize minimumSizeHint() const override
    {
        return { fontMetrics().averageCharWidth() * 8, lines_ * fontMetrics().lineSpacing() };
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        const int width = std::max(1, contentsRect().width());
        QString shown = whole_;
        int lines = 1;
        if (fontMetrics().horizontalAdvance(whole_) > width) {
            // The first line as far as the words break, the rest on the
            // second, cut there if it must be.
            QTextLayout layout(whole_, font());
            layout.beginLayout();
            QTextLine first = layout.createLine();
            first.setLineWidth(width);
            layout.endLayout();
            const QString rest = whole_.mid(first.textLength()).trimmed();
            shown = whole_.left(first.textLength()).trimmed() + QLatin1Char('\n')
                + fontMetrics().elidedText(rest, Qt::ElideRight, width);
            lines = 2;
        }
        if (shown != text())
            setText(shown);
        if (lines != lines_) {
            lines_ = lines;
            updateGeometry();
        }
    }

    QString whole_;
    int lines_ = 1;
};

} // namespace

std::string loadProblemTooltip(const SettingsLoadState& load)
{
    std::vector<std::string> lines = load.problemTexts;
    lines.insert(lines.end(), load.details.begin(), load.details.end());
    if (load.fileIsBroken)
        lines.push_back(quorlin::tr(K::twoSentences,
            quorlin::tr(load.hasLoadedFile ? K::storeBrokenNoteKeep : K::storeBrokenNoteDefault),
            quorlin::tr(K::storeBrokenNoteBackup)));
    std::string text;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

TextKey frontGapText(Workspace::Gap gap)
{
    using Gap = Workspace::Gap;
    switch (gap) {
    case Gap::noXServer:
        return K::bannerFrontNoX11;
    case Gap::noToplevelList:
        return K::bannerFrontNoList;
    case Gap::kwinRefusedScript:
        return K::bannerFrontKWin;
    case Gap::noSessionBus:
        return K::bannerFrontNoBus;
    case Gap::extensionMissing:
        return K::bannerFrontGnome;
    case Gap::extensionAwaitingLogin:
        return K::bannerFrontGnomeLogin;
    case Gap::extensionOff:
        return K::bannerFrontGnomeOff;
    case Gap::extensionUnfit:
        return K::bannerFrontGnomeUnfit;
    }
    return K::bannerFrontGnome;
}

bool isExtensionGap(Workspace::Gap gap)
{
    using Gap = Workspace::Gap;
    return gap == Gap::extensionMissing || gap == Gap::extensionAwaitingLogin || gap == Gap::extensionOff
        || gap == Gap::extensionUnfit;
}

std::optional<std::string> extensionWords(const Workspace& workspace)
{
    if (const std::optional<Workspace::Gap> gap = workspace.gap()) {
        if (!isExtensionGap(*gap))
            return std::nullopt;
        return quorlin::tr(K::twoSentences, quorlin::tr(frontGapText(*gap)), frontGapRemedy(*gap));
    }
    if (workspace.throughExtension())
        return quorlin::tr(K::frontFromGnome);
    return std::nullopt;
}

std::optional<std::string> unreadTouchpadStatus(const AccessState& access)
{
    // Keys that cannot be sent do not keep a gesture from arriving here.
    AccessState touchpad = access;
    touchpad.keys = KeysAccess::ready;
    if (touchpad.ready())
        return std::nullopt;
    return accessStatusText(touchpad);
}

std::optional<std::string> unreadTouchpadText(const AccessState& access)
{
    const std::optional<std::string> status = unreadTouchpadStatus(access);
    return status ? std::optional(quorlin::tr(TextKey::waitNoTouchpad, *status)) : std::nullopt;
}

std::string frontGapRemedy(Workspace::Gap gap)
{
    // Only GNOME's gaps are closed by something the user does, each by its own step.
    using Gap = Workspace::Gap;
    switch (gap) {
    case Gap::extensionMissing:
        return quorlin::tr(K::bannerFrontGnomeTip);
    case Gap::extensionAwaitingLogin:
        return quorlin::tr(K::bannerFrontGnomeLoginTip);
    case Gap::extensionOff:
        return quorlin::tr(K::bannerFrontGnomeOffTip);
    case Gap::extensionUnfit:
        return quorlin::tr(K::bannerFrontGnomeUnfitTip);
    default:
        return {};
    }
}

std::string keptAsideText(const std::vector<std::string>& places)
{
    if (places.empty())
        return {};
    const auto named = [](const std::string& path) {
        return quorlin::tr(K::quoted, std::filesystem::path(path).filename().string());
    };
    const std::string kept = quorlin::tr(K::storeKeptAside, named(places[0]));
    return places.size() > 1 ? quorlin::tr(K::twoSentences, kept, quorlin::tr(K::storeKeptBefore, named(places[1])))
                             : kept;
}

std::vector<BannerSpec> bannerList(const BannerFacts& facts)
{
    std::vector<BannerSpec> list;
    const auto button = [](bool shown, TextKey key) -> std::optional<std::string> {
        return shown ? std::optional(quorlin::tr(key)) : std::nullopt;
    };
    // Every trouble of keys and the touchpad in one strip, named in the status
    // line's short words: the sentences with their remedies (commands to
    // type) are too long for a strip, and stacked they pushed the page down.
    // They are the tooltip, and the button opens where they stand whole.
    const bool locked = facts.access.keys == KeysAccess::locked || facts.access.touchpad == TouchpadAccess::locked;
    if (!facts.access.ready())
        list.push_back({ Kind::access, locked ? "lock.fill" : "exclamationmark.triangle.fill", Tone::orange,
            accessStatusText(facts.access), accessSentenceLines(facts.access),
            facts.canAskPermission ? button(true, K::bannerOpenSettings)
                                   : button(facts.canShowFix, K::bannerHowToFix) });
    if (facts.saveError)
        list.push_back({ Kind::saveFailed, "externaldrive.badge.exclamationmark", Tone::orange,
            quorlin::tr(K::bannerSaveFailed), *facts.saveError, std::nullopt });
    if (!facts.load.problemTexts.empty())
        list.push_back({ Kind::loadProblem, "doc.badge.exclamationmark", Tone::orange,
            facts.load.fileIsBroken ? quorlin::tr(K::bannerLoadFailed) : facts.load.problemTexts.front(),
            loadProblemTooltip(facts.load), button(facts.canReveal, K::bannerReveal) });
    // The set-aside file is the user's only copy of what it held: the
    // window says where it is, the full paths in the tooltip.
    if (!facts.load.keptAside.empty()) {
        std::string paths;
        for (const std::string& place : facts.load.keptAside)
            paths += (paths.empty() ? "" : "\n") + place;
        list.push_back({ Kind::keptAside, "doc.badge.exclamationmark", Tone::secondary,
            keptAsideText(facts.load.keptAside), paths, std::nullopt });
    }
    if (facts.frontGap) {
        const Workspace::Gap gap = *facts.frontGap;
        const std::string remedy = frontGapRemedy(gap);
        list.push_back({ Kind::frontUnknown, "app.dashed", Tone::orange, quorlin::tr(frontGapText(gap)), remedy,
            button(gap == Workspace::Gap::extensionMissing && facts.canInstallExtension, K::bannerInstallExtension) });
    }
    if (facts.paused)
        list.push_back({ Kind::paused, "pause.circle.fill", Tone::secondary, quorlin::tr(K::bannerPaused), {},
            quorlin::tr(K::bannerResume) });
    if (facts.trying)
        list.push_back(
            { Kind::trying, "eye.fill", Tone::blue, quorlin::tr(K::bannerTrying), {}, quorlin::tr(K::bannerEndTry) });
    // Last: the window itself stands in for the tray, so it says why and
    // offers what the tray's menu would, quitting.
    if (facts.trayMissing) {
        const TextKey why = *facts.trayMissing == TrayGap::noSessionBus ? K::bannerNoTrayNoBus
            : *facts.trayMissing == TrayGap::gnome                      ? K::bannerNoTrayGnome
                                                                        : K::bannerNoTray;
        list.push_back(
            { Kind::noTray, "info.circle", Tone::secondary, quorlin::tr(why), {}, button(facts.canQuit, K::menuQuit) });
    }
    return list;
}

LoadNoticeWatch::LoadNoticeWatch(std::function<void()> shown, std::function<void()> gone)
    : shown_(std::move(shown))
    , gone_(std::move(gone))
{
}

LoadNoticeWatch::~LoadNoticeWatch()
{
    // The window closing takes the notice off the screen.
    update(false, notices_);
}

void LoadNoticeWatch::update(bool showing, std::int64_t unreadableNotices)
{
    if (showing && (!showing_ || unreadableNotices != notices_)) {
        if (shown_)
            shown_();
    } else if (!showing && showing_) {
        if (gone_)
            gone_();
    }
    showing_ = showing;
    notices_ = unreadableNotices;
}

Banner::Banner(const char* symbol, QColor tone, const QString& text, std::optional<QString> button,
    std::function<void()> action, std::optional<QString> secondButton, std::function<void()> secondAction,
    QWidget* parent)
    : QWidget(parent)
    , tone_(tone)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 5, 14, 5);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(Theme::symbolPixmap(symbol, 15, tone, devicePixelRatioF()));
    row->addWidget(icon);
    auto* words = new OneLineLabel(text);
    words->setObjectName(QStringLiteral("bannerWords"));
    words->setFont(Theme::calloutFont());
    row->addWidget(words, 1);
    QFont small = Theme::calloutFont();
    small.setPixelSize(11);
    const auto addButton = [row, small](const QString& title, std::function<void()> run) {
        auto* view = new QPushButton(title);
        view->setFont(small);
        QObject::connect(view, &QPushButton::clicked, view, [run] {
            if (run)
                run();
        });
        row->addWidget(view);
        return view;
    };
    if (button)
        button_ = addButton(*button, std::move(action));
    if (secondButton)
        addButton(*secondButton, std::move(secondAction));
    // Every strip as high as one with a button, so that a stack of them
    // reads as one band whatever each offers.
    QPushButton sample(QStringLiteral("X"));
    sample.setFont(small);
    const QMargins margins = row->contentsMargins();
    setMinimumHeight(margins.top() + margins.bottom()
        + std::max({ sample.sizeHint().height(), words->sizeHint().height(), icon->sizeHint().height() }));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor back = tone_;
    back.setAlphaF(0.1);
    painter.fillRect(rect(), back);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::divider.in(*this));
}

ListButton::ListButton(const char* symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(Theme::symbolIcon(symbol));
    setIconSize(QSize(16, 16));
    setFixedSize(24, 20);
    setToolTip(help);
    setAccessibleName(help);
    QObject::connect(this, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace quorlin
