/*
 * Checks the scenario language from text to parsed statement, and from bad text to error message.
 * Single lines go through parseLine, which yields either a ParseError or a list of statements;
 * parseOne unwraps the one statement, and as and verb pick the typed part out of it. Tables pin
 * the variant alternative, the subject kind or the error wording for a line. The last test runs
 * whole scripts through parseScenario to check line numbers and kept text.
 */
#include <gtest/gtest.h>

#include "scenario.h"

namespace fw::sim {
namespace {

// Unwraps a line that must give exactly one statement. A parse error or an empty list is recorded
// as a failure and answered with a default Statement, so a table loop goes on to its next row.
Statement parseOne(const std::string& line) {
    auto parsed = parseLine(line);
    if (auto* e = std::get_if<ParseError>(&parsed)) {
        ADD_FAILURE() << line << " -> " << e->message;
        return {};
    }
    auto& list = std::get<std::vector<Statement>>(parsed);
    EXPECT_EQ(list.size(), 1u) << line;
    return list.empty() ? Statement{} : list.front();
}

// Throws std::bad_variant_access when the body holds another alternative. The result refers into
// s, so with a temporary from parseOne it must be used or copied within the same full expression.
template <typename T>
const T& as(const Statement& s) {
    return std::get<T>(s.body);
}

template <typename T>
const T& verb(const Statement& s) {
    return std::get<T>(std::get<DeviceAction>(s.body).verb);
}

// Every statement form of the language parses into its statement.
TEST(ScenarioParser, EveryStatementFormParses) {
    struct Case {
        const char* line;
        std::size_t body;  // index into StatementBody
        // -1 means there is no verb to check, since 0 is a real index (A boot). These numbers are
        // variant positions, so inserting an alternative in the middle shifts the rows after it.
        int verb = -1;     // index into DeviceVerb
    };
    const Case cases[] = {
        {"seed 7", 0},
        {"frame 0.01", 1},
        {"latency 0.1", 2},
        {"server local", 3}, {"server none", 3}, {"server stop", 3}, {"server start", 3},
        {"device A", 4},
        {"device B platform=ios date=2027-02-28 name=\"Rex the Red\" over13=1", 4},
        {"wait 4", 5},
        {"wait-until A scene == \"Main1\" within 5", 6},
        {"expect A dialog.title == \"Mission 1\"", 7},
        {"A boot", 8, 0},
        {"A load Connect", 8, 1},
        {"A play offline", 8, 2},
        {"A play online \"Test DINO\"", 8, 3},
        {"A op QuestController.QuestDialog 1", 8, 4},
        {"A op Fight2@avatar:B.ShowHealth", 8, 4},
        {"A click startButton", 8, 5},
        {"A type nameInput \"Rex\"", 8, 6},
        {"A key x", 8, 7}, {"A key escape down", 8, 7}, {"A key escape up", 8, 7},
        {"A axis Horizontal -0.5", 8, 8},
        {"A stick 0 1", 8, 9},
        {"A touch 640 360", 8, 10}, {"A touch 640 360 move", 8, 10},
        {"A go component:FindObjectCollision", 8, 11}, {"A go 1 2.5 -3", 8, 11},
        {"A visit tag:Coin", 8, 12},
        {"A away", 8, 13},
        {"A pause", 8, 14}, {"A resume", 8, 14},
        {"A clock +2d", 8, 15},
        {"A profile set hShoes 40", 8, 16}, {"A profile set PlayerName \"Rex\"", 8, 16},
        {"A profile erase", 8, 17},
        {"A ads ready false", 8, 18},
        {"A ads result skipped", 8, 19},
        {"A disconnect", 8, 20},
    };
    for (const auto& c : cases) {
        Statement s = parseOne(c.line);
        EXPECT_EQ(s.body.index(), c.body) << c.line;
        // std::get would throw on a body other than DeviceAction, so the verb is looked at only
        // after the body index has matched.
        if (c.verb >= 0 && s.body.index() == c.body) {
            EXPECT_EQ(std::get<DeviceAction>(s.body).verb.index(), static_cast<std::size_t>(c.verb)) << c.line;
        }
    }
}

// Every subject of the conditions table reads as its kind.
TEST(ScenarioParser, EverySubjectParses) {
    using K = Subject::Kind;
    const std::pair<const char*, K> cases[] = {
        {"A scene == \"x\"", K::Scene},
        {"A profile HorseBreed == 1", K::Profile},
        {"A profile \"Player Name\" present", K::Profile},
        {"A description == \"x\"", K::Description},
        {"A dialog.open == true", K::Dialog},
        {"A dialog.body ~ \"Do you accept\\?\"", K::Dialog},
        {"A label \"Title Label\" == \"x\"", K::Label},
        {"A active tag:Joystick == false", K::Active},
        {"A exists QuestController.questPanel == true", K::Exists},
        {"A distance Pickup < 2", K::Distance},
        {"A count tag Coin == 2", K::CountTag},
        {"A count name \"Coin\" == 2", K::CountName},
        {"A count component FindObjectCollision == 2", K::CountComponent},
        {"A avatar.maxHealth >= 100", K::Avatar},
        {"A remote B.nametag == \"Rex\"", K::Remote},
        {"A log contains \"joined\"", K::Log},
        {"A log count \"pong\" == 2", K::LogCount},
        {"A sent contains \"TakeDamageRPC\"", K::Sent},
        {"A sent count TakeDamageRPC == 1", K::SentCount},
        {"A analytics contains \"took_photo\"", K::Analytics},
        {"A browser !contains \"http\"", K::Browser},
        {"A chat contains \"was hunted.\"", K::Chat},
        {"A room == \"Test DINO\"", K::Room},
        {"A players == 2", K::Players},
        {"A playing Music == true", K::Playing},
        {"A clip run == true", K::Clip},
        {"A screenshots == 1", K::Screenshots},
        {"server rooms == 1", K::ServerRooms},
        {"server players \"Test DINO\" == 2", K::ServerPlayers},
    };
    for (const auto& [line, kind] : cases) {
        Statement s = parseOne(std::string("expect ") + line);
        // 7 is the index of ExpectStatement. A line that failed to parse comes back as a default
        // Statement, on which as could throw; parseOne has already recorded that failure.
        if (s.body.index() != 7) continue;
        EXPECT_EQ(as<ExpectStatement>(s).condition.subject.kind, kind) << line;
    }
}

TEST(ScenarioParser, ReadsTextsNumbersObjectsAndOptionsAsWritten) {
    // Escapes, a kept backslash for regular expressions, and a # inside a text.
    Statement s = parseOne(R"(expect A dialog.body ~ "Say \"hi\"\n\tnow\? #1" # a comment)");
    const Condition& c = as<ExpectStatement>(s).condition;
    EXPECT_EQ(c.op, CompareOp::Matches);
    // The escaped quotes, \n and \t are decoded, while \? keeps its backslash so that the pattern
    // still means a literal question mark.
    EXPECT_EQ(c.value.text, "Say \"hi\"\n\tnow\\? #1");
    // The statement's own text stays as written, with escapes undecoded and the comment and the
    // space before it cut off.
    EXPECT_EQ(s.text, R"(expect A dialog.body ~ "Say \"hi\"\n\tnow\? #1")");

    // Time is kept in whole microseconds, exactly.
    EXPECT_EQ(as<WaitStatement>(parseOne("wait 0.02")).micros, 20'000);
    EXPECT_EQ(as<WaitStatement>(parseOne("wait 4")).micros, 4'000'000);
    // 3 hours are 10,800,000,000 microseconds, more than 32 bits hold, so the LL on the first
    // factor makes the whole product wide.
    EXPECT_EQ(verb<ClockAction>(parseOne("A clock +3h")).micros, 3LL * 3600 * 1'000'000);

    // Plain auto copies the statement out of the temporary, where a reference would dangle. The
    // name= option lands in playerName, apart from the device's own name, and 29 February is valid
    // because 2028 is a leap year.
    auto d = as<DeviceStatement>(parseOne(R"(device Phone name="Rex the Red" over13=0 date=2028-02-29)"));
    EXPECT_EQ(d.name, "Phone");
    EXPECT_EQ(d.playerName, "Rex the Red");
    EXPECT_EQ(d.over13, 0);
    EXPECT_EQ(d.date, "2028-02-29");

    auto op = verb<OpAction>(parseOne(R"(A op Fight2@avatar:B.ShowHealth 3 0.5 true "x")"));
    EXPECT_EQ(op.className, "Fight2");
    // Fatal, because the next lines dereference the object.
    ASSERT_TRUE(op.object);
    EXPECT_EQ(op.object->form, ObjectRef::Form::Avatar);
    EXPECT_EQ(op.object->first, "B");
    EXPECT_EQ(op.operation, "ShowHealth");
    ASSERT_EQ(op.args.size(), 4u);
    EXPECT_EQ(op.args[0].kind, Literal::Kind::Int);
    EXPECT_EQ(op.args[1].kind, Literal::Kind::Float);
    EXPECT_EQ(op.args[2].kind, Literal::Kind::Bool);
    EXPECT_EQ(op.args[3].kind, Literal::Kind::Text);

    // The space inside the quotes does not end the target, and the dot that splits off the
    // operation is the one after the closing quote.
    auto quotedTarget = verb<OpAction>(parseOne(R"(A op Label@"Title Label".Refresh)"));
    EXPECT_EQ(quotedTarget.object->first, "Title Label");
    EXPECT_EQ(quotedTarget.operation, "Refresh");

    // A dotted name without a prefix is a field reference: the part before the dot goes to first,
    // the part after it to second.
    auto field = verb<ClickAction>(parseOne("A click QuestController.acceptButton")).object;
    EXPECT_EQ(field.form, ObjectRef::Form::Field);
    EXPECT_EQ(field.first, "QuestController");
    EXPECT_EQ(field.second, "acceptButton");
    EXPECT_EQ(verb<ClickAction>(parseOne(R"(A click tag:"Big Button")")).object.first, "Big Button");

    auto element = as<ExpectStatement>(parseOne(R"(expect A profile FriendsForever[3] == "")")).condition.subject;
    EXPECT_EQ(element.argument, "FriendsForever");
    EXPECT_EQ(element.index, 3u);

    // A line with nothing but a comment is an empty list and no error. It goes to parseLine
    // directly because parseOne would count the empty list as a failure.
    EXPECT_TRUE(std::get<std::vector<Statement>>(parseLine("   # only a comment")).empty());
}

// A bad line names what is wrong with it.
TEST(ScenarioParser, BadLinesAreRejectedWithTheReason) {
    // The right side is a fragment to be found in the message, so the wording around it may
    // change. Some rows have the right shape but a bad value: 2027-02-30 is no day, and
    // 99999999999 is above the 32-bit maximum of 2147483647.
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "unknown word 'jump'"},
        {"A jump", "unknown word 'jump': not a verb"},
        {"\"A\" boot", "begins with a word"},
        {"wait", "ends where the time to wait"},
        {"wait soon", "unknown word 'soon'"},
        {"wait -1", "cannot be negative"},
        {"frame 0", "longer than 0"},
        {"seed -2", "whole number"},
        {"server maybe", "local, none, stop or start"},
        {"device wait", "cannot be called 'wait'"},
        {"device 12", "a word"},
        {"device A colour=red", "unknown device option 'colour'"},
        {"device A date=2027-02-30", "no day 2027-02-30"},
        {"device A date=tomorrow", "YYYY-MM-DD"},
        {"device A over13=2", "over13 is 0 or 1"},
        {"device A platform=amiga", "unknown platform"},
        {"device A name=\"x\" name=\"y\"", "given twice"},
        {"expect A scene", "should follow"},
        {"expect A scene is \"x\"", "unknown word 'is'"},
        {"expect A scene == Main1", "unknown word 'Main1'"},
        {"expect A health == 3", "unknown word 'health'"},
        {"expect A dialog.colour == 1", "dialog.open"},
        {"expect A avatar.speed == 1", "avatar.mode"},
        {"expect A remote B == 1", "OTHER.field"},
        {"expect A count colour red == 1", "count tag TAG"},
        {"expect A scene ~ \"(\"", "bad regular expression"},
        {"expect A players < \"two\"", "compares numbers"},
        {"expect A log contains 3", "takes a text"},
        {"expect server mood == 1", "server rooms or server players"},
        {"expect A scene == \"x\" please", "unexpected 'please'"},
        {"wait-until A scene == \"x\" soon 3", "within SECONDS"},
        {"A op Quest", "CLASS.OPERATION"},
        {"A op Quest. 1", "CLASS.OPERATION"},
        {"A op Quest.Begin Main1", "unknown word 'Main1'"},
        {"A op Quest.Begin 99999999999", "32 bits"},
        {"A type nameInput Rex", "in double quotes"},
        {"A axis Sideways 1", "unknown axis"},
        {"A axis Horizontal 2", "between -1 and 1"},
        {"A stick 0", "should follow"},
        {"A clock 2d", "+N followed by d, h, m or s"},
        {"A profile set hShoes 1.5", "an integer or a text"},
        {"A profile wipe", "profile set KEY VALUE or profile erase"},
        {"A ads ready maybe", "true or false"},
        {"A ads result great", "finished, skipped or failed"},
        {"A play later", "play offline or play online"},
        {"A click tag:", "cannot read the object"},
        {"A go", "the object to go to"},
        {"expect A label \"unclosed == 1", "not closed"},
        {"expect A profile Keys[x] == 1", "KEY[I]"},
    };
    for (const auto& [line, message] : cases) {
        auto parsed = parseLine(line);
        auto* e = std::get_if<ParseError>(&parsed);
        if (!e) {
            ADD_FAILURE() << "accepted: " << line;
            continue;
        }
        EXPECT_NE(e->message.find(message), std::string::npos) << line << " -> " << e->message;
    }
}

TEST(ScenarioParser, AFileFailsAtItsFirstBadLineWithThatLinesNumber) {
    auto parsed = parseScenario("device A\n\n# fine so far\nA boot\nA dance wildly\nA jump\n");
    auto* e = std::get_if<ParseError>(&parsed);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->line, 5);
    EXPECT_EQ(e->text, "A dance wildly");

    auto good = parseScenario("device A\nA boot # starts\n\nwait 1\n");
    ASSERT_TRUE(std::holds_alternative<Scenario>(good));
    const auto& statements = std::get<Scenario>(good).statements;
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[1].line, 2);
    EXPECT_EQ(statements[1].text, "A boot");
    EXPECT_EQ(statements[2].line, 4);
}

}  // namespace
}  // namespace fw::sim
