#pragma once
// The expression tree built by TreeParser. A node's value is computed from its children (sums
// and products), its content (value nodes, negations and reciprocals) or a function call.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "config/formula/items.h"

namespace Marlix::Modules::FormulaEvaluator::Nodes {

class Node : public IValue, public std::enable_shared_from_this<Node> {
  public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() override;

    Node* Parent() const { return parent_; }
    /// Leaves the old parent's children and is appended to the new parent's (none detaches).
    /// The node must be held by a shared_ptr.
    void SetParent(Node* parent);

    bool IsRoot() const { return parent_ == nullptr; }
    bool IsLeaf() const { return children_.empty(); }
    Node* Root();
    std::size_t ChildCount() const { return children_.size(); }
    /// A copy of the children, in order.
    std::vector<std::shared_ptr<Node>> Children() const { return children_; }
    const std::vector<std::shared_ptr<Node>>& ChildList() const { return children_; }

    double Value() override { return 0.0; }
    virtual std::string ToString() const;
    /// The node, then its children, then theirs, level by level.
    std::vector<Node*> LinearizeBFS();
    /// Nodes reachable from here (children and node contents), the node included.
    virtual std::size_t SubtreeSize() const;

    /// Text forms use "[" and "]" in place of brackets, and wrap value nodes and argument lists.
    static inline bool useBrackets = false;

  protected:
    std::string Open() const { return useBrackets ? "[" : "("; }
    std::string Close() const { return useBrackets ? "]" : ")"; }
    std::string JoinChildren(const std::string& separator) const;

    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
};

class ValueNode : public Node {
  public:
    ValueNode(std::string identifier, std::shared_ptr<IValue> content);
    /// A content owned elsewhere that outlives the node (a parameter of the formula being built).
    ValueNode(std::string identifier, IValue* borrowedContent);
    const std::string& Identifier() const { return identifier_; }
    IValue* Content() const { return content_; }
    double Value() override { return content_ ? content_->Value() : 0.0; }
    std::string ToString() const override;
    std::size_t SubtreeSize() const override;

  protected:
    std::string identifier_;
    IValue* content_ = nullptr;
    std::shared_ptr<IValue> ownedContent_;
};

enum class Operators { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };
const char* OperatorName(Operators op);

class OperatorNode : public ValueNode {
  public:
    /// Subtract and Divide need a content: OperatorNodeException without one.
    explicit OperatorNode(Operators op, std::shared_ptr<IValue> content = nullptr);
    Operators Operator() const { return operator_; }
    double Value() override;
    std::string ToString() const override;

  private:
    Operators operator_;
};

class ParameterListNode : public Node {
  public:
    /// An argument list has no value of its own: ParameterListNodeException.
    double Value() override;
    std::vector<double> Values();
    std::string ToString() const override;
};

class FunctionNode : public ValueNode {
  public:
    explicit FunctionNode(std::shared_ptr<Items::Function> function);
    Items::Function& Function() const { return *function_; }
    /// Evaluates the arguments and writes them into the function's parameters; raises
    /// FunctionNodeException when their number is not the function's.
    void ApplyArguments();
    double Value() override;
    std::string ToString() const override;

  private:
    std::shared_ptr<Items::Function> function_;
};

class ParameterNode : public ValueNode {
  public:
    explicit ParameterNode(Items::Parameter* parameter);
};

}  // namespace Marlix::Modules::FormulaEvaluator::Nodes
