// Views that make their parts anew empty their layouts from the signals of
// the very parts they take away (a card's Delete button, an action's kind
// menu): what is taken must vanish from sight at once, so nothing draws
// under its successor, and stay alive until the signal has returned; the
// keyboard on one of them is not handed on down the window.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "quorlin/views/common/EmptyLayout.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using quorlin::emptyLayout;

TEST(EmptyLayout, WhatIsTakenVanishesAtOnceAndIsDeletedOnceItsSignalHasReturned)
{
    quorlin::testing::x11Application();
    QWidget holder;
    auto* outer = new QVBoxLayout(&holder);
    auto* column = new QVBoxLayout;
    outer->addLayout(column);
    auto* below = new QPushButton(QStringLiteral("below"));
    outer->addWidget(below);
    QPointer<QLabel> label = new QLabel(QStringLiteral("before"));
    column->addWidget(label);
    QPointer<QHBoxLayout> row = new QHBoxLayout;
    column->addLayout(row);
    QPointer<QPushButton> button = new QPushButton(QStringLiteral("again"));
    row->addWidget(button);
    QPointer<QLabel> successor;
    QObject::connect(button, &QPushButton::clicked, &holder, [&] {
        emptyLayout(column);
        successor = new QLabel(QStringLiteral("after"));
        column->addWidget(successor);
        // Still the sender: it must outlive this call.
        EXPECT_FALSE(button.isNull());
    });
    holder.show();
    holder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&holder, quorlin::testing::windowPatienceMS));
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());

    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_FALSE(successor.isNull()) << "the key did not press the button";
    EXPECT_FALSE(below->hasFocus()) << "the keyboard was handed on down the window";
    EXPECT_EQ(column->count(), 1) << "what was taken is still in the layout";
    EXPECT_TRUE(row.isNull()) << "the inner layout is left";
    ASSERT_FALSE(label.isNull()) << "deleted before the event loop ran";
    ASSERT_FALSE(button.isNull()) << "deleted before the event loop ran";
    EXPECT_FALSE(label->isVisible()) << "a widget taken away still draws under its successor";
    EXPECT_FALSE(button->isVisible()) << "a widget taken away still draws under its successor";

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(button.isNull());
    ASSERT_FALSE(successor.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return successor->isVisible(); }, quorlin::testing::windowPatienceMS));
}

} // namespace
