/*
 * Stacks everything about one gesture in a column: its glyph and name, an optional card on system
 * gestures, the assignment cards, and then either sensitivity meters or, for taps, a text on the
 * wait for a double tap. The gesture's kind decides which of the last two parts is built, and this
 * is settled once in the constructor. Afterwards refresh() passes changes of the draft on to the
 * cards and shows or hides the tap text. The functions in the inputs that supply shapes, system
 * gestures, meters and tuning may be left unset; each is tested before it is called.
 */
#include "quorlin/views/settings/cards/Inspector.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin {

namespace {

using K = TextKey;

using PageParts::q;

QLabel* secondaryText(const QString& words, const QFont& font, const QWidget& context)
{
    auto* view = new QLabel(words);
    view->setFont(font);
    view->setWordWrap(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, Theme::textColour(context, Theme::secondaryOpacity));
    view->setPalette(palette);
    return view;
}

QFont captionFont()
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(11);
    return font;
}

} // namespace

// The order is the order of the meters on the card. An edge swipe gets two, its own and the one
// for swipes; a kind not listed gets none, and with it no meter section.
std::vector<Knob::Kind> inspectorKnobs(Gesture::Kind kind)
{
    using G = Gesture::Kind;
    switch (kind) {
    case G::swipe:
        return { Knob::Kind::swipe };
    case G::doubleTap:
        return { Knob::Kind::doubleTap };
    case G::pinch:
        return { Knob::Kind::pinch };
    case G::rotate:
        return { Knob::Kind::rotate };
    case G::edgeSwipe:
        return { Knob::Kind::edge, Knob::Kind::swipe };
    case G::cornerTap:
        return { Knob::Kind::corner };
    default:
        return {};
    }
}

// Looks for a double tap with the tap's own number of fingers, so a two-finger tap is checked
// against the two-finger double tap. Only the gesture is compared, not whether the assignment is
// on or where it applies.
bool tapWaitsForDoubleTap(const Gesture& gesture, const std::vector<Assignment>& assignments)
{
    if (gesture.kind() != Gesture::Kind::tap)
        return false;
    const Gesture second = Gesture::doubleTap(gesture.fingers());
    return std::any_of(assignments.begin(), assignments.end(),
        [&](const Assignment& assignment) { return assignment.gesture == second; });
}

Inspector::Inspector(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , inputs_(std::move(inputs))
{
    // Taken from the member, as the parameter has been moved from by now.
    const Gesture gesture = inputs_.cards.gesture;
    auto* pieces = new QVBoxLayout(this);
    pieces->setContentsMargins(0, 0, 0, 8);
    pieces->setSpacing(10);

    auto* header = new Card;
    auto* headerBox = new QWidget;
    auto* headerRow = new QHBoxLayout(headerBox);
    headerRow->setContentsMargins(14, 14, 14, 14);
    headerRow->setSpacing(12);
    headerRow->addWidget(new GestureGlyph(gesture, 26));
    auto* name = new QLabel(q(label(gesture, inputs_.shapes ? inputs_.shapes() : std::vector<Shape> {})));
    QFont nameFont = Theme::bodyFont();
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    name->setWordWrap(true);
    headerRow->addWidget(name, 1);
    if (gesture.kind() == Gesture::Kind::hold)
        headerRow->addWidget(new HelpMark(q(quorlin::tr(K::helpTipHold))));
    header->add(headerBox);
    pieces->addWidget(header);

    // Even when the function is set it may return null for a gesture, and then no card is added.
    if (inputs_.systemGestures)
        if (QWidget* card = inputs_.systemGestures(gesture))
            pieces->addWidget(card);

    // Gets a copy of the inputs, because refresh() still reads the assignments from the member.
    cards_ = new AssignmentCards(inputs_.cards);
    pieces->addWidget(cards_);

    // Taps have to stay without knobs here: the branch for the waiting text is reached only when
    // this list is empty.
    const std::vector<Knob::Kind> knobs = inspectorKnobs(gesture.kind());
    if (!knobs.empty()) {
        pieces->addWidget(new SectionLabel(q(quorlin::tr(K::inspectorSensitivity)), q(quorlin::tr(K::meterZoneHint))));
        auto* card = new Card;
        bool first = true;
        for (const Knob::Kind knob : knobs) {
            QWidget* meter = inputs_.meter ? inputs_.meter(gesture, knob) : nullptr;
            if (meter == nullptr)
                continue;
            if (!first)
                card->add(new RowDivider);
            // Cleared only once a meter exists, so a missing first meter leaves no divider at the
            // top. With both meters of an edge swipe there is exactly one divider, between them.
            first = false;
            auto* padded = new QWidget;
            auto* layout = new QVBoxLayout(padded);
            layout->setContentsMargins(14, 10, 14, 10);
            layout->addWidget(meter);
            card->add(padded);
        }
        // Still set when no meter was made. The card has no parent yet, so nothing else would
        // delete it.
        if (first)
            delete card;
        else
            pieces->addWidget(card);
        // Names the kind rather than this one gesture, since the meters' settings are shared by
        // all gestures of that kind.
        auto* note
            = secondaryText(q(quorlin::tr(K::inspectorAppliesToAll, label(gesture.kind()))), captionFont(), *this);
        note->setContentsMargins(4, 0, 4, 0);
        pieces->addWidget(note);
    } else if (gesture.kind() == Gesture::Kind::tap) {
        // Shown and hidden as double taps are assigned and removed.
        tapWaits_ = new QWidget;
        auto* column = new QVBoxLayout(tapWaits_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(new SectionLabel(q(quorlin::tr(K::inspectorSensitivity)), q(quorlin::tr(K::meterZoneHint))));
        auto* card = new Card;
        // Left empty here; refresh() puts in the words with the current interval.
        tapWaitsText_ = secondaryText({}, Theme::calloutFont(), *this);
        auto* padded = new QWidget;
        auto* layout = new QVBoxLayout(padded);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->addWidget(tapWaitsText_);
        card->add(padded);
        column->addWidget(card);
        pieces->addWidget(tapWaits_);
    }
    pieces->addStretch(1);
    // Last, because it needs the cards and, for a tap, the waiting text to exist; it also gives
    // that text its first visibility.
    refresh();
}

void Inspector::refresh()
{
    cards_->refresh();
    // Set for taps only; with other gestures there is nothing more to update.
    if (tapWaits_) {
        const bool waits = tapWaitsForDoubleTap(gesture(), inputs_.cards.assignments.get());
        tapWaits_->setVisible(waits);
        if (waits) {
            // Without a tuning function the interval of a default Tuning is shown.
            const double interval = inputs_.tuning ? inputs_.tuning().doubleTapInterval : Tuning().doubleTapInterval;
            tapWaitsText_->setText(q(quorlin::tr(K::inspectorTapWaits, quorlin::tr(K::unitSeconds, interval))));
        }
    }
}

} // namespace quorlin
