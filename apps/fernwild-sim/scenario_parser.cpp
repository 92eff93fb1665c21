// Reading scenario files: a small lexer (words and quoted texts, `#` comments) and a parser that
// turns each line into a statement, naming the line and the word it could not read.

#include <charconv>
#include <chrono>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "scenario.h"

namespace fw::sim {

namespace {

// Turns scenario text into typed statements, stopping at the first line it cannot read.
// parseScenario splits the source into lines and hands each to parseLine, which lexes it and, if
// tokens come out, runs a new LineParser over them. The parser keeps one cursor that moves
// forward: statement() picks a rule by the first word, rules step over what they accept, and
// leftover tokens are an error. A broken rule throws Bad, which parseLine turns into a ParseError,
// while the lexer returns its error as a value. Nothing is executed here, so ranges, dates and
// regular expressions are checked before any statement plays.
struct Token {
    enum class Kind : std::uint8_t { Word, Text };
    Kind kind = Kind::Word;
    std::string text;
    bool glued = false;  // no blank between this token and the one before
};

struct Lexed {
    std::vector<Token> tokens;
    std::string code;  // the line up to its comment, trimmed
};

// What lex gives back for a line it cannot split into tokens. It holds no line number, since
// parseLine and then parseScenario supply that.
struct LineError {
    std::string message;
};

using LexResult = std::variant<Lexed, LineError>;

// Narrows the half-open range [b, e) from both ends, so a line of nothing but blanks ends with b
// == e and gives an empty string.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// A carriage return counts as a blank, so the '\r' that getline leaves at the end of a CRLF line
// does not stick to the last word.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Walks the line once, building a word or a quoted text at a time. Words end at a blank, a double
// quote or a '#', and at nothing else, so operators need blanks around them: "players==2" is a
// single word, while "players == 2" is three.
LexResult lex(std::string_view line) {
    Lexed out;
    std::size_t i = 0, end = line.size();
    bool afterBlank = true;
    while (i < end) {
        char c = line[i];
        if (blank(c)) {
            afterBlank = true;
            ++i;
            continue;
        }
        if (c == '#') {
            // Moving end back to the '#' both stops the scan and cuts the comment out of
            // Lexed::code. A '#' between double quotes does not get here, because the quoted
            // branch consumes it as part of the text.
            end = i;
            break;
        }
        Token t;
        // tag:"Big Dog" becomes the word tag: and a glued text, which group() later joins into one
        // operand. With a blank after the colon they would be two separate operands. The first
        // token of a line is not glued, having nothing before it.
        t.glued = !afterBlank && !out.tokens.empty();
        afterBlank = false;
        if (c == '"') {
            t.kind = Token::Kind::Text;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // The four known escapes consume two characters and continue the while loop.
                // Anything else leaves the switch and falls through to the plain append, so \d in
                // a pattern keeps its backslash and needs no doubling. A backslash as the last
                // character of the line has no partner and is also taken plainly.
                if (d == '\\' && i + 1 < line.size()) {
                    char e = line[i + 1];
                    switch (e) {
                        case 'n': t.text += '\n'; i += 2; continue;
                        case 't': t.text += '\t'; i += 2; continue;
                        case '"': t.text += '"'; i += 2; continue;
                        case '\\': t.text += '\\'; i += 2; continue;
                        default: break;  // any other backslash stays, for regular expressions
                    }
                }
                t.text += d;
                ++i;
            }
            // A text must close on the line where it opens, since the lexer sees one line at a
            // time.
            if (!closed) return LineError{"the text that begins here is not closed with a \""};
        } else {
            while (i < line.size() && !blank(line[i]) && line[i] != '"' && line[i] != '#') t.text += line[i++];
        }
        out.tokens.push_back(std::move(t));
    }
    out.code = trim(line.substr(0, end));
    return out;
}

// Accepts digits with an optional leading minus. The sign is skipped only when something follows
// it, so "-" alone fails the digit test, and the empty word fails the length test. A leading plus
// is refused.
bool isInteger(std::string_view w) {
    std::size_t i = (w.size() > 1 && w[0] == '-') ? 1 : 0;
    if (i == w.size()) return false;
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return false;
    return true;
}

// Needs digits on both sides of a single dot: 0.5 and -0.5 pass, while .5, 5., -.5 and 1.2.3 do
// not. Exponents are refused too, because the fraction must be digits throughout.
bool isDecimal(std::string_view w) {
    auto dot = w.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == w.size()) return false;
    std::string_view whole = w.substr(0, dot), frac = w.substr(dot + 1);
    if (whole == "-") return false;
    if (!isInteger(whole)) return false;
    for (char c : frac)
        if (c < '0' || c > '9') return false;
    return true;
}

// Thrown only inside this file, caught by parseLine: the parser's way out of a deep rule.
struct Bad {
    // The finished message, which parseLine copies into ParseError::message.
    std::string message;
};

// Must stay in step with the keywords that statement() tests. Those are tested before the fallback
// to a device action, so a device bearing one of these names could not be addressed.
const std::set<std::string, std::less<>> kReserved = {"seed", "frame", "latency", "server", "device",
                                                      "wait", "wait-until", "expect"};

// Parses the tokens of one line into one statement. An instance is good for a single call of
// statement(), because the cursor is not set back.
class LineParser {
public:
    explicit LineParser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // Needs at least one token, as front() on an empty vector is undefined; parseLine returns
    // early for blank and comment lines to ensure that. Any first word that is not a keyword is
    // taken as a device's name.
    StatementBody statement() {
        const Token& first = tokens_.front();
        if (first.kind == Token::Kind::Text) fail("a statement begins with a word, not with a text");
        std::string w = word("a statement");
        StatementBody body;
        if (w == "seed") {
            Literal n = literal("a seed");
            if (n.kind != Literal::Kind::Int || n.integer < 0) fail("the seed is a whole number of 0 or more");
            body = SeedStatement{static_cast<std::uint64_t>(n.integer)};
        } else if (w == "frame") {
            std::int64_t micros = seconds("the frame length");
            // The test is made after rounding to microseconds, so a positive length that rounds to
            // nothing is refused as well: 0.0000004 seconds is 0.4 microseconds, which becomes 0.
            if (micros <= 0) fail("a frame lasts longer than 0 seconds");
            body = FrameStatement{micros};
        } else if (w == "latency") {
            body = LatencyStatement{seconds("the latency")};
        } else if (w == "server") {
            std::string a = word("local, none, stop or start");
            ServerStatement s;
            if (a == "local") s.action = ServerStatement::Action::Local;
            else if (a == "none") s.action = ServerStatement::Action::None;
            else if (a == "stop") s.action = ServerStatement::Action::Stop;
            else if (a == "start") s.action = ServerStatement::Action::Start;
            else fail("unknown word '" + a + "': server takes local, none, stop or start");
            body = s;
        } else if (w == "device") {
            body = device();
        } else if (w == "wait") {
            body = WaitStatement{seconds("the time to wait")};
        } else if (w == "wait-until") {
            WaitUntilStatement s;
            // condition() stops right after its value, or right after present or absent, which
            // leaves the cursor on the word within.
            s.condition = condition();
            std::string within = word("within");
            if (within != "within") fail("expected 'within SECONDS' after the condition, got '" + within + "'");
            s.withinMicros = seconds("the time to wait");
            body = std::move(s);
        } else if (w == "expect") {
            body = ExpectStatement{condition()};
        } else {
            body = deviceAction(w);
        }
        // The rules stop once they have what they need, so this is where surplus words are caught:
        // "wait 2 3" parses as a wait of 2 seconds and then fails on the 3.
        if (!atEnd()) fail("unexpected '" + tokens_[pos_].text + "' after the end of the statement");
        return body;
    }

private:
    // Being noreturn, it lets callers go on as if the check had passed, and lets rules such as
    // subject() end in a fail without a return value. It must be reached from within parseLine's
    // try block, or the exception escapes.
    [[noreturn]] void fail(std::string message) { throw Bad{std::move(message)}; }

    bool atEnd() const { return pos_ >= tokens_.size(); }
    const Token* peek() const { return atEnd() ? nullptr : &tokens_[pos_]; }
    // Looks without consuming, so a caller that gets true has to advance pos_ itself. A quoted
    // text with the same letters does not match.
    bool peekWord(std::string_view w) const {
        const Token* t = peek();
        return t && t->kind == Token::Kind::Word && t->text == w;
    }

    // The cursor moves only once the token is accepted. The parameter what is the phrase that
    // fills the gap in the error message, and the same holds for the other reading rules.
    std::string word(std::string_view what) {
        if (atEnd()) fail("the statement ends where " + std::string(what) + " should follow");
        const Token& t = tokens_[pos_];
        if (t.kind != Token::Kind::Word) fail("expected " + std::string(what) + ", got the text \"" + t.text + "\"");
        ++pos_;
        return t.text;
    }

    // A word or a quoted text, taken as a text.
    std::string text(std::string_view what) {
        if (atEnd()) fail("the statement ends where " + std::string(what) + " should follow");
        return tokens_[pos_++].text;
    }

    // For places where a bare word is refused, unlike text() above, which takes either form.
    std::string quoted(std::string_view what) {
        if (atEnd()) fail("the statement ends where " + std::string(what) + " should follow");
        const Token& t = tokens_[pos_];
        if (t.kind != Token::Kind::Text) fail("expected " + std::string(what) + " in double quotes, got '" + t.text + "'");
        ++pos_;
        return t.text;
    }

    // Classifies a token without touching the cursor, so go() and device() can use it to look
    // before deciding. Quoting wins over content: "true" and "5" in quotes are texts, while the
    // bare words are a boolean and an integer.
    static std::optional<Literal> toLiteral(const Token& t) {
        Literal l;
        if (t.kind == Token::Kind::Text) {
            l.kind = Literal::Kind::Text;
            l.text = t.text;
            return l;
        }
        if (t.text == "true" || t.text == "false") {
            l.kind = Literal::Kind::Bool;
            l.boolean = t.text == "true";
            return l;
        }
        if (isInteger(t.text)) {
            l.kind = Literal::Kind::Int;
            auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), l.integer);
            // The word has already passed isInteger, so an error here means the value lies outside
            // 64 bits. It then counts as no literal at all, and literal() reports it as an unknown
            // word.
            if (ec != std::errc()) return std::nullopt;
            return l;
        }
        if (isDecimal(t.text)) {
            l.kind = Literal::Kind::Float;
            std::istringstream in(t.text);
            // The classic locale keeps the dot as the decimal separator even when the program's
            // global locale uses a comma.
            in.imbue(std::locale::classic());
            in >> l.decimal;
            return l;
        }
        return std::nullopt;
    }

    Literal literal(std::string_view what) {
        if (atEnd()) fail("the statement ends where " + std::string(what) + " should follow");
        const Token& t = tokens_[pos_];
        auto l = toLiteral(t);
        if (!l) fail("unknown word '" + t.text + "': expected " + std::string(what) +
                     " (a number, true, false or a text in double quotes)");
        ++pos_;
        return *l;
    }

    double number(std::string_view what) {
        Literal l = literal(what);
        if (!l.isNumber()) fail("expected " + std::string(what) + " as a number, got " + l.show());
        return l.number();
    }

    // Converts to whole microseconds, rounding to the nearest: 0.25 gives 250000. The ceiling of
    // 1e9 seconds keeps the product at 1e15 or below, well inside 64 bits. Zero is allowed here,
    // and a caller that cannot accept it, such as frame, checks for itself.
    std::int64_t seconds(std::string_view what) {
        double s = number(std::string(what) + " in seconds");
        if (s < 0) fail(std::string(what) + " cannot be negative");
        if (s > 1e9) fail(std::string(what) + " is too long");
        return std::llround(s * 1e6);
    }

    // Tokens written without blanks between them, from the current one.
    std::vector<Token> group() {
        // The first token is taken whether or not it is glued; after it, a blank ends the group.
        // In type tag:"Box" "hello" the first group is therefore tag:"Box", and "hello" is left
        // for the text to type.
        std::vector<Token> g;
        if (atEnd()) return g;
        g.push_back(tokens_[pos_++]);
        while (!atEnd() && tokens_[pos_].glued) g.push_back(tokens_[pos_++]);
        return g;
    }

    // Reads an unquoted object. Prefixes are tried before the dot, so tag:a.b is the tag a.b,
    // whereas Door.handle is the field handle of class Door. A word with neither is a plain name.
    // Gives nullopt for an empty part or a second dot in the field form.
    static std::optional<ObjectRef> objectFromWord(const std::string& w) {
        ObjectRef o;
        o.written = w;
        auto prefixed = [&](std::string_view prefix, ObjectRef::Form form) {
            if (!w.starts_with(prefix)) return false;
            o.form = form;
            o.first = w.substr(prefix.size());
            return true;
        };
        if (prefixed("tag:", ObjectRef::Form::Tag) || prefixed("component:", ObjectRef::Form::Component) ||
            prefixed("avatar:", ObjectRef::Form::Avatar)) {
            if (o.first.empty()) return std::nullopt;
            return o;
        }
        if (auto dot = w.find('.'); dot != std::string::npos) {
            o.form = ObjectRef::Form::Field;
            o.first = w.substr(0, dot);
            o.second = w.substr(dot + 1);
            if (o.first.empty() || o.second.empty() || o.second.find('.') != std::string::npos) return std::nullopt;
            return o;
        }
        o.first = w;
        return o;
    }

    // A single quoted text is taken as a name exactly as it stands, without looking for prefixes
    // or dots. That is how to name an object whose name has blanks, a dot or a leading tag: in it.
    ObjectRef objectFrom(const std::vector<Token>& g) {
        if (g.size() == 1) {
            if (g[0].kind == Token::Kind::Text) {
                ObjectRef o = ObjectRef::named(g[0].text);
                o.written = "\"" + g[0].text + "\"";
                return o;
            }
            if (auto o = objectFromWord(g[0].text)) return *o;
            fail("cannot read the object '" + g[0].text + "'");
        }
        // The prefix must be the entire word before the quote, so tag:"Big Dog" is read here, but
        // tag:Big" Dog" matches no prefix and falls through to the error.
        if (g.size() == 2 && g[0].kind == Token::Kind::Word && g[1].kind == Token::Kind::Text) {
            static const std::vector<std::pair<std::string, ObjectRef::Form>> prefixes = {
                {"tag:", ObjectRef::Form::Tag}, {"component:", ObjectRef::Form::Component},
                {"avatar:", ObjectRef::Form::Avatar}};
            for (auto& [prefix, form] : prefixes)
                if (g[0].text == prefix) {
                    ObjectRef o;
                    o.form = form;
                    o.first = g[1].text;
                    o.written = prefix + "\"" + g[1].text + "\"";
                    return o;
                }
        }
        // Puts the tokens back together without blanks, which is how a group was written, to quote
        // it in the message.
        std::string all;
        for (auto& t : g) all += t.kind == Token::Kind::Text ? "\"" + t.text + "\"" : t.text;
        fail("cannot read the object '" + all + "'");
    }

    ObjectRef object(std::string_view what) {
        if (atEnd()) fail("the statement ends where " + std::string(what) + " should follow");
        return objectFrom(group());
    }

    // --- device -------------------------------------------------------------------------------

    DeviceStatement device() {
        DeviceStatement d;
        d.name = word("the device's name");
        // The name checks keep later lines unambiguous. A keyword would be read as its own
        // statement, and a dot would break remote OTHER.field, which is split at its first dot.
        if (isReservedWord(d.name)) fail("a device cannot be called '" + d.name + "'");
        if (toLiteral(Token{Token::Kind::Word, d.name, false}))
            fail("a device's name is a word, not '" + d.name + "'");
        if (d.name.find_first_of(".:@[]") != std::string::npos)
            fail("a device's name cannot contain . : @ [ or ]: '" + d.name + "'");
        std::set<std::string> seen;
        while (!atEnd()) {
            // An option arrives as one word, name=Rex, or as a word and a glued text, name="Rex
            // the Dog". In the second form the word must end at the equals sign, so name=Re"x" is
            // refused. The split is at the first '=', so a value may contain more of them.
            std::vector<Token> g = group();
            std::string key, value;
            if (g[0].kind != Token::Kind::Word) fail("expected an option such as name=\"Rex\", got \"" + g[0].text + "\"");
            auto eq = g[0].text.find('=');
            if (eq == std::string::npos) fail("unknown word '" + g[0].text + "': device options are written key=value");
            key = g[0].text.substr(0, eq);
            value = g[0].text.substr(eq + 1);
            if (g.size() == 2 && value.empty() && g[1].kind == Token::Kind::Text) value = g[1].text;
            else if (g.size() != 1) fail("cannot read the option '" + key + "'");
            if (!seen.insert(key).second) fail("the option '" + key + "' is given twice");
            if (key == "platform") {
                if (value != "android" && value != "ios" && value != "windows")
                    fail("unknown platform '" + value + "': android, ios or windows");
                d.platform = value;
            } else if (key == "date") {
                checkDate(value);
                d.date = value;
            } else if (key == "name") {
                d.playerName = value;
            } else if (key == "over13") {
                if (value != "0" && value != "1") fail("over13 is 0 or 1, not '" + value + "'");
                d.over13 = value == "1" ? 1 : 0;
            } else {
                fail("unknown device option '" + key + "': platform, date, name or over13");
            }
        }
        return d;
    }

    // The pattern settles the shape, which also means that stoi sees nothing but a few digits. The
    // calendar test then refuses days that do not exist, such as 2023-02-29, and accepts
    // 2024-02-29.
    void checkDate(const std::string& value) {
        static const std::regex form(R"(^(\d{4})-(\d{2})-(\d{2})$)");
        std::smatch m;
        if (!std::regex_match(value, m, form)) fail("a date is written YYYY-MM-DD, not '" + value + "'");
        using namespace std::chrono;
        year_month_day ymd{year{std::stoi(m[1])}, month{static_cast<unsigned>(std::stoi(m[2]))},
                           day{static_cast<unsigned>(std::stoi(m[3]))}};
        if (!ymd.ok()) fail("there is no day " + value);
    }

    // --- conditions ---------------------------------------------------------------------------

    Condition condition() {
        // Reads a subject, a comparison and, for most comparisons, a value. Checks that depend on
        // the pairing of comparison and value are made here; == and != accept a value of any kind.
        Condition c;
        std::size_t start = pos_;
        c.subject = subject();
        // Rebuilds the subject's wording from the tokens that subject() consumed, with a blank
        // where the token was not glued and the quotes put back. So a   exists   tag:"Big Dog"
        // becomes a exists tag:"Big Dog", whatever the spacing was.
        for (std::size_t i = start; i < pos_; ++i) {
            if (i != start && !tokens_[i].glued) c.subject.written += ' ';
            const bool isText = tokens_[i].kind == Token::Kind::Text;
            if (isText) c.subject.written += '"';
            c.subject.written += tokens_[i].text;
            if (isText) c.subject.written += '"';
        }
        std::string op = word("a comparison (==, !=, <, <=, >, >=, ~, contains, !contains, present, absent)");
        static const std::vector<std::pair<std::string, CompareOp>> ops = {
            {"==", CompareOp::Eq},        {"!=", CompareOp::Ne},          {"<", CompareOp::Lt},
            {"<=", CompareOp::Le},        {">", CompareOp::Gt},           {">=", CompareOp::Ge},
            {"~", CompareOp::Matches},    {"contains", CompareOp::Contains}, {"!contains", CompareOp::NotContains},
            {"present", CompareOp::Present}, {"absent", CompareOp::Absent}};
        bool found = false;
        for (auto& [name, value] : ops)
            if (name == op) {
                c.op = value;
                found = true;
            }
        if (!found) fail("unknown word '" + op + "': expected a comparison (==, !=, <, <=, >, >=, ~, contains, !contains, present, absent)");
        // These two take no value. Returning before literal() leaves the next word, such as
        // within, for the caller.
        if (c.op == CompareOp::Present || c.op == CompareOp::Absent) return c;
        c.value = literal("the value to compare with");
        if (c.op == CompareOp::Matches) {
            if (c.value.kind != Literal::Kind::Text) fail("~ takes a regular expression in double quotes");
            try {
                // Compiled just to learn whether the pattern is valid, then dropped. A bad pattern
                // thus stops the file at parse time instead of in the middle of a run.
                std::regex check(c.value.text, std::regex::ECMAScript);
            } catch (const std::regex_error& e) {
                fail("bad regular expression \"" + c.value.text + "\": " + e.what());
            }
        }
        if ((c.op == CompareOp::Lt || c.op == CompareOp::Le || c.op == CompareOp::Gt || c.op == CompareOp::Ge) &&
            !c.value.isNumber())
            fail(op + " compares numbers, not " + c.value.show());
        if ((c.op == CompareOp::Contains || c.op == CompareOp::NotContains) && c.value.kind != Literal::Kind::Text)
            fail(op + " takes a text in double quotes, not " + c.value.show());
        return c;
    }

    // Consumes what is being read and stops before the comparison. The server branch has to come
    // before the reserved-word test, since server is itself reserved, and it leaves s.device
    // empty.
    Subject subject() {
        Subject s;
        std::string first = word("a device's name or server");
        if (first == "server") {
            std::string what = word("rooms or players");
            if (what == "rooms") s.kind = Subject::Kind::ServerRooms;
            else if (what == "players") {
                s.kind = Subject::Kind::ServerPlayers;
                s.argument = text("the room's name");
            } else fail("unknown word '" + what + "': server rooms or server players ROOM");
            return s;
        }
        if (isReservedWord(first)) fail("unknown word '" + first + "': a condition begins with a device's name or server");
        s.device = first;
        std::string w = word("what to read of " + first);
        using K = Subject::Kind;
        static const std::vector<std::pair<std::string, K>> plain = {
            {"scene", K::Scene},       {"description", K::Description}, {"analytics", K::Analytics},
            {"browser", K::Browser},   {"chat", K::Chat},               {"room", K::Room},
            {"players", K::Players},   {"screenshots", K::Screenshots}};
        for (auto& [name, kind] : plain)
            if (w == name) {
                s.kind = kind;
                return s;
            }
        if (w == "log" || w == "sent") {
            // The word count decides between two readings: a log count "x" > 2 compares a number,
            // while in a log contains "x" the next word is already the comparison and stays
            // unread.
            if (peekWord("count")) {
                ++pos_;
                s.kind = w == "log" ? K::LogCount : K::SentCount;
                s.argument = text(w == "log" ? "the text to count" : "the name of the call");
            } else {
                s.kind = w == "log" ? K::Log : K::Sent;
            }
            return s;
        }
        if (w == "profile") {
            s.kind = K::Profile;
            if (atEnd()) fail("the statement ends where the profile key should follow");
            const Token& t = tokens_[pos_++];
            s.argument = t.text;
            // The KEY[I] form is recognised in bare words only. Items[2] gives the key Items with
            // index 2, while "Items[2]" in quotes is a key that has brackets in its name.
            if (t.kind == Token::Kind::Word) {
                // The first part is greedy, so with several brackets the last pair is the index:
                // a[1][2] reads as element 2 of the key a[1].
                static const std::regex indexed(R"(^(.+)\[(\d+)\]$)");
                std::smatch m;
                if (std::regex_match(s.argument, m, indexed)) {
                    // The match holds iterators into s.argument, so the index must be read before
                    // the next line overwrites that string.
                    s.index = std::stoul(m[2]);
                    s.argument = m[1];
                } else if (s.argument.find_first_of("[]") != std::string::npos) {
                    fail("cannot read the key '" + s.argument + "': an element is written KEY[I]");
                }
            }
            return s;
        }
        if (w.starts_with("dialog.")) {
            s.kind = K::Dialog;
            // Seven is the length of "dialog.", and likewise of "avatar." below.
            s.field = w.substr(7);
            static const std::set<std::string> fields = {"open", "kind", "icon", "title", "subtitle", "body"};
            if (!fields.count(s.field)) fail("unknown word '" + w + "': dialog.open, .kind, .icon, .title, .subtitle or .body");
            return s;
        }
        if (w.starts_with("avatar.")) {
            s.kind = K::Avatar;
            s.field = w.substr(7);
            if (!avatarField(s.field, false)) fail("unknown word '" + w + "': avatar.mode, .still, .health, .maxHealth, .hunting, .object or .trail");
            return s;
        }
        if (w == "remote") {
            s.kind = K::Remote;
            std::string r = word("OTHER.field");
            auto dot = r.find('.');
            // A leading dot would mean an empty device name. A dot at the end passes this test but
            // leaves an empty field, which avatarField refuses.
            if (dot == std::string::npos || dot == 0) fail("expected OTHER.field after remote, got '" + r + "'");
            s.other = r.substr(0, dot);
            s.field = r.substr(dot + 1);
            if (!avatarField(s.field, true)) fail("unknown word '" + s.field + "': remote OTHER.mode, .still, .health, .maxHealth, .hunting, .object, .trail or .nametag");
            return s;
        }
        static const std::vector<std::pair<std::string, K>> withObject = {
            {"label", K::Label}, {"active", K::Active}, {"exists", K::Exists}, {"distance", K::Distance},
            {"playing", K::Playing}};
        for (auto& [name, kind] : withObject)
            if (w == name) {
                s.kind = kind;
                s.object = object("the object");
                return s;
            }
        if (w == "count") {
            std::string by = word("tag, name or component");
            if (by == "tag") s.kind = K::CountTag;
            else if (by == "name") s.kind = K::CountName;
            else if (by == "component") s.kind = K::CountComponent;
            else fail("unknown word '" + by + "': count tag TAG, count name OBJECT or count component CLASS");
            s.argument = text(by == "tag" ? "the tag" : by == "name" ? "the name" : "the class");
            return s;
        }
        if (w == "clip") {
            s.kind = K::Clip;
            s.argument = text("the clip's name");
            return s;
        }
        fail("unknown word '" + w + "': not something a condition can read of a device");
    }

    // The fields shared by avatar.FIELD and remote OTHER.FIELD. The flag admits nametag, which can
    // be read of a remote only.
    static bool avatarField(const std::string& f, bool remote) {
        static const std::set<std::string> fields = {"mode", "still", "health", "maxHealth", "hunting", "object", "trail"};
        return fields.count(f) > 0 || (remote && f == "nametag");
    }

    // --- device actions -----------------------------------------------------------------------

    DeviceAction deviceAction(const std::string& device) {
        // A line with one unknown word is more likely a misspelt statement than a device without a
        // verb, so the message covers both. Whether the device was ever declared is not checked
        // here.
        if (atEnd()) fail("unknown word '" + device + "': not a statement (a device statement is NAME VERB ...)");
        DeviceAction a;
        a.device = device;
        std::string verb = word("a verb");
        if (verb == "boot") a.verb = BootAction{};
        else if (verb == "load") a.verb = LoadAction{text("the scene's name")};
        else if (verb == "play") {
            std::string how = word("offline or online");
            if (how == "offline") a.verb = PlayOfflineAction{};
            else if (how == "online") a.verb = PlayOnlineAction{text("the room's name")};
            else fail("unknown word '" + how + "': play offline or play online ROOM");
        } else if (verb == "op") a.verb = op();
        else if (verb == "click") a.verb = ClickAction{object("the object to click")};
        else if (verb == "type") {
            TypeAction t;
            // The object is read as a group, so a blank must separate it from the text;
            // Name"hello" would be taken as one unreadable object.
            t.object = object("the object to type into");
            t.text = quoted("the text to type");
            a.verb = std::move(t);
        } else if (verb == "key") {
            KeyAction k;
            k.key = text("the key");
            // The comma joins the assignment and the step past the word into one statement, so
            // both depend on the unbraced if. With neither word present, the press stays a Tap,
            // and the cursor stays put. touch below works the same way.
            if (peekWord("down")) k.press = Press::Down, ++pos_;
            else if (peekWord("up")) k.press = Press::Up, ++pos_;
            a.verb = std::move(k);
        } else if (verb == "axis") {
            AxisAction x;
            x.axis = word("Horizontal or Vertical");
            if (x.axis != "Horizontal" && x.axis != "Vertical") fail("unknown axis '" + x.axis + "': Horizontal or Vertical");
            x.value = number("the axis value");
            if (x.value < -1 || x.value > 1) fail("an axis is held between -1 and 1");
            a.verb = x;
        } else if (verb == "stick") {
            StickAction st;
            st.x = number("the stick's X");
            st.y = number("the stick's Y");
            if (st.x < -1 || st.x > 1 || st.y < -1 || st.y > 1) fail("the stick is held between -1 and 1 on each axis");
            a.verb = st;
        } else if (verb == "touch") {
            TouchAction t;
            t.x = number("the touch's X");
            t.y = number("the touch's Y");
            if (peekWord("down")) t.phase = TouchAction::Phase::Down, ++pos_;
            else if (peekWord("move")) t.phase = TouchAction::Phase::Move, ++pos_;
            else if (peekWord("up")) t.phase = TouchAction::Phase::Up, ++pos_;
            a.verb = t;
        } else if (verb == "go") {
            a.verb = go();
        } else if (verb == "visit") a.verb = VisitAction{object("the object to visit")};
        else if (verb == "away") a.verb = AwayAction{};
        else if (verb == "pause") a.verb = PauseAction{true};
        else if (verb == "resume") a.verb = PauseAction{false};
        else if (verb == "clock") a.verb = clock();
        else if (verb == "profile") {
            std::string what = word("set or erase");
            if (what == "erase") a.verb = ProfileEraseAction{};
            else if (what == "set") {
                ProfileSetAction p;
                p.key = text("the profile key");
                p.value = literal("the value");
                // Decimals and booleans are refused. The range test after it is inclusive at both
                // ends, so 2147483647 is accepted and 2147483648 is not.
                if (p.value.kind != Literal::Kind::Int && p.value.kind != Literal::Kind::Text)
                    fail("a profile value is an integer or a text, not " + p.value.show());
                if (p.value.kind == Literal::Kind::Int && (p.value.integer < INT32_MIN || p.value.integer > INT32_MAX))
                    fail("a profile integer fits in 32 bits");
                a.verb = std::move(p);
            } else fail("unknown word '" + what + "': profile set KEY VALUE or profile erase");
        } else if (verb == "ads") {
            std::string what = word("ready or result");
            if (what == "ready") {
                Literal b = literal("true or false");
                if (b.kind != Literal::Kind::Bool) fail("ads ready takes true or false");
                a.verb = AdsReadyAction{b.boolean};
            } else if (what == "result") {
                std::string r = word("finished, skipped or failed");
                AdsResultAction res;
                if (r == "finished") res.result = AdsResultAction::Result::Finished;
                else if (r == "skipped") res.result = AdsResultAction::Result::Skipped;
                else if (r == "failed") res.result = AdsResultAction::Result::Failed;
                else fail("unknown word '" + r + "': finished, skipped or failed");
                a.verb = res;
            } else fail("unknown word '" + what + "': ads ready true|false or ads result finished|skipped|failed");
        } else if (verb == "disconnect") a.verb = DisconnectAction{};
        else fail("unknown word '" + verb + "': not a verb of a device");
        return a;
    }

    // Reads CLASS.OPERATION, optionally with @OBJECT before the dot, and then takes the rest of
    // the line as arguments.
    OpAction op() {
        if (atEnd()) fail("the statement ends where CLASS.OPERATION should follow");
        std::vector<Token> g = group();
        OpAction o;
        auto splitOperation = [&](std::string& s) {
            auto dot = s.rfind('.');
            if (dot == std::string::npos || dot + 1 == s.size()) fail("expected CLASS.OPERATION or CLASS@OBJECT.OPERATION");
            o.operation = s.substr(dot + 1);
            s.resize(dot);
        };
        if (g.size() == 1 && g[0].kind == Token::Kind::Word) {
            std::string w = g[0].text;
            splitOperation(w);
            auto at = w.find('@');
            if (at == std::string::npos) {
                o.className = w;
            } else {
                o.className = w.substr(0, at);
                auto obj = objectFromWord(w.substr(at + 1));
                // The length test is needed because objectFromWord accepts an empty word as a
                // plain name; it is what refuses Door@.open.
                if (!obj || w.size() == at + 1) fail("cannot read the object '" + w.substr(at + 1) + "'");
                o.object = *obj;
            }
        } else if (g.size() == 3 && g[0].kind == Token::Kind::Word && g[0].text.ends_with("@") &&
                   g[1].kind == Token::Kind::Text && g[2].kind == Token::Kind::Word && g[2].text.starts_with(".")) {
            o.className = g[0].text.substr(0, g[0].text.size() - 1);
            o.object = ObjectRef::named(g[1].text);
            o.object->written = "\"" + g[1].text + "\"";
            o.operation = g[2].text.substr(1);
        } else {
            fail("expected CLASS.OPERATION or CLASS@OBJECT.OPERATION");
        }
        // Catches what the two forms let through, such as .open with no class, or a dotted
        // operation after a quoted object.
        if (o.className.empty() || o.operation.empty() || o.operation.find('.') != std::string::npos)
            fail("expected CLASS.OPERATION or CLASS@OBJECT.OPERATION");
        while (!atEnd()) {
            Literal l = literal("an argument");
            // Integer arguments are parsed as 64 bits and then held to 32. Decimals, booleans and
            // texts pass as they are.
            if (l.kind == Literal::Kind::Int && (l.integer < INT32_MIN || l.integer > INT32_MAX))
                fail("the argument " + l.show() + " does not fit in 32 bits");
            o.args.push_back(std::move(l));
        }
        return o;
    }

    GoAction go() {
        GoAction g;
        // Looks at the next token without consuming it. A number starts three coordinates, as in
        // go 1 0 2.5; anything else is an object. An object whose name is a number therefore has
        // to be quoted.
        if (!atEnd() && toLiteral(tokens_[pos_]) && toLiteral(tokens_[pos_])->isNumber()) {
            g.x = number("X");
            g.y = number("Y");
            g.z = number("Z");
            return g;
        }
        g.object = object("the object to go to");
        return g;
    }

    // Takes one word with a plus sign and a single unit, and returns microseconds: +90m is 90 * 60
    // * 1000000 = 5400000000. Forms such as -5m or +1h30m do not match.
    ClockAction clock() {
        std::string w = word("+N followed by d, h, m or s");
        static const std::regex form(R"(^\+(\d{1,9})([dhms])$)");
        std::smatch m;
        if (!std::regex_match(w, m, form)) fail("unknown word '" + w + "': the clock moves by +N followed by d, h, m or s");
        std::int64_t n = std::stoll(m[1]);
        std::int64_t unit = m[2] == "d" ? 86400 : m[2] == "h" ? 3600 : m[2] == "m" ? 60 : 1;
        return ClockAction{n * unit * 1'000'000};
    }

    std::vector<Token> tokens_;
    // The next unread token. It grows from 0 to tokens_.size(), where atEnd() becomes true.
    std::size_t pos_ = 0;
};

}  // namespace

std::string Literal::show() const {
    switch (kind) {
        case Kind::Int: return std::to_string(integer);
        case Kind::Float: {
            std::ostringstream out;
            out.imbue(std::locale::classic());
            out << decimal;
            std::string s = out.str();
            // A whole decimal prints without a dot, so 2.0 comes out as 2 and gets its .0 back to
            // stay distinct from the integer 2. Output with an exponent is left alone.
            if (s.find_first_of(".e") == std::string::npos) s += ".0";
            return s;
        }
        case Kind::Bool: return boolean ? "true" : "false";
        case Kind::Text: {
            std::string s = "\"";
            // Reverses the lexer's escapes, so the result reads back as the same text. A lone
            // backslash is doubled: the pattern \d is shown as \\d, which lexes to \d again.
            for (char c : text) {
                if (c == '"' || c == '\\') s += '\\';
                if (c == '\n') s += "\\n";
                else if (c == '\t') s += "\\t";
                else s += c;
            }
            return s + "\"";
        }
    }
    return {};
}

ObjectRef ObjectRef::named(std::string name) {
    ObjectRef o;
    o.form = Form::Name;
    // Copied before the next line moves name away; in the other order, written could end up empty.
    o.written = name;
    o.first = std::move(name);
    return o;
}

bool isReservedWord(const std::string& word) { return kReserved.count(word) > 0; }

// Gives an empty list for a line without tokens, otherwise one statement or an error. The line
// number is 1 in both outcomes, and parseScenario replaces it.
std::variant<std::vector<Statement>, ParseError> parseLine(const std::string& line) {
    std::vector<Statement> out;
    LexResult lexed = lex(line);
    // Lexing failed before the code was separated from its comment, so the error carries the whole
    // trimmed line; errors from the parser carry the code alone.
    if (auto* e = std::get_if<LineError>(&lexed)) return ParseError{1, trim(line), e->message};
    auto& l = std::get<Lexed>(lexed);
    if (l.tokens.empty()) return out;
    try {
        LineParser p(l.tokens);
        Statement s;
        s.line = 1;
        s.text = l.code;
        s.body = p.statement();
        out.push_back(std::move(s));
    } catch (const Bad& bad) {
        return ParseError{1, l.code, bad.message};
    }
    return out;
}

// Stops at the first error and drops the statements gathered so far, so a caller gets a complete
// scenario or none. Empty source gives a scenario with no statements.
std::variant<Scenario, ParseError> parseScenario(const std::string& source) {
    Scenario scenario;
    std::istringstream in(source);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before parsing and for blank and comment lines too, so the numbers agree with
        // what an editor shows.
        ++number;
        auto parsed = parseLine(line);
        if (auto* e = std::get_if<ParseError>(&parsed)) {
            e->line = number;
            return *e;
        }
        // Runs once for a line with a statement and not at all for a line without one.
        for (auto& s : std::get<std::vector<Statement>>(parsed)) {
            s.line = number;
            scenario.statements.push_back(std::move(s));
        }
    }
    return scenario;
}

}  // namespace fw::sim
