#pragma once
// Turns a formula text into an expression tree by splitting it recursively.
//
// The language: numbers (2, 2.5, 1e3, 1E-05), named constants, the parameters of the formula
// being defined, calls name(arguments) of built-ins and sheet formulas, brackets, "," between
// arguments and the operators + - * /. There is no power operator (use pow).
//
// Bracket groups are replaced by tokens "&n;" (n indexes the bracket list) from the outside in,
// and the text is then split at every "," or, failing that, at every "+", "-", "*" or "/" in
// that order, so products bind tighter than sums. A "+" or "-" directly after another operator
// or a "," is the sign of what follows ("2*-3" is -6, "5--3" is 8), and one inside a number's
// exponent ("1E-05") belongs to the number.
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/formula/items.h"
#include "config/formula/nodes.h"
#include "config/formula/value_container.h"

namespace Marlix::Modules::FormulaEvaluator {

class TreeParser {
  public:
    static constexpr const char* openBracket = "(";
    static constexpr const char* closeBracket = ")";
    /// Deepest recursion of the parser (about two levels per bracket or call); deeper texts fail
    /// with TreeParseException instead of exhausting the stack.
    static constexpr int MaxDepth = 200;

    /// The node built for input, attached as the last child of parent when one is given; null
    /// for a text that is empty after trimming. parameters are those of the formula being
    /// defined (empty for a call text). A call of `defining` (the formula whose body this is)
    /// is refused: it would recurse without end.
    std::shared_ptr<Nodes::Node> Parse(Nodes::Node* parent, std::string_view input,
                                       const ValueContainer<Items::ParsedFunction>& parsed,
                                       const ValueContainer<Items::CompiledFunction>& compiled,
                                       const ValueContainer<Items::Constant>& constants,
                                       std::span<Items::Parameter* const> parameters,
                                       const Items::Function* defining = nullptr);

    void ClearBracketHeap() { bracketHeap_.clear(); }
    /// The inner texts of the bracket groups substituted so far (a deque: parsing a group may
    /// add groups while the group's text is read).
    const std::deque<std::string>& BracketHeap() const { return bracketHeap_; }

    /// Position of the bracket closing the one at start, or -1.
    static int FindClosingBracket(std::string_view text, int start, char open = '(', char close = ')');
    /// Reads a decimal number ("2", "-2.5", ".5", "1e3", "1E-05"); false for anything else.
    static bool ReadNumber(std::string_view text, double& value);

  private:
    struct Context {
        const ValueContainer<Items::ParsedFunction>& parsed;
        const ValueContainer<Items::CompiledFunction>& compiled;
        const ValueContainer<Items::Constant>& constants;
        std::span<Items::Parameter* const> parameters;
        const Items::Function* defining;
        int depth;
    };

    /// Replaces every outermost bracket group by its token; raises TreeParseException
    /// ("Unclosed bracket! " + the text so far) for a group without match or an empty one.
    std::string SubstitudeBrackets(std::string_view text);
    std::shared_ptr<Nodes::Node> ParseText(Nodes::Node* parent, std::string_view input, Context& context);
    /// Argument lists, sums and products: every part parsed as a child of node.
    std::shared_ptr<Nodes::Node> CreateJoinNode(Nodes::Node* parent, std::shared_ptr<Nodes::Node> node,
                                                const std::vector<std::string_view>& parts, Context& context);
    /// Differences and quotients: the first part as it is, every further one wrapped in the
    /// inverse operator (negation or reciprocal), all under one chain node (sum or product).
    std::shared_ptr<Nodes::Node> CreateInverseChain(Nodes::Node* parent, Nodes::Operators chain,
                                                    Nodes::Operators inverse,
                                                    const std::vector<std::string_view>& parts, Context& context);
    std::shared_ptr<Nodes::Node> CreateCallNode(Nodes::Node* parent, std::string_view text, std::size_t ampersand,
                                                Context& context);
    std::shared_ptr<Nodes::Node> CreateTerminalNode(Nodes::Node* parent, std::string_view text, Context& context);

    std::deque<std::string> bracketHeap_;
};

}  // namespace Marlix::Modules::FormulaEvaluator
