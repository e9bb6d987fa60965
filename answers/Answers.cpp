#include "answers/Answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/Catalogue.h"
#include "model/Check.h"
#include "model/FormFields.h"
#include "model/Utf8.h"

namespace vvgron {
namespace {

using nlohmann::json;

std::string LineAndColumn(std::string_view text, std::size_t byteOffset) {
    std::size_t line = 1, column = 1;
    std::size_t end = std::min(byteOffset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "строка " + std::to_string(line) + ", столбец " + std::to_string(column);
}

Error KeyError(std::string_view key, std::string_view what) {
    return Error{"ключ " + Quoted(key) + ": " + std::string(what)};
}

// A value as a message shows it: a scalar's text, or only the kind of a nested value, so that
// no message copies what the file nests.
std::string Described(const json& value) {
    if (value.is_string())
        return Quoted(value.get_ref<const std::string&>());
    if (value.is_array())
        return "(массив)";
    if (value.is_object())
        return "(объект)";
    return Quoted(value.dump());
}

// The parameter that `name` names: its identifier, or its index 0..23 in decimal digits (as
// an object's key, which JSON writes as a string, names it). One rule for every key that
// names a parameter.
const Parameter* ParameterNamed(std::string_view name) {
    for (const Parameter& p : ParameterCatalogue) {
        if (p.identifier == name)
            return &p;
    }
    int index = 0;
    const char* end = name.data() + name.size();
    const auto [stop, failed] = std::from_chars(name.data(), end, index);
    // No sign, blank or leading zero: "01" is no index, so that each parameter has one name.
    const bool canonical =
        !name.empty() && name[0] >= '0' && name[0] <= '9' && (name[0] != '0' || name.size() == 1);
    if (failed != std::errc{} || stop != end || !canonical || index < 0 || index >= kParameterCount)
        return nullptr;
    return &ParameterCatalogue[index];
}

const Parameter* FindParameter(const json& value) {
    if (value.is_number_integer()) {
        const auto index = value.get<long long>();
        if (index < 0 || index >= kParameterCount)
            return nullptr;
        return &ParameterCatalogue[index];
    }
    if (value.is_string())
        return ParameterNamed(value.get_ref<const std::string&>());
    return nullptr;
}

std::optional<int> FindOption(const Parameter& parameter, const json& value) {
    if (value.is_number_integer()) {
        const auto index = value.get<long long>();
        if (index < 0 || index >= parameter.optionCount())
            return std::nullopt;
        return static_cast<int>(index);
    }
    if (value.is_string()) {
        const auto text = value.get<std::string>();
        for (int i = 0; i < parameter.optionCount(); ++i) {
            if (parameter.options[i] == text)
                return i;
        }
    }
    return std::nullopt;
}

std::optional<Error> ReadClick(const json& item, std::size_t position, AnswerClick& click) {
    const std::string where = "щелчок №" + std::to_string(position);
    if (!item.is_object())
        return Error{where + ": ожидается объект"};
    for (const auto& [key, value] : item.items()) {
        if (key != "parameter" && key != "option") {
            return Error{where + ": неизвестный ключ " + Quoted(key)};
        }
    }
    if (!item.contains("parameter") || !item.contains("option")) {
        return Error{where + ": нужны ключи «parameter» и «option»"};
    }
    const json& parameterValue = item["parameter"];
    if (!parameterValue.is_string() && !parameterValue.is_number_integer()) {
        return Error{where + ": «parameter» должен быть именем или номером параметра"};
    }
    const Parameter* parameter = FindParameter(parameterValue);
    if (parameter == nullptr) {
        return Error{where + ": неизвестный параметр " + Described(parameterValue)};
    }
    const json& optionValue = item["option"];
    if (!optionValue.is_string() && !optionValue.is_number_integer()) {
        return Error{where + ": «option» должен быть текстом или номером варианта"};
    }
    const std::optional<int> option = FindOption(*parameter, optionValue);
    if (!option) {
        return Error{where + ": у параметра " + std::string(parameter->identifier) +
                     " нет варианта " + Described(optionValue)};
    }
    click = {parameter->index, *option};
    return std::nullopt;
}

// A pointer into the text that tells the syntax check how far the reader has got, so that a
// refusal from the check's own callbacks can say where it stopped.
class TrackedChar {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedChar(const char* at, const char** reached) : at_(at), reached_(reached) {}
    reference operator*() const { return *at_; }
    TrackedChar& operator++() {
        *reached_ = ++at_;
        return *this;
    }
    bool operator==(const TrackedChar& other) const { return at_ == other.at_; }

private:
    const char* at_;
    const char** reached_;
};

// Reads a JSON text without keeping it, remembering where the reader is: the keys and array
// positions that lead to the value being read. It stops at what no answers file holds (a
// number beyond a double, nesting deeper than kMaxAnswersNesting, more than kMaxAnswersValues
// values, bytes after the value), before anything is built from the text.
class SyntaxCheck final : public nlohmann::json_sax<json> {
public:
    explicit SyntaxCheck(std::string_view text) : text_(text), reached_(text.data()) {}

    // Reads the whole text; the refusal, naming the place, when it holds what no answers file
    // holds or is no JSON.
    std::optional<Error> Run() {
        const TrackedChar end(text_.data() + text_.size(), &reached_);
        if (!json::sax_parse(TrackedChar(text_.data(), &reached_), end, this))
            return Failure();
        // The reader takes a NUL byte for the end of the text; whatever follows the value is
        // refused here instead of being ignored.
        if (const std::size_t nul = text_.find('\0'); nul != std::string_view::npos) {
            return Error{"файл ответов: за значением JSON следуют лишние байты (" +
                         LineAndColumn(text_, nul) + ")"};
        }
        return std::nullopt;
    }

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Scalar(); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t&) override { return Scalar(); }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        // The reader has just taken the key's closing quote.
        const std::size_t closingQuote = Reached() - 1;
        const auto [first, added] = path_.back().keyStarts.try_emplace(name, 0);
        if (added)
            first->second = KeyStart(closingQuote);
        path_.back().key = name;
        if (added)
            return true;
        firstKeyAt_ = first->second;
        stop_ = Stop::DuplicateKey;
        position_ = KeyStart(closingQuote);
        return false;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        stop_ = error.id == 406 ? Stop::Overflow : Stop::Syntax;
        // A syntax error points at its last character read, an overflow at the number's start.
        const std::size_t back = stop_ == Stop::Overflow ? token.size() : 1;
        position_ = position < back ? 0 : position - back;
        token_ = token;
        return false;
    }

private:
    enum class Stop { Syntax, Overflow, TooDeep, TooManyValues, DuplicateKey };

    struct Level {
        bool array = false;
        std::size_t index = 0;  // of the next element, in an array
        std::string key;        // the key being read, in an object
        // Each key read so far in an object, as JSON decodes it, and where it starts.
        std::unordered_map<std::string, std::size_t> keyStarts;
    };

    Error Failure() const {
        const std::string where = " (" + LineAndColumn(text_, position_) + ")";
        switch (stop_) {
            case Stop::Syntax:
                break;
            case Stop::Overflow:
                return Error{Location() + "число " + token_ + " слишком велико по модулю" + where};
            case Stop::TooDeep:
                return Error{Location() + "массивы и объекты вложены глубже " +
                             std::to_string(kMaxAnswersNesting) +
                             " уровней — больше, чем бывает в файле ответов" + where};
            case Stop::TooManyValues:
                // A number's end is known only one character later: the place is the path alone.
                return Error{Location() + "в файле больше " + std::to_string(kMaxAnswersValues) +
                             " значений — больше, чем бывает в файле ответов"};
            case Stop::DuplicateKey:
                // The object's own place; its key being read is the one repeated.
                return Error{Location(path_.size() - 1) + "ключ " + Quoted(path_.back().key) +
                             " повторяется (" + LineAndColumn(text_, position_) + "; впервые — " +
                             LineAndColumn(text_, firstKeyAt_) +
                             "): неясно, какое из значений взять"};
        }
        return Error{"файл ответов не является корректным JSON" + where};
    }

    std::size_t Reached() const { return static_cast<std::size_t>(reached_ - text_.data()); }

    // Where the key whose closing quote is at `closingQuote` opens: at the nearest quote before
    // it that no backslash escapes, as no key holds a quote unescaped.
    std::size_t KeyStart(std::size_t closingQuote) const {
        for (std::size_t at = closingQuote; at-- > 0;) {
            if (text_[at] != '"')
                continue;
            std::size_t backslashes = 0;
            while (backslashes < at && text_[at - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0)
                return at;
        }
        return 0;
    }

    // Stops the reader at what it has just read, for the reason given.
    bool Refuse(Stop reason) {
        stop_ = reason;
        position_ = Reached() == 0 ? 0 : Reached() - 1;
        return false;
    }
    bool Counted() { return ++values_ <= kMaxAnswersValues || Refuse(Stop::TooManyValues); }
    bool Scalar() {
        if (!Counted())
            return false;
        Advance();
        return true;
    }
    bool Open(bool array) {
        if (!Counted())
            return false;
        if (path_.size() >= static_cast<std::size_t>(kMaxAnswersNesting))
            return Refuse(Stop::TooDeep);
        path_.push_back(Level{array, 0, {}, {}});
        return true;
    }
    bool Close() {
        path_.pop_back();
        Advance();
        return true;
    }
    void Advance() {
        if (!path_.empty() && path_.back().array)
            ++path_.back().index;
    }

    // "щелчок №2: ключ «option»: " for the value being read when the reader stopped, or, of
    // the first `depth` levels only, for the object or array that they lead to.
    std::string Location() const { return Location(path_.size()); }
    std::string Location(std::size_t depth) const {
        if (depth == 0)
            return "файл ответов: ";
        std::string out;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& level = path_[i];
            const bool clicks = i == 0 && level.key == "clicks" && depth > 1;
            if (clicks)
                continue;
            if (level.array) {
                const bool click = i == 1 && path_[0].key == "clicks";
                out += (click ? "щелчок №" : "элемент №") + std::to_string(level.index + 1);
            } else {
                out += "ключ " + Quoted(level.key);
            }
            out += ": ";
        }
        return out;
    }

    std::string_view text_;
    const char* reached_;  // just past the last character that the reader took
    std::vector<Level> path_;
    std::size_t values_ = 0;
    Stop stop_ = Stop::Syntax;
    std::size_t position_ = 0;
    std::size_t firstKeyAt_ = 0;  // where the repeated key first stood
    std::string token_;
};

// {parameter (identifier or index): option text or index, ...} under `key`, sorted into
// catalogue order; a parameter named twice (by its identifier and its index) is refused.
std::optional<Error> ReadOptionsByParameter(std::string_view key, const json& value,
                                            std::vector<AnswerClick>& options) {
    if (!value.is_object())
        return KeyError(key, "ожидается объект");
    const auto refused = [key](std::initializer_list<std::string_view> parts) {
        std::string message = "ключ " + Quoted(key) + ": ";
        for (const std::string_view part : parts) message += part;
        return Error{std::move(message)};
    };
    std::array<std::optional<std::string>, kParameterCount> namedAs;
    for (const auto& [name, option] : value.items()) {
        const Parameter* parameter = ParameterNamed(name);
        if (parameter == nullptr)
            return refused({"неизвестный параметр ", Quoted(name)});
        const std::string_view identifier = parameter->identifier;
        if (const std::optional<std::string>& earlier = namedAs[parameter->index]) {
            return refused({"параметр ", identifier, " назван дважды: ", Quoted(*earlier), " и ",
                            Quoted(name)});
        }
        namedAs[parameter->index] = name;
        if (!option.is_string() && !option.is_number_integer())
            return refused({"вариант параметра ", identifier, " должен быть текстом или номером"});
        const std::optional<int> index = FindOption(*parameter, option);
        if (!index)
            return refused({"у параметра ", identifier, " нет варианта ", Described(option)});
        options.push_back({parameter->index, *index});
    }
    std::sort(options.begin(), options.end(),
              [](const AnswerClick& a, const AnswerClick& b) { return a.parameter < b.parameter; });
    return std::nullopt;
}

// What the renderer's --json report holds besides the answers: the file read and the file
// written, and its page count. They tell of that run, not of the questionnaire, so a report
// read back as answers passes over them.
constexpr std::string_view kReportOnlyKeys[] = {"pages", "input", "input_bytes", "output",
                                                "output_bytes"};

bool IsReportOnlyKey(std::string_view key) {
    return std::find(std::begin(kReportOnlyKeys), std::end(kReportOnlyKeys), key) !=
           std::end(kReportOnlyKeys);
}

std::optional<Error> ReadFormat(const json& value) {
    if (!value.is_string() || value.get<std::string>() != kAnswersFormat) {
        return KeyError("format", "неизвестный формат " + Described(value) + ", ожидается " +
                                      Quoted(kAnswersFormat));
    }
    return std::nullopt;
}

std::optional<Error> ReadVersion(const json& value) {
    if (!value.is_number_integer() || value.get<long long>() < 1)
        return KeyError("version", "неизвестная версия " + Described(value));
    if (value.get<long long>() > kAnswersVersion) {
        return KeyError("version", "версия " + std::to_string(value.get<long long>()) +
                                       " новее той, что понимает программа (" +
                                       std::to_string(kAnswersVersion) + ")");
    }
    return std::nullopt;
}

// The format and version come first, whatever the keys' order: a newer file's other keys may be
// ones that this program does not know yet.
std::optional<Error> ReadFormatAndVersion(const json& root) {
    if (const auto format = root.find("format"); format != root.end()) {
        if (std::optional<Error> error = ReadFormat(*format))
            return error;
    }
    const auto version = root.find("version");
    return version != root.end() ? ReadVersion(*version) : std::nullopt;
}

// Single-line fields cannot hold a line break; the memo's line breaks become CR LF. A text
// beyond the field's limit is refused, as the window could not hold it whole.
std::optional<Error> ReadText(const json& value, const FormFieldRow& field, std::string& out) {
    if (!value.is_string())
        return KeyError(field.key, "ожидается строка");
    std::optional<std::string> held = TextAsHeld(field, value.get_ref<const std::string&>());
    if (!held)
        return KeyError(field.key, "однострочное поле не может содержать перевод строки");
    out = std::move(*held);
    if (!FitsField(field, out)) {
        return Error{"ключ " + Quoted(field.key) + " (" + std::string(field.label) +
                     "): " + TooLongText(field)};
    }
    return std::nullopt;
}

std::optional<Error> ReadQuantity(const json& value, std::string_view key, int& out) {
    if (!value.is_number_integer())
        return KeyError(key, "ожидается целое число");
    if (value.get<long long>() < kMinQuantity || value.get<long long>() > kMaxQuantity) {
        return KeyError(key, "количество должно быть от " + std::to_string(kMinQuantity) + " до " +
                                 std::to_string(kMaxQuantity));
    }
    out = value.get<int>();
    return std::nullopt;
}

// Reads the field `row` of the answers from `value`, and marks it given.
std::optional<Error> ReadField(const json& value, const FormFieldRow& row, Answers& answers) {
    answers.given[static_cast<std::size_t>(row.field)] = true;
    if (row.kind == FieldKind::Number)
        return ReadQuantity(value, row.key, answers.form.quantity);
    return ReadText(value, row, answers.form.*row.text);
}

// The memo's CR LF line breaks as LF, in one pass.
std::string WithLfLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    }
    return out;
}

}  // namespace

Result<Answers> ParseAnswers(std::string_view text) {
    // A first pass that only reads, so that what no answers file holds is refused with its
    // place instead of an exception or a tree without bound; the second pass then cannot fail.
    if (std::optional<Error> refused = SyntaxCheck(text).Run())
        return *refused;
    const json root = json::parse(text.begin(), text.end());
    if (!root.is_object())
        return Error{"файл ответов должен содержать объект JSON"};

    if (std::optional<Error> error = ReadFormatAndVersion(root))
        return *error;
    Answers answers;
    for (const auto& [key, value] : root.items()) {
        std::optional<Error> error;
        if (const FormFieldRow* row = FormFieldRowByKey(key)) {
            error = ReadField(value, *row, answers);
        } else if (key == "format" || key == "version") {
            continue;  // read above
        } else if (key == "selections") {
            error = ReadOptionsByParameter(key, value, answers.selections);
        } else if (key == "option_texts") {
            error = ReadOptionsByParameter(key, value, answers.statedOptions);
        } else if (key == "clicks") {
            if (!value.is_array()) {
                error = KeyError(key, "ожидается массив");
            } else {
                for (std::size_t i = 0; i < value.size() && !error; ++i) {
                    error = ReadClick(value[i], i + 1, answers.clicks.emplace_back());
                }
            }
        } else if (!IsReportOnlyKey(key)) {
            error = Error{"неизвестный ключ " + Quoted(key)};
        }
        if (error)
            return *error;
    }
    return answers;
}

void Answers::SetText(FormField field, std::string text) {
    VVGRON_EXPECTS(FormFieldRowOf(field).text != nullptr);
    form.*FormFieldRowOf(field).text = std::move(text);
    given[static_cast<std::size_t>(field)] = true;
}

void Answers::SetQuantity(int quantity) {
    form.quantity = quantity;
    given[static_cast<std::size_t>(FormField::Quantity)] = true;
}

Answers AnswersOf(const Questionnaire& questionnaire) {
    const SelectionState& selection = questionnaire.Selection();
    Answers answers;
    answers.form = questionnaire.Fields();
    answers.given.fill(true);
    for (const Parameter& parameter : ParameterCatalogue)
        answers.selections.push_back({parameter.index, selection[parameter.index]});
    return answers;
}

namespace {

// A JSON string as the JSON library writes it with ensure_ascii off: quote, backslash and the
// control characters escaped, everything else as it is. A text that is not valid UTF-8 goes
// through the library, which turns each malformed sequence into U+FFFD its own way.
void AppendJsonString(std::string& out, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c;
        if (!utf8_detail::DecodeOne(text, pos, c)) {
            out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
            return;
        }
    }
    static constexpr std::string_view kHexDigits = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // the first byte not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0x0F];
        }
    }
    out.append(text, plain);
    out += '"';
}

// The key of an object's member at the given depth, as the library indents it by two.
void AppendKey(std::string& out, int depth, std::string_view key, bool first) {
    out += first ? "\n" : ",\n";
    out.append(2 * static_cast<std::size_t>(depth), ' ');
    AppendJsonString(out, key);
    out += ": ";
}

void AppendInteger(std::string& out, long long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

// Written directly, byte for byte as the JSON library dumps the same tree with an indent of two
// when the tree keeps its keys in the order written (nlohmann::ordered_json).
std::string SerialiseAnswers(const Answers& answers) {
    std::string out;
    out.reserve(2048);  // a questionnaire's file with short texts, grown once beyond
    out += '{';
    AppendKey(out, 1, "format", true);
    AppendJsonString(out, kAnswersFormat);
    AppendKey(out, 1, "version", false);
    AppendInteger(out, kAnswersVersion);
    for (const FormFieldRow& row : kFormFields) {
        if (!answers.Given(row.field))
            continue;
        AppendKey(out, 1, row.key, false);
        if (row.kind == FieldKind::Number) {
            AppendInteger(out, answers.form.quantity);
        } else if (row.kind == FieldKind::MultiLine) {
            AppendJsonString(out, WithLfLineBreaks(answers.form.*row.text));
        } else {
            AppendJsonString(out, answers.form.*row.text);
        }
    }
    AppendKey(out, 1, "selections", false);
    out += '{';
    for (std::size_t i = 0; i < answers.selections.size(); ++i) {
        const AnswerClick& selection = answers.selections[i];
        const Parameter& parameter = ParameterCatalogue[selection.parameter];
        AppendKey(out, 2, parameter.identifier, i == 0);
        AppendJsonString(out, parameter.options[selection.option]);
    }
    out += answers.selections.empty() ? "}" : "\n  }";
    if (!answers.clicks.empty()) {
        AppendKey(out, 1, "clicks", false);
        out += '[';
        for (std::size_t i = 0; i < answers.clicks.size(); ++i) {
            const AnswerClick& click = answers.clicks[i];
            const Parameter& parameter = ParameterCatalogue[click.parameter];
            out += i == 0 ? "\n    {" : ",\n    {";
            AppendKey(out, 3, "parameter", true);
            AppendJsonString(out, parameter.identifier);
            AppendKey(out, 3, "option", false);
            AppendJsonString(out, parameter.options[click.option]);
            out += "\n    }";
        }
        out += "\n  ]";
    }
    out += "\n}\n";
    return out;
}

namespace {

// The user's click on an option: it becomes the current item, then the click is reported.
// An option that is unavailable at that moment is refused, as the window would ignore it.
std::optional<Error> Click(const AnswerClick& click, const std::string& what,
                           Questionnaire& questionnaire) {
    if (!questionnaire.List(click.parameter).OptionEnabled(click.option)) {
        const Parameter& parameter = ParameterCatalogue[click.parameter];
        return Error{what + ": вариант " + Quoted(parameter.options[click.option]) + " параметра " +
                     std::string(parameter.identifier) +
                     " в этот момент недоступен; окно не приняло бы его. " +
                     questionnaire.UnavailableReason(click.parameter, click.option)};
    }
    questionnaire.Click(click.parameter, click.option);
    return std::nullopt;
}

}  // namespace

std::optional<Error> ApplyAnswers(const Answers& answers, Questionnaire& questionnaire) {
    for (const AnswerClick& selection : answers.selections) {
        const std::string what =
            "выбор " + Quoted(std::string(ParameterCatalogue[selection.parameter].identifier));
        if (auto error = Click(selection, what, questionnaire))
            return error;
    }
    for (std::size_t i = 0; i < answers.clicks.size(); ++i) {
        if (auto error =
                Click(answers.clicks[i], "щелчок №" + std::to_string(i + 1), questionnaire))
            return error;
    }
    for (const AnswerClick& stated : answers.statedOptions) {
        const Parameter& parameter = ParameterCatalogue[stated.parameter];
        const int checked = questionnaire.List(stated.parameter).CheckedIndex();
        if (checked != stated.option) {
            return Error{"в ответах у параметра " + std::string(parameter.identifier) +
                         " вариант " + Quoted(parameter.options[stated.option]) +
                         " (ключ «option_texts»), а выбранные варианты дают " +
                         Quoted(parameter.options[checked]) +
                         ": ответы не подходят к этому каталогу или были изменены"};
        }
    }
    const std::string& wanted = answers.form.orderCode;
    const std::string& composed = questionnaire.Fields().orderCode;
    if (answers.Given(FormField::OrderCode) && wanted != composed) {
        return Error{"в ответах код для заказа " + Quoted(wanted) + ", а выбранные варианты дают " +
                     Quoted(composed) + ": ответы не подходят к этому каталогу или были изменены"};
    }
    // In the table's order, which types the designation last.
    for (const FormFieldRow& row : kFormFields) {
        if (!answers.Given(row.field) || row.field == FormField::OrderCode)
            continue;
        if (row.kind == FieldKind::Number) {
            questionnaire.SetQuantity(answers.form.quantity);
        } else {
            questionnaire.SetText(row.field, answers.form.*row.text);
        }
    }
    return std::nullopt;
}

}  // namespace vvgron
