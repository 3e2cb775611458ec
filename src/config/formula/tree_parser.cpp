/*
 * Builds the expression tree by recursive splitting. Parse sets up one Context for the run;
 * ParseText swaps bracket groups for tokens, tries the separators from loosest to tightest and
 * hands the parts to a join, an inverse chain, a call or a terminal. Those call ParseText again
 * for what lies below them, and a token leads back to it through the stored group text, so nested
 * brackets are resolved one level at a time. The bracket list is shared by all levels and grows
 * during a parse, so it must not be cleared before Parse returns.
 */
#include "config/formula/tree_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "config/formula/formula_exceptions.h"

namespace Marlix::Modules::FormulaEvaluator {

using Nodes::Node;
using Nodes::Operators;

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == ','; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Whether the "+" or "-" at i is the sign of an exponent, as in 1E-05: directly after an "e"
// that follows a run of digits and points standing on its own, and directly before a digit.
bool IsExponentSign(std::string_view text, std::size_t i) {
    if (i < 2 || i + 1 >= text.size() || !IsDigit(text[i + 1])) return false;
    if (text[i - 1] != 'e' && text[i - 1] != 'E') return false;
    std::size_t k = i - 1;
    bool digit = false;
    // Walks back over the digits before the "e" and then looks at what precedes them. In "2*1E-05"
    // the run "1" starts after "*", so the sign is an exponent's; in "x1e-5" it follows a letter,
    // so the text is x1e minus 5.
    while (k > 0 && (IsDigit(text[k - 1]) || text[k - 1] == '.')) {
        digit = digit || IsDigit(text[k - 1]);
        --k;
    }
    return digit && (k == 0 || IsOperator(text[k - 1]) || IsWhite(text[k - 1]));
}

// Whether the text splits at the "+" or "-" at i. One at the very start splits off an empty
// first part, which makes it the sign of what follows; one directly after another operator or
// a "," is that operand's sign and stays with it.
bool IsSplittingSign(std::string_view text, std::size_t i) {
    if (i == 0) return true;
    if (IsExponentSign(text, i)) return false;
    std::size_t j = i;
    while (j > 0 && IsWhite(text[j - 1])) --j;
    return j == 0 || !IsOperator(text[j - 1]);
}

// The parts of text between the splitting occurrences of op, or none when op does not split it.
bool SplitAt(std::string_view text, char op, std::vector<std::string_view>& parts) {
    const bool sign = op == '+' || op == '-';
    std::size_t start = 0;
    bool found = false;
    // For "5--3" the first "-" follows a digit and splits, the second follows an operator and does
    // not, which gives "5" and "-3".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != op || (sign && !IsSplittingSign(text, i))) continue;
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
        found = true;
    }
    if (!found) return false;
    parts.push_back(text.substr(start));
    return true;
}

// An operator or "," without an operand on one side ("1+", "2**3", "min(1,,2)").
[[noreturn]] void ThrowMissingOperand(const std::vector<std::string_view>& parts) {
    // The parts are views into one text, so the span from the first to the end of the last
    // restores the expression with its operators. Bracket groups show up as tokens: "(1)*" is
    // reported as "&0;*".
    const std::string_view first = parts.front(), last = parts.back();
    throw TreeParseException("Missing operand! " + std::string(first.data(), last.data() + last.size() - first.data()));
}

template <class T>
std::shared_ptr<Node> Attach(std::shared_ptr<T> node, Node* parent) {
    if (parent) node->SetParent(parent);
    return node;
}

}  // namespace

bool TreeParser::ReadNumber(std::string_view text, double& value) {
    text = Trim(text);
    bool negative = false;
    // from_chars takes no leading "+", so the sign is cut off here and applied at the end. A
    // second sign, as in "--5", then finds no digit and fails.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only plain decimal notation: no "inf", "nan" or hexadecimal, which from_chars would take.
    std::size_t i = 0, intDigits = 0, fracDigits = 0;
    std::size_t significant = 0;  // digits before the point, leading zeros left out
    std::size_t leadingFracZeros = 0;
    bool nonZeroSeen = false;
    while (i < text.size() && IsDigit(text[i])) {
        if (text[i] != '0') nonZeroSeen = true;
        if (nonZeroSeen) ++significant;
        ++intDigits;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (!nonZeroSeen) {
                if (text[i] == '0') {
                    ++leadingFracZeros;
                } else {
                    nonZeroSeen = true;
                }
            }
            ++fracDigits;
            ++i;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) return false;
        while (i < text.size() && IsDigit(text[i])) {
            // Digits past the cap are read but not added, so the exponent stays below 10,000,000
            // and cannot overflow.
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return false;
    double parsed = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity and too small zero, as floating-point rules have it.
        long long magnitude = exponent + (significant > 0 ? static_cast<long long>(significant)
                                                          : -static_cast<long long>(leadingFracZeros));
        // "1e400" has magnitude 401 and becomes infinity, "1e-400" has -399 and becomes zero, and
        // "0.001e400" has 400 - 2 = 398, again infinity.
        parsed = nonZeroSeen && magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

int TreeParser::FindClosingBracket(std::string_view text, int start, char open, char close) {
    int count = 0;
    // start must be at an opening bracket, which brings the count to 1. In "(a(b)c)" it runs 1, 2,
    // 1, 0 and the result is 6.
    for (std::size_t i = static_cast<std::size_t>(start); i < text.size(); ++i) {
        if (text[i] == open) {
            ++count;
        } else if (text[i] == close) {
            if (--count == 0) return static_cast<int>(i);
        }
    }
    return -1;
}

// "2*(3+4)" becomes "2*&0;" with "3+4" stored as group 0. Inner brackets stay in the stored text
// until that group is parsed. Numbering continues over several parses until ClearBracketHeap is
// called.
std::string TreeParser::SubstitudeBrackets(std::string_view text) {
    std::string result;
    std::size_t i = 0;
    while (true) {
        std::size_t open = text.find(openBracket[0], i);
        if (open == std::string_view::npos) {
            result.append(text.substr(i));
            return result;
        }
        result.append(text.substr(i, open - i));
        int close = FindClosingBracket(text, static_cast<int>(open));
        // A close at open + 1 is "()", refused with the same message. A group of blanks passes and
        // later makes ParseText return null.
        if (close < 0 || static_cast<std::size_t>(close) == open + 1) {
            throw TreeParseException("Unclosed bracket! " + result + std::string(text.substr(open)));
        }
        bracketHeap_.emplace_back(text.substr(open + 1, close - open - 1));
        result += "&" + std::to_string(bracketHeap_.size() - 1) + ";";
        i = static_cast<std::size_t>(close) + 1;
    }
}

std::shared_ptr<Node> TreeParser::Parse(Node* parent, std::string_view input,
                                        const ValueContainer<Items::ParsedFunction>& parsed,
                                        const ValueContainer<Items::CompiledFunction>& compiled,
                                        const ValueContainer<Items::Constant>& constants,
                                        std::span<Items::Parameter* const> parameters,
                                        const Items::Function* defining) {
    // "&" is kept for the parser's own bracket tokens: one typed into a text could point a token
    // at a group of its own and recurse without end.
    if (input.find('&') != std::string_view::npos) {
        throw TreeParseException("Invalid character & in formula! " + std::string(input));
    }
    Context context{parsed, compiled, constants, parameters, defining, 0};
    return ParseText(parent, input, context);
}

std::shared_ptr<Node> TreeParser::ParseText(Node* parent, std::string_view input, Context& context) {
    if (context.depth >= MaxDepth) throw TreeParseException("Formula nested too deeply! " + std::string(input));
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(context.depth);

    std::string_view trimmed = Trim(input);
    if (trimmed.empty()) return nullptr;
    // The parts and the function name are views into this string, so it has to live until the
    // children are parsed.
    const std::string text = SubstitudeBrackets(trimmed);
    if (text.find(closeBracket[0]) != std::string::npos) {
        throw TreeParseException("Unopened bracket! " + std::string(input));
    }

    std::vector<std::string_view> parts;
    if (SplitAt(text, ',', parts)) {
        return CreateJoinNode(parent, std::make_shared<Nodes::ParameterListNode>(), parts, context);
    }
    // Sums go before differences: "10-4+1" splits into "10-4" and "1" and gives 7, while splitting
    // at "-" first would subtract 4+1 and give 5.
    if (SplitAt(text, '+', parts)) {
        return CreateJoinNode(parent, std::make_shared<Nodes::OperatorNode>(Operators::Add), parts, context);
    }
    if (SplitAt(text, '-', parts)) {
        return CreateInverseChain(parent, Operators::Add, Operators::Subtract, parts, context);
    }
    // "*" goes before "/" for the same reason: "8/2*3" is "8/2" times "3", so 12 and not 8/6.
    if (SplitAt(text, '*', parts)) {
        return CreateJoinNode(parent, std::make_shared<Nodes::OperatorNode>(Operators::Multiply), parts, context);
    }
    if (SplitAt(text, '/', parts)) {
        return CreateInverseChain(parent, Operators::Multiply, Operators::Divide, parts, context);
    }
    std::size_t ampersand = text.find('&');
    // Text before a token is taken as a function name, as in "max&0;". Brackets do not imply a
    // product: "2(3)" looks for a function called "2".
    if (ampersand != std::string::npos && ampersand > 0) return CreateCallNode(parent, text, ampersand, context);
    return CreateTerminalNode(parent, text, context);
}

std::shared_ptr<Node> TreeParser::CreateJoinNode(Node* parent, std::shared_ptr<Node> node,
                                                 const std::vector<std::string_view>& parts, Context& context) {
    Attach(node, parent);
    // Only a sum may start with an empty part: a leading "+" is the sign of what follows.
    const auto* op = dynamic_cast<const Nodes::OperatorNode*>(node.get());
    const bool leadingSign = op && op->Operator() == Operators::Add;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = Trim(parts[i]);
        if (part.empty() && i == 0 && leadingSign) continue;
        // ParseText returns null for a bracket group of blanks, so "1+( )" counts as a missing
        // operand too.
        if (part.empty() || !ParseText(node.get(), part, context)) ThrowMissingOperand(parts);
    }
    return node;
}

std::shared_ptr<Node> TreeParser::CreateInverseChain(Node* parent, Operators chain, Operators inverse,
                                                     const std::vector<std::string_view>& parts, Context& context) {
    // "10-4-1" becomes the sum of 10, -4 and -1, which is 5, and "8/2/2" the product of 8, 1/2 and
    // 1/2, which is 2. Inverting each further part keeps the left-to-right meaning in one flat
    // chain.
    auto chainNode = std::make_shared<Nodes::OperatorNode>(chain);
    Attach(chainNode, parent);
    std::shared_ptr<Node> single;
    std::size_t count = 0;
    // A difference may start with an empty part (a leading "-" is a sign); a quotient may not.
    std::string_view firstPart = Trim(parts[0]);
    if (firstPart.empty() && chain != Operators::Add) ThrowMissingOperand(parts);
    if (auto first = ParseText(nullptr, firstPart, context)) {
        auto wrapper = std::make_shared<Nodes::ValueNode>("", first);
        wrapper->SetParent(chainNode.get());
        single = wrapper;
        ++count;
    } else if (!firstPart.empty()) {
        ThrowMissingOperand(parts);
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = Trim(parts[i]);
        if (part.empty()) ThrowMissingOperand(parts);
        auto operand = ParseText(nullptr, part, context);
        auto inverseNode = std::make_shared<Nodes::OperatorNode>(inverse, operand);
        operand->SetParent(inverseNode.get());
        inverseNode->SetParent(chainNode.get());
        single = inverseNode;
        ++count;
    }
    // A split yields at least two parts, so a count of 1 means the first was empty and one operand
    // followed, as in "-5". The chain is then taken off parent again and the inverse node takes
    // its place.
    if (count != 1) return chainNode;
    chainNode->SetParent(nullptr);
    return Attach(single, parent);
}

std::shared_ptr<Node> TreeParser::CreateCallNode(Node* parent, std::string_view text, std::size_t ampersand,
                                                 Context& context) {
    std::string_view name = text.substr(0, ampersand);
    // A built-in wins over a sheet formula of the same name.
    std::shared_ptr<Items::Function> function = context.compiled.FindShared(name);
    if (!function) function = context.parsed.FindShared(name);
    if (!function) throw TreeParseException("Unknown function identifier! " + std::string(name));
    // Compared by identity, so a formula that shares its name with a built-in may use that name in
    // its body: the lookup gives it the built-in.
    if (function.get() == context.defining) throw TreeParseException("Formula calls itself! " + std::string(name));
    auto node = std::make_shared<Nodes::FunctionNode>(std::move(function));
    Attach(node, parent);
    // What remains is the token. "1,2" becomes a parameter list under node, while a single
    // argument hangs there directly. ApplyArguments comes afterwards because the arguments must be
    // attached first.
    ParseText(node.get(), text.substr(ampersand), context);
    node->ApplyArguments();
    return node;
}

std::shared_ptr<Node> TreeParser::CreateTerminalNode(Node* parent, std::string_view text, Context& context) {
    // Constants are tried first, so a constant hides a parameter of the same name.
    if (auto constant = context.constants.FindShared(text)) {
        return Attach(std::make_shared<Nodes::ValueNode>(std::string(text), std::move(constant)), parent);
    }
    for (Items::Parameter* parameter : context.parameters) {
        if (parameter->Name() == text) return Attach(std::make_shared<Nodes::ParameterNode>(parameter), parent);
    }
    std::size_t ampersand = text.find('&');
    std::size_t semicolon = text.find(';');
    // A token stands alone: text after it ("(2)(3)", "abs(1)x") joins nothing and is refused.
    if (ampersand == 0 && semicolon != std::string_view::npos && semicolon >= 2 && semicolon + 1 == text.size()) {
        std::string_view digits = Trim(text.substr(ampersand + 1, semicolon - ampersand - 1));
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
            index < bracketHeap_.size()) {
            // A deque keeps the group's text in place while parsing it adds further groups.
            const std::string& group = bracketHeap_[index];
            // The brackets add no node of their own: "(5)" gives the node of 5, placed directly
            // under parent.
            return ParseText(parent, group, context);
        }
    }
    double value = 0.0;
    // ParseText has already split off a leading sign, so "-5" arrives here as "5".
    if (ReadNumber(text, value)) {
        return Attach(std::make_shared<Nodes::ValueNode>(std::string(text), std::make_shared<Items::Number>(value)),
                      parent);
    }
    throw TreeParseException("Reached unexpected end within the parsing tree! " + std::string(text));
}

}  // namespace Marlix::Modules::FormulaEvaluator
