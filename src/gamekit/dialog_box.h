#pragma once
// The dialog box: the one modal message box of a scene, with an icon, a title, a subtitle, a body
// text and the buttons its kind calls for. While it is open the avatar stands still.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::game {

// The kinds of dialog: which buttons show and how the body is set. DialogShow takes the number, so a
// kind outside this list can be shown too (its texts with no button, closed only by code).
enum class DialogKind : std::int32_t {
    Progress = 0,         // "Loading...": no button
    LongChoice = 1,       // a long text and a choice: the online rules, mission offers
    Message = 2,          // information or an error, one button
    SocialRequest = 3,    // a friend asks to play a mission together
    // Kinds the dialog lays out though no screen shows them yet, named by the buttons they show.
    Buttons13_14_18 = 7,
    Buttons7_8_18_16 = 8,
    Buttons5_11 = 9,
    Rating = 10,          // the rating request
    SocialMedia = 11,     // the social-media prompt
    Buttons3_4 = 12,
    Buttons10_12 = 13,
    Buttons6_7_17 = 14,
    CrystalUnlock = 15,   // a locked action or area that crystals open
    NameAccepted = 16,
    AllMissionsDone = 17,
};

// Icon 1 is the main mission giver's and icon 5 the vet's; the others are picked by each caller.
inline constexpr std::int32_t kIconMissionGiver = 1;
inline constexpr std::int32_t kIconVet = 5;
inline constexpr int kDialogIconCount = 5;
inline constexpr int kDialogButtonCount = 19;
// The button child that offers an unlock for crystals: its child 1 shows the price, the name of its
// child 2 says what it unlocks.
inline constexpr int kCrystalUnlockRow = 15;

// How a kind lays out the dialog: the body text's size and alignment and the button children shown.
struct DialogKindStyle {
    DialogKind kind;
    int bodyFontSize;
    platform::TextAlignment bodyAlignment;
    std::array<int, 4> buttons;
    int buttonCount;
};

// The style of a kind, or null for a kind with no style (body unchanged, no button).
const DialogKindStyle* dialogKindStyle(std::int32_t kind);
inline const DialogKindStyle* dialogKindStyle(DialogKind kind) { return dialogKindStyle(static_cast<std::int32_t>(kind)); }

// What the world asks of whatever holds widgets that a dialog covers (the mission controller, which
// sits above this layer): put them away while a dialog is open, bring them back once it closes.
class MakesWayForDialog {
public:
    virtual ~MakesWayForDialog() = default;
    virtual void dialogOpened() = 0;
    virtual void dialogClosed() = 0;

protected:
    MakesWayForDialog() = default;
    MakesWayForDialog(const MakesWayForDialog&) = default;
    MakesWayForDialog& operator=(const MakesWayForDialog&) = default;
};

// The clipping panel around a long body text; its clip offset shifts the text inside it.
class ScrollPanel : public platform::Behaviour<ScrollPanel, platform::Widget> {
public:
    FW_COMPONENT(ScrollPanel)

    platform::Vec2 clipOffset;
};

class DialogBox : public platform::Behaviour<DialogBox> {
public:
    FW_COMPONENT(DialogBox)
    static void describe(platform::Operations<DialogBox>& ops);

    // Scene references.
    platform::Ref<platform::PanelAnimation> dialogPanel;
    platform::Ref<platform::Label> titleLabel;
    platform::Ref<platform::Label> subtitleLabel;
    platform::Ref<platform::Label> bodyLabel;
    platform::Ref<platform::Object> iconGroup;    // icon k is child k - 1
    platform::Ref<platform::Object> buttonGroup;  // button children 0 to 18
    platform::Ref<ScrollPanel> bodyScrollPanel;   // optional
    // The mission controller; set in the world scene only. Its mission widgets make way for a dialog
    // (it is a MakesWayForDialog).
    platform::Ref<platform::Object> questController;

    void DialogShow(std::int32_t kind, std::int32_t icon, const std::string& title, const std::string& subtitle,
                    const std::string& body);
    void show(DialogKind kind, std::int32_t icon, const std::string& title, const std::string& subtitle,
              const std::string& body) {
        DialogShow(static_cast<std::int32_t>(kind), icon, title, subtitle, body);
    }
    void DialogHide();
    // Gives button child `button` the caption `caption` while a dialog of `kind` shows; other kinds
    // show the button with the caption it has now. For buttons that several kinds share, so that each
    // reads as an answer to its own dialog.
    void setKindCaption(DialogKind kind, int button, std::string caption);
    // Fills in the crystal-unlock row of a kind-15 dialog: the price and what the row unlocks.
    void GemCostAndIdentify(std::int32_t price, const std::string& identifier);

    // What the dialog box last showed, and whether it is open (from DialogShow to DialogHide).
    std::int32_t shownKind() const { return shownKind_; }
    std::int32_t shownIcon() const { return shownIcon_; }
    const std::string& shownTitle() const { return shownTitle_; }
    const std::string& shownSubtitle() const { return shownSubtitle_; }
    const std::string& shownBody() const { return shownBody_; }
    bool isOpen() const { return isOpen_; }

    // The dialog box of the scene `self` is in, or null when the scene has none.
    static DialogBox* of(const platform::Object& self);

private:
    // The delayed halves of DialogShow and DialogHide, run by name a moment later.
    void DialogPanelIn();
    void DialogPanelOut();
    bool inWorldScene() const;
    // The mission controller's widgets, in the world scene only.
    MakesWayForDialog* widgetsToMove() const;

    struct KindCaption {
        std::int32_t kind;
        int button;
        std::string caption;
        std::string usual;  // the button's caption for the other kinds
    };
    platform::Label* buttonLabel(int button) const;
    void applyCaptions(std::int32_t kind);

    std::vector<KindCaption> kindCaptions_;
    std::int32_t shownKind_ = 0;
    std::int32_t shownIcon_ = 0;
    std::string shownTitle_;
    std::string shownSubtitle_;
    std::string shownBody_;
    bool isOpen_ = false;
};

}  // namespace fw::game
