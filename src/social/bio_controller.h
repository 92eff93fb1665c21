#pragma once
// The editor of the player's animal biography: step through the fixed choices for gender, herd,
// home, personality, favourite food and activity, and pick relatives from lists of other players.
// Each choice shows on its label and goes into the biography record, which lives only while the
// screen is loaded.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::game {

// Where each choice goes in the record.
enum class BioField : std::size_t {
    Gender = 1, Herd, Home, Personality, Food, Activity,
    Mother, Father, Brother, Sister, Son, Daughter,
};

class BioController : public platform::Behaviour<BioController> {
public:
    FW_COMPONENT(BioController)
    static void describe(platform::Operations<BioController>& ops);

    // A list of choices with the label that shows the current one.
    struct Choices {
        std::vector<std::string> entries;
        platform::Ref<platform::Label> label;
        std::int32_t index = 0;
    };

    std::vector<std::string> bio = std::vector<std::string>(13);
    Choices genders, herds, homes, personalities, foods, activities;
    // Relatives are network names; an empty entry ends the usable part of a list.
    Choices mothers, fathers, brothers, sisters, sons, daughters;
    platform::Ref<platform::TextInput> nameInput;
    platform::Ref<platform::Label> nameLabel;
    platform::Ref<platform::Object> extra;

    void NextGender();
    void NextHerd();
    void NextHome();
    void NextPersonality();
    void NextFood();
    void NextActivity();
    void NextMother();
    void PrevMother();
    void NextFather();
    void PrevFather();
    void NextBrother();
    void PrevBrother();
    void NextSister();
    void PrevSister();
    void NextSon();
    void PrevSon();
    void NextDaughter();
    void PrevDaughter();
    void InitBio();
    void SaveBio();

private:
    void nextOption(Choices& c, BioField field);
    void nextRelative(Choices& c, BioField field);
    void prevRelative(Choices& c, BioField field);
    void show(Choices& c, BioField field, std::string text);
};

}  // namespace fw::game
