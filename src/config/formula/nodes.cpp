/*
 * Holds the expression tree and computes it by recursion from the root. Parents own their children
 * through shared pointers while children point back with raw ones, and SetParent keeps both sides
 * in step. Sums and products combine children, negations and reciprocals work on their content,
 * and a function node evaluates its arguments, writes them into the shared function and then asks
 * it for its value. ToString walks the same structure to produce text.
 */
#include "config/formula/nodes.h"

#include <algorithm>
#include <array>
#include <deque>

#include "config/formula/formula_exceptions.h"

namespace Marlix::Modules::FormulaEvaluator::Nodes {

// A child may be held elsewhere and outlive this node, so its back pointer is cleared.
Node::~Node() {
    for (auto& child : children_) child->parent_ = nullptr;
}

void Node::SetParent(Node* parent) {
    // Setting the same parent again keeps the node's place among its siblings instead of moving it
    // to the end.
    if (parent == parent_) return;
    // The old parent may hold the last reference; without this one the erase below would destroy
    // the node in the middle of the method.
    std::shared_ptr<Node> self = shared_from_this();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    }
    parent_ = parent;
    if (parent_ && std::find(parent_->children_.begin(), parent_->children_.end(), self) == parent_->children_.end()) {
        parent_->children_.push_back(std::move(self));
    }
}

// Relies on the parent links forming no cycle, so a node must not be attached below itself.
Node* Node::Root() {
    Node* node = this;
    while (node->parent_) node = node->parent_;
    return node;
}

std::string Node::JoinChildren(const std::string& separator) const {
    std::string text;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (i > 0) text += separator;
        text += children_[i]->ToString();
    }
    return text;
}

std::string Node::ToString() const { return JoinChildren(", "); }

// Follows children only, so a node held merely as another's content is not listed. The pointers
// are borrowed and last as long as the tree.
std::vector<Node*> Node::LinearizeBFS() {
    std::vector<Node*> order;
    std::deque<Node*> queue{this};
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        order.push_back(node);
        for (auto& child : node->children_) queue.push_back(child.get());
    }
    return order;
}

std::size_t Node::SubtreeSize() const {
    std::size_t size = 1;
    for (const auto& child : children_) size += child->SubtreeSize();
    return size;
}

// content_ is declared before ownedContent_ and so is initialized first; in the reverse order it
// would read a pointer already moved from.
ValueNode::ValueNode(std::string identifier, std::shared_ptr<IValue> content)
    : identifier_(std::move(identifier)), content_(content.get()), ownedContent_(std::move(content)) {}

ValueNode::ValueNode(std::string identifier, IValue* borrowedContent)
    : identifier_(std::move(identifier)), content_(borrowedContent) {}

std::string ValueNode::ToString() const {
    std::string text;
    if (auto* node = dynamic_cast<Node*>(content_)) {
        text = node->ToString();
    } else if (auto* parameter = dynamic_cast<Items::Parameter*>(content_)) {
        // Once a call has applied a value, the text shows that value instead of the parameter's
        // name.
        text = parameter->Content() ? Items::FormatNumber(parameter->Content()->Value()) : parameter->Name();
    } else if (auto* function = dynamic_cast<Items::Function*>(content_)) {
        text = function->ToString();
    } else if (content_) {
        // Numbers and constants end up here, so a constant shows as its value, not its identifier.
        text = Items::FormatNumber(content_->Value());
    }
    return useBrackets ? "[" + text + "]" : text;
}

std::size_t ValueNode::SubtreeSize() const {
    std::size_t size = Node::SubtreeSize();
    // A difference's first operand is held as content only, not as a child.
    if (auto* node = dynamic_cast<const Node*>(content_)) {
        // Content that is also a child was already counted above. A negation whose content is a
        // childless node outside its children counts 2: itself and that node.
        if (std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == node; }) ==
            children_.end()) {
            size += node->SubtreeSize();
        }
    }
    return size;
}

const char* OperatorName(Operators op) {
    switch (op) {
        case Operators::Add:
            return "Add";
        case Operators::Subtract:
            return "Subtract";
        case Operators::Multiply:
            return "Multiply";
        case Operators::Divide:
            return "Divide";
    }
    return "Unknown";
}

OperatorNode::OperatorNode(Operators op, std::shared_ptr<IValue> content)
    : ValueNode(OperatorName(op), std::move(content)), operator_(op) {
    // Tests the member because the argument has already been moved into the base. Value and
    // ToString dereference content_ for these two operators without a null check.
    if ((op == Operators::Subtract || op == Operators::Divide) && !content_) {
        throw OperatorNodeException(std::string("Operator requires a IValue! ") + OperatorName(op));
    }
}

double OperatorNode::Value() {
    switch (operator_) {
        case Operators::Add: {
            // A sum without children is 0, whereas a product without children throws.
            double sum = 0.0;
            for (auto& child : children_) sum += child->Value();
            return sum;
        }
        case Operators::Multiply: {
            if (children_.empty()) throw EmptySequenceException("Sequence contains no elements");
            double product = children_[0]->Value();
            for (std::size_t i = 1; i < children_.size(); ++i) product *= children_[i]->Value();
            return product;
        }
        case Operators::Subtract:
            return -content_->Value();
        case Operators::Divide:
            // Division is a product with a reciprocal: 6 and the reciprocal of 3 multiply to 2.
            // The last digit can differ from a direct division, and a zero content gives an
            // infinity, not an exception.
            return 1.0 / content_->Value();
    }
    throw OperatorNodeException("Invalid operator! " + std::to_string(static_cast<int>(operator_)));
}

std::string OperatorNode::ToString() const {
    switch (operator_) {
        case Operators::Add:
            return Open() + JoinChildren("+") + Close();
        case Operators::Multiply:
            return Open() + JoinChildren("*") + Close();
        case Operators::Subtract: {
            auto* node = dynamic_cast<Node*>(content_);
            // A nested node prints its own expression; any other content is evaluated, so a plain
            // 5 gives "(-5)".
            return Open() + "-" + (node ? node->ToString() : Items::FormatNumber(content_->Value())) + Close();
        }
        case Operators::Divide: {
            auto* node = dynamic_cast<Node*>(content_);
            return Open() + "1 / " + (node ? node->ToString() : Items::FormatNumber(content_->Value())) + Close();
        }
    }
    return {};
}

// ApplyArguments reads the list's children directly and so never gets here.
double ParameterListNode::Value() { throw ParameterListNodeException("Parameter nodes can't be evaluated!"); }

std::vector<double> ParameterListNode::Values() {
    std::vector<double> values;
    values.reserve(children_.size());
    for (auto& child : children_) values.push_back(child->Value());
    return values;
}

std::string ParameterListNode::ToString() const {
    std::string text = JoinChildren(", ");
    return useBrackets ? "[" + text + "]" : text;
}

// The base borrows the raw pointer and is initialized before function_ takes over the shared
// pointer, which then keeps the content alive.
FunctionNode::FunctionNode(std::shared_ptr<Items::Function> function)
    : ValueNode(function->Identifier(), static_cast<IValue*>(function.get())), function_(std::move(function)) {}

void FunctionNode::ApplyArguments() {
    // The argument values: a single argument list gives its children's values, any other single
    // node its own value, otherwise every child's value in order.
    const std::vector<std::shared_ptr<Node>>* sources = &children_;
    std::array<double, 8> inlineValues{};
    std::vector<double> heapValues;
    // Declared outside the branch because the span taken from it is read at the end of the method.
    double single = 0.0;
    std::span<const double> values;
    if (children_.size() == 1) {
        // An empty list supplies no values, which suits a function without parameters.
        if (auto* list = dynamic_cast<ParameterListNode*>(children_[0].get())) {
            sources = &list->ChildList();
        } else {
            single = children_[0]->Value();
            values = std::span<const double>(&single, 1);
            sources = nullptr;
        }
    }
    if (sources) {
        const std::size_t n = sources->size();
        double* out = inlineValues.data();
        if (n > inlineValues.size()) {
            heapValues.resize(n);
            out = heapValues.data();
        }
        // All arguments are evaluated into the buffer before any is applied, since an argument may
        // call the same function. In max(1, max(2, 3)) the inner call writes 2 and 3 into the
        // shared parameters and returns 3; only then does the outer call write 1 and 3.
        for (std::size_t i = 0; i < n; ++i) out[i] = (*sources)[i]->Value();
        values = std::span<const double>(out, n);
    }
    const std::size_t expected = function_->Parameters().size();
    // Repeats the check in ApplyParameters so that the error can name the function.
    if (values.size() != expected) {
        throw FunctionNodeException("Parameter count for " + function_->Identifier() + " is not correct! " +
                                    std::to_string(values.size()) + " / " + std::to_string(expected));
    }
    function_->ApplyParameters(values);
}

// The value must be read right after applying; the inherited version would skip the arguments and
// compute with whatever the last call left behind.
double FunctionNode::Value() {
    ApplyArguments();
    return function_->Value();
}

std::string FunctionNode::ToString() const {
    // A root gives the function's own text, which for a parsed formula is its body; elsewhere the
    // call form appears, such as "max(1, 2)".
    if (IsRoot()) return function_->ToString();
    return identifier_ + "(" + JoinChildren(", ") + ")";
}

// Borrows the parameter, so one tree serves every call: each evaluation reads whatever was applied
// last.
ParameterNode::ParameterNode(Items::Parameter* parameter) : ValueNode(parameter->Name(), parameter) {}

}  // namespace Marlix::Modules::FormulaEvaluator::Nodes
