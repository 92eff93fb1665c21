/*
 * Steps through the choices of a biography form, one press at a time, and keeps the chosen texts
 * by field. The bound Next and Prev operations each pass one list and its BioField to a shared
 * stepping helper, which moves that list's index and hands the resulting text to show. Option
 * lists wrap round and only go forward, while relative lists go both ways and stop at their ends.
 */
#include "social/bio_controller.h"

#include "net/network_names.h"

namespace fw::game {

// The strings are the names under which the operations and fields are exposed, so renaming a
// method here leaves its bound name unchanged unless the string is edited too.
void BioController::describe(platform::Operations<BioController>& ops) {
    ops.bind("NextGender", &BioController::NextGender);
    ops.bind("NextHerd", &BioController::NextHerd);
    ops.bind("NextHome", &BioController::NextHome);
    ops.bind("NextPersonality", &BioController::NextPersonality);
    ops.bind("NextFood", &BioController::NextFood);
    ops.bind("NextActivity", &BioController::NextActivity);
    ops.bind("NextMother", &BioController::NextMother);
    ops.bind("PrevMother", &BioController::PrevMother);
    ops.bind("NextFather", &BioController::NextFather);
    ops.bind("PrevFather", &BioController::PrevFather);
    ops.bind("NextBrother", &BioController::NextBrother);
    ops.bind("PrevBrother", &BioController::PrevBrother);
    ops.bind("NextSister", &BioController::NextSister);
    ops.bind("PrevSister", &BioController::PrevSister);
    ops.bind("NextSon", &BioController::NextSon);
    ops.bind("PrevSon", &BioController::PrevSon);
    ops.bind("NextDaughter", &BioController::NextDaughter);
    ops.bind("PrevDaughter", &BioController::PrevDaughter);
    ops.bind("InitBio", &BioController::InitBio);
    ops.bind("SaveBio", &BioController::SaveBio);
    ops.field("nameInput", &BioController::nameInput);
    ops.field("nameLabel", &BioController::nameLabel);
    ops.field("extra", &BioController::extra);
}

void BioController::show(Choices& c, BioField field, std::string text) {
    const auto at = static_cast<std::size_t>(field);
    // The list grows on demand, so fields may be chosen in any order; the slots skipped over hold
    // empty strings until their own field is shown.
    if (bio.size() <= at) bio.resize(at + 1);
    // Copied before the move below, which gives the text away. The choice is recorded even when
    // there is no label.
    bio[at] = text;
    if (c.label) c.label->text = std::move(text);
}

void BioController::nextOption(Choices& c, BioField field) {
    // An empty list would make the remainder below divide by zero.
    if (c.entries.empty()) return;
    // With three entries the index goes 0, 1, 2 and back to 0.
    c.index = (c.index + 1) % static_cast<std::int32_t>(c.entries.size());
    show(c, field, c.entries[static_cast<std::size_t>(c.index)]);
}

// An empty entry ends the list just as its real end does: with "a", "b", "" the index stops at 1,
// and further presses show "b" again. An index of -1 becomes 0 here, because the unsigned addition
// wraps.
void BioController::nextRelative(Choices& c, BioField field) {
    const auto next = static_cast<std::size_t>(c.index) + 1;
    if (next < c.entries.size() && !c.entries[next].empty()) c.index = static_cast<std::int32_t>(next);
    // Guards an empty list, where index 0 is already out of range. The biography receives the
    // display name, not the raw entry.
    if (static_cast<std::size_t>(c.index) < c.entries.size())
        show(c, field, displayName(c.entries[static_cast<std::size_t>(c.index)]));
}

void BioController::prevRelative(Choices& c, BioField field) {
    // Stops at the first entry instead of wrapping to the last.
    if (c.index > 0) --c.index;
    if (static_cast<std::size_t>(c.index) < c.entries.size())
        show(c, field, displayName(c.entries[static_cast<std::size_t>(c.index)]));
}

void BioController::NextGender() { nextOption(genders, BioField::Gender); }
void BioController::NextHerd() { nextOption(herds, BioField::Herd); }
void BioController::NextHome() { nextOption(homes, BioField::Home); }
void BioController::NextPersonality() { nextOption(personalities, BioField::Personality); }
void BioController::NextFood() { nextOption(foods, BioField::Food); }
void BioController::NextActivity() { nextOption(activities, BioField::Activity); }
void BioController::NextMother() { nextRelative(mothers, BioField::Mother); }
void BioController::PrevMother() { prevRelative(mothers, BioField::Mother); }
void BioController::NextFather() { nextRelative(fathers, BioField::Father); }
void BioController::PrevFather() { prevRelative(fathers, BioField::Father); }
void BioController::NextBrother() { nextRelative(brothers, BioField::Brother); }
void BioController::PrevBrother() { prevRelative(brothers, BioField::Brother); }
void BioController::NextSister() { nextRelative(sisters, BioField::Sister); }
void BioController::PrevSister() { prevRelative(sisters, BioField::Sister); }
void BioController::NextSon() { nextRelative(sons, BioField::Son); }
void BioController::PrevSon() { prevRelative(sons, BioField::Son); }
void BioController::NextDaughter() { nextRelative(daughters, BioField::Daughter); }
void BioController::PrevDaughter() { prevRelative(daughters, BioField::Daughter); }

// The biography is kept for the screen only: nothing stores or sends it.
void BioController::InitBio() {}
void BioController::SaveBio() {}

}  // namespace fw::game
