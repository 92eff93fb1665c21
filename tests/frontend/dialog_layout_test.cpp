/*
 * Builds the dialog box in a small scene and checks its tree, the places of its buttons, its
 * clicks and its copies. buildDialogBox returns a DialogLayout that points into the scene it
 * filled, so the tests reach widgets through it while that scene is loaded. A button's number is
 * at once its index in the layout, its child position in the button group and the value listed in
 * a dialog kind's style.
 */
#include "frontend/dialog_layout.h"

#include <gtest/gtest.h>

#include "frontend_test_support.h"

namespace fw::game {
namespace {

using testing::deviceWithNamedScene;
using testing::runFor;

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0 to
// 10 and one starting at 10 pass, since 10 < 10 is false.
bool overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(DialogLayout, BuildsTheFullTreeClosed) {
    // Declared before the device because the scene's build function, which the device's catalogue
    // holds, writes to it by reference.
    DialogLayout layout;
    auto d = deviceWithNamedScene("Connect", [&](platform::Scene& s) { layout = buildDialogBox(s); });
    DialogBox& box = *layout.box;
    ASSERT_TRUE(box.dialogPanel && box.titleLabel && box.subtitleLabel && box.bodyLabel && box.iconGroup &&
                box.buttonGroup && box.bodyScrollPanel);
    EXPECT_FALSE(box.questController) << "set by the world scene";
    EXPECT_EQ(box.iconGroup->childCount(), static_cast<std::size_t>(kDialogIconCount));
    ASSERT_EQ(box.buttonGroup->childCount(), static_cast<std::size_t>(kDialogButtonCount));
    for (int i = 0; i < kDialogButtonCount; ++i) {
        // Compares addresses: button i must be the very object at child position i, or a style
        // would show one button and a caller would bind another.
        EXPECT_EQ(&layout.button(i).object(), box.buttonGroup->child(static_cast<std::size_t>(i)));
        EXPECT_FALSE(layout.button(i).caption().empty()) << "button " << i;
    }
    platform::Object& row = *box.buttonGroup->child(kCrystalUnlockRow);
    EXPECT_EQ(layout.button(kCrystalUnlockRow).caption(), "Unlock");
    EXPECT_NE(row.child(1)->get<platform::Label>(), nullptr) << "the price";
    EXPECT_NE(row.child(2), nullptr) << "the identifier";
    EXPECT_TRUE(box.bodyLabel->object().isDescendantOf(box.bodyScrollPanel->object()));

    EXPECT_TRUE(layout.root->activeSelf()) << "the box stays reachable while closed";
    EXPECT_FALSE(box.dialogPanel->object().activeSelf());
    EXPECT_FALSE(box.isOpen());
}

// Buttons of different kinds may share a place, since they are not shown together; only pairs
// within one kind are compared. Numbers from 0 to 20 without a style are skipped.
TEST(DialogLayout, NoKindShowsTwoButtonsInOnePlace) {
    for (std::int32_t kind = 0; kind <= 20; ++kind) {
        const DialogKindStyle* style = dialogKindStyle(kind);
        if (!style) continue;
        for (int i = 0; i < style->buttonCount; ++i)
            for (int j = i + 1; j < style->buttonCount; ++j) {
                const int a = style->buttons[static_cast<std::size_t>(i)];
                const int b = style->buttons[static_cast<std::size_t>(j)];
                EXPECT_FALSE(overlap(dialogButtonRect(a), dialogButtonRect(b)))
                    << "kind " << kind << ": buttons " << a << " and " << b;
            }
    }
    for (int i = 0; i < kDialogButtonCount; ++i) {
        const platform::Rect r = dialogButtonRect(i);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= platform::kCanvasWidth &&
                    r.y + r.height <= platform::kCanvasHeight)
            << "button " << i << " is on the canvas";
    }
}

TEST(DialogLayout, CallerBindingsRunFromTheShownButtons) {
    DialogLayout layout;
    auto d = deviceWithNamedScene("Connect", [&](platform::Scene& s) {
        layout = buildDialogBox(s);
        // The binding names its target by object, component and operation, so the click ends up in
        // DialogBox's DialogHide.
        layout.button(2).bind(layout.root->ref(), "DialogBox", "DialogHide");
        layout.setCaption(2, "Close");
    });
    EXPECT_EQ(layout.button(2).caption(), "Close");
    EXPECT_FALSE(layout.button(2).click()) << "hidden buttons cannot be pressed";

    // Kind 2 shows button 2. The half second of game time lets the dialog finish opening before
    // the click.
    layout.box->DialogShow(2, 1, "Oops", "Something went wrong", "Try again.");
    runFor(*d, 0.5);
    EXPECT_TRUE(layout.button(2).click());
    // The box counts as closed as soon as the click returns, but its panel is checked for being
    // inactive only after another half second.
    EXPECT_FALSE(layout.box->isOpen());
    runFor(*d, 0.5);
    EXPECT_FALSE(layout.box->dialogPanel->object().activeSelf());
}

// The references inside the box must be moved over to the copied children. If they still pointed
// at the original, showing the copy would change the original's labels and buttons.
TEST(DialogLayout, ACopiedDialogBoxPointsIntoItsOwnTree) {
    DialogLayout layout;
    auto d = deviceWithNamedScene("Connect", [&](platform::Scene& s) { layout = buildDialogBox(s); });
    platform::Object& copy = d->activeScene()->instantiate(*layout.root);
    DialogBox& box = *copy.get<DialogBox>();
    for (platform::Object* o : {&box.dialogPanel->object(), &box.titleLabel->object(), &box.subtitleLabel->object(),
                                &box.bodyLabel->object(), box.iconGroup.get(), box.buttonGroup.get(),
                                &box.bodyScrollPanel->object()})
        EXPECT_TRUE(o->isDescendantOf(copy)) << o->name();
}

}  // namespace
}  // namespace fw::game
