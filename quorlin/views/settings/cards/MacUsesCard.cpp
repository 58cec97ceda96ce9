/*
 * Builds the card as a heading, one row for each overlap and the notes beneath. A row takes its
 * words and button from one of two sources: the desktop's own reading when desktopPlace gives one,
 * else the fixed tables of symbols, pages and places in the functions before it. The choice is
 * made once, in the row's constructor, and nothing here updates a row later. The callbacks in
 * LinkOpening decide whether a button appears and what a click on it does.
 */
#include "quorlin/views/settings/cards/MacUsesCard.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/URL.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin {

namespace {

using K = TextKey;
using Overlap = SystemGestures::Overlap;

using PageParts::q;

// Changes a copy of the label's own palette, so the colour stays with this label. Without a colour
// the inherited palette applies.
QLabel* textLabel(const QString& words, const QFont& font, std::optional<QColor> colour = std::nullopt)
{
    auto* view = new QLabel(words);
    view->setFont(font);
    view->setWordWrap(true);
    if (colour) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::WindowText, *colour);
        view->setPalette(palette);
    }
    return view;
}

QFont caption()
{
    QFont font = Theme::calloutFont();
    font.setPixelSize(11);
    return font;
}

} // namespace

std::string_view macUsesSymbol(Overlap overlap)
{
    switch (overlap) {
    case Overlap::twoFingerScroll:
    case Overlap::pointer:
        return "lock";
    case Overlap::threeFingerDrag:
        return "accessibility";
    default:
        return "rectangle.and.hand.point.up.left";
    }
}

// An empty result leaves the row without a link button. A link given here is still only a
// candidate: the row shows a button for it when canOpen agrees, and openerOpensLink refuses these
// links because their scheme is not https.
std::optional<std::string> macUsesPage(Overlap overlap)
{
    switch (overlap) {
    case Overlap::twoFingerScroll:
    case Overlap::pointer:
        return std::nullopt;
    case Overlap::threeFingerDrag:
        return "x-apple.systempreferences:com.apple.Accessibility-Settings.extension";
    default:
        return "x-apple.systempreferences:com.apple.Trackpad-Settings.extension";
    }
}

// The switch names its places without a default case; the return after it covers a value outside
// them.
TextKey macUsesPlace(Overlap overlap)
{
    switch (SystemGestures::place(overlap)) {
    case SystemGestures::Place::pointAndClick:
        return K::placePointClick;
    case SystemGestures::Place::scrollAndZoom:
        return K::placeScrollZoom;
    case SystemGestures::Place::moreGestures:
        return K::placeMoreGestures;
    case SystemGestures::Place::pointerControl:
        return K::placePointerControl;
    case SystemGestures::Place::alwaysOn:
        return K::placeAlwaysOn;
    }
    return K::placeAlwaysOn;
}

bool openerOpensLink(std::string_view link)
{
    const std::optional<URL> url = URL::parse(link);
    return url && url->scheme && TextClasses::asciiLowercased(*url->scheme) == "https";
}

MacUsesRow::MacUsesRow(Overlap overlap, const LinkOpening& links, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);
    auto* symbol = new QLabel;
    symbol->setFixedWidth(22);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    symbol->setContentsMargins(0, 1, 0, 0);
    // The desktop in use says which of its gestures cannot be switched off.
    const std::optional<std::string> desktopPlace = quorlin::desktopPlace(overlap);
    // With a desktop reading the symbol follows canBeSwitchedOff: the hand for a gesture that can
    // be, the lock for one that cannot. Only without a reading does the fixed table decide.
    const std::string_view symbolName = !desktopPlace ? macUsesSymbol(overlap)
        : canBeSwitchedOff(overlap)                   ? std::string_view("rectangle.and.hand.point.up.left")
                                                      : std::string_view("lock");
    // Drawn once for the pixel ratio and colours in force during construction.
    symbol->setPixmap(Theme::symbolPixmap(symbolName, 15, Theme::warning.in(*this), devicePixelRatioF()));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* words = new QWidget;
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    QFont name = Theme::bodyFont();
    name.setWeight(QFont::Medium);
    const std::string title = label(overlap);
    const std::string choice = choiceLabel(overlap);
    // Without a desktop reading (the snapshots) the place is named in
    // general: this system has none of the other system's panes.
    const std::string place = desktopPlace
        ? *desktopPlace
        : quorlin::tr(macUsesPlace(overlap) == K::placeAlwaysOn ? K::placeAlwaysOn : K::placeDesktopTouchpad);
    column->addWidget(textLabel(q(title), name));
    column->addWidget(textLabel(q(choice), Theme::calloutFont()));
    // A gesture that is always on says so once, in its choice line.
    const bool placeRepeatsChoice = place == quorlin::tr(K::placeAlwaysOn);
    // The test compares the words shown, not the keys, so a desktop place worded like
    // placeAlwaysOn is left out too, here and in the accessible name.
    if (!placeRepeatsChoice)
        column->addWidget(textLabel(q(place), caption(), Theme::textColour(*this, Theme::secondaryOpacity)));
    // Read as one element.
    words->setAccessibleName(q(title + ", " + choice + (placeRepeatsChoice ? "" : ", " + place)));
    row->addWidget(words, 1);
    row->addSpacing(8);

    const std::optional<std::string> page = macUsesPage(overlap);
    // A desktop reading rules out the link branch altogether, even when this one ends without a
    // button because the gesture is not in the touchpad settings or there is no way to open them.
    if (desktopPlace) {
        if (inTouchpadSettings(overlap) && links.openSettings) {
            open_ = new QPushButton(q(quorlin::tr(K::generalOpen)));
            open_->setToolTip(q(quorlin::tr(K::overlapOpenHelp)));
            open_->setAccessibleDescription(open_->toolTip());
            open_->setAccessibleName(q(quorlin::tr(K::generalOpen) + " " + title));
            // Copied for the click handler: `links` is a reference that need not outlive the
            // constructor.
            const std::function<void()> openSettings = links.openSettings;
            QObject::connect(open_, &QPushButton::clicked, open_, [openSettings] { openSettings(); });
            row->addWidget(open_, 0, Qt::AlignTop);
        }
    } else if (page && links.canOpen && links.canOpen(*page)) {
        open_ = new QPushButton(q(quorlin::tr(K::generalOpen)));
        open_->setToolTip(q(quorlin::tr(K::overlapOpenHelp)));
        open_->setAccessibleDescription(open_->toolTip());
        open_->setAccessibleName(q(quorlin::tr(K::generalOpen) + " " + title));
        // The opener and the link are copied for the same reason, as `page` is a local.
        const std::function<void(const std::string&)> open = links.open;
        const std::string link = *page;
        QObject::connect(open_, &QPushButton::clicked, open_, [open, link] {
            // canOpen may agree while no opener was given, and calling an empty std::function
            // would throw.
            if (open)
                open(link);
        });
        row->addWidget(open_, 0, Qt::AlignTop);
    }
}

MacUsesCard::MacUsesCard(
    const std::vector<Overlap>& overlaps, const std::optional<Gesture>& fourFingers, LinkOpening links, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionLabel(q(quorlin::tr(K::overlapSection)), q(quorlin::tr(K::helpTipOverlap))));
    auto* card = new Card;
    for (const Overlap overlap : overlaps) {
        // The divider goes in before every row but the first, so three overlaps get two dividers
        // and none trails at the end.
        if (!rows_.empty())
            card->add(new RowDivider);
        rows_.push_back(new MacUsesRow(overlap, links));
        card->add(rows_.back());
    }
    column->addWidget(card);
    // The four-finger gesture affects only these notes; the rows depend on the overlaps alone. The
    // texts are kept so that notes() can return them.
    notes_ = overlapHelpLines(overlaps, fourFingers);
    for (const std::string& note : notes_) {
        auto* line = textLabel(q(note), caption(), Theme::textColour(*this, Theme::secondaryOpacity));
        line->setContentsMargins(4, 0, 4, 0);
        column->addWidget(line);
    }
}

} // namespace quorlin
