/*
 * Builds the settings window: a sidebar of sections, a stack of banners and one page at a time,
 * drawn from the window model and the engine. A change reported by either leads to refresh(),
 * which updates the three parts through functions stored when those parts were made. The page is
 * replaced when the section changes, when the record of it is cleared or when it has no refresh of
 * its own; otherwise it is updated in place, so focus and scrolling survive. The assignments page
 * is put together here, while the other sections get page classes wired to the engine's services.
 */
#include "quorlin/views/settings/window/SettingsWindow.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/WindowDragArea.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"
#include "quorlin/views/settings/cards/ActionRows.hpp"
#include "quorlin/views/settings/cards/AppChips.hpp"
#include "quorlin/views/settings/cards/FlowLayout.hpp"
#include "quorlin/views/settings/cards/Inspector.hpp"
#include "quorlin/views/settings/cards/MacUsesCard.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"
#include "quorlin/views/settings/cards/SuggestionList.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"
#include "quorlin/views/settings/window/ChoicePill.hpp"
#include "quorlin/views/settings/window/InspectorWidth.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

namespace quorlin {

namespace {

using K = TextKey;
using Section = WindowModel::Section;

// A window given no catalogue shows no icons and offers nothing to choose,
// rather than reaching for the desktop's applications itself.
class NoApps final : public AppCatalog {
public:
    std::optional<QIcon> icon(std::string_view) const override { return std::nullopt; }
    std::vector<Listed> listed() const override { return {}; }
    std::vector<Workspace::FrontApp> windowApps() const override { return {}; }
    // The callback is dropped: this list is empty for good, so there is no change to report.
    void follow(QObject*, std::function<void()>) const override { }
};

const AppCatalog& appsOf(const WindowEngine& engine)
{
    // Static because a reference to it is returned, which a plain local would leave dangling. It
    // holds no state, so windows can share it.
    static const NoApps none;
    const AppCatalog* apps = engine.apps();
    return apps ? *apps : none;
}

using PageParts::q;
using PageParts::text;

struct SectionItem {
    Section section;
    // Points to a string literal, so the bare pointer copied into each sidebar row stays good for
    // the life of the program.
    const char* symbol;
    TextKey title;
    int spaceAbove;
};
// The order here is the order of the sidebar's rows. The 16 points above the general row set it
// and help apart from the three before them. showPage() also looks up a title here for a section
// that has no page.
constexpr SectionItem sectionItems[] = {
    { Section::assignments, "hand.tap", K::navAssignments, 0 },
    { Section::shapes, "scribble", K::navShapes, 0 },
    { Section::history, "clock.arrow.circlepath", K::navHistory, 0 },
    { Section::general, "gearshape", K::navGeneral, 16 },
    { Section::help, "questionmark.circle", K::navHelp, 0 },
};

// A rounded box that paints its fill and, when asked, a one-point border.
// Keeps a click layer the size of the row it lies over.
class SizeFollower : public QObject {
public:
    // The follower must already have a parent, which is used below without a test. This object is
    // the follower's child, so it goes when the follower goes.
    explicit SizeFollower(QWidget* follower)
        : QObject(follower)
        , follower_(follower)
    {
        follower->parentWidget()->installEventFilter(this);
        follower->setGeometry(follower->parentWidget()->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The follower is no item of its parent's layout, so nothing else would resize it when the
        // row grows or wraps.
        if (event->type() == QEvent::Resize && watched == follower_->parentWidget())
            follower_->setGeometry(follower_->parentWidget()->rect());
        // False passes the event on to the parent itself, whose own layout still has to act on it.
        return false;
    }

private:
    QWidget* follower_;
};

void followSize(QWidget* follower)
{
    // Owned by the follower through its QObject parent, so no pointer needs keeping.
    new SizeFollower(follower);
}

// Pills that wrap onto as many rows as the width leaves them, and keep the
// height of those rows as their least: a page that asked its height for
// its width would be laid out at its preferred height, and its map and
// inspector would stop scrolling in their own room.
class PillRows final : public QWidget {
public:
    PillRows()
    {
        flow_ = new FlowLayout(this, 6);
        flow_->setContentsMargins(0, 0, 0, 0);
    }
    FlowLayout* flow() const { return flow_; }
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Raising the minimum height can bring another resize, which comes back here. The
        // comparison ends that round as soon as the height fits the width.
        if (const int tall = flow_->heightForWidth(width()); tall != minimumHeight())
            setMinimumHeight(tall);
    }

private:
    FlowLayout* flow_;
};

// Calls `resized` with the width of a widget whenever it changes, for as
// long as `owner` lives.
class WidthWatch : public QObject {
public:
    WidthWatch(QWidget* watched, QObject* owner, std::function<void(int)> resized)
        : QObject(owner)
        , watched_(watched)
        , resized_(std::move(resized))
    {
        // The owner and the watched widget live separately: the assignments page owns a watch on
        // the scrolled area around it, which stays when the page goes.
        watched->installEventFilter(this);
    }
    ~WidthWatch() override
    {
        // The watched widget may have gone first; the QPointer then reads null and there is no
        // filter left to remove.
        if (watched_)
            watched_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt has already stored the new size when it sends this event, so width() is the new width
        // although the widget has not handled the event yet. A change of height alone comes here
        // too, so `resized` can be called again with a width it has already seen.
        if (watched == watched_ && event->type() == QEvent::Resize)
            resized_(watched_->width());
        return false;
    }

private:
    QPointer<QWidget> watched_;
    std::function<void(int)> resized_;
};

// The colours are functions called at each paint, so a changed state or look needs only update()
// and not a new box. What these functions capture must live as long as the box does.
class Capsule : public QWidget {
public:
    Capsule(std::function<QColor()> fill, std::function<std::optional<QColor>()> border, double radius)
        : fill_(std::move(fill))
        , border_(std::move(border))
        , radius_(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of half a point puts the middle of the one-point pen on the middle of a pixel,
        // so the border is sharp and none of it is cut: a box 100 wide is drawn from 0.5 to 99.5,
        // and its border covers the first and the last point.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Both an empty function and one that returns nothing mean a box without a border.
        const std::optional<QColor> border = border_ ? border_() : std::nullopt;
        painter.setPen(border ? QPen(*border, 1) : Qt::NoPen);
        painter.setBrush(fill_());
        painter.drawRoundedRect(box, radius_, radius_);
    }

private:
    std::function<QColor()> fill_;
    std::function<std::optional<QColor>()> border_;
    double radius_;
};

QLabel* label(const QString& words, const QFont& font, QColor colour = {})
{
    auto* view = new QLabel(words);
    view->setFont(font);
    // The default colour is an invalid QColor, which leaves the label with the palette it
    // inherits. A colour given here stays as it is until the label is coloured again or made anew,
    // which is why a new look rebuilds the page.
    if (colour.isValid()) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::WindowText, colour);
        view->setPalette(palette);
    }
    return view;
}

QFont sized(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// Adds only what the inspector needs beyond its usual width, so the map does not pay for it. Rows
// that ask for 365 give 365 - 340 = 25 more; since wanted() stays within 340 and 380, the addition
// lies between 0 and 40. Without an inspector nothing is added.
QSize SettingsWindow::openingSize() const
{
    const int more = inspectorWidth_ ? inspectorWidth_->wanted() - InspectorWidth::usual : 0;
    return { contentWidth + more, contentHeight };
}

// The order matters. The sidebar's and the banners' functions are stored before the first
// refresh(), which calls them. The opening size is set after it, because only a page already built
// has an inspector to measure. The engine and the catalogue are followed last, so neither reports
// to a window half made.
SettingsWindow::SettingsWindow(std::unique_ptr<WindowEngine> engine, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , engine_(std::move(engine))
    , scheduler_(scheduler)
    , model_(engine_->store(), scheduler)
{
    setMinimumSize(smallestWidth, smallestHeight);
    resize(contentWidth, contentHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new WindowDragArea(Theme::sidebarBackground);
    sidebar_->setFixedWidth(210);
    buildSidebar(sidebar_);
    row->addWidget(sidebar_);
    auto* line = new Capsule([this] { return Theme::divider.in(*this); }, {}, 0);
    line->setFixedWidth(1);
    row->addWidget(line);
    auto* right = new WindowDragArea(Theme::windowBackground);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banners_ = new QWidget;
    new QVBoxLayout(banners_);
    banners_->layout()->setContentsMargins(0, 0, 0, 0);
    banners_->layout()->setSpacing(0);
    // The banners lie above the scroll area and not in it, so they stay in view while a page
    // scrolls.
    column->addWidget(banners_);
    // A window lower than a page scrolls it; none scrolls sideways.
    auto* pageScroll = new QScrollArea;
    // No stop of Tab: the focus goes through what it holds, and it
    // scrolls to show where the focus is.
    pageScroll->setFocusPolicy(Qt::NoFocus);
    pageScroll->setObjectName(QStringLiteral("pageScroll"));
    // The page takes the area's width and wraps within it. Left at its own size it could be wider
    // than the area, and with no sideways scroll bar the rest would be out of reach.
    pageScroll->setWidgetResizable(true);
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageHolder_ = new QWidget;
    new QVBoxLayout(pageHolder_);
    pageHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    pageScroll->setWidget(pageHolder_);
    Theme::showGroundThrough(*pageScroll);
    column->addWidget(pageScroll, 1);
    row->addWidget(right, 1);

    BannerInputs& bannerInputs = engine_->banners();
    // Both functions keep a reference to an object the engine hands out, so they must not be
    // called once the engine is gone.
    loadNotice_ = std::make_unique<LoadNoticeWatch>(
        [&bannerInputs] { bannerInputs.noticeShown(); }, [&bannerInputs] { bannerInputs.noticeGone(); });
    // Throws the banners away and makes them anew from facts read in one go. bannerList() alone
    // decides which ones show and in what order; the code here adds the colour and the action.
    refreshBanners_ = [this] {
        emptyLayout(banners_->layout());
        BannerInputs& inputs = engine_->banners();
        BannerFacts facts;
        facts.access = inputs.access();
        facts.trayMissing = inputs.trayMissing();
        facts.canQuit = inputs.canQuit();
        facts.saveError = engine_->saveError();
        facts.load = inputs.loadState();
        facts.paused = engine_->paused();
        facts.trying = engine_->trying();
        facts.canAskPermission = inputs.canAskPermission();
        // The touch check names each trouble with its remedy.
        facts.canShowFix = true;
        facts.canReveal = inputs.canRevealSettingsFile();
        facts.frontGap = inputs.frontGap();
        facts.canInstallExtension = inputs.canInstallExtension();
        bool loadShown = false;
        for (const BannerSpec& spec : bannerList(facts)) {
            const QColor tone = spec.tone == BannerSpec::Tone::orange ? Theme::warning.in(*this)
                : spec.tone == BannerSpec::Tone::blue                 ? QColor(10, 132, 255)
                                                      : Theme::textColour(*this, Theme::secondaryOpacity);
            // Stays empty for the kinds that have no case below, and the banner is then given no
            // action.
            std::function<void()> action;
            switch (spec.kind) {
            case BannerSpec::Kind::access:
                // The touch check names each trouble with its remedy, its
                // commands ready to copy.
                if (inputs.canAskPermission())
                    action = [&inputs] { inputs.askPermission(); };
                else
                    action = [this] { engine_->pages().general().openTouchCheck(); };
                break;
            case BannerSpec::Kind::loadProblem:
                action = [&inputs] { inputs.revealSettingsFile(); };
                loadShown = true;
                break;
            case BannerSpec::Kind::paused:
                action = [this] { engine_->setPaused(false); };
                break;
            case BannerSpec::Kind::trying:
                action = [this] { engine_->setTrying(false); };
                break;
            case BannerSpec::Kind::noTray:
                action = [&inputs] { inputs.quit(); };
                break;
            case BannerSpec::Kind::frontUnknown:
                action = [this, &inputs] {
                    // The result is the problem's text, so an empty one means that the extension
                    // was installed.
                    const std::optional<std::string> problem = inputs.installExtension();
                    Dialogs::tell(this, q(quorlin::tr(K::bannerInstallExtension)),
                        problem ? q(quorlin::tr(K::extensionInstallFailed, *problem))
                                : q(quorlin::tr(K::extensionInstalled)),
                        problem ? "exclamationmark.triangle.fill" : "info.circle");
                };
                break;
            default:
                break;
            }
            auto* banner = new Banner(spec.symbol, tone, q(spec.text),
                spec.button ? std::optional(q(*spec.button)) : std::nullopt, std::move(action));
            // The tooltip holds what a narrow window cuts off the line.
            const bool whole = spec.tooltip.empty() || spec.kind == BannerSpec::Kind::access;
            // Three cases: without a tooltip of its own the banner repeats its line; for access it
            // shows the tooltip alone; for the other kinds it shows the line and then the tooltip
            // beneath it.
            banner->setToolTip(
                q(whole ? (spec.tooltip.empty() ? spec.text : spec.tooltip) : spec.text + "\n" + spec.tooltip));
            banners_->layout()->addWidget(banner);
        }
        // Told on each pass, also when no such banner is shown: otherwise the watch would not hear
        // that the notice has gone.
        loadNotice_->update(loadShown, facts.load.unreadableNotices);
    };

    // Redraws once after a burst of changes, from the newest state.
    connect(&model_, &WindowModel::changed, this, queuedOnce(this, [this] { refresh(); }));
    // Parts take their colours when they are made: a new look makes them again,
    // after the control that chose it has finished its click.
    redrawForLook_ = queuedOnce(this, [this] {
        // The page is made anew in the new colours, scrolled where the user
        // left it: the control that switched the look stays in view.
        // Pages put away but not yet deleted are there too, hidden: only
        // what is shown counts.
        const QList<QScrollArea*> before = pageHolder_->findChildren<QScrollArea*>();
        // The positions are kept in the order in which findChildren() gives the areas, and are
        // matched with the new page's areas by that order alone.
        std::vector<int> scrolled;
        for (const QScrollArea* area : before)
            if (area->isVisibleTo(pageHolder_))
                scrolled.push_back(PageParts::scrolledTo(*area->verticalScrollBar()));
        // The keyboard stays on that control too, made again.
        const auto shownPage = [this]() -> QWidget* {
            QLayoutItem* item = pageHolder_->layout()->itemAt(0);
            return item != nullptr ? item->widget() : nullptr;
        };
        // Has to be read before refresh() takes the old page out of the layout. shownPage() looks
        // at the layout each time it is called, so further down it gives the new page.
        std::optional<FocusPlace> focus;
        if (QWidget* page = shownPage())
            focus = FocusPlace::within(*page);
        // Without this showPage() would find the section unchanged and only refresh the old page,
        // whose parts keep the colours they were made with.
        shownSection_.reset();
        refresh();
        if (QWidget* page = shownPage(); page && focus)
            focus->restoreIn(*page);
        // The old page is still there until the event loop takes it.
        QList<QScrollArea*> areas = pageHolder_->findChildren<QScrollArea*>();
        // What remains are the new page's areas. If two were showing before and three are found
        // now, the order no longer tells which is which, so no position is restored.
        areas.removeIf([&before](QScrollArea* area) { return before.contains(area); });
        if (areas.size() != qsizetype(scrolled.size()))
            return;
        // A scroll bar clamps its value to the range it has, and a page just made has no proper
        // range yet. The position therefore has to wait for the layout.
        for (qsizetype index = 0; index < areas.size(); ++index)
            PageParts::scrollOnceLaidOut(*areas[index]->verticalScrollBar(), scrolled[std::size_t(index)]);
    });
    connect(&model_, &WindowModel::recordingShouldStop, this, [] { ShortcutRecorder::stopRecording(); });
    connect(&model_, &WindowModel::captureShouldStop, this, [this] {
        if (engine_->isCapturing())
            engine_->stopCapturing();
    });
    refresh();
    resize(openingSize());
    // The window is each follower's context: none outlives it.
    engine_->follow(this,
        { .changed = [this] { refresh(); },
            .storeReread = [this] { model_.storeRevisionChanged(); },
            .recognised = [this](const Gesture& gesture) { model_.recognised(gesture); } });
    // An entry renamed, installed or removed while the window is open.
    appsOf(*engine_).follow(this, [this] { followApps(); });
}

SettingsWindow::~SettingsWindow()
{
    // Cut off first, so that stopping a recording or a capture below cannot ask for a refresh of
    // parts about to be deleted. The parts are deleted in this body because the base class would
    // delete them only after this class's members, the engine among them, were gone. Direct
    // children are enough, as each takes its own along.
    disconnect(&model_, nullptr, this, nullptr);
    ShortcutRecorder::stopRecording();
    if (engine_->isCapturing())
        engine_->stopCapturing();
    // The pages reach the engine through it, some as they go: they go first.
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete part;
}

// Makes the sidebar once and leaves two functions behind: refreshSidebar_ for what it says and
// narrowSidebar_ for how wide it is. Both read and set the same widgets, so they have to agree on
// what a hidden or an empty label means.
void SettingsWindow::buildSidebar(QWidget* sidebar)
{
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(3);
    column->addSpacing(8);
    auto* brand = new QWidget;
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(4, 0, 4, 22);
    brandRow->setSpacing(12);
    auto* icon = new QLabel;
    // The ratio keeps the icon sharp on a dense screen: at a ratio of 2 up to 120 by 120 pixels
    // are asked for, shown in 60 by 60 points.
    icon->setPixmap(StatusIcon::programIcon().pixmap(QSize(60, 60), devicePixelRatioF()));
    icon->setFixedSize(60, 60);
    brandRow->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* brandName = label(QStringLiteral("Quorlin"), sized(21, QFont::Bold));
    names->addWidget(brandName);
    QLabel* brandVersion = label(q(std::string(QuorlinInfo::version)), Theme::calloutFont());
    names->addWidget(brandVersion);
    brandRow->addLayout(names, 1);
    column->addWidget(brand);
    // Takes the brand's place while the sidebar is narrow; narrowSidebar_ shows one of the two and
    // hides the other.
    auto* smallIcon = new QLabel;
    smallIcon->setPixmap(StatusIcon::programIcon().pixmap(QSize(32, 32), devicePixelRatioF()));
    smallIcon->setFixedSize(32, 32);
    smallIcon->hide();
    column->addWidget(smallIcon, 0, Qt::AlignHCenter);
    column->addSpacing(8);

    auto* items = new QWidget;
    auto* itemColumn = new QVBoxLayout(items);
    itemColumn->setContentsMargins(0, 0, 0, 0);
    itemColumn->setSpacing(3);
    column->addWidget(items);
    column->addStretch(1);
    auto* statusHolder = new QWidget;
    auto* statusColumn = new QVBoxLayout(statusHolder);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(statusHolder);

    // The rows and the status box are made once and shown again in place:
    // made anew at each refresh, their buttons would drop the keyboard focus
    // and move to the end of the window's Tab order.
    struct Row {
        Section section;
        const char* symbol;
        TextKey title;
        QLabel* symbolView;
        QLabel* titleView;
        QLabel* countView;
        QPushButton* button;
    };
    // Shared by the two functions stored below, which keep the list alive after this method has
    // returned. It holds bare pointers to widgets, which the sidebar owns.
    auto rows = std::make_shared<std::vector<Row>>();
    for (const SectionItem& entry : sectionItems) {
        if (entry.spaceAbove > 0)
            itemColumn->addSpacing(entry.spaceAbove);
        const Section section = entry.section;
        // The fill asks the model at each paint, so a change of section needs no new box, only the
        // update() in refreshSidebar_.
        auto* item = new Capsule(
            [this, section] {
                return model_.section() == section ? Theme::textColour(*this, Theme::chosenRowOpacity)
                                                   : QColor(Qt::transparent);
            },
            {}, 8);
        item->setCursor(Qt::PointingHandCursor);
        auto* itemRow = new QHBoxLayout(item);
        itemRow->setContentsMargins(10, 7, 10, 7);
        itemRow->setSpacing(10);
        auto* symbol = new QLabel;
        symbol->setFixedWidth(20);
        itemRow->addWidget(symbol);
        QLabel* title = label(QString(), Theme::bodyFont());
        itemRow->addWidget(title, 1);
        QLabel* count = label(QString(), sized(11, QFont::DemiBold));
        count->setObjectName(QStringLiteral("sidebarCount"));
        count->hide();
        itemRow->addWidget(count);
        // Lies over the whole row and takes its clicks, while the labels beneath only show. It has
        // no text of its own, so refreshSidebar_ gives it an accessible name.
        auto* button = new QPushButton(item);
        button->setObjectName(QStringLiteral("sidebarSection"));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        button->setCheckable(true);
        // The faint fill alone tells the chosen section at about 1.25:1; the
        // page's title beside it names the section too, and the row is
        // announced as checked.
        button->setProperty(LookAudit::stateNamedElsewhere, true);
        // A checkable button flips its mark at each click, even on the row already chosen. The
        // refresh after the model's call sets the mark again from the model's section.
        QObject::connect(button, &QPushButton::clicked, this, [this, section] {
            model_.setSection(section);
            // A click on the chosen row leaves it chosen.
            refreshSidebar_();
        });
        followSize(button);
        // Keeps the button above the labels, so that a click on a title or a symbol reaches it
        // too.
        button->raise();
        itemColumn->addWidget(item);
        rows->push_back({ section, entry.symbol, entry.title, symbol, title, count, button });
    }

    auto* box = new Capsule([this] { return Theme::cardFill.in(*this); },
        [this]() -> std::optional<QColor> { return Theme::cardBorder.in(*this); }, 10);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(11, 11, 11, 11);
    boxColumn->setSpacing(5);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    // Written by refreshSidebar_ and read whenever the dot is painted, both long after this method
    // has returned, so it cannot be a plain local.
    auto dotColour = std::make_shared<QColor>();
    auto* dotView = new Capsule([dotColour] { return *dotColour; }, {}, 4);
    dotView->setFixedSize(8, 8);
    titleRow->addWidget(dotView);
    QLabel* statusTitle = label(QString(), sized(12, QFont::Medium));
    statusTitle->setWordWrap(true);
    titleRow->addWidget(statusTitle, 1);
    boxColumn->addLayout(titleRow);
    QLabel* statusDetail = label(QString(), sized(11));
    statusDetail->setWordWrap(true);
    boxColumn->addWidget(statusDetail);
    // Covers the box as the row buttons cover their rows, so the whole status box leads to the
    // history.
    auto* open = new QPushButton(box);
    open->setFlat(true);
    open->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    followSize(open);
    QObject::connect(open, &QPushButton::clicked, this, [this] { model_.setSection(Section::history); });
    statusColumn->addWidget(box);

    const auto setColour = [](QLabel* words, const QColor& colour) {
        QPalette palette = words->palette();
        palette.setColor(QPalette::WindowText, colour);
        words->setPalette(palette);
    };
    // Changes only widths and visibility and asks neither model nor engine. On widening, a count
    // comes back only if refreshSidebar_ left a number in it. While the titles are hidden, the
    // tooltips name the sections instead.
    narrowSidebar_ = [rows, brand, smallIcon, statusTitle, statusDetail, sidebar](bool narrow) {
        sidebar->setFixedWidth(narrow ? 60 : 210);
        brand->setVisible(!narrow);
        smallIcon->setVisible(narrow);
        for (const Row& row : *rows) {
            row.titleView->setVisible(!narrow);
            row.countView->setVisible(!narrow && !row.countView->text().isEmpty());
            row.button->setToolTip(narrow ? text(row.title) : QString());
        }
        statusTitle->setVisible(!narrow);
        statusDetail->setVisible(!narrow);
    };
    // Reads the model and the engine afresh and sets each text, symbol and colour again. The
    // colours are part of it because a palette set on a label does not follow a new look by
    // itself.
    refreshSidebar_
        = [this, rows, brandName, brandVersion, box, dotColour, dotView, statusTitle, statusDetail, setColour] {
              // The name and version follow the look.
              setColour(brandName, Theme::textColour(*this));
              setColour(brandVersion, Theme::textColour(*this, Theme::secondaryOpacity));
              const std::map<int, int> counts = model_.assignmentCounts();
              for (const Row& row : *rows) {
                  const bool on = model_.section() == row.section;
                  row.symbolView->setPixmap(
                      Theme::symbolPixmap(row.symbol, 14, Theme::textColour(*this), devicePixelRatioF()));
                  row.titleView->setText(text(row.title));
                  // Key 0 of the counts belongs to the shapes row; the keys 1 to 5 are the finger
                  // counts that the assignments page shows on its pills.
                  const auto count = counts.find(0);
                  const bool counted = row.section == Section::shapes && count != counts.end() && count->second >= 1;
                  if (counted) {
                      row.countView->setText(QString::number(count->second));
                      setColour(row.countView, Theme::textColour(*this, on ? 1.0 : Theme::secondaryOpacity));
                  }
                  // Emptied and not just hidden, because narrowSidebar_ takes an empty text to
                  // mean that there is no count to show again.
                  if (!counted)
                      row.countView->clear();
                  row.countView->setVisible(counted && !narrow_);
                  row.button->setAccessibleName(text(row.title));
                  row.button->setChecked(on);
                  // The button's parent is the row's box. Its fill depends on the chosen section,
                  // but nothing tells it that the section has changed.
                  row.button->parentWidget()->update();
              }

              // The order of the tests is the order of weight: trouble hides trying, and trying
              // hides paused. Green is left for when none of the three holds.
              const bool attention = engine_->needsAttention();
              *dotColour = attention  ? Theme::warning.in(*this)
                  : engine_->trying() ? QColor(10, 132, 255)
                  : engine_->paused() ? Theme::textColour(*this, Theme::secondaryOpacity)
                                      : QColor(52, 199, 89);
              dotView->update();
              box->setToolTip(text(K::statusHistoryHelp));
              // The banner above names every trouble of keys and the
              // touchpad; the box beside it says only that one is there.
              const bool accessTrouble = !engine_->banners().access().ready();
              statusTitle->setText(accessTrouble ? text(K::statusNeedsAttention) : q(engine_->statusText()));
              const std::string last = engine_->lastLine();
              statusDetail->setText(q(last.empty() ? quorlin::tr(K::statusNoneYet) : last));
              setColour(statusDetail, Theme::textColour(*this, Theme::secondaryOpacity));
              box->update();
          };
}

void SettingsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The sidebar is changed only when the width crosses the limit, and not at each step while the
    // user drags the window's edge.
    const bool narrow = width() < narrowWidth;
    if (narrow != narrow_) {
        narrow_ = narrow;
        narrowSidebar_(narrow);
    }
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The function is empty until the constructor has stored it, and a palette change may come
    // before that. Calling an empty std::function would throw.
    if (event->type() == QEvent::PaletteChange && redrawForLook_)
        redrawForLook_();
}

// Takes no hint of what has changed: each part reads the current state again, so one more call
// than needed shows the same window.
void SettingsWindow::refresh()
{
    refreshSidebar_();
    refreshBanners_();
    showPage();
}

void SettingsWindow::followApps()
{
    // The strip and the map exist only while the assignments page is shown; showPage() clears both
    // pointers when it puts that page away.
    if (targetStrip_)
        targetStrip_->lookUpAgain();
    // Each application chip of the cards shown; those of a page taken away
    // go with it.
    for (AppChips* chips : pageHolder_->findChildren<AppChips*>())
        if (chips->isVisibleTo(pageHolder_))
            chips->rebuild();
    // The spots' badges name the applications an action opens.
    if (padMap_)
        padMap_->update();
}

// Kept in the window as well as in the map, because the map is made anew with its page and takes
// both values from here.
void SettingsWindow::setMapAngle(MapAngle angle, bool followsPointer)
{
    mapAngle_ = angle;
    mapFollowsPointer_ = followsPointer;
    if (padMap_) {
        padMap_->angle = angle;
        padMap_->followsPointer = followsPointer;
        padMap_->update();
    }
}

void SettingsWindow::setShowsRecording(bool on)
{
    // The property stays on the window, while the loop below reaches only the recorders that exist
    // at this moment.
    setProperty(ShortcutRecorder::showsRecordingProperty, on);
    for (ShortcutRecorder* recorder : findChildren<ShortcutRecorder*>())
        recorder->showShortcut();
}

// The general page is given this value when it is made, so a page now in view has to be built
// again. In other sections it is enough to remember the value until the general page is next
// opened.
void SettingsWindow::setShowsAdvanced(bool on)
{
    if (on == showsAdvanced_)
        return;
    showsAdvanced_ = on;
    if (model_.section() == Section::general) {
        shownSection_.reset();
        showPage();
    }
}

void SettingsWindow::showPage()
{
    // A page that left no refresh function, such as help, fails this test and is built anew at
    // each call. shownSection_ is empty at first and after a reset, so it then equals no section.
    if (shownSection_ == model_.section() && refreshPage_) {
        refreshPage_();
        return;
    }
    shownSection_ = model_.section();
    emptyLayout(pageHolder_->layout());
    // These point into the page just put away. The refresh function above all must go, since it
    // holds that page's widgets; the new page stores its own if it can be updated in place.
    padMap_ = nullptr;
    targetStrip_ = nullptr;
    refreshPage_ = nullptr;
    // ownPage() answers null for a section it has no page for, and the last branch then shows a
    // frame with only the section's title.
    QWidget* page = nullptr;
    if (model_.section() == Section::assignments) {
        page = assignmentsPage();
    } else if ((page = ownPage(model_.section()))) {
    } else {
        // The other pages come with their own parts; the frame is here.
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(20, 26, 20, 16);
        column->setSpacing(14);
        for (const SectionItem& entry : sectionItems)
            if (entry.section == model_.section())
                column->addWidget(label(text(entry.title), sized(17, QFont::DemiBold)));
        column->addStretch(1);
    }
    pageHolder_->layout()->addWidget(page);
}

// Gathers what the cards need from the model, the engine and the catalogue. Groups, scope and
// running applications are passed as functions, so the cards read them at the moment of use; the
// gesture and the way to paste are fixed when the cards are made. Many of the functions hold the
// window itself, so they must not be called after it has gone.
AssignmentCards::Inputs SettingsWindow::cardInputs(const Gesture& gesture)
{
    AssignmentCards::Inputs inputs;
    inputs.gesture = gesture;
    inputs.assignments = model_.assignmentsBinding();
    inputs.groups = [this] { return model_.draft().appGroups; };
    inputs.services.appName = [](std::string_view id) { return appDisplayName(id); };
    inputs.services.runningApps = [this] { return runningApps(appsOf(*engine_)); };
    inputs.services.chooseApp = [this] { return chooseApp(appsOf(*engine_), this); };
    inputs.services.chooseFile = [this] { return chooseFile(this); };
    inputs.services.pasteWay = engine_->pasteWay();
    inputs.suggestions
        = [](const Assignment& waiting, const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups,
              std::function<void(Suggestions::Action)> take) -> QWidget* {
        // Made without a parent, so the caller has to place it in a widget or delete it.
        return new SuggestionList(Suggestions::offers(waiting, assignments, groups), std::move(take));
    };
    inputs.scope = [this] { return model_.scope(); };
    inputs.confirmDelete = [](QWidget* near, const Assignment& assignment) {
        const std::string summary = spotSummary(assignment, [](std::string_view id) { return appDisplayName(id); });
        return Dialogs::confirm(near, q(quorlin::tr(TextKey::assignDeleteTitle)),
            q(quorlin::tr(TextKey::assignDeleteMessage, summary)), q(quorlin::tr(TextKey::inspectorDelete)),
            q(quorlin::tr(TextKey::mapCancel)));
    };
    inputs.appChips = [this](Binding<Assignment> item, const std::vector<AppGroup>& groups) -> QWidget* {
        // Each part narrows the binding before it: a new list of identifiers is written into the
        // scope, and the scope into the assignment. Adding an application thus changes bundleIDs
        // and leaves the mode and the groups as they were.
        const Binding<AppScope> apps = item.part<AppScope>(
            [](const Assignment& a) { return a.apps; }, [](Assignment& a, AppScope next) { a.apps = std::move(next); });
        const Binding<std::vector<std::string>> bundleIDs
            = apps.part<std::vector<std::string>>([](const AppScope& scope) { return scope.bundleIDs; },
                [](AppScope& scope, std::vector<std::string> next) { scope.bundleIDs = std::move(next); });
        const Binding<std::vector<std::string>> groupIDs
            = apps.part<std::vector<std::string>>([](const AppScope& scope) { return scope.groups; },
                [](AppScope& scope, std::vector<std::string> next) { scope.groups = std::move(next); });
        // The two lists go in as bindings and can be written back, while the mode is only read, as
        // it stands when the chips are made.
        return new AppChips(bundleIDs, groupIDs, groups, item.get().apps.mode, AppLookup::system(appsOf(*engine_)));
    };
    return inputs;
}

// Makes the page for a section and stores how to refresh it in place, except for help, which
// stores nothing. Assignments gives null, as showPage() builds that page itself before asking
// here. The switch has no default, so a compiler that warns of missing cases will point out a new
// section.
QWidget* SettingsWindow::ownPage(Section section)
{
    PageServices& services = engine_->pages();
    switch (section) {
    case Section::general: {
        auto* page = new GeneralPage(model_.draftBinding(), services.general(), scheduler_, showsAdvanced_);
        // The bare pointer is good for as long as the page is shown: showPage() drops this
        // function when it puts the page away.
        refreshPage_ = [page] { page->refresh(); };
        return page;
    }
    case Section::history: {
        auto* page = new HistoryPage(services.history());
        refreshPage_ = [page] { page->refresh(); };
        return page;
    }
    case Section::help: {
        // The cast carries over the number and not the name: help is 4 in SettingsSection and has
        // to be 4 in the model's Section too. A section added or moved in one must be added or
        // moved in the other.
        return new HelpPage(
            services.help(), [this](SettingsSection opened) { model_.setSection(static_cast<Section>(opened)); });
    }
    case Section::shapes: {
        const Binding<Settings> draft = model_.draftBinding();
        // The three members are filled by position: the drawing capture, the maker of cards and
        // the maker of the meter. The last keeps a reference to the engine's services, which is
        // one reason why the destructor deletes the pages before the engine goes.
        ShapesServices shapes { &services.drawingCapture(),
            [this](const Gesture& gesture) -> QWidget* { return new AssignmentCards(cardInputs(gesture)); },
            [&services](Binding<double> minScore, std::optional<double> score, std::optional<bool> matched) {
                return services.shapeMeter(std::move(minScore), score, matched);
            } };
        auto* page = new ShapesPage(draft.part<DrawingSettings>([](const Settings& s) { return s.drawing; },
                                        [](Settings& s, DrawingSettings d) { s.drawing = std::move(d); }),
            model_.assignmentsBinding(), std::move(shapes));
        DrawingCapture& capture = services.drawingCapture();
        // Tells the page on each refresh that no capture is running, which is how it learns that
        // one has ended. captureEnded() is therefore also called when the page was not waiting for
        // anything.
        refreshPage_ = [page, &capture] {
            if (!capture.isCapturingDrawing())
                page->captureEnded();
            page->refresh();
        };
        return page;
    }
    case Section::assignments:
        break;
    }
    return nullptr;
}

// Sets up the header, the finger pills, the target strip and the map with its inspector, then
// stores refreshPage_ and runs it once. The counts on the pills and the inspector itself come only
// from that function, so the inspector's scroll area is empty until then.
QWidget* SettingsWindow::assignmentsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 26, 20, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(label(text(K::navAssignments), sized(17, QFont::DemiBold)));
    header->addWidget(new HelpMark(text(K::helpTipAssign)));
    header->addStretch(1);
    auto* waiting = label(text(K::mapWaiting), Theme::bodyFont());
    waiting->setObjectName(QStringLiteral("waiting"));
    header->addWidget(waiting);
    auto* find = new QPushButton;
    find->setObjectName(QStringLiteral("findByGesture"));
    // One button both starts and ends the wait. refresh() follows at once because the button's
    // words, the waiting label and the Escape shortcut all depend on isCapturing().
    connect(find, &QPushButton::clicked, this, [this] {
        if (engine_->isCapturing())
            engine_->stopCapturing();
        else
            engine_->startCapturing([this](const Gesture& gesture) { model_.captured(gesture); });
        refresh();
    });
    header->addWidget(find);
    column->addLayout(header);
    // Escape ends the wait as the button does; it is taken only while
    // waiting, so the page's other controls keep it otherwise.
    auto* cancelWait = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelWait->setEnabled(false);
    connect(cancelWait, &QShortcut::activated, find, &QPushButton::click);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(
        label(text(K::assignFingers), Theme::bodyFont(), Theme::textColour(*this, Theme::secondaryOpacity)), 0, 0);
    // The five pills wrap onto a second row in a window half a laptop's
    // screen wide.
    auto* picker = new PillRows;
    FlowLayout* pickerRow = picker->flow();
    std::vector<ChoicePill*> pills;
    for (int n = 1; n <= 5; ++n) {
        auto* pill = new ChoicePill(n);
        connect(pill, &QPushButton::clicked, this, [this, n] { model_.setFingers(n); });
        pills.push_back(pill);
        pickerRow->addWidget(pill);
    }
    grid->addWidget(picker, 0, 1);
    auto* appsTitle = new QHBoxLayout;
    appsTitle->setSpacing(5);
    appsTitle->addWidget(label(text(K::mapApps), Theme::bodyFont(), Theme::textColour(*this, Theme::secondaryOpacity)));
    appsTitle->addWidget(new HelpMark(text(K::helpTipTarget)));
    grid->addLayout(appsTitle, 1, 0);
    TargetStrip::Inputs target;
    // A pair of functions, one to read the scope and one to write it, so the strip keeps no copy
    // and the model stays the one place where the scope is held.
    target.scope = { [this] { return model_.scope(); },
        [this](std::optional<TargetScope> scope) { model_.setScope(std::move(scope)); } };
    target.extraApps = { [this] { return model_.extraApps(); },
        [this](std::vector<std::string> apps) { model_.setExtraApps(std::move(apps)); } };
    target.groups = model_.groupsBinding();
    target.apps = [this]() -> const std::vector<std::string>& { return model_.targetApps(); };
    target.assignments = [this] { return model_.draft().assignments; };
    target.remove = [this](const std::string& bundleID) { model_.removeApp(bundleID); };
    targetStrip_ = new TargetApps(std::move(target), scheduler_, AppLookup::system(appsOf(*engine_)));
    // Held at the height its content asks for, so the strip does not compete with the map for the
    // height that is left.
    targetStrip_->setFixedHeight(targetStrip_->widget()->sizeHint().height());
    grid->addWidget(targetStrip_, 1, 1);
    // The column of titles keeps its own width and the second takes the rest, which is the width
    // in which the pills wrap.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto* mapRow = new QBoxLayout(QBoxLayout::LeftToRight);
    mapRow->setSpacing(16);
    PadMap::Inputs inputs;
    inputs.fingers = [this] { return model_.fingers(); };
    // The return type is written out so that the draft's own list is passed on by reference. A
    // lambda left to deduce its type would return a copy of the whole list at each call.
    inputs.assignments = [this]() -> const std::vector<Assignment>& { return model_.draft().assignments; };
    inputs.selected = [this] { return model_.selected(); };
    inputs.flash = [this] { return model_.flash(); };
    inputs.overlaps = [this](const Gesture& gesture) { return systemOverlaps(gesture, engine_->systemPreferences()); };
    inputs.select = [this](const Gesture& gesture) { model_.setSelected(gesture); };
    // The lookup is made once and kept in the function, so that asking about one assignment after
    // another does not make it again each time.
    inputs.reachesNoApp = [lookup = AppLookup::system(appsOf(*engine_))](
                              const Assignment& assignment) { return lookup.reachesNoApp(assignment.apps); };
    padMap_ = new PadMap(std::move(inputs));
    padMap_->angle = mapAngle_;
    padMap_->followsPointer = mapFollowsPointer_;
    // The map and the inspector each scroll in the room the page leaves
    // them, so the page itself never does and the last row of either is
    // always in reach; a map lower than its spots need scrolls by itself.
    auto* mapScroll = new QScrollArea;
    mapScroll->setFocusPolicy(Qt::NoFocus);
    mapScroll->setObjectName(QStringLiteral("mapScroll"));
    mapScroll->setWidgetResizable(true);
    mapScroll->setFrameShape(QFrame::NoFrame);
    mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    mapScroll->viewport()->setAutoFillBackground(false);
    mapScroll->setWidget(padMap_);
    // With sideways scrolling off, whatever does not fit is cut off. The area therefore needs room
    // for the map and a vertical scroll bar together: a map of at least 400 with a bar of 15 makes
    // it at least 415 wide.
    mapScroll->setMinimumWidth(
        padMap_->minimumWidth() + mapScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mapScroll));
    mapRow->addWidget(mapScroll, 1);
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* inspectorWidth = new InspectorWidth(scroll);
    // Remembered for openingSize(); the scroll area remains its owner.
    inspectorWidth_ = inspectorWidth;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    Theme::showGroundThrough(*scroll);
    mapRow->addWidget(scroll);
    column->addLayout(mapRow, 1);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A window too narrow for the inspector beside the map, half a laptop's
    // screen, puts it under the map, and the two share the height.
    const QMargins margins = column->contentsMargins();
    constexpr int stackedLeast = 90;
    // Decides from the width at hand whether map and inspector fit side by side. Say the room is
    // 900: less margins of 20 and 20 it is 860. A map area of 500, the gap of 16 and an inspector
    // that wants 360 need 876, so the inspector goes below; one that wants 340 needs 856 and stays
    // beside the map.
    const auto arrange = [mapRow, mapScroll, scroll, inspectorWidth, margins](int room) {
        room -= margins.left() + margins.right();
        // Compares with the width the inspector wants and not the one it has. Under the map it
        // takes the page's whole width, and measured by that it would never find room beside the
        // map again.
        const bool below = room < mapScroll->minimumWidth() + mapRow->spacing() + inspectorWidth->wanted();
        // Most changes of width do not change the side, and the layout is then left alone.
        if (below == inspectorWidth->below())
            return;
        inspectorWidth->setBelow(below);
        mapRow->setDirection(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // Below, both have a stretch of 1 and share the height. Beside the map a stretch of 0
        // leaves the spare width to the map.
        mapRow->setStretchFactor(scroll, below ? 1 : 0);
        // One above the other, each keeps a few rows in view at the
        // window's least height and scrolls the rest.
        for (QScrollArea* each : { mapScroll, scroll })
            each->setMinimumHeight(below ? stackedLeast : 0);
    };
    // The room is the page area's, not the page's: a page wider than the
    // area would be cut, not narrowed.
    QWidget* area = pageHolder_->parentWidget();
    // Done once by hand, because the watch hears only of later changes. The area is the page
    // scroll's viewport, so a vertical bar that takes up room is already off its width.
    arrange(area->width());
    // Owned by the page, so that watching the area, which stays, ends together with the widgets
    // that `arrange` holds.
    new WidthWatch(area, page, arrange);

    // What the shown inspector was made from. The function below has to change these between its
    // calls, but the copies a lambda captures are const, so it holds pointers to shared values
    // instead.
    auto shownPreferences = std::make_shared<SystemGestures::Preferences>();
    auto shownReading = std::make_shared<std::optional<SystemReading>>();
    refreshPage_ = [this, find, waiting, cancelWait, pills, scroll, inspectorWidth, shownPreferences, shownReading] {
        targetStrip_->refresh();
        const bool capturing = engine_->isCapturing();
        waiting->setVisible(capturing);
        cancelWait->setEnabled(capturing);
        // With no touchpad read no gesture can come: the button is not
        // offered and says why, as the banner above says how to mend it. A
        // wait already running when the touchpad goes says so at once, and
        // the button beside it cancels.
        const AccessState access = engine_->banners().access();
        // Empty when the touchpad can be read; otherwise it holds the reason, which also serves as
        // the disabled button's tooltip.
        const std::optional<std::string> why = unreadTouchpadStatus(access);
        find->setEnabled(capturing || !why);
        find->setToolTip(why && !capturing ? q(*why) : text(K::mapTryToFindHelp));
        const std::optional<std::string> unread = why ? unreadTouchpadText(access) : std::nullopt;
        waiting->setText(unread ? q(*unread) : text(K::mapWaiting));
        waiting->setWordWrap(unread.has_value());
        // The accent's amber is too light to read as text on the page's
        // ground: the wait speaks in the text colour, a trouble in the warning's.
        QPalette ink = waiting->palette();
        ink.setColor(QPalette::WindowText, unread ? Theme::warning.in(*this) : Theme::textColour(*this));
        waiting->setPalette(ink);
        find->setText(text(capturing ? K::mapCancel : K::mapTryToFind));
        const std::map<int, int> counts = model_.assignmentCounts();
        for (int n = 1; n <= 5; ++n) {
            // Pills are stored from 0 and fingers counted from 1, so three fingers are pills[2].
            ChoicePill* pill = pills[n - 1];
            // A finger count without an entry counts as 0. Using find() also keeps the lookup from
            // adding an entry, which a const map would not allow.
            const auto found = counts.find(n);
            const int c = found == counts.end() ? 0 : found->second;
            pill->display(q(trCount(K::fingersShort, n)), c, n == model_.fingers());
            pill->setToolTip(q(quorlin::tr(K::mapAssignedCount, c)));
            // The spoken name is the short name followed by the sentence with the count. That
            // sentence is taken from the tooltip, which must therefore be set first.
            pill->setAccessibleName(q(trCount(K::fingersShort, n)) + QStringLiteral(" ") + pill->toolTip());
        }
        padMap_->refresh();

        // A new selection, or new system preferences, makes a new inspector;
        // otherwise the one shown follows the draft in place, so a field
        // being typed in keeps its focus.
        const Gesture gesture = model_.selected();
        const SystemGestures::Preferences preferences = engine_->systemPreferences();
        // On the first call the scroll area holds no widget; the cast then gives null and an
        // inspector is made. Later the gesture, the preferences and the system reading must all be
        // unchanged for the one shown to be kept.
        if (auto* shown = qobject_cast<Inspector*>(scroll->widget()); shown && shown->gesture() == gesture
            && *shownPreferences == preferences && *shownReading == systemReadingInUse()) {
            shown->refresh();
            // Refreshed rows can need another width than before, so the width is looked at again
            // although the inspector is the same.
            inspectorWidth->follow();
            return;
        }
        *shownPreferences = preferences;
        *shownReading = systemReadingInUse();
        Inspector::Inputs inputs;
        inputs.cards = cardInputs(gesture);
        inputs.meter = [this](const Gesture& shown, Knob::Kind kind) -> QWidget* {
            const Binding<Tuning> tuning = model_.draftBinding().part<Tuning>(
                [](const Settings& s) { return s.tuning; }, [](Settings& s, Tuning t) { s.tuning = std::move(t); });
            // The inspector asks by kind alone, so the whole knob is looked up among those this
            // kind of gesture has. A kind that is not among them gets no meter.
            for (const Knob& knob : Knob::forGesture(shown.kind()))
                if (knob.kind == kind)
                    return engine_->meter(knob, Knob::binding(kind, tuning), shown);
            return nullptr;
        };
        inputs.tuning = [this] { return model_.draft().tuning; };
        inputs.shapes = [this] { return model_.draft().drawing.shapes; };
        // Keeps the preferences this inspector was made with. A copy is enough, because the
        // comparison above replaces the inspector when a refresh finds other ones. A gesture
        // without overlaps gets null and so no card.
        inputs.systemGestures = [this, preferences](const Gesture& gesture) -> QWidget* {
            const std::vector<SystemGestures::Overlap> overlaps = systemOverlaps(gesture, preferences);
            if (overlaps.empty())
                return nullptr;
            LinkOpening links;
            links.open = [this](const std::string& link) { engine_->openLink(link); };
            // Without touchpad settings to open, openSettings stays an empty function.
            if (engine_->hasTouchpadSettings())
                links.openSettings = [this] { engine_->openTouchpadSettings(); };
            return new MacUsesCard(overlaps, SystemGestures::fourFingerAlternative(gesture, preferences), links);
        };
        // setWidget() would delete the old inspector on the spot. Taking it out first and deleting
        // it later lets it finish an event it may still be handling when this refresh was set off
        // from within it.
        QWidget* old = scroll->takeWidget();
        if (old)
            old->deleteLater();
        scroll->setWidget(new Inspector(std::move(inputs)));
        Theme::showGroundThrough(*scroll);
        // Comes after setWidget(), since the width is taken from the content the scroll area shows
        // at that moment.
        inspectorWidth->follow();
    };
    // Fills the page before it is shown: showPage() does not run the refresh function of a page it
    // has just made.
    refreshPage_();
    return page;
}

} // namespace quorlin
