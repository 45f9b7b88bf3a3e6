/*
 * Turns the text of a script into a list of typed commands, or into one error that names the file
 * and line. parseScript cuts the text into lines, tokenize cuts a line into tokens, and
 * readCommand finds the reader for the first token in kCommands; that reader checks the other
 * tokens through a CommandReader and returns an Action. A fault inside a line travels as a thrown
 * SyntaxError and becomes an ordinary Result in parseScript, so the first bad line ends the parse.
 * The value conversions and formatters share the same number parsing, but take the file and line
 * from their caller and return errors directly.
 */
#include "session/script/ScriptParser.hpp"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <span>
#include <system_error>
#include <utility>

namespace sl::script {

// [SECTION] Values

const char* kindName(Kind kind) {
    // These words are part of the language as well as of the messages: typedValue compares a
    // script's kind word with them, so a changed spelling changes which scripts parse.
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::Bool:
            return "bool";
    }
    return "?";
}

namespace {

// Succeeds only if from_chars uses up the whole text, so "12a", " 1" and an empty text give
// nullopt. A leading '+' fails too, as from_chars knows only '-'. A number beyond the range of T
// sets ec and gives nullopt instead of a clipped value.
template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the index of the first character at or after i that is no digit, or the text's size. A
// result equal to i means there was no digit, which parseDecimal uses to refuse an exponent
// without one.
std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

// Counts, indexes, ticks and milliseconds are written with digits only: no sign.
template <class T>
std::optional<T> parseCount(std::string_view text) {
    // For a signed T from_chars would take "-5" and even "-0"; asking for a digit in front rules
    // out both, so a result is never negative.
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    return parseWhole<T>(text);
}

}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
    return parseWhole<std::int32_t>(text);
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    return parseWhole<std::int64_t>(text);
}

// Checks the shape by hand, then converts. The shape is an optional '-', digits with an optional
// point among them or at either end, and an optional exponent: "5", "-.5", "5." and "1e3" pass,
// while ".", "+1", "1e" and "0x10" do not.
std::optional<double> parseDecimal(std::string_view text) {
    // from_chars alone would also take "inf", "nan" and similar words, which are no decimals.
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t intEnd = skipDigits(text, i);
    std::size_t digits = intEnd - i;
    i = intEnd;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracEnd = skipDigits(text, i + 1);
        // The count covers both sides of the point, so either side may be empty but not both. For
        // "-1.25" it is 1 after the whole part and 3 here.
        digits += fracEnd - (i + 1);
        i = fracEnd;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t expEnd = skipDigits(text, i);
        if (expEnd == i) return std::nullopt;
        i = expEnd;
    }
    if (i != text.size()) return std::nullopt;
    // The shape is settled by now, so what can still fail is the range: "1e999" has a good shape
    // but fits no double and gives nullopt.
    return parseWhole<double>(text);
}

// Just these two lowercase spellings count; "True", "1" and "yes" give nullopt.
std::optional<bool> parseBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// Reads two or more decimals in parentheses, up to the capacity of Vector::values. Blanks are not
// skipped, because parseDecimal refuses them: "(1,2)" is a vector and "(1, 2)" is not.
std::optional<Vector> parseVector(std::string_view text) {
    if (!text.starts_with('(') || !text.ends_with(')') || text.size() < 2) return std::nullopt;
    std::string_view rest = text.substr(1, text.size() - 2);
    Vector vector;
    for (;;) {
        // Tested before the write below, so one part too many is refused instead of being stored
        // past the end of the array.
        if (vector.size == static_cast<int>(vector.values.size())) return std::nullopt;
        const std::size_t comma = rest.find(',');
        // Without a further comma substr(0, npos) takes all that is left, which makes this the
        // last part. An empty part, as in "(1,,2)" or "()", is no decimal and ends the parse.
        const auto part = parseDecimal(rest.substr(0, comma));
        if (!part) return std::nullopt;
        vector.values[vector.size++] = *part;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (vector.size < 2) return std::nullopt;
    return vector;
}

Error errorAt(std::string_view fileName, int line, std::string_view message) {
    std::string text(fileName);
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += message;
    return Error{std::move(text)};
}

namespace {

// The error for a typed value of the wrong kind, or a quoted one where no string is wanted.
std::optional<Error> wrongKind(const Value& value, std::optional<Kind> accepted,
                               std::string_view wanted, std::string_view fileName, int line) {
    // A nullopt in accepted equals no kind that is set, so toVector, which passes nullopt, has
    // every typed value refused here. An untyped value without quotes passes both tests, and the
    // caller then judges its text.
    const bool typedWrong = value.kind && value.kind != accepted;
    const bool quotedUntyped = !value.kind && value.quoted;
    if (!typedWrong && !quotedUntyped) return std::nullopt;
    std::string message(wanted);
    message += " is needed, not ";
    message += formatValue(value);
    // Without this note a refused "5" would puzzle the reader, as its digits are fine and just the
    // quotes are wrong.
    if (quotedUntyped) message += " (a quoted value is a string)";
    return errorAt(fileName, line, message);
}

Error notA(const Value& value, std::string_view what, std::string_view fileName, int line) {
    return errorAt(fileName, line, quoteText(value.text) + " is not " + std::string(what));
}

}  // namespace

// The kind is judged before the text, so float 5 is reported as the wrong kind although its digits
// would parse. An untyped 5 passes, and an untyped 5.0 gets as far as parseInt32 and fails there.
Result<std::int32_t> toInt(const Value& value, std::string_view fileName, int line) {
    if (auto error = wrongKind(value, Kind::Int, "an int", fileName, line)) return *error;
    if (const auto number = parseInt32(value.text)) return *number;
    return notA(value, "an int (a 32-bit whole number)", fileName, line);
}

Result<double> toFloat(const Value& value, std::string_view fileName, int line) {
    // An int will do where a float is wanted: for int 5 the accepted kind becomes Int and
    // wrongKind lets it through. Other typed values are compared with Float, so bool true is still
    // refused.
    const std::optional<Kind> accepted = value.kind == Kind::Int ? Kind::Int : Kind::Float;
    if (auto error = wrongKind(value, accepted, "a float", fileName, line)) return *error;
    const auto number = parseDecimal(value.text);
    if (!number) return notA(value, "a decimal number", fileName, line);
    // The result stays a double but has to lie in the range of a float: 1e39 is a fine double, yet
    // above FLT_MAX, which is about 3.4e38.
    if (std::fabs(*number) > FLT_MAX)
        return notA(value, "a decimal number that fits a float", fileName, line);
    return *number;
}

Result<bool> toBool(const Value& value, std::string_view fileName, int line) {
    // The bare word true passes, while an untyped "true" in quotes counts as a string and is
    // refused.
    if (auto error = wrongKind(value, Kind::Bool, "a bool", fileName, line)) return *error;
    if (const auto flag = parseBool(value.text)) return *flag;
    return notA(value, "a bool (true or false)", fileName, line);
}

Result<std::string> toString(const Value& value, std::string_view fileName, int line) {
    // wrongKind is not used because it would refuse untyped text in quotes, which is just what is
    // wanted here. Bare text is taken as well: an untyped 5 gives the string "5", while int 5 is
    // refused.
    if (value.kind && value.kind != Kind::String) {
        return errorAt(fileName, line, "a string is needed, not " + formatValue(value));
    }
    return value.text;
}

// Here size is the number of parts wanted, from 2 to 4, and the match is exact: (1,2) is refused
// when 3 are wanted, not filled up with a zero.
Result<Vector> toVector(const Value& value, int size, std::string_view fileName, int line) {
    static constexpr std::string_view kWritten[] = {"", "", "(x,y)", "(x,y,z)", "(x,y,z,w)"};
    // kWritten is indexed by the size itself, hence its two empty entries in front. The clamp
    // keeps the index inside the table and affects the wording alone; the comparison below uses
    // size as given.
    const std::string what = "a vector " + std::string(kWritten[std::clamp(size, 2, 4)]);
    if (auto error = wrongKind(value, std::nullopt, what, fileName, line)) return *error;
    const auto vector = parseVector(value.text);
    if (!vector || vector->size != size) return notA(value, what, fileName, line);
    for (int i = 0; i < size; ++i) {
        if (std::fabs(vector->values[i]) > FLT_MAX) {
            return notA(value, what + " that fits a float", fileName, line);
        }
    }
    return *vector;
}

// [SECTION] Formatting

namespace {

template <class F>
std::string shortestText(F value) {
    // Plain notation where it stays short and readable, scientific beyond, as most languages
    // print their numbers; either way to_chars gives the shortest digits that read back.
    const F magnitude = std::fabs(value);
    // The lower limit is included and the upper one is not: 1e15 prints as 1000000000000000 and
    // 1e16 as 1e+16. Zero would fall to the scientific side, but formatNumber deals with it
    // beforehand, as it does with nan and the infinities.
    const auto format = magnitude >= F(1e-4) && magnitude < F(1e16) ? std::chars_format::fixed
                                                                    : std::chars_format::scientific;
    // Plain notation is used below 1e16, so at most 16 digits stand before the point, and a
    // shortest double has at most 17 significant digits; 64 characters leave ample room.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (ec != std::errc{}) return "?";
    return std::string(buffer, end);
}

}  // namespace

std::string formatNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";  // -0 too: a script compares numbers, not signs of zero
    // The game's fields hold floats; widened to double, 0.1f would print as 0.10000000149011612.
    if (std::fabs(value) <= FLT_MAX) {
        // The range test above has to come first, since converting a double beyond a float's range
        // is undefined. The float's digits are used only if widening gives back the same value, so
        // nothing is lost. The double 0.1 fails this test, as the nearest float differs, and still
        // prints as 0.1 through the last line.
        const float narrow = static_cast<float>(value);
        if (static_cast<double>(narrow) == value) return shortestText(narrow);
    }
    return shortestText(value);
}

// Escapes just the two characters that tokenize can unescape, so a text without line breaks comes
// back unchanged when the result is read as a token: a"b is written "a\"b".
std::string quoteText(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The kind word in front gives the form in which a script writes a typed value, so such text can
// be compared with a script's line or pasted into one.
std::string formatInt(std::int32_t value) {
    return "int " + std::to_string(value);
}

std::string formatFloat(double value) {
    return "float " + formatNumber(value);
}

std::string formatString(std::string_view text) {
    return "string " + quoteText(text);
}

std::string formatBool(bool value) {
    return value ? "bool true" : "bool false";
}

// No blank follows the commas, so the text is one bare token, and parseVector can read it back as
// long as the parts are finite and there are at least two.
std::string formatVector(const Vector& value) {
    std::string text = "(";
    for (int i = 0; i < value.size; ++i) {
        if (i > 0) text += ',';
        text += formatNumber(value.values[i]);
    }
    return text + ")";
}

std::string formatValue(const Value& value) {
    if (!value.kind) return value.quoted ? quoteText(value.text) : value.text;
    const std::string text = *value.kind == Kind::String ? quoteText(value.text) : value.text;
    return std::string(kindName(*value.kind)) + " " + text;
}

// [SECTION] Tokens

namespace {

// Parsing stops at the first error, deep inside a command's arguments; a throw carries it to
// parseScript, the one place that adds the file and line. Nothing outside this file sees it.
struct SyntaxError {
    std::string message;
};

// Takes the bare message, without file or line. Being [[noreturn]], it lets functions that must
// return a value, such as readCommand, end in a call to it.
[[noreturn]] void fail(std::string message) {
    throw SyntaxError{std::move(message)};
}

// The text is held without its quotes and with escapes resolved, so the flag is all that tells "5"
// from 5 afterwards. Keywords and untyped numbers depend on that difference.
struct Token {
    std::string text;
    bool quoted = false;
};

// Only a space and a tab separate tokens. A carriage return in the middle of a line is an ordinary
// character; parseScript removes the one at the end.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A '#' starts a comment only where a token could start: at the start of the line or after a
// blank. Inside a token it is a character like any other (`oppo#vivo`, `a#b`).
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            for (;;) {
                // The tokenizer sees one line at a time, so a quoted token cannot run on to the
                // next line. The second check of this kind, after a backslash, covers a line that
                // ends in the middle of an escape.
                if (i >= line.size()) fail("unterminated quote");
                const char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i >= line.size()) fail("unterminated quote");
                    const char escaped = line[i++];
                    if (escaped != '"' && escaped != '\\') {
                        fail(std::string("bad escape \\") + escaped +
                             " in quotes (only \\\" and \\\\ are escapes)");
                    }
                    // The backslash itself is dropped, and an escaped quote is added here without
                    // reaching the test that ends the token.
                    token.text += escaped;
                } else {
                    token.text += c;
                }
            }
            // At this point i is just past the closing quote. Input such as "a"b is refused, as it
            // could be meant as one token or as two.
            if (i < line.size() && !isBlank(line[i])) {
                fail("text right after a closing quote; quote the whole token");
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"') fail("a quote inside a token; quote the whole token");
                token.text += line[i++];
            }
        }
        // An empty pair of quotes reaches this line too, so "" counts as an argument with empty
        // text; a bare token has at least one character.
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// A word in quotes is data and not a keyword, so a line that starts with "seed" in quotes is an
// unknown command.
bool isWord(const Token& token, std::string_view word) {
    return !token.quoted && token.text == word;
}

// [SECTION] Selectors

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c);
}

// Only ASCII letters, digits and '_' count, whatever the locale, and a digit cannot come first:
// "_a1" is a name, "1a" and an empty text are not.
bool isName(std::string_view text) {
    if (text.empty() || !isNameStart(text.front())) return false;
    for (const char c : text) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

// Names joined by '/', none of them empty.
bool isPath(std::string_view path) {
    // Each round tests the name before the next '/', and the last round tests the remainder. So
    // "a/b" passes, while "", "/a", "a//b" and "a/" each meet an empty name.
    for (;;) {
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash).empty()) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

// Reads one selector token from left to right; every failure names the token.
class ReferenceReader {
public:
    // Both texts are kept as views and have to outlive the reader. It is made for a single read,
    // as pos_ is not set back afterwards.
    ReferenceReader(std::string_view text, std::string_view command)
        : text_(text), command_(command) {}

    Reference read() {
        Reference reference;
        reference.text = std::string(text_);
        if (text_.empty()) bad("it is empty");
        // The first character decides which half of the grammar applies. Either function leaves
        // pos_ on the first character it did not use, and the loop then takes one ".NAME" or
        // ".NAME[i]" per round: A[2].b[1].c gives the selector A[2] and the members b[1] and c.
        reference.selector = text_.front() == '@' ? readPath() : readType();
        while (pos_ < text_.size()) {
            if (text_[pos_] != '.') bad("unexpected \"" + std::string(text_.substr(pos_)) + "\"");
            ++pos_;
            reference.members.push_back(readMember());
        }
        return reference;
    }

private:
    [[noreturn]] void bad(const std::string& why) const {
        fail(std::string(command_) + ": bad selector " + quoteText(text_) + ": " + why);
    }

    // Takes the longest name that starts at pos_ and moves past it; if none starts there it fails
    // and does not return an empty string. The position in the message counts from 1.
    std::string readName(std::string_view what) {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && isNameStart(text_[pos_])) {
            while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
        }
        if (pos_ == start) {
            bad("expected " + std::string(what) + " at position " + std::to_string(start + 1));
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    // A nullopt means that no '[' stands here, and pos_ has not moved. A bracket with anything but
    // a count inside does not return at all, so callers need not tell a missing index from a bad
    // one.
    std::optional<std::int32_t> readIndex() {
        if (pos_ >= text_.size() || text_[pos_] != '[') return std::nullopt;
        const std::size_t close = text_.find(']', pos_);
        // For A.bc[3] the bracket is at 4 and the close at 6, so substr(5, 1) gives "3". A missing
        // close, "[]", "[-1]" and "[x]" all end as nullopt and fail on the next line.
        const auto index = close == std::string_view::npos
                               ? std::nullopt
                               : parseCount<std::int32_t>(text_.substr(pos_ + 1, close - pos_ - 1));
        if (!index) bad("an index is a whole number >= 0 in brackets, like [3]");
        pos_ = close + 1;
        return index;
    }

    Member readMember() {
        Member member;
        member.name = readName("a member name");
        member.index = readIndex();
        return member;
    }

    Selector readPath() {
        // Names in a path may hold any character but '/'; only the last one ends at '.' or ':'.
        const std::size_t lastSlash = text_.rfind('/');
        // Searching after the last '/' keeps dots and colons in earlier names. In @a.b/c:T.x the
        // slash is at 4 and the ':' at 6, so the path is a.b/c. Without a slash the search starts
        // at 1, past the '@'.
        const std::size_t end =
            text_.find_first_of(".:", lastSlash == std::string_view::npos ? 1 : lastSlash + 1);
        // The path starts at 1, so its length is end - 1; an end of npos goes through as it is and
        // takes the whole remainder.
        std::string_view path = text_.substr(1, end == std::string_view::npos ? end : end - 1);
        if (path.empty()) bad("the path after '@' is empty");
        if (!isPath(path)) bad("the path has an empty name");
        // The 1 stands for the '@'. From here pos_ is on a '.', on a ':' or at the end, and read()
        // takes over any members.
        pos_ = 1 + path.size();
        if (pos_ < text_.size() && text_[pos_] == ':') {
            ++pos_;
            return ComponentAtPath{std::string(path), readName("a type name after ':'")};
        }
        return ObjectAtPath{std::string(path)};
    }

    Selector readType() {
        std::string type = readName("a type name or @PATH");
        // This test and the one for [active] come before readIndex, which would refuse "[active]"
        // as a bad index.
        if (text_.substr(pos_).starts_with("::")) {
            pos_ += 2;
            return ClassField{std::move(type), readMember()};
        }
        if (text_.substr(pos_).starts_with("[active]")) {
            pos_ += std::string_view("[active]").size();
            return ComponentOfType{std::move(type), 0, true};
        }
        // A missing index means the first component, so TYPE and TYPE[0] give the same selector.
        return ComponentOfType{std::move(type), readIndex().value_or(0)};
    }

    std::string_view text_;
    std::string_view command_;
    std::size_t pos_ = 0;
};

// [SECTION] Commands

bool fitsFloat(std::string_view text) {
    const auto number = parseDecimal(text);
    return number && std::fabs(*number) <= FLT_MAX;
}

using Args = std::span<const Token>;

// One line's command: its name for messages, the usage of the form being read, its arguments.
class CommandReader {
public:
    // args leaves out the command word, so argument 0 is the first one after it. The tokens and
    // the name are held as views and have to outlive the reader.
    CommandReader(std::string_view name, Args args) : name_(name), args_(args) {}

    std::size_t count() const { return args_.size(); }
    // Neither arg nor text checks its index, so a reader first calls form, or looks at count, to
    // know that the argument exists.
    const Token& arg(std::size_t i) const { return args_[i]; }
    const std::string& text(std::size_t i) const { return args_[i].text; }
    // Past the last argument this is false, so readers may look for a keyword before any form has
    // checked the count.
    bool word(std::size_t i, std::string_view word) const {
        return i < args_.size() && isWord(args_[i], word);
    }

    // Sets the usage that later messages show, and checks the number of arguments against it.
    void form(std::string_view usage, std::size_t least, std::size_t most) {
        // Set before the check, so a wrong count is reported with the usage of this very form. The
        // text is copied, so a usage built at run time need not outlive the call. A reader may
        // call form again once a keyword has narrowed things down.
        usage_ = usage;
        if (args_.size() < least || args_.size() > most) {
            fail(std::string(name_) + ": wrong number of arguments (usage: " + usage_ + ")");
        }
    }
    void form(std::string_view usage, std::size_t exactly) { form(usage, exactly, exactly); }

    // Shows the usage of the latest form call, so a reader has to call form before anything that
    // can fail through here.
    [[noreturn]] void bad(const std::string& why) const {
        fail(std::string(name_) + ": " + why + " (usage: " + usage_ + ")");
    }
    [[noreturn]] void badArg(std::size_t i, std::string_view what) const {
        bad(std::string(what) + ", not " + quoteText(text(i)));
    }
    [[noreturn]] void badKeyword(std::size_t i) const { bad("unknown " + quoteText(text(i))); }

    template <class T>
    T nonNegative(std::size_t i, std::string_view what) const {
        // T sets the upper limit: for std::int32_t both 2147483648 and -1 give nullopt and get the
        // same message.
        const auto value = parseCount<T>(text(i));
        if (!value) badArg(i, std::string(what) + " must be a whole number >= 0");
        return *value;
    }
    std::int32_t whole(std::size_t i, std::string_view what) const {
        const auto value = parseInt32(text(i));
        if (!value) badArg(i, std::string(what) + " must be a 32-bit whole number");
        return *value;
    }
    double decimal(std::size_t i, std::string_view what) const {
        const auto value = parseDecimal(text(i));
        if (!value) badArg(i, std::string(what) + " must be a decimal number");
        return *value;
    }
    // A position in canvas pixels, held as a float.
    double coordinate(std::size_t i, std::string_view what) const {
        const double value = decimal(i, what);
        if (std::fabs(value) > FLT_MAX) badArg(i, std::string(what) + " must fit a float");
        return value;
    }
    std::string name(std::size_t i, std::string_view what) const {
        if (!isName(text(i))) badArg(i, std::string(what) + " must be a name");
        return text(i);
    }
    std::string path(std::size_t i) const {
        // The '@' is optional, so click a/b and click @a/b give the same path, which is returned
        // without it. A lone '@' leaves an empty path and is refused.
        std::string_view path = text(i);
        if (path.starts_with('@')) path.remove_prefix(1);
        if (!isPath(path)) badArg(i, "PATH must be names joined by '/'");
        return std::string(path);
    }

    Reference reference(std::size_t i) const { return ReferenceReader(text(i), name_).read(); }
    // A reference whose end is something to read or write: a member, or a class-wide field.
    Reference memberReference(std::size_t i) const {
        Reference reference = this->reference(i);
        // TYPE::FIELD carries its field inside the selector, so its list of members may be empty
        // and it still names something to read or write.
        if (reference.members.empty() && !std::holds_alternative<ClassField>(reference.selector)) {
            bad(quoteText(text(i)) + " names no member; write SEL.MEMBER");
        }
        return reference;
    }

    // VALUE or KIND VALUE, made of every argument from `first` on.
    Value value(std::size_t first, std::span<const Kind> kinds, std::string_view kindList) const {
        const Args tokens = args_.subspan(first);
        // A single token is the value itself, even if it is a kind word: set A.b string assigns
        // the untyped text "string". The quoted flag is kept because the check of an untyped value
        // comes later.
        if (tokens.size() == 1) return Value{std::nullopt, tokens[0].text, tokens[0].quoted};
        if (tokens.size() != 2) bad("wrong number of arguments");
        return typedValue(first, kinds, kindList);
    }
    // Reads arguments i and i + 1, so the caller's form must have made sure of both. The kind has
    // to be a bare word from kinds; a kind known to the language but not in that list fails like a
    // misspelt one.
    Value typedValue(std::size_t i, std::span<const Kind> kinds, std::string_view kindList) const {
        std::optional<Kind> kind;
        for (const Kind k : kinds) {
            if (isWord(arg(i), kindName(k))) kind = k;
        }
        if (!kind) badArg(i, "the kind must be " + std::string(kindList));
        const Token& token = arg(i + 1);
        // The text is tested but kept as text, so int 007 keeps its zeros. Once a kind is given
        // quotes no longer matter: int "5" is an int.
        const bool fits = *kind == Kind::Int     ? parseInt32(token.text).has_value()
                          : *kind == Kind::Float ? fitsFloat(token.text)
                          : *kind == Kind::Bool  ? parseBool(token.text).has_value()
                                                 : true;
        if (!fits) {
            // Indexed by the number of the Kind, so the entries have to stay in the order Int,
            // Float, String, Bool. The entry for String is empty because a string always fits and
            // never gets here.
            static constexpr const char* kWhat[] = {
                "a 32-bit whole number", "a decimal number that fits a float", "", "true or false"};
            badArg(i + 1, std::string("a value of kind ") + kindName(*kind) + " must be " +
                              kWhat[static_cast<int>(*kind)]);
        }
        return Value{kind, token.text, token.quoted};
    }

private:
    std::string_view name_;
    Args args_;
    std::string usage_;
};

// The arrays decide what is accepted, and the lists in words appear only in messages. They are
// passed side by side, so a kind added to one belongs in the other as well.
constexpr Kind kAnyKind[] = {Kind::Int, Kind::Float, Kind::String, Kind::Bool};
constexpr std::string_view kAnyKindList = "int, float, string or bool";
constexpr Kind kStoreKinds[] = {Kind::Int, Kind::Float, Kind::String};
constexpr std::string_view kStoreKindList = "int, float or string";
constexpr Kind kNumberKinds[] = {Kind::Float, Kind::Int};
constexpr Kind kBoolKind[] = {Kind::Bool};

Action readSeed(CommandReader& c) {
    c.form("seed N", 1);
    return Seed{c.whole(0, "N")};
}

Action readClock(CommandReader& c) {
    c.form("clock hold|run|TICKS|+MS", 1);
    if (c.word(0, "hold")) return ClockHold{};
    if (c.word(0, "run")) return ClockRun{};
    const std::string& text = c.text(0);
    // The sign separates a step from a point in time: +500 becomes ClockAdvance{500} and 500
    // becomes ClockSet{500}. parseCount then refuses "+" alone and "+-5".
    if (text.starts_with('+')) {
        const auto ms = parseCount<std::int64_t>(std::string_view(text).substr(1));
        if (!ms) c.badArg(0, "+MS must be '+' and a whole number of milliseconds");
        return ClockAdvance{*ms};
    }
    // A word that does not look like a number is reported as unknown. A leading '-' is let through
    // on purpose of the message: -5 is then told that TICKS must be a whole number >= 0.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '-')) c.badKeyword(0);
    return ClockSet{c.nonNegative<std::int64_t>(0, "TICKS")};
}

Action readNetwork(CommandReader& c) {
    c.form("network on|off", 1);
    if (c.word(0, "on")) return Network{true};
    if (c.word(0, "off")) return Network{false};
    c.badKeyword(0);
}

Action readStore(CommandReader& c) {
    if (c.word(0, "set")) {
        c.form("store set KEY int|float|string VALUE", 4);
        // The kind must be written out, as store set K 5 has one argument too few for this form,
        // and bool is not among the kinds a store takes.
        return StoreSet{c.text(1), c.typedValue(2, kStoreKinds, kStoreKindList)};
    }
    if (c.word(0, "delete-all")) {
        c.form("store delete-all", 1);
        return StoreDeleteAll{};
    }
    // Reached when neither keyword matched. With no argument at all form fails first, so
    // badKeyword can count on argument 0.
    c.form("store set KEY int|float|string VALUE | store delete-all", 1, 4);
    c.badKeyword(0);
}

Action readHost(CommandReader& c) {
    if (c.word(0, "channel")) {
        c.form("host channel NAME", 2);
        return HostChannel{c.text(1)};
    }
    if (c.word(0, "privacy")) {
        c.form("host privacy URL", 2);
        return HostPrivacy{c.text(1)};
    }
    if (c.word(0, "age")) {
        c.form("host age TEXT", 2);
        return HostAge{c.text(1)};
    }
    if (c.word(0, "reward")) {
        c.form("host reward", 1);
        return HostReward{};
    }
    if (c.word(0, "send")) {
        c.form("host send CALLBACK TEXT", 3);
        return HostSend{c.text(1), c.text(2)};
    }
    if (c.word(0, "clear")) {
        c.form("host clear", 1);
        return HostClear{};
    }
    // No upper limit, so a misspelt keyword is reported as unknown however many arguments follow
    // it; the lower limit guarantees that there is a word to show.
    c.form("host channel|privacy|age|reward|send|clear ...", 1, SIZE_MAX);
    c.badKeyword(0);
}

Action readLog(CommandReader& c) {
    c.form("log clear", 1);
    if (!c.word(0, "clear")) c.badKeyword(0);
    return LogClear{};
}

Action readLaunch(CommandReader& c) {
    c.form("launch", 0);
    return Launch{};
}

Action readLoad(CommandReader& c) {
    c.form("load NAME", 1);
    return Load{c.text(0)};
}

Action readFrames(CommandReader& c) {
    c.form("frames N", 1);
    return Frames{c.nonNegative<std::int32_t>(0, "N")};
}

Action readWait(CommandReader& c) {
    c.form("wait SECONDS", 1);
    const double seconds = c.decimal(0, "SECONDS");
    if (seconds < 0) c.badArg(0, "SECONDS must not be negative");
    return Wait{seconds};
}

Action readCall(CommandReader& c) {
    c.form("call SEL.OPERATION [VALUE]", 1, 3);
    Call call;
    call.target = c.reference(0);
    // A::f on its own has no members, since its field is part of the selector, and is refused here
    // as well.
    if (call.target.members.empty()) {
        c.bad(quoteText(c.text(0)) + " names no operation; write SEL.OPERATION");
    }
    // The reader of selectors takes the operation for one more member, so the last member is split
    // off: call A.b.c 5 gives the target A.b, the operation c and the argument 5. An index is
    // refused on the operation but may stand on the members before it.
    Member operation = std::move(call.target.members.back());
    call.target.members.pop_back();
    if (operation.index) c.bad("an operation takes no index: " + quoteText(c.text(0)));
    call.operation = std::move(operation.name);
    if (c.count() > 1) call.argument = c.value(1, kAnyKind, kAnyKindList);
    return call;
}

Action readClick(CommandReader& c) {
    c.form("click PATH", 1);
    return Click{c.path(0)};
}

Action readSet(CommandReader& c) {
    c.form("set SEL.MEMBER VALUE | set SEL.MEMBER from SEL2.MEMBER2", 2, 3);
    // "from" is a keyword only in the form with three arguments; set A.b from assigns the text
    // "from". The source goes through reference and not memberReference, so it may be a selector
    // without a member, while the target must name one.
    if (c.count() == 3 && c.word(1, "from")) return SetFrom{c.memberReference(0), c.reference(2)};
    return Set{c.memberReference(0), c.value(1, kAnyKind, kAnyKindList)};
}

Action readCreate(CommandReader& c) {
    c.form("create @PATH [TYPE]", 1, 2);
    Create create{c.path(0), std::nullopt};
    if (c.count() == 2) create.type = c.name(1, "TYPE");
    return create;
}

Action readInstantiate(CommandReader& c) {
    c.form("instantiate TEMPLATE at X Y Z | instantiate @PATH at X Y Z", 5);
    if (!c.word(1, "at")) c.badArg(1, "expected at");
    Instantiate copy;
    // The '@' tells an object from a template. An object's path is checked and loses its '@'; a
    // template's name is taken as written and refused only if it is an empty pair of quotes.
    copy.isObject = c.text(0).starts_with('@');
    copy.original = copy.isObject ? c.path(0) : c.text(0);
    if (copy.original.empty()) c.badArg(0, "TEMPLATE must be a template's name");
    copy.position = {c.coordinate(2, "X"), c.coordinate(3, "Y"), c.coordinate(4, "Z")};
    return copy;
}

// A B of `... between A B`: decimals with A <= B.
std::pair<double, double> bounds(const CommandReader& c, std::size_t first) {
    // The caller's form must have made sure of both arguments. Equal bounds pass, so between 3 3
    // is allowed.
    const double low = c.decimal(first, "A");
    const double high = c.decimal(first + 1, "B");
    if (low > high) c.bad("A must not be greater than B");
    return {low, high};
}

Action readKey(CommandReader& c) {
    c.form("key CODE", 1);
    return Key{c.nonNegative<std::int32_t>(0, "CODE")};
}

Action readPointer(CommandReader& c) {
    c.form("pointer X Y", 2);
    return Pointer{c.coordinate(0, "X"), c.coordinate(1, "Y")};
}

Action readDrag(CommandReader& c) {
    c.form("drag SEL X Y", 3);
    return Drag{c.reference(0), c.coordinate(1, "X"), c.coordinate(2, "Y")};
}

// [SECTION] Input commands

Action readKeyHold(CommandReader& c) {
    c.form("key-hold CODE", 1);
    return KeyHold{c.nonNegative<std::int32_t>(0, "CODE")};
}

Action readKeyRelease(CommandReader& c) {
    c.form("key-release CODE", 1);
    return KeyRelease{c.nonNegative<std::int32_t>(0, "CODE")};
}

Action readLook(CommandReader& c) {
    c.form("look DX DY", 2);
    return Look{c.coordinate(0, "DX"), c.coordinate(1, "DY")};
}

// The optional POINTER at argument i; 0 when it is not given.
std::int32_t pointerArg(const CommandReader& c, std::size_t i) {
    // A missing argument is no error here, so the caller's form has to list POINTER as optional.
    // The value is checked against kPointerCount, and the message is built from the same constant,
    // so the two cannot drift apart.
    if (i >= c.count()) return 0;
    const auto pointer = c.nonNegative<std::int32_t>(i, "POINTER");
    if (pointer >= kPointerCount) {
        c.badArg(i, "POINTER must be 0 to " + std::to_string(kPointerCount - 1));
    }
    return pointer;
}

Action readPress(CommandReader& c) {
    c.form("press SEL [POINTER]", 1, 2);
    return Press{c.reference(0), pointerArg(c, 1)};
}

Action readMove(CommandReader& c) {
    c.form("move X Y [POINTER]", 2, 3);
    return Move{c.coordinate(0, "X"), c.coordinate(1, "Y"), pointerArg(c, 2)};
}

Action readRelease(CommandReader& c) {
    c.form("release [POINTER]", 0, 1);
    return Release{pointerArg(c, 0)};
}

// X of `timescale X` and `expect timescale X`: a decimal (`float X` too), never negative.
double timescaleValue(const CommandReader& c, std::size_t first) {
    // X, float X and int X all arrive here. An untyped value has not been checked yet, so its
    // number and range are tested below; "2" in quotes is refused, while float "2" passes.
    const Value value = c.value(first, kNumberKinds, "float");
    const auto scale = parseDecimal(value.text);
    if (!scale || (!value.kind && value.quoted) || !fitsFloat(value.text)) {
        // The last argument is the value in both forms; first would point at the kind word in
        // float X.
        c.badArg(c.count() - 1, "X must be a decimal number");
    }
    if (*scale < 0) c.badArg(c.count() - 1, "X must not be negative");
    return *scale;
}

// B of `audio-paused B` and `expect audio-paused B`: true or false (`bool B` too).
bool boolValue(const CommandReader& c, std::size_t first) {
    // With kBoolKind a typed value can only be a bool and has been checked already, so the test
    // below matters for the untyped form: yes and "true" in quotes both fail it.
    const Value value = c.value(first, kBoolKind, "bool");
    const auto flag = parseBool(value.text);
    if (!flag || (!value.kind && value.quoted)) c.badArg(c.count() - 1, "it must be true or false");
    return *flag;
}

Action readTimescale(CommandReader& c) {
    c.form("timescale X", 1, 2);
    return SetTimescale{timescaleValue(c, 0)};
}

Action readAudioPaused(CommandReader& c) {
    c.form("audio-paused true|false", 1, 2);
    return SetAudioPaused{boolValue(c, 0)};
}

// Built from kDeviceStates, so a state added to that table shows up in the usage by itself.
// Comparing addresses leaves out the '|' before the first name.
std::string deviceUsage() {
    std::string usage = "expect device ";
    for (const DeviceState& state : kDeviceStates) {
        if (&state != kDeviceStates) usage += '|';
        usage += state.name;
    }
    return usage + " VALUE";
}

// `expect device STATE VALUE`, VALUE of the state's kind (typed or not).
Action readExpectDevice(CommandReader& c) {
    const std::string usage = deviceUsage();
    c.form(usage, 3, 4);
    for (const DeviceState& state : kDeviceStates) {
        if (!c.word(1, state.name)) continue;
        // Only the state's own kind may be written, so a typed value of another kind already fails
        // inside value.
        const Kind kinds[] = {state.kind};
        Value value = c.value(2, kinds, kindName(state.kind));
        // An untyped value comes back from value unchecked, so its text is tested here against the
        // state's kind; for a typed one this repeats a test it has passed.
        const bool fits = state.kind == Kind::Int    ? parseInt32(value.text).has_value()
                          : state.kind == Kind::Bool ? parseBool(value.text).has_value()
                                                     : true;
        const bool quotedNonString = !value.kind && value.quoted && state.kind != Kind::String;
        if (!fits || quotedNonString) {
            c.badArg(c.count() - 1, std::string("device ") + std::string(state.name) +
                                        " takes a value of kind " + kindName(state.kind));
        }
        return ExpectDevice{std::string(state.name), std::move(value)};
    }
    c.badKeyword(1);
}

// One row per log check, so the four words share one piece of code. Here present is false for the
// two words that start with no-, and prefix is true for the two that look at the start of a line;
// both go into ExpectLog unchanged.
struct LogForm {
    std::string_view word;
    std::string_view usage;
    bool present;
    bool prefix;
};

constexpr LogForm kLogForms[] = {
    {"log", "expect log TEXT (quoted if it holds spaces)", true, false},
    {"no-log", "expect no-log TEXT (quoted if it holds spaces)", false, false},
    {"log-prefix", "expect log-prefix TEXT (quoted if it holds spaces)", true, true},
    {"no-log-prefix", "expect no-log-prefix TEXT (quoted if it holds spaces)", false, true},
};

Action readExpect(CommandReader& c) {
    // The form asks for at least one argument, so this call always fails and shows the list of
    // checks. The code below can therefore rely on argument 0.
    if (c.count() == 0) {
        c.form(
            "expect scene|timescale|audio-paused|device|store|count|log|no-log|log-prefix|"
            "no-log-prefix|host|no-host|host-count ... | expect SEL.MEMBER VALUE",
            1, SIZE_MAX);
    }
    if (c.word(0, "scene")) {
        c.form("expect scene NAME", 2);
        return ExpectScene{c.text(1)};
    }
    if (c.word(0, "timescale")) {
        c.form("expect timescale X", 2, 3);
        return ExpectTimescale{timescaleValue(c, 1)};
    }
    if (c.word(0, "audio-paused")) {
        c.form("expect audio-paused true|false", 2, 3);
        return ExpectAudioPaused{boolValue(c, 1)};
    }
    if (c.word(0, "device")) return readExpectDevice(c);
    if (c.word(0, "host-count")) {
        c.form("expect host-count COMMAND N", 3);
        return ExpectHostCount{c.text(1), c.nonNegative<std::int32_t>(2, "N")};
    }
    // Tested before the general store form, which allows four arguments at most and would refuse
    // the five needed here. word copes with a missing argument 2.
    if (c.word(0, "store") && c.word(2, "between")) {
        c.form("expect store KEY between A B", 5);
        const auto [low, high] = bounds(c, 3);
        return ExpectStoreBetween{c.text(1), low, high};
    }
    if (c.word(0, "store")) {
        c.form(
            "expect store KEY int|float|string VALUE | expect store KEY absent | "
            "expect store KEY between A B",
            3, 4);
        if (c.count() == 3) {
            // With three arguments there is no room for a kind, so expect store K 5 is refused
            // instead of guessing one. A missing value in ExpectStore stands for absent.
            if (!c.word(2, "absent")) c.bad("the value must be typed (int 5) or absent");
            return ExpectStore{c.text(1), std::nullopt};
        }
        return ExpectStore{c.text(1), c.typedValue(2, kStoreKinds, kStoreKindList)};
    }
    if (c.word(0, "count")) {
        c.form("expect count TYPE N", 3);
        return ExpectCount{c.name(1, "TYPE"), c.nonNegative<std::int32_t>(2, "N")};
    }
    for (const LogForm& form : kLogForms) {
        // Whole words are compared, so log does not catch log-prefix and the order of the table
        // does not matter.
        if (!c.word(0, form.word)) continue;
        c.form(form.usage, 2);
        return ExpectLog{c.text(1), form.present, form.prefix};
    }
    if (c.word(0, "host") || c.word(0, "no-host")) {
        const bool present = c.word(0, "host");
        c.form(present ? "expect host COMMAND [ARG]" : "expect no-host COMMAND [ARG]", 2, 3);
        ExpectHost expect{c.text(1), std::nullopt, present};
        // Left unset when no ARG is given, which keeps expect host C apart from expect host C ""
        // with an empty argument.
        if (c.count() == 3) expect.argument = c.text(2);
        return expect;
    }
    // The keywords have been ruled out, so argument 0 is a selector from here on. In quotes
    // "between" is an ordinary value and goes on to the form below.
    if (c.word(1, "between")) {
        c.form("expect SEL.MEMBER between A B", 4);
        const auto [low, high] = bounds(c, 2);
        return ExpectMemberBetween{c.memberReference(0), low, high};
    }
    c.form("expect SEL.MEMBER VALUE", 2, 3);
    return ExpectMember{c.memberReference(0), c.value(1, kAnyKind, kAnyKindList)};
}

Action readPrint(CommandReader& c) {
    if (c.word(0, "scene")) {
        c.form("print scene", 1);
        return PrintScene{};
    }
    if (c.word(0, "log")) {
        c.form("print log", 1);
        return PrintLog{};
    }
    if (c.word(0, "host")) {
        c.form("print host", 1);
        return PrintHost{};
    }
    if (c.word(0, "store")) {
        c.form("print store KEY", 2);
        return PrintStore{c.text(1)};
    }
    // Everything that is not one of the words above is read as a selector. An empty print ends
    // here too and gets the usage of all forms.
    c.form("print SEL.MEMBER | print store KEY | print scene | print log | print host", 1);
    return PrintMember{c.memberReference(0)};
}

struct CommandEntry {
    std::string_view name;
    Action (*read)(CommandReader&);
};

// Names are compared whole, so the order of the rows is free as long as no name occurs twice. A
// new command needs its reader and a row here; without the row its lines end as unknown commands.
constexpr CommandEntry kCommands[] = {
    {"seed", readSeed},
    {"clock", readClock},
    {"network", readNetwork},
    {"store", readStore},
    {"host", readHost},
    {"log", readLog},
    {"launch", readLaunch},
    {"load", readLoad},
    {"frames", readFrames},
    {"wait", readWait},
    {"call", readCall},
    {"click", readClick},
    {"set", readSet},
    {"key", readKey},
    {"pointer", readPointer},
    {"drag", readDrag},
    {"key-hold", readKeyHold},
    {"key-release", readKeyRelease},
    {"look", readLook},
    {"press", readPress},
    {"move", readMove},
    {"release", readRelease},
    {"expect", readExpect},
    {"print", readPrint},
    {"timescale", readTimescale},
    {"audio-paused", readAudioPaused},
    {"create", readCreate},
    {"instantiate", readInstantiate},
};

// Needs at least one token, which parseScript ensures by skipping lines that yield none. The
// reader works on views into tokens, which stay alive until the action is returned.
Action readCommand(const std::vector<Token>& tokens) {
    const Token& head = tokens.front();
    for (const CommandEntry& entry : kCommands) {
        if (isWord(head, entry.name)) {
            CommandReader reader(entry.name, Args(tokens).subspan(1));
            return entry.read(reader);
        }
    }
    fail("unknown command " + quoteText(head.text));
}

}  // namespace

// [SECTION] Parsing

Result<std::vector<Command>> parseScript(std::string_view text, std::string_view fileName) {
    // A UTF-8 byte order mark would otherwise stick to the first token and make the first command
    // unknown.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<Command> commands;
    int line = 0;
    // The loop ends in its middle, after a line without a newline has been handled, so a last line
    // without one still counts. An empty text gives one empty line and so an empty list, not an
    // error.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view lineText =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // Counted before anything can fail, and for blank and comment lines too, so the numbers
        // match those of an editor.
        ++line;
        // Files with CRLF line ends leave a '\r' here, which isBlank does not skip and which would
        // become part of the last token.
        if (lineText.ends_with('\r')) lineText.remove_suffix(1);
        try {
            const std::vector<Token> tokens = tokenize(lineText);
            if (!tokens.empty()) commands.push_back(Command{line, readCommand(tokens)});
        } catch (const SyntaxError& error) {
            // Returning here drops the commands read so far, so a caller gets the whole script or
            // one error, never a part of it.
            return errorAt(fileName, line, error.message);
        }
        if (end == std::string_view::npos) break;
        // After a newline at the very end start equals the size of the text; find and substr both
        // accept that, and the next round sees one last empty line.
        start = end + 1;
    }
    return commands;
}

}  // namespace sl::script
